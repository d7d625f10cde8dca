#!/usr/bin/env python3
"""levelgen --check refuses a level whose terrain data does not match its size, naming the
level and the rule; the checked-in levels pass it."""

import json
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
LEVELGEN = ROOT / "tools" / "levelgen" / "levelgen.py"
sys.path.insert(0, str(LEVELGEN.parent))
import levelgen  # noqa: E402


def terrain_data(level):
    def walk(o):
        for c in o.get("components", []):
            if c.get("type") == "Terrain":
                return c["terrainData"]
        for child in o.get("children", []):
            found = walk(child)
            if found:
                return found
        return None
    return walk(level)


class LevelgenTerrainCheck(unittest.TestCase):
    def setUp(self):
        self.dir = Path(tempfile.mkdtemp(prefix="levelgen-check-"))
        shutil.copytree(ROOT / "assets" / "levels", self.dir, dirs_exist_ok=True)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def check(self):
        return subprocess.run([sys.executable, str(LEVELGEN), "--check", "--out", str(self.dir)],
                              capture_output=True, text=True)

    def break_level(self, n, change):
        path = self.dir / ("level_%02d.json" % n)
        level = json.loads(path.read_text())
        change(terrain_data(level))
        path.write_text(json.dumps(level))

    def test_broken_terrain_is_named_with_its_level_and_rule(self):
        # Three levels broken three ways, checked in one run (each run builds all 30 levels).
        cases = [
            ("a sample short", 7, lambda t: t.update(heightmapLength=t["heightmapLength"] + 1),
             "level 7 (level_07.json): terrain heights holds "),
            ("heights above the size", 21, lambda t: t["size"].__setitem__(1, 3),
             "level 21 (level_21.json): terrain heights reach "),
            ("not base64", 2, lambda t: t.update(heights="not base64!"),
             "level 2 (level_02.json): terrain heights is not base64 text"),
        ]
        for _, n, change, _ in cases:
            self.break_level(n, change)
        run = self.check()
        self.assertEqual(run.returncode, 1, run.stdout)
        for what, _, _, message in cases:
            with self.subTest(what):
                self.assertIn(message, run.stdout)
        # The other levels' terrain passes: only these are named.
        self.assertEqual(run.stdout.count("): terrain"), len(cases), run.stdout)

    def test_height_at_reads_the_triangles_the_game_draws(self):
        t = {"x0": 10, "z0": -20, "y0": -4, "w": 3, "l": 2, "h": [0, 1, 2, 3, 4, 6]}
        cell = levelgen.TERRAIN_CELL
        # Corners of the first cell: 0 (origin), 1 (+x), 3 (+z), 4 (both); split on the
        # diagonal from (+x, -z) to (-x, +z).
        for x, z, want in ((0, 0, 0), (cell, 0, 1), (0, cell, 3), (cell, cell, 4),
                           (0.25 * cell, 0.25 * cell, 0.25 * 1 + 0.25 * 3),
                           (0.75 * cell, 0.75 * cell, 4 + (3 - 4) * 0.25 + (1 - 4) * 0.25),
                           (-50, 0, 0), (5 * cell, 5 * cell, 6)):
            self.assertAlmostEqual(levelgen.height_at(t, 10 + x, -20 + z), -4 + want, places=5, msg=(x, z))

    def test_heights_survive_their_encoding(self):
        metres = [0, 0.01, 12.34, 655.35]
        self.assertEqual(levelgen.decode_heights(levelgen.encode_heights(metres)), metres)


if __name__ == "__main__":
    unittest.main()
