#!/usr/bin/env python3
"""Fails on any include against the declared direction of the libraries.

The top CMakeLists.txt declares one library per folder of src/ and the libraries each stands
on, and writes that to layers.json in the build tree. A file may include its own library's
headers and those of the libraries below it (what it stands on, directly or in turn); anything
else is named with its file and line. A source file in no declared library fails too, so a new
folder is declared before it is used.

    tools/layers/check_layers.py build/dev/layers.json [--src DIR]
"""
import argparse, json, os, re, sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCES = (".h", ".hpp", ".cpp", ".inl")


class Layers:
    def __init__(self, doc):
        self.libs = doc["libraries"]
        self.byFile, self.byFolder = {}, []
        for name, lib in self.libs.items():
            for d in lib.get("deps", []):
                if d not in self.libs:
                    raise ValueError(f"library {name} stands on {d}, which is not declared")
            for f in lib.get("files", []):
                self.byFile[f] = name
            for folder in lib.get("folders", []):
                self.byFolder.append((folder.rstrip("/") + "/", name))
        self.byFolder.sort(key=lambda e: -len(e[0]))   # the deepest folder decides
        self.below = {name: self._closure(name) for name in self.libs}

    def _closure(self, name, seen=None):
        seen = set() if seen is None else seen
        for d in self.libs[name].get("deps", []):
            if d not in seen:
                seen.add(d)
                self._closure(d, seen)
        return seen

    def library_of(self, rel):
        if rel in self.byFile:
            return self.byFile[rel]
        for folder, name in self.byFolder:
            if rel.startswith(folder):
                return name
        return None

    def may_include(self, lib, other):
        return other == lib or other in self.below[lib]


def check(layers, src):
    problems = []
    for base, dirs, names in os.walk(src):
        dirs.sort()
        for n in sorted(names):
            if not n.endswith(SOURCES):
                continue
            path = os.path.join(base, n)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            lib = layers.library_of(rel)
            if lib is None:
                problems.append(f"src/{rel}: in no library of layers.json (declare its folder in CMakeLists.txt)")
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for line_no, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = resolve(src, rel, m.group(1))
                    if target is None:
                        continue   # a system or missing header: the compiler speaks for those
                    other = layers.library_of(target)
                    if other is None or layers.may_include(lib, other):
                        continue
                    problems.append(f"src/{rel}:{line_no}: includes \"{m.group(1)}\" of {other}, which {lib} "
                                    f"does not stand on (it stands on: {', '.join(sorted(layers.below[lib])) or 'nothing'})")
    return problems


def resolve(src, rel, name):
    """The include as a path under src, or None when it is not one of ours."""
    for candidate in (name, os.path.normpath(os.path.join(os.path.dirname(rel), name)).replace(os.sep, "/")):
        if not candidate.startswith("../") and os.path.isfile(os.path.join(src, candidate)):
            return candidate
    return None


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("layers", help="the layers.json that CMake writes into the build tree")
    ap.add_argument("--src", default=os.path.join(ROOT, "src"), help="the source tree (default: %(default)s)")
    args = ap.parse_args(argv)
    try:
        with open(args.layers) as f:
            layers = Layers(json.load(f))
    except (OSError, ValueError, KeyError, TypeError, AttributeError) as e:
        print(f"{args.layers}: cannot be read as the library layers ({e})", file=sys.stderr)
        return 2
    problems = check(layers, args.src)
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print(f"{len(problems)} include(s) against the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
