#!/usr/bin/env python3
"""The checked-in levels open on land of their own: a mountain pass between high ground from
its first metres, a lake or a harbour with its water side level and hills on the other, a
farm's yard and field level beside the road."""

import json
import sys
import unittest
from pathlib import Path

sys.dont_write_bytecode = True
ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "levelgen"))
import levelgen as lg  # noqa: E402


def terrain_of(n):
    """The terrain of checked-in level n, in the form levelgen.height_at reads."""
    level = json.loads((lg.LEVEL_DIR / ("level_%02d.json" % n)).read_text())

    def walk(o):
        for c in o.get("components", []):
            if c.get("type") == "Terrain":
                return o, c["terrainData"]
        for child in o.get("children", []):
            found = walk(child)
            if found:
                return found
        return None
    o, data = walk(level)
    return {"x0": o["position"][0], "y0": o["position"][1], "z0": o["position"][2],
            "w": data["heightmapWidth"], "l": data["heightmapLength"], "h": lg.decode_heights(data["heights"])}


def ground_beside(n, right, ahead=(10.0, 25.0, 40.0)):
    """The ground's height `right` metres beside level n's road (negative: left), a little way
    along it from the start; and the side its opening's main sight stands on."""
    b = lg.build_level(n)
    t = terrain_of(n)
    out = []
    for s in ahead:
        x, z, h = b.route.at(s)
        p = lg.along(x, z, h, 0, right)
        out.append(lg.height_at(t, p[0], p[2]))
    return out, b.open_side


class OpeningReliefTest(unittest.TestCase):
    def test_each_place_has_its_own_lie(self):
        places = {}
        for n in range(1, 31):
            places.setdefault(lg.PLACES[n - 1], []).append(n)
        for n in places["pass"]:
            with self.subTest(level=n, place="pass"):
                for side in (-1, 1):
                    heights, _ = ground_beside(n, side * 60.0)
                    self.assertGreater(min(heights), 15.0, "a pass between high ground on both sides")
        for place in ("lake", "harbour"):
            for n in places[place]:
                with self.subTest(level=n, place=place):
                    _, water = ground_beside(n, 0)
                    level_side, _ = ground_beside(n, water * 50.0)
                    land_side, _ = ground_beside(n, -water * 75.0)
                    for y in level_side:
                        self.assertAlmostEqual(y, lg.GROUND_Y, delta=0.3, msg="the water's side stays level")
                    self.assertGreater(max(land_side), 8.0, "hills on the land side")
        for n in places["farm"]:
            with self.subTest(level=n, place="farm"):
                for side in (-1, 1):
                    heights, _ = ground_beside(n, side * 30.0)
                    for y in heights:
                        self.assertAlmostEqual(y, lg.GROUND_Y, delta=0.5, msg="the farmhouse and the field by the road lie level")


if __name__ == "__main__":
    unittest.main()
