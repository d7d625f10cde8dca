#!/usr/bin/env python3
"""The layering check: on small trees that show each rule, and on a copy of the real tree with
an upward include planted in it.

    check_layers_test.py LAYERS_JSON    # the build tree's layers.json
"""
import json, os, shutil, subprocess, sys, tempfile, unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
TOOL = os.path.join(ROOT, "tools", "layers", "check_layers.py")
REAL_LAYERS = None

# A tiny game: base at the bottom, gfx and sound on it, ui on both, app on top; main.cpp is
# the program's own file inside app/.
SMALL = {"libraries": {
    "base": {"folders": ["base"], "files": [], "deps": []},
    "gfx": {"folders": ["gfx"], "files": [], "deps": ["base"]},
    "sound": {"folders": ["sound"], "files": [], "deps": ["base"]},
    "ui": {"folders": ["ui"], "files": [], "deps": ["gfx", "sound"]},
    "app": {"folders": ["app"], "files": [], "deps": ["ui"]},
    "tools": {"folders": ["app/tools"], "files": [], "deps": ["base"]},
    "program": {"folders": [], "files": ["app/main.cpp"], "deps": ["app", "tools"]},
}}
FILES = ["base/Log.h", "base/Log.cpp", "gfx/Mesh.h", "sound/Clip.h", "ui/Button.h", "ui/Button.cpp",
         "app/Game.h", "app/main.cpp", "app/tools/Dump.h"]


def read(path):
    with open(path) as f:
        return f.read()


def write(path, text):
    with open(path, "w") as f:
        f.write(text)


def run(layers, src):
    return subprocess.run([sys.executable, TOOL, layers, "--src", src], capture_output=True, text=True)


class SmallTree(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.src = os.path.join(self.dir, "src")
        for f in FILES:
            os.makedirs(os.path.dirname(os.path.join(self.src, f)), exist_ok=True)
            write(os.path.join(self.src, f), "#pragma once\n#include <vector>\n")
        self.layers = os.path.join(self.dir, "layers.json")
        self.write_layers(SMALL)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def write_layers(self, doc):
        with open(self.layers, "w") as f:
            json.dump(doc, f)

    def add_line(self, rel, text):
        with open(os.path.join(self.src, rel), "a") as f:
            f.write(text + "\n")

    def test_includes_along_and_against_the_direction(self):
        # (file, include, passes): line 3 is the planted one in every file.
        cases = [
            ("ui/Button.cpp", '#include "ui/Button.h"', True),          # its own library
            ("ui/Button.cpp", '#include "base/Log.h"', True),           # two layers down
            ("ui/Button.h", '#include "../gfx/Mesh.h"', True),          # relative, downwards
            ("app/main.cpp", '#include "app/tools/Dump.h"', True),      # a file's own entry wins over its folder
            ("app/Game.h", '#include "app/tools/Dump.h"', False),       # the deeper folder is its own library
            ("gfx/Mesh.h", '#include "sound/Clip.h"', False),           # a sibling
            ("base/Log.cpp", '#include "ui/Button.h"', False),          # upwards
            ("base/Log.cpp", '  #  include "app/Game.h"', False),       # spaced out
            ("gfx/Mesh.h", '#include "../app/main.cpp"', False),        # relative, upwards
            ("base/Log.cpp", '#include <ui/Button.h>', True),           # a system include: not ours to judge
            ("base/Log.cpp", '#include "ui/Missing.h"', True),          # no such file: the compiler's to report
            ("base/Log.cpp", '// #include "ui/Button.h"', True),        # commented out
        ]
        for rel, line, passes in cases:
            with self.subTest(file=rel, line=line):
                path = os.path.join(self.src, rel)
                original = read(path)
                self.add_line(rel, line)
                r = run(self.layers, self.src)
                write(path, original)
                if passes:
                    self.assertEqual(r.returncode, 0, r.stderr)
                else:
                    self.assertEqual(r.returncode, 1)
                    self.assertIn(f"src/{rel}:3: includes", r.stderr)

    def test_message_names_both_libraries(self):
        self.add_line("gfx/Mesh.h", '#include "ui/Button.h"')
        r = run(self.layers, self.src)
        self.assertEqual(r.returncode, 1)
        self.assertIn('src/gfx/Mesh.h:3: includes "ui/Button.h" of ui, which gfx does not stand on (it stands on: base)',
                      r.stderr)

    def test_every_violation_is_listed(self):
        self.add_line("base/Log.h", '#include "gfx/Mesh.h"')
        self.add_line("base/Log.h", '#include "sound/Clip.h"')
        self.add_line("sound/Clip.h", '#include "app/Game.h"')
        r = run(self.layers, self.src)
        self.assertEqual(r.returncode, 1)
        for where in ("src/base/Log.h:3:", "src/base/Log.h:4:", "src/sound/Clip.h:3:"):
            self.assertIn(where, r.stderr)

    def test_a_file_in_no_library_fails(self):
        os.makedirs(os.path.join(self.src, "net"))
        write(os.path.join(self.src, "net", "Socket.cpp"), "int x;\n")
        r = run(self.layers, self.src)
        self.assertEqual(r.returncode, 1)
        self.assertIn("src/net/Socket.cpp: in no library", r.stderr)

    def test_a_broken_declaration_is_refused(self):
        for doc in [{"libraries": {"a": {"folders": ["a"], "deps": ["nowhere"]}}}, {"libs": {}}, "not an object"]:
            with self.subTest(doc=doc):
                self.write_layers(doc)
                r = run(self.layers, self.src)
                self.assertEqual(r.returncode, 2)
                self.assertIn("cannot be read as the library layers", r.stderr)
        write(self.layers, "{")
        self.assertEqual(run(self.layers, self.src).returncode, 2)


@unittest.skipUnless(os.environ.get("LAYERS_JSON"), "needs the build tree's layers.json")
class RealTree(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.src = os.path.join(self.dir, "src")
        shutil.copytree(os.path.join(ROOT, "src"), self.src)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def test_the_tree_passes_until_an_upward_include_is_planted(self):
        layers = os.environ["LAYERS_JSON"]
        self.assertEqual(run(layers, self.src).returncode, 0)
        # The engine's core reaching up for the game's Manager: the bottom layer against the top.
        path = os.path.join(self.src, "platform", "core", "Engine.cpp")
        lines = read(path).split("\n")
        lines.insert(3, '#include "gameplay/Manager.h"')
        write(path, "\n".join(lines))
        r = run(layers, self.src)
        self.assertEqual(r.returncode, 1)
        self.assertIn('src/platform/core/Engine.cpp:4: includes "gameplay/Manager.h"', r.stderr)
        self.assertEqual(r.stderr.count("includes"), 1, r.stderr)


if __name__ == "__main__":
    unittest.main()
