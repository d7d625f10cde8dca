#!/usr/bin/env python3
"""The level generator's opening view check: two levels whose first frames show the same
layout are reported, whatever their skies and seasons; other layouts are not."""

import copy
import sys
import unittest
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "levelgen"))
import levelgen as lg  # noqa: E402


def shape(name, mesh, material, position, scale, yaw=0):
    return lg.shape(name, mesh, material, position, scale, yaw=yaw)


def fixture(season="summer", far_trees=((20, 400), (-30, 420))):
    """A small level: a straight road north, a shed on the left, a pile on the right, trees
    beside the road and some far beyond the view."""
    road = lg.obj("Road", components=[{"type": "MeshRenderer", "materials": ["road_main"]},
                                      {"type": "RoadMesh", "points": [[0, 0, z] for z in range(0, 300, 25)], "width": 10}])
    kids = [road,
            shape("Shed", "level/cube", "level/building", (-19, 3, 60), (14, 7, 20)),
            shape("Pile", "level/cube", "level/pile_wood", (11, 0.8, 60), (2.4, 1.6, 5))]
    for x, z in ((15, 20), (-14, 35), (22, 90), (-25, 120)) + tuple(far_trees):
        kids.append(shape("Tree", "level/sphere", season + "/leaves", (x, 3, z), (6.4, 2.4, 6.4)))
    return lg.obj("Level", children=kids)


def winter_of(level):
    """The same layout dressed for winter: every material swapped."""
    out = copy.deepcopy(level)

    def walk(o):
        for c in o.get("components", []):
            if "materials" in c:
                c["materials"] = [m.replace("summer/", "winter/") + "_snow" for m in c["materials"]]
        for k in o.get("children", []):
            walk(k)
    walk(out)
    return out


def mirrored(level):
    """The same pieces with the opening laid out the other way round: left and right swapped."""
    out = copy.deepcopy(level)

    def walk(o):
        if "position" in o:
            o["position"][0] = -o["position"][0] + 7
        for c in o.get("components", []):
            if c.get("type") == "RoadMesh":
                c["points"] = [[p[0] + 0.2 * p[2], p[1], p[2]] for p in c["points"]]
        for k in o.get("children", []):
            walk(k)
    walk(out)
    return out


class OpeningViewTest(unittest.TestCase):
    def test_same_and_other_openings(self):
        base = lg.opening_view(fixture(), 0)
        cases = [
            ("another sky and season", lg.opening_view(winter_of(fixture()), 0), True),
            ("other trees far beyond the view", lg.opening_view(fixture(far_trees=((60, 600),)), 0), True),
            ("the start pose turned to face east", lg.opening_view(fixture(), 90), False),
            ("the opening laid out the other way", lg.opening_view(mirrored(fixture()), 0), False),
        ]
        for name, view, same in cases:
            with self.subTest(name):
                self.assertEqual(lg.view_likeness(base, view) >= lg.SAME_VIEW, same, name)

    def test_pairs_are_named_by_level_number(self):
        views = [lg.opening_view(fixture(), 0), lg.opening_view(mirrored(fixture()), 0),
                 lg.opening_view(winter_of(fixture()), 0)]
        self.assertEqual([(n, m) for n, m, _ in lg.same_openings(views)], [(1, 3)])

    def test_children_are_placed_in_their_parents_frame(self):
        # A shed 10 m ahead of a holder turned a quarter to the right stands 10 m east of it.
        holder = lg.obj("Holder", (100, 0, 0), [0, 90, 0], None, children=[
            shape("Shed", "level/cube", "level/building", (0, 0, 10), (2, 2, 2))])
        [(mesh, pos, size)] = lg.drawn_objects(holder)
        self.assertEqual(mesh, "level/cube")
        for got, want in zip(pos, (110, 0, 0)):
            self.assertAlmostEqual(got, want, places=6)


if __name__ == "__main__":
    unittest.main()
