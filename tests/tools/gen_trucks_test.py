#!/usr/bin/env python3
"""The truck generator's command line against a scratch copy of the assets it writes."""
import os, shutil, subprocess, sys, tempfile, unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
TOOL = os.path.join(ROOT, "tools", "trucks", "gen_trucks.py")


class GenTrucksCommandLine(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.assets = os.path.join(self.dir, "assets")
        shutil.copytree(os.path.join(ROOT, "assets", "templates"), os.path.join(self.assets, "templates"))
        os.makedirs(os.path.join(self.assets, "scenes"))
        shutil.copy(os.path.join(ROOT, "assets", "scenes", "menu.json"), os.path.join(self.assets, "scenes"))

    def tearDown(self):
        shutil.rmtree(self.dir)

    def run_tool(self, *args):
        return subprocess.run([sys.executable, TOOL, "--assets", self.assets, *args],
                              capture_output=True, text=True)

    def snapshot(self):
        files = {}
        for base, _, names in os.walk(self.assets):
            for n in names:
                p = os.path.join(base, n)
                files[p] = (open(p).read(), os.stat(p).st_mtime_ns)
        return files

    def test_help_and_bad_flags_write_nothing(self):
        before = self.snapshot()
        for args, rc, says in [(["--help"], 0, "usage:"), (["-h"], 0, "--check"),
                               (["--chekc"], 2, "unrecognized arguments: --chekc"), (["Truck0"], 2, "unrecognized")]:
            with self.subTest(args=args):
                r = self.run_tool(*args)
                self.assertEqual(r.returncode, rc, r.stderr)
                self.assertIn(says, r.stdout + r.stderr)
        self.assertEqual(self.snapshot(), before)

    def test_check_names_each_file_that_differs(self):
        self.assertEqual(self.run_tool("--check", "--menu").returncode, 0)
        cases = [  # (file to damage, how, named in the message)
            ("templates/Truck2.json", lambda t: t.replace('"mass": ', '"mass": 1', 1), "Truck2.json"),
            ("templates/Truck4.json", None, "Truck4.json"),   # missing
            ("scenes/menu.json", lambda t: t.replace('"truck/headlight"', '"truck/beacon"', 1), "menu.json"),
        ]
        for rel, damage, named in cases:
            with self.subTest(file=rel):
                path = os.path.join(self.assets, rel)
                original = open(path).read()
                if damage is None:
                    os.remove(path)
                else:
                    damaged = damage(original)
                    self.assertNotEqual(damaged, original)
                    open(path, "w").write(damaged)
                r = self.run_tool("--check", "--menu")
                self.assertEqual(r.returncode, 1)
                self.assertIn(named, r.stderr)
                self.assertFalse(os.path.exists(path) and open(path).read() == original, "--check wrote the file")
                # Rewriting mends it (a missing template comes back without what others added).
                self.assertEqual(self.run_tool("--menu").returncode, 0)
                self.assertEqual(self.run_tool("--check", "--menu").returncode, 0)
                if damage is not None:
                    self.assertEqual(open(path).read(), original)

    def test_added_components_survive_a_rewrite(self):
        path = os.path.join(self.assets, "templates", "Truck0.json")
        text = open(path).read()
        marked = text.replace('"components": [', '"components": [\n    {"type": "EngineSound", "pitch": 2},', 1)
        open(path, "w").write(marked)
        self.assertEqual(self.run_tool().returncode, 0)
        self.assertIn('"EngineSound"', open(path).read())
        self.assertEqual(self.run_tool("--check").returncode, 0)

    def test_unreadable_template_is_named(self):
        path = os.path.join(self.assets, "templates", "Truck1.json")
        open(path, "w").write("{ not json")
        r = self.run_tool("--check")
        self.assertEqual(r.returncode, 1)
        self.assertIn("Truck1.json", r.stderr)


if __name__ == "__main__":
    unittest.main()
