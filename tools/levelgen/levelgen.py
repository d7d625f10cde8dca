#!/usr/bin/env python3
"""Haulway level generator: a developer tool, not part of the game.

Writes assets/levels/level_01.json .. level_30.json from a short description of each level
(route shape, hills, bridges, crossings with traffic, season). The output is deterministic and
checked in; run it again after changing a description:

    tools/levelgen/levelgen.py            # writes the 30 files
    tools/levelgen/levelgen.py --check    # exit 1 when a checked-in file differs
    tools/levelgen/levelgen.py --report   # route length and estimated time per level

The road itself is written as its centre line (RoadMesh builds the triangles when the level
wakes), so the files stay small. Every level starts at the origin facing a heading of its own
(the generator writes the start poses of the gameplay scene) and runs roughly along it, so a
route never crosses itself. Each level opens in a place of its own; two levels whose first
frames would show the same layout are refused (exit 1), whatever their skies.

Python 3 standard library only.
"""

import argparse
import base64
import json
import math
import random
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
LEVEL_DIR = ROOT / "assets" / "levels"

# Level time limits in seconds (the level timer's table).
TIME_LIMITS = [200, 230, 250, 280, 300, 270, 330, 340, 350, 480,
               380, 390, 340, 350, 500, 300, 310, 320, 350, 460,
               470, 490, 500, 510, 520, 330, 340, 400, 500, 400]

# The cargo of each level, by the truck's cargo slot order.
CARGO_KINDS = ["wood", "crate", "cement", "drum", "wheel", "block", "barrel"]
CARGO_SLOT = [0, 1, 2, 3, 4, 5, 1, 6, 0, 4,
              6, 5, 0, 3, 1, 3, 6, 5, 2, 4,
              1, 5, 6, 0, 6, 6, 5, 0, 1, 3]

# The sky each level is played under (the gameplay controller's choice; the environment manager
# puts its own sky up when it starts, so it is given the same one).
SKIES = ["sky_day", "sky_dusk", "sky_noon", "sky_snow", "sky_storm", "sky_night"]
SKY_OF = {}
for _levels, _sky in (((1, 4, 7, 10, 11, 14), 0), ((2, 5, 8, 13, 15), 1), ((3, 6, 9, 12), 2),
                      ((17, 20, 23, 24, 27, 29, 30), 3), ((16, 19, 22, 26), 4), ((18, 21, 25, 28), 5)):
    for _n in _levels:
        SKY_OF[_n] = SKIES[_sky]

# The light of each sky: the sun's height above the horizon (degrees), its colour and strength,
# the ambient light, and whether vehicles drive with their headlights on under it.
SKY_LIGHT = {
    "sky_day":   {"elevation": (38, 55), "color": [1.0, 0.95, 0.84], "intensity": 1.0, "ambient": [0.5, 0.52, 0.55], "dusk": False},
    "sky_noon":  {"elevation": (62, 72), "color": [1.0, 0.98, 0.92], "intensity": 1.05, "ambient": [0.52, 0.54, 0.56], "dusk": False},
    "sky_dusk":  {"elevation": (6, 11), "color": [1.0, 0.5, 0.28], "intensity": 0.8, "ambient": [0.23, 0.21, 0.28], "dusk": True},
    "sky_snow":  {"elevation": (32, 44), "color": [0.96, 0.97, 1.0], "intensity": 1.0, "ambient": [0.42, 0.45, 0.5], "dusk": False},
    "sky_storm": {"elevation": (30, 40), "color": [0.66, 0.69, 0.74], "intensity": 0.85, "ambient": [0.38, 0.4, 0.43], "dusk": False},
    "sky_night": {"elevation": (9, 14), "color": [0.46, 0.53, 0.78], "intensity": 0.6, "ambient": [0.17, 0.19, 0.28], "dusk": True},
}

TRUCKS = ["template:Truck0", "template:Truck1", "template:Truck2", "template:Truck3", "template:Truck4"]

ROAD_Y = 0.0          # road surface at the start
GROUND_Y = -0.3       # top of the ground beside the road
TRUCK_LIFT = 0.6      # a truck's origin above the road (start poses, respawn spots)
STEP = 5.0            # centre-line sampling in bends and on slopes
FLAT_STEP = 25.0      # centre-line sampling on level straights
BRIDGE_HEIGHT = 3.5   # deck above the road's base level
BRIDGE_RAMP = 70.0    # cosine ramp: steepest grade pi/2 * 3.5 / 70 = 7.9 %
BRIDGE_DECK = 40.0
HOLD_SECONDS = 10.0   # the loading and delivery points hold the truck this long
SITE_DEPTH = 8.0      # loading and delivery trigger length along the road
RIVER_WIDE = BRIDGE_DECK - 20   # a river's width along the road, under the bridge deck
RIVER_DEPTH = 2.5     # the river bed below the ground beside it
BANK_MARGIN = 1.0     # the banks reach this far beyond a river's outline
APPROACH = 300.0      # road before the start, where the truck comes from
RUN_OUT = 300.0       # road on beyond the route's end
TERRAIN_CELL = 8.0    # metres between height samples
HORIZON = 330.0       # the terrain reaches this far beyond every road: past the farthest far plane
FAR_SIGHT = 250.0     # the far plane of a level's own cameras, as the highest quality's
ROAD_BED = ROAD_Y - GROUND_Y   # the ground beside a road lies this far below its surface


def r2(v):
    """Two decimals, and whole numbers without any (the files stay short)."""
    v = round(v + 0.0, 2)
    return int(v) if v == int(v) else v


def vec(p):
    return [r2(p[0]), r2(p[1]), r2(p[2])]


# --- Level descriptions ------------------------------------------------------------------

def describe(n):
    """The description of level n: route legs, features and dressing, from its difficulty."""
    summer = n <= 15
    k = n if summer else n - 15
    d = (k - 1) / 14.0                        # 0 for the first level of a set, 1 for the last
    limit = TIME_LIMITS[n - 1]
    rng = random.Random(1000 + n)
    desc = {
        "n": n, "summer": summer, "d": d, "limit": limit, "place": PLACES[n - 1],
        "cargo": CARGO_KINDS[CARGO_SLOT[n - 1]],
        "width": 10.0 if d < 0.5 else 9.0,
        "cruise": 45.0 if d < 0.5 else 48.0,
        "traffic": 0 if n in (1, 16) else 1 + round(4 * d),   # cars in all
        "crossings": 0 if n in (1, 16) else (1 if d < 0.45 else 2 if d < 0.8 else 3),
        "bridges": 0 if d < 0.25 else (1 if d < 0.7 else 2),
        "hills": 0 if d < 0.12 else (1 if d < 0.4 else 2 if d < 0.75 else 3),
        "spots": 3 + round(2 * d),
        "trees": 18 + round(18 * d),
        "barrier": d >= 0.5,
    }
    if n == 1:
        # The first level is a straight run: load, two spots, deliver, a spot, finish.
        desc.update(legs=[("S", 280.0)], loading=60.0, delivery=160.0, finish=220.0,
                    spot_s=[100.0, 130.0, 190.0])
        return desc
    # A length the time limit allows with room to spare, growing with the difficulty.
    budget = 0.75 * limit - 2 * (HOLD_SECONDS + 6) - 12
    length = min(400 + 2600 * d, budget * 9.0)
    rmin = 30.0 - 15.0 * d
    rmax = 60.0 - 20.0 * d
    legs, total, heading = opening_legs(desc)
    opened = total
    specials = ["B"] * desc["bridges"] + ["X"] * desc["crossings"]
    rng.shuffle(specials)
    side = rng.choice([-1, 1])
    n_bends = 1 + round(7 * d)
    reserved_tail = 170.0                     # the delivery, the finish and the road beyond
    body = length - total - reserved_tail
    for b in range(n_bends):
        r = rng.uniform(rmin, rmax)
        ang = rng.uniform(35, 85)
        # Turn back towards north when the heading leans far, else alternate.
        if abs(heading + side * ang) > 80:
            side = -side
        ang = min(ang, 80 - abs(heading) if (heading * side) > 0 else ang)
        ang = max(ang, 20)
        legs.append(("A", r, side * ang))
        heading += side * ang
        total += r * math.radians(ang)
        if specials and rng.random() < 0.7:
            kind = specials.pop()
            legs.append((kind, 2 * BRIDGE_RAMP + BRIDGE_DECK if kind == "B" else 70.0))
            total += legs[-1][1]
        straight = max(30.0, (body - (total - opened)) / max(1, n_bends - b))
        straight = min(straight, rng.uniform(40, 120))
        legs.append(("S", straight))
        total += straight
        side = -side if rng.random() < 0.75 else side
    for kind in specials:
        legs.append((kind, 2 * BRIDGE_RAMP + BRIDGE_DECK if kind == "B" else 70.0))
        legs.append(("S", 40.0))
        total += legs[-2][1] + 40.0
    # Back to north for the straight home run.
    if abs(heading) > 1:
        legs.append(("A", max(rmin, 35.0), -heading))
        total += max(rmin, 35.0) * math.radians(abs(heading))
    legs.append(("S", max(reserved_tail, length - total)))
    desc["legs"] = legs
    return desc


# --- Geometry -----------------------------------------------------------------------------

class Route:
    """The centre line sampled finely, with its arc length, heading and leg of each sample."""

    def __init__(self, legs, heading=0.0):
        self.s, self.x, self.z, self.h, self.leg = [], [], [], [], []
        x = z = 0.0
        h = heading
        s = 0.0
        self.legs = []   # (kind, s0, s1, extra)
        self._add(s, x, z, h, 0)
        for i, leg in enumerate(legs):
            kind = leg[0]
            s0 = s
            if kind == "A":
                r, ang = leg[1], leg[2]
                steps = max(2, int(math.ceil(r * math.radians(abs(ang)) / 1.0)))
                da = math.radians(ang) / steps
                ds = r * abs(da)
                for _ in range(steps):
                    hm = h + da / 2
                    x += math.sin(hm) * ds
                    z += math.cos(hm) * ds
                    h += da
                    s += ds
                    self._add(s, x, z, h, i)
                self.legs.append(("A", s0, s, r))
            else:
                length = leg[1]
                steps = max(1, int(math.ceil(length / 1.0)))
                ds = length / steps
                for _ in range(steps):
                    x += math.sin(h) * ds
                    z += math.cos(h) * ds
                    s += ds
                    self._add(s, x, z, h, i)
                self.legs.append((kind, s0, s, None))
        self.length = s

    def _add(self, s, x, z, h, leg):
        self.s.append(s)
        self.x.append(x)
        self.z.append(z)
        self.h.append(h)
        self.leg.append(leg)

    def at(self, s):
        """(x, z, heading) at arc length s."""
        s = min(max(s, 0.0), self.length)
        lo, hi = 0, len(self.s) - 1
        while hi - lo > 1:
            mid = (lo + hi) // 2
            if self.s[mid] <= s:
                lo = mid
            else:
                hi = mid
        span = self.s[hi] - self.s[lo]
        t = 0.0 if span <= 0 else (s - self.s[lo]) / span
        x = self.x[lo] + (self.x[hi] - self.x[lo]) * t
        z = self.z[lo] + (self.z[hi] - self.z[lo]) * t
        return x, z, self.h[lo] + (self.h[hi] - self.h[lo]) * t

    def leg_at(self, s):
        for leg in self.legs:
            if leg[1] <= s <= leg[2]:
                return leg
        return self.legs[-1]


class Profile:
    """The road's height along its length: cosine hills and bridge ramps on a level base."""

    def __init__(self):
        self.bumps = []   # (s0, s1, height, ramp) ramp=None: a hill, else flat top

    def add_hill(self, s0, length, height):
        self.bumps.append((s0, s0 + length, height, None))

    def add_bridge(self, s0, length):
        self.bumps.append((s0, s0 + length, BRIDGE_HEIGHT, BRIDGE_RAMP))

    def y(self, s):
        y = ROAD_Y
        for s0, s1, hgt, ramp in self.bumps:
            if s <= s0 or s >= s1:
                continue
            if ramp is None:
                y += hgt * 0.5 * (1 - math.cos(2 * math.pi * (s - s0) / (s1 - s0)))
            elif s < s0 + ramp:
                y += hgt * 0.5 * (1 - math.cos(math.pi * (s - s0) / ramp))
            elif s > s1 - ramp:
                y += hgt * 0.5 * (1 - math.cos(math.pi * (s1 - s) / ramp))
            else:
                y += hgt
        return y

    def grade(self, s):
        return (self.y(s + 1.0) - self.y(s - 1.0)) / 2.0

    def flat(self, s):
        return all(s <= s0 or s >= s1 for s0, s1, _, _ in self.bumps)


# --- Scene data helpers -------------------------------------------------------------------

def obj(name, position=None, rotation=None, scale=None, components=None, children=None, **extra):
    o = {"name": name}
    for key in ("id", "tag", "layer", "active"):
        if key in extra:
            o[key] = extra[key]
    if position is not None:
        o["position"] = vec(position)
    if rotation is not None and any(abs(a) > 1e-6 for a in rotation):
        o["rotation"] = [r2(a) for a in rotation]
    if scale is not None:
        o["scale"] = [r2(a) for a in scale]
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def shape(name, mesh, material, position, scale, yaw=0.0, pitch=0.0, layer=None):
    """A visible primitive with no collider."""
    extra = {} if layer is None else {"layer": layer}
    return obj(name, position, [pitch, yaw, 0], scale,
               [{"type": "MeshRenderer", "mesh": mesh, "materials": [material]}], **extra)


def box(size, center=None, trigger=False):
    c = {"type": "BoxCollider", "size": [r2(a) for a in size]}
    if center is not None:
        c["center"] = [r2(a) for a in center]
    if trigger:
        c["isTrigger"] = True
    return c


def deg(h):
    return math.degrees(h)


def overlap(a, b):
    """Whether two rectangles (x0, x1, z0, z1) overlap."""
    return a[0] < b[1] and b[0] < a[1] and a[2] < b[3] and b[2] < a[3]


def smoothstep(a, b, x):
    t = min(1.0, max(0.0, (x - a) / (b - a)))
    return t * t * (3 - 2 * t)


def road_meshes(o, found=None):
    """Every RoadMesh component in an object tree."""
    found = [] if found is None else found
    for c in o.get("components", []):
        if c.get("type") == "RoadMesh":
            found.append(c)
    for child in o.get("children", []):
        road_meshes(child, found)
    return found


def join_roads(pieces):
    """Road pieces laid end to end: each learns its neighbours' points, so their end sections
    are cut alike and meet edge to edge, and the texture runs on from one into the next."""
    meshes = [road_meshes(p)[0] for p in pieces]
    run = 0.0
    for i, rm in enumerate(meshes):
        if run:
            rm["uvStart"] = r2(run)
        pts = rm["points"]
        run += sum(math.dist(a, b) for a, b in zip(pts, pts[1:]))
        if i + 1 < len(meshes):
            nxt = meshes[i + 1]["points"]
            if nxt[0] == pts[-1]:
                rm["after"] = [nxt[1]]
                meshes[i + 1]["before"] = [pts[-2]]


def encode_heights(metres):
    """The terrain's heights text: little-endian 16-bit centimetres, base64."""
    raw = bytearray()
    for m in metres:
        v = min(65535, max(0, int(round(m * 100))))
        raw += bytes((v & 0xff, v >> 8))
    return base64.b64encode(bytes(raw)).decode("ascii")


def decode_heights(text):
    raw = base64.b64decode(text, validate=True)
    return [(raw[i] | raw[i + 1] << 8) / 100.0 for i in range(0, len(raw) - 1, 2)]


def height_at(t, x, z):
    """The ground's height at world (x, z) on the terrain `t`, on the triangles the game draws:
    each cell split on its diagonal from (+x, -z) to (-x, +z)."""
    w, l = t["w"], t["l"]
    gx = min(max((x - t["x0"]) / TERRAIN_CELL, 0.0), w - 1.0)
    gz = min(max((z - t["z0"]) / TERRAIN_CELL, 0.0), l - 1.0)
    cx, cz = min(int(gx), w - 2), min(int(gz), l - 2)
    fx, fz = gx - cx, gz - cz
    hs = t["h"]
    a, b = hs[cz * w + cx], hs[cz * w + cx + 1]
    c, d = hs[(cz + 1) * w + cx], hs[(cz + 1) * w + cx + 1]
    if fx + fz <= 1:
        y = a + (b - a) * fx + (c - a) * fz
    else:
        y = d + (c - d) * (1 - fx) + (b - d) * (1 - fz)
    return t["y0"] + y


def check_terrain(level):
    """What is wrong with a level file's terrain data (its heights against its size), or None."""
    found = []

    def walk(o):
        for c in o.get("components", []):
            if c.get("type") == "Terrain":
                found.append(c.get("terrainData", {}))
        for child in o.get("children", []):
            walk(child)
    walk(level)
    for data in found:
        w, l = data.get("heightmapWidth", 0), data.get("heightmapLength", 0)
        text = data.get("heights", "")
        if not w and not l and not text:
            continue
        try:
            hs = decode_heights(text)
        except ValueError:
            return "terrain heights is not base64 text"
        if len(hs) != w * l:
            return "terrain heights holds %d samples, the %d x %d heightmap needs %d" % (len(hs), w, l, w * l)
        top = data.get("size", [0, 0, 0])[1]
        if hs and max(hs) > top:
            return "terrain heights reach %.2f m, above the terrain's size of %.2f m" % (max(hs), top)
    return None


def along(x, z, h, forward, right, up=0.0):
    """A point `forward` metres ahead and `right` metres to the right of (x, z) facing h."""
    return (x + math.sin(h) * forward + math.cos(h) * right, up,
            z + math.cos(h) * forward - math.sin(h) * right)


# --- Each level's own opening ---------------------------------------------------------------
#
# Every level starts in a place of its own (a farm, a quarry, a harbour, a forest, a village, a
# mountain pass, a lake, frozen in winter), with its own heading, its own first bends up to the
# loading point and its own mix of props along the road, so no two levels look alike from the
# first frame. The first level keeps its straight run to the loading point: it is the one a new
# player learns on.

PLACES = ["farm", "harbour", "quarry", "village", "forest", "pass", "lake", "farm", "harbour", "quarry",
          "village", "forest", "pass", "lake", "harbour",
          "lake", "village", "forest", "pass", "farm", "quarry", "harbour", "lake", "village", "pass",
          "forest", "farm", "quarry", "lake", "village"]

# The shed by the loading point of each place: walls, roof and size (across, up, along the road).
SITE_SHEDS = {
    "farm": ("Barn", "level/barn", "level/roof_dark", (12, 8, 18)),
    "harbour": ("Warehouse", "level/shed_blue", "level/roof_dark", (16, 9, 26)),
    "quarry": ("Crusher", "level/metal", "level/rock_dark", (10, 11, 12)),
    "village": ("Store", "level/wall_white", "level/roof", (10, 6, 14)),
    "forest": ("Sawmill", "level/wall_wood", "level/roof_dark", (12, 6, 22)),
    "pass": ("Lodge", "level/rock", "level/roof_dark", (10, 5, 12)),
    "lake": ("Boathouse", "level/wall_wood", "level/roof", (9, 5, 14)),
}

# The props strewn along each place's road, by weight.
PROP_MIX = {
    "farm": {"fence": 4, "bale": 3, "bush": 2, "pole": 2, "rock": 1},
    "harbour": {"bollard": 2, "crate": 3, "pole": 3, "bush": 1, "rock": 1},
    "quarry": {"rock": 5, "boulder": 3, "pole": 2, "bush": 1},
    "village": {"fence": 3, "bush": 3, "pole": 3, "lamp": 2},
    "forest": {"stump": 3, "bush": 4, "log": 3, "rock": 1},
    "pass": {"boulder": 4, "rock": 4, "marker": 3},
    "lake": {"reed": 4, "rock": 3, "bush": 2, "marker": 1},
}


# The lie of the land beside each place's road, on its two sides: the side its main sight
# stands on (the quay and the sea, the quarry face, the lake) and the other. Each side is
# (height, where it starts rising, how far it rises), in metres from the road's centre line; a
# height of 0 keeps that side level (a lake, the sea). Fields, houses and lakes stand on the
# level ground before the rise; a pass runs between high slopes from its first metres.
RELIEF = {
    "farm": ((14, 55, 70), (14, 60, 70)),
    "harbour": ((0, 0, 1), (24, 22, 40)),
    "quarry": ((30, 52, 40), (12, 46, 60)),
    "village": ((14, 46, 70), (16, 46, 70)),
    "forest": ((20, 34, 55), (22, 34, 55)),
    "pass": ((40, 20, 45), (44, 20, 45)),
    "lake": ((0, 0, 1), (24, 34, 50)),
}
# Round the loading point the ground stays level this far out (its shed stands on the level).
SITE_CLEAR = 34.0


def opening_legs(desc):
    """The road from the start to past the loading point: (legs, length, heading turned)."""
    n = desc["n"]
    rng = random.Random(3000 + n)
    desc["heading"] = 0.0 if n == 1 else float(round(rng.uniform(-180, 180)))
    style = rng.choice(["straight", "bend", "bend", "s-bend"])
    if style == "straight":
        ahead = round(rng.uniform(45, 90))
        legs = [("S", ahead + 50.0)]
        desc["loading"] = float(ahead)
        return legs, ahead + 50.0, 0.0
    run_in = rng.uniform(14, 36)
    r = rng.uniform(45, 80)
    ang = rng.choice([-1, 1]) * rng.uniform(22, 48)
    legs = [("S", run_in), ("A", r, ang)]
    length = run_in + r * math.radians(abs(ang))
    turned = ang
    if style == "s-bend":
        r2_ = rng.uniform(45, 80)
        back = -math.copysign(rng.uniform(22, 48), ang)
        legs += [("S", 12.0), ("A", r2_, back)]
        length += 12.0 + r2_ * math.radians(abs(back))
        turned += back
    site = rng.uniform(32, 45)
    legs.append(("S", site + 50.0))
    desc["loading"] = round(length + site, 1)
    return legs, length + site + 50.0, turned


class Opening:
    """The start place and the props of one level, laid out around its road."""

    def __init__(self, b):
        self.b = b
        self.place = b.desc["place"]
        self.summer = b.summer
        self.rng = random.Random(9000 + b.n)
        self.half = b.width / 2
        self.side = b.open_side   # where the place's main sight stands: the ground there lies as RELIEF says
        self.taken = []      # (x, z, radius) of what stands already
        # The loading site's cargo pile and shed, and the crossings and rivers, stay clear.
        x, y, z, h = b.site(b.s_load)
        for f in (-10, 0, 10):
            p = along(x, z, h, f, b.width / 2 + 6)
            self.taken.append((p[0], p[2], 5.0))
            q = along(x, z, h, f, -(b.width / 2 + 14))
            self.taken.append((q[0], q[2], 12.0))
        for s in b.crossings:
            (cx, _, cz), ch = b.point(s)
            for t in range(-120, 121, 8):
                p = along(cx, cz, ch, 0, t)
                self.taken.append((p[0], p[2], 9.0))
        for r in b.river_outlines():
            a0, a1, b0, b1 = r["square"]
            self.taken.append(((a0 + a1) / 2, (b0 + b1) / 2, 0.5 * math.hypot(a1 - a0, b1 - b0)))
        self.pts = list(zip(b.route.x[::2], b.route.z[::2]))

    # Where things may stand.
    def road_gap(self, x, z):
        return math.sqrt(min((x - a) ** 2 + (z - c) ** 2 for a, c in self.pts))

    def free(self, x, z, radius, gap=4.0):
        if self.road_gap(x, z) < self.half + gap + radius:
            return False
        return all((x - a) ** 2 + (z - c) ** 2 >= (radius + r) ** 2 for a, c, r in self.taken)

    def at(self, s, right):
        (x, _, z), h = self.b.point(s)
        p = along(x, z, h, 0, right)
        return p[0], p[2], h

    def place_at(self, s, right, radius, gap=4.0):
        """The point `right` metres beside the road at s, if it is free (then it is taken)."""
        x, z, h = self.at(s, right)
        if not self.free(x, z, radius, gap):
            return None
        self.taken.append((x, z, radius))
        return x, z, h

    def mat(self, summer, winter=None):
        return summer if self.summer or winter is None else winter

    # Pieces.
    def house(self, name, x, z, h, size, walls, roof):
        w, hgt, length = size
        ridge = w / math.sqrt(2)
        return obj(name, (x, self.b.ground_at(x, z), z), [0, deg(h), 0], layer=11, children=[
            shape("Walls", "level/cube", walls, (0, hgt / 2, 0), size, layer=11),
            # A pitched roof: a square beam turned on its corner, half of it above the walls.
            obj("Roof", (0, hgt, 0), [0, 0, 45], (ridge, ridge, length + 0.8), layer=11, components=[
                {"type": "MeshRenderer", "mesh": "level/cube", "materials": [self.mat(roof, "level/snowcap")]}])])

    def tree(self, x, z, size, dark=False):
        leaves = self.mat("summer/leaves", "winter/leaves")
        if dark:
            leaves = self.mat("level/pine", "level/pine_snow")
        return obj("Tree", (x, self.b.ground_at(x, z) + 1.5 * size, z), None, (0.5 * size, 1.5 * size, 0.5 * size),
                   [{"type": "MeshRenderer", "mesh": "level/cylinder", "materials": [self.mat("summer/trunk", "winter/trunk")]}],
                   layer=10, children=[shape("Crown", "level/sphere", leaves, (0, 1.8, 0), (6.4, 2.4, 6.4), layer=10)])

    def rock(self, name, x, z, size, yaw, snow=True):
        """A crag: a rounded mound with a broken slab leaning out of it, snow on top in winter."""
        w, hgt, d = size
        tone = "level/rock" if self.rng.random() < 0.6 else "level/rock_dark"
        kids = [shape("Mound", "level/sphere", tone, (0, 0, 0), (w, 1.8 * hgt, d)),
                shape("Slab", "level/cube", "level/rock_dark" if tone == "level/rock" else "level/rock",
                      (w * 0.12, hgt * 0.55, -d * 0.1), (w * 0.55, hgt * 0.7, d * 0.5), yaw=25, pitch=12)]
        if not self.summer and snow:
            kids.append(shape("Snow", "level/sphere", "level/snowcap", (0, hgt * 0.72, 0), (w * 0.7, hgt * 0.45, d * 0.7)))
        return obj(name, (x, self.b.ground_at(x, z), z), [0, yaw, 0], children=kids)

    # Places.
    def build(self):
        kids = getattr(self, "place_" + self.place)()
        kids.append(self.sign())
        return obj("Opening", children=[obj(self.place.capitalize(), children=kids)] + [self.props()])

    def sign(self):
        """A board at the roadside a little way ahead of the truck, in the place's colours."""
        rng = self.rng
        side = rng.choice([-1, 1])
        for s in (22, 30, 38, 14):
            p = self.place_at(s, side * (self.half + 3.5), 1.0, gap=1.0)
            if p:
                x, z, h = p
                board = {"farm": "level/barn", "harbour": "level/shed_blue", "quarry": "level/gravel",
                         "village": "level/wall_white", "forest": "level/pine", "pass": "level/rock",
                         "lake": "level/ice"}[self.place]
                return obj("Sign", (x, self.b.ground_at(x, z), z), [0, deg(h) + side * 70, 0], layer=10, children=[
                    shape("Post", "level/cube", "level/fence", (0, 1.3, 0), (0.2, 2.6, 0.2), layer=10),
                    shape("Board", "level/cube", board, (0, 2.4, 0), (2.6, 1.2, 0.15), layer=10)])
        return obj("Sign")

    def place_farm(self):
        rng, kids = self.rng, []
        side = self.side
        for s, off in ((rng.uniform(5, 25), 24), (rng.uniform(-30, -10), 26)):
            p = self.place_at(s, side * off, 11.0)
            if p:
                kids.append(self.house("Farmhouse", p[0], p[1], p[2] + rng.uniform(-0.3, 0.3), (9, 6, 13),
                                       "level/wall_white", "level/roof"))
                break
        p = self.place_at(rng.uniform(30, 45), side * 34, 4.0)
        if p:
            kids.append(obj("Silo", (p[0], self.b.ground_at(p[0], p[1]), p[1]), layer=11, children=[
                shape("Tank", "level/cylinder", "level/metal", (0, 7, 0), (6, 7, 6), layer=11),
                shape("Cap", "level/sphere", self.mat("level/metal", "level/snowcap"), (0, 14, 0), (6, 2.5, 6), layer=11)]))
        # A field behind a fence on the other side, with bales on it.
        other = -side
        field_s = rng.uniform(15, 40)
        x, z, h = self.at(field_s, other * (self.half + 26))
        if self.free(x, z, 16, gap=2):
            self.taken.append((x, z, 16))
            kids.append(shape("Field", "level/cube", self.mat("level/field", "level/snowfield"), (x, self.b.ground_at(x, z) + 0.03, z),
                              (28, 0.06, 36), yaw=deg(h)))
            for i in range(rng.randint(5, 9)):
                bx, bz, _ = self.at(field_s + rng.uniform(-14, 14), other * (self.half + rng.uniform(16, 36)))
                kids.append(obj("Bale", (bx, self.b.ground_at(bx, bz) + 0.8, bz), [0, rng.uniform(0, 180), 90], (1.6, 0.7, 1.6), layer=10,
                                components=[{"type": "MeshRenderer", "mesh": "level/cylinder", "materials": ["level/hay"]}]))
        kids += self.fence_run(-10, 110, other * (self.half + 6))
        return kids

    def fence_run(self, s0, s1, right, step=8.0):
        out = []
        s = s0
        while s < s1:
            x, z, h = self.at(s + step / 2, right)
            if self.free(x, z, step / 2, gap=1.0):
                out.append(self.fence_piece(x, z, h, step))
            s += step
        return out

    def place_harbour(self):
        rng, kids = self.rng, []
        side = self.side
        # The quay along the road, the sea beyond it; containers stacked on the quay.
        s = -30.0
        while s < 150:
            x, z, h = self.at(s + 10, side * (self.half + 11))
            if self.free(x, z, 9, gap=1.0):
                kids.append(shape("Quay", "level/cube", "level/quay", (x, self.b.ground_at(x, z) + 0.2, z), (14, 0.5, 20.5), yaw=deg(h)))
                wx, wz, _ = self.at(s + 10, side * (self.half + 58))
                kids.append(shape("Sea", "level/cube", self.mat("level/water", "level/ice"), (wx, self.b.ground_at(wx, wz) - 0.1, wz),
                                  (80, 0.1, 20.5), yaw=deg(h)))
                # Out of the way of the sea and the stacks from now on.
                self.taken.append((x, z, 9))
                self.taken.append((wx, wz, 14))
                if rng.random() < 0.85:
                    colours = ["level/container_red", "level/container_blue", "level/container_green", "level/container_orange"]
                    for k in range(rng.randint(1, 3)):
                        cx, cz, _ = self.at(s + 10 + rng.uniform(-6, 6), side * (self.half + 9 + 3.2 * k))
                        for level in range(rng.randint(1, 2)):
                            kids.append(shape("Container", "level/cube", rng.choice(colours),
                                              (cx, self.b.ground_at(cx, cz) + 0.45 + 1.3 + 2.6 * level, cz), (2.5, 2.6, 6.1),
                                              yaw=deg(h) + rng.choice([0, 90]), layer=11))
            s += 20.0
        p = self.at(rng.uniform(40, 80), side * (self.half + 15))
        crane = p
        kids.append(obj("Crane", (crane[0], self.b.ground_at(crane[0], crane[1]), crane[1]), [0, deg(crane[2]) + 90 * side, 0], layer=11, children=[
            shape("Leg", "level/cube", "level/container_orange", (-3, 9, 0), (0.8, 18, 0.8), layer=11),
            shape("Leg", "level/cube", "level/container_orange", (3, 9, 0), (0.8, 18, 0.8), layer=11),
            shape("Boom", "level/cube", "level/container_orange", (0, 18, 8), (1.2, 1.2, 30), layer=11),
            shape("Cab", "level/cube", "level/metal", (0, 16.5, 0), (3, 2, 3), layer=11)]))
        return kids

    def place_quarry(self):
        rng, kids = self.rng, []
        for i in range(rng.randint(4, 6)):
            side = rng.choice([-1, 1])
            p = self.place_at(rng.uniform(-15, 70), side * rng.uniform(self.half + 14, self.half + 30), 8.0)
            if p:
                size = rng.uniform(10, 18)
                kids.append(shape("Heap", "level/sphere", self.mat(rng.choice(["level/gravel", "level/rock"]), "level/snowcap"),
                                  (p[0], self.b.ground_at(p[0], p[1]) - 0.5, p[1]), (size, size * rng.uniform(0.35, 0.55), size * 1.2), yaw=rng.uniform(0, 180)))
        side = self.side
        # The quarry face: a wall of rock behind the heaps.
        for s in range(-20, 140, 14):
            x, z, h = self.at(s, side * (self.half + rng.uniform(48, 60)))
            if self.free(x, z, 8, gap=2):
                hgt = rng.uniform(9, 18)
                kids.append(self.rock("Face", x, z, (14, hgt, 9), deg(h) + rng.uniform(-12, 12)))
        # The crusher's yard: a hopper on legs over a gravel heap.
        p = self.place_at(rng.uniform(10, 40), -side * (self.half + 20), 7.0)
        if p:
            kids.append(obj("Hopper", (p[0], self.b.ground_at(p[0], p[1]), p[1]), [0, deg(p[2]), 0], layer=11, children=[
                shape("Bin", "level/cube", "level/container_orange", (0, 7, 0), (5, 4, 5), layer=11),
                shape("Leg", "level/cube", "level/metal", (-2.2, 2.5, -2.2), (0.4, 5, 0.4), layer=11),
                shape("Leg", "level/cube", "level/metal", (2.2, 2.5, 2.2), (0.4, 5, 0.4), layer=11),
                shape("Heap", "level/sphere", self.mat("level/gravel", "level/snowcap"), (0, -0.5, 0), (9, 4, 9), layer=11)]))
        return kids

    def place_village(self):
        rng, kids = self.rng, []
        walls = ["level/wall_white", "level/wall_yellow", "level/wall_wood", "level/building"]
        roofs = ["level/roof", "level/roof_dark", "level/roof"]
        for i in range(14):
            side = -1 if i % 2 else 1
            p = self.place_at(rng.uniform(-25, 170), side * rng.uniform(self.half + 11, self.half + 22), 7.0)
            if p:
                size = (rng.uniform(7, 10), rng.uniform(4.5, 7), rng.uniform(9, 13))
                kids.append(self.house("House", p[0], p[1], p[2] + math.radians(rng.choice([0, 90])), size,
                                       rng.choice(walls), rng.choice(roofs)))
        p = self.place_at(rng.uniform(60, 110), rng.choice([-1, 1]) * (self.half + 24), 6.0)
        if p:
            kids.append(obj("Church", (p[0], self.b.ground_at(p[0], p[1]), p[1]), [0, deg(p[2]), 0], layer=11, children=[
                shape("Nave", "level/cube", "level/wall_white", (0, 4, 0), (9, 8, 18), layer=11),
                shape("Tower", "level/cube", "level/wall_white", (0, 9, -9), (4.5, 18, 4.5), layer=11),
                shape("Spire", "level/cube", self.mat("level/roof_dark", "level/snowcap"), (0, 19.5, -9), (3.2, 3.2, 3.2), pitch=45, yaw=45, layer=11)]))
        return kids

    def place_forest(self):
        rng, kids = self.rng, []
        for i in range(42):
            side = rng.choice([-1, 1])
            p = self.place_at(rng.uniform(-30, 160), side * rng.uniform(self.half + 6, self.half + 32), 2.4, gap=2.0)
            if p:
                kids.append(self.tree(p[0], p[1], round(rng.uniform(0.9, 1.6), 1), dark=rng.random() < 0.7))
        for i in range(rng.randint(2, 4)):
            p = self.place_at(rng.uniform(20, 80), rng.choice([-1, 1]) * (self.half + 8), 4.0, gap=1.0)
            if p:
                stack = []
                for row in range(3):
                    for k in range(4 - row):
                        stack.append(shape("Log", "level/cylinder", "level/log", (0, 0.45 + row * 0.8, (k - (3 - row) / 2) * 0.85),
                                           (0.8, 3, 0.8), pitch=90, layer=10))
                kids.append(obj("Logs", (p[0], self.b.ground_at(p[0], p[1]), p[1]), [0, deg(p[2]), 0], layer=10, children=stack))
        return kids

    def place_pass(self):
        rng, kids = self.rng, []
        for side in (-1, 1):
            s = -30.0
            while s < 170:
                x, z, h = self.at(s, side * (self.half + rng.uniform(10, 18)))
                if self.free(x, z, 6, gap=2):
                    self.taken.append((x, z, 6))
                    hgt = rng.uniform(8, 22)
                    kids.append(self.rock("Crag", x, z, (rng.uniform(8, 13), hgt, rng.uniform(9, 14)), deg(h) + rng.uniform(-25, 25)))
                s += rng.uniform(11, 16)
        for i in range(12):
            side = rng.choice([-1, 1])
            p = self.place_at(rng.uniform(-20, 150), side * rng.uniform(self.half + 28, self.half + 45), 2.4)
            if p:
                kids.append(self.tree(p[0], p[1], round(rng.uniform(1.0, 1.5), 1), dark=True))
        return kids

    def place_lake(self):
        rng, kids = self.rng, []
        side = self.side
        radius = rng.uniform(38, 55)
        s = rng.uniform(20, 60)
        x, z, h = self.at(s, side * (self.half + 10 + radius))
        if self.free(x, z, radius, gap=2):
            self.taken.append((x, z, radius))
            kids.append(shape("Lake", "level/cylinder", self.mat("level/water", "level/ice"), (x, self.b.ground_at(x, z) + 0.02, z),
                              (2 * radius, 0.03, 2 * radius * 0.8), yaw=deg(h)))
            kids.append(shape("Shore", "level/cylinder", self.mat("level/shore", "level/snowfield"), (x, self.b.ground_at(x, z) + 0.01, z),
                              (2 * radius + 6, 0.02, 2 * radius * 0.8 + 6), yaw=deg(h)))
            jx, jz, _ = self.at(s + rng.uniform(-15, 15), side * (self.half + 12 + 7))
            kids.append(shape("Jetty", "level/cube", "level/log", (jx, self.b.ground_at(jx, jz) + 0.35, jz), (2.5, 0.2, 14), yaw=deg(h) + 90))
        p = self.place_at(s + rng.choice([-35, 35]), -side * (self.half + 16), 6.0)
        if p:
            kids.append(self.house("Cabin", p[0], p[1], p[2], (6, 4, 8), "level/wall_wood", "level/roof_dark"))
        return kids

    # Props along the whole road, each level its own mix.
    def props(self):
        rng = self.rng
        mix = PROP_MIX[self.place]
        kinds = [k for k, w in mix.items() for _ in range(w)]
        want = 16 + int(10 * self.b.desc["d"])
        out = []
        route = self.b.route
        tries = 0
        while len(out) < want and tries < want * 10:
            tries += 1
            s = rng.uniform(0, route.length)
            kind = rng.choice(kinds)
            side = rng.choice([-1, 1])
            near = kind in ("fence", "pole", "lamp", "marker", "bollard")
            right = side * (self.half + (rng.uniform(3, 5) if near else rng.uniform(6, 30)))
            p = self.place_at(s, right, 1.5, gap=1.0 if near else 3.0)
            if not p:
                continue
            out.append(self.prop(kind, p[0], p[1], p[2], rng))
        return obj("Props", children=out)

    def prop(self, kind, x, z, h, rng):
        yaw = deg(h)
        if kind == "fence":
            return self.fence_piece(x, z, h)
        if kind == "pole":
            return obj("Pole", (x, self.b.ground_at(x, z), z), [0, yaw, 0], layer=10, children=[
                shape("Mast", "level/cylinder", "level/pole", (0, 4, 0), (0.3, 4, 0.3), layer=10),
                shape("Bar", "level/cube", "level/pole", (0, 7.4, 0), (2.2, 0.15, 0.15), layer=10)])
        if kind == "lamp":
            return obj("Lamp", (x, self.b.ground_at(x, z), z), [0, yaw, 0], layer=10, children=[
                shape("Mast", "level/cylinder", "level/metal", (0, 2.5, 0), (0.18, 2.5, 0.18), layer=10),
                shape("Head", "level/sphere", "truck/headlight", (0, 5.1, 0), (0.5, 0.4, 0.5), layer=10)])
        if kind == "marker":
            return shape("Marker", "level/cube", "level/stripe", (x, self.b.ground_at(x, z) + 0.6, z), (0.2, 1.2, 0.2), yaw=yaw, layer=10)
        if kind == "bollard":
            return shape("Bollard", "level/cylinder", "level/metal", (x, self.b.ground_at(x, z) + 0.4, z), (0.5, 0.4, 0.5), layer=10)
        if kind == "bale":
            return obj("Bale", (x, self.b.ground_at(x, z) + 0.8, z), [0, rng.uniform(0, 180), 90], (1.6, 0.7, 1.6), layer=10,
                       components=[{"type": "MeshRenderer", "mesh": "level/cylinder", "materials": ["level/hay"]}])
        if kind == "crate":
            return shape("Crate", "level/cube", "level/pile_crate", (x, self.b.ground_at(x, z) + 0.6, z), (1.2, 1.2, 1.2), yaw=rng.uniform(0, 90), layer=10)
        if kind == "stump":
            return shape("Stump", "level/cylinder", "level/log", (x, self.b.ground_at(x, z) + 0.3, z), (0.9, 0.3, 0.9), layer=10)
        if kind == "log":
            return shape("Log", "level/cylinder", "level/log", (x, self.b.ground_at(x, z) + 0.4, z), (0.8, 2.5, 0.8), yaw=rng.uniform(0, 180), pitch=90, layer=10)
        if kind == "reed":
            return shape("Reeds", "level/cylinder", self.mat("level/reed", "winter/trunk"), (x, self.b.ground_at(x, z) + 0.6, z),
                         (1.2, 0.6, 0.9), layer=10)
        if kind == "bush":
            size = rng.uniform(1.2, 2.4)
            return shape("Bush", "level/sphere", self.mat("level/bush", "level/bush_snow"), (x, self.b.ground_at(x, z) + size * 0.3, z),
                         (size * 1.4, size, size * 1.2), layer=10)
        if kind == "boulder":
            size = rng.uniform(2.5, 5)
            return self.rock("Boulder", x, z, (size, size * 0.8, size * 1.1), rng.uniform(0, 90))
        size = rng.uniform(0.8, 1.8)
        return shape("Rock", "level/sphere", "level/rock", (x, self.b.ground_at(x, z) + size * 0.2, z), (size * 1.3, size * 0.8, size), layer=10)

    def fence_piece(self, x, z, h, step=6.0):
        return obj("Fence", (x, self.b.ground_at(x, z), z), [0, deg(h), 0], layer=10, children=[
            shape("Rail", "level/cube", "level/fence", (0, 0.8, 0), (0.12, 0.12, step), layer=10),
            shape("Post", "level/cube", "level/fence", (0, 0.5, -step / 2), (0.18, 1.0, 0.18), layer=10),
            shape("Post", "level/cube", "level/fence", (0, 0.5, step / 2), (0.18, 1.0, 0.18), layer=10)])


# --- The opening view check -----------------------------------------------------------------
#
# What a player sees in the first frame: every drawn object ahead of the start pose and beside
# the road, by its mesh, its place in the start pose's own frame and its size, on a coarse grid.
# Materials are left out, so a summer level and a winter level with the same layout under other
# skies still count as the same view.

VIEW_AHEAD = 160.0
VIEW_BEHIND = 15.0
VIEW_SIDE = 80.0
VIEW_GRID = 6.0
SAME_VIEW = 0.3     # this share of the view alike (and more) is the same opening


def euler(rotation):
    """The 3x3 matrix of Euler(x, y, z) = Ry(y) Rx(x) Rz(z), rows of columns."""
    x, y, z = (math.radians(a) for a in rotation)
    cx, sx, cy, sy, cz, sz = math.cos(x), math.sin(x), math.cos(y), math.sin(y), math.cos(z), math.sin(z)
    ry = [[cy, 0, sy], [0, 1, 0], [-sy, 0, cy]]
    rx = [[1, 0, 0], [0, cx, -sx], [0, sx, cx]]
    rz = [[cz, -sz, 0], [sz, cz, 0], [0, 0, 1]]

    def mul(a, b):
        return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]
    return mul(mul(ry, rx), rz)


def drawn_objects(o, pos=(0.0, 0.0, 0.0), rot=None, scale=(1.0, 1.0, 1.0)):
    """(mesh, world position, world size) of every object of `o` that draws a mesh; a road
    stands for each of its centre-line points."""
    rot = rot or [[1, 0, 0], [0, 1, 0], [0, 0, 1]]
    local = o.get("position", [0, 0, 0])
    scaled = [local[i] * scale[i] for i in range(3)]
    wpos = tuple(pos[i] + sum(rot[i][k] * scaled[k] for k in range(3)) for i in range(3))
    r = euler(o.get("rotation", [0, 0, 0]))
    wrot = [[sum(rot[i][k] * r[k][j] for k in range(3)) for j in range(3)] for i in range(3)]
    s = o.get("scale", [1, 1, 1])
    wscale = tuple(scale[i] * s[i] for i in range(3))
    out = []
    for c in o.get("components", []):
        if c.get("type") == "MeshRenderer" and "mesh" in c:
            out.append((c["mesh"], wpos, wscale))
        elif c.get("type") == "RoadMesh":
            out += [("road", tuple(p), (c.get("width", 8), 0, 0)) for p in c.get("points", [])]
    for child in o.get("children", []):
        out += drawn_objects(child, wpos, wrot, wscale)
    return out


def opening_view(level, heading):
    """The multiset of grid cells of what is in view from a start pose at the origin facing
    `heading` degrees: {(mesh, ahead, right, up, size): count}."""
    h = math.radians(heading)
    view = {}
    for mesh, (x, y, z), size in drawn_objects(level):
        ahead = x * math.sin(h) + z * math.cos(h)
        right = x * math.cos(h) - z * math.sin(h)
        if not (-VIEW_BEHIND <= ahead <= VIEW_AHEAD and abs(right) <= VIEW_SIDE):
            continue
        key = (mesh, round(ahead / VIEW_GRID), round(right / VIEW_GRID), round(y / 3.0),
               round(max(abs(a) for a in size) / 2.0))
        view[key] = view.get(key, 0) + 1
    return view


def view_likeness(a, b):
    """The share of two views that is alike: common cells over all cells, counted with repeats."""
    both = sum(min(a[k], b.get(k, 0)) for k in a)
    either = sum(a.values()) + sum(b.values()) - both
    return both / either if either else 1.0


def same_openings(views):
    """Pairs (n, m, likeness) of levels, numbered from 1, whose opening views are the same."""
    out = []
    for i in range(len(views)):
        for j in range(i + 1, len(views)):
            alike = view_likeness(views[i], views[j])
            if alike >= SAME_VIEW:
                out.append((i + 1, j + 1, alike))
    return out


# --- One level ----------------------------------------------------------------------------

class LevelBuilder:
    def __init__(self, desc):
        self.desc = desc
        self.n = desc["n"]
        self.pre = "l%02d_" % self.n
        self.route = Route(desc["legs"], math.radians(desc.get("heading", 0.0)))
        self.profile = Profile()
        self.rng = random.Random(5000 + self.n)
        self.summer = desc["summer"]
        self.width = desc["width"]
        self.features = []     # (s0, s1) ranges that must stay level (sites, spots, crossings)
        # The side of the road (1 right, -1 left) the opening's main sight stands on.
        self.open_side = random.Random(12000 + self.n).choice([-1, 1])

    # Where things sit along the road.
    def plan(self):
        d, route = self.desc, self.route
        L = route.length
        self.s_load = d.get("loading", 60.0)
        self.s_delivery = d.get("delivery", L - 150.0)
        self.s_finish = d.get("finish", L - 90.0)
        self.s_end = L - 5.0
        self.bridges, self.crossings = [], []
        for kind, s0, s1, _ in route.legs:
            if kind == "B":
                self.bridges.append((s0 + 5.0, s1 - 5.0))
                self.profile.add_bridge(s0 + 5.0, s1 - s0 - 10.0)
            elif kind == "X":
                self.crossings.append((s0 + s1) / 2)
        keep = [(self.s_load - 35, self.s_load + 25), (self.s_delivery - 35, self.s_delivery + 25),
                (self.s_finish - 15, self.s_finish + 15)]
        keep += [(s0 - 10, s1 + 10) for s0, s1 in self.bridges]
        keep += [(c - 30, c + 30) for c in self.crossings]
        # Spots: the given ones, else evenly between loading and delivery and one after it.
        if "spot_s" in d:
            self.spot_s = list(d["spot_s"])
        else:
            count = d["spots"]
            first, last = self.s_load + 50, self.s_delivery - 40
            inner = [first + (last - first) * i / max(1, count - 2) for i in range(count - 1)]
            inner = [self._clear(s, keep) for s in inner]
            self.spot_s = inner + [(self.s_delivery + self.s_finish) / 2]
        keep += [(s - 12, s + 12) for s in self.spot_s]
        # Hills in the free stretches.
        free = self._free_ranges(keep, 40.0, self.s_delivery - 40)
        for i in range(d["hills"]):
            fit = [r for r in free if r[1] - r[0] >= 120]
            if not fit:
                break
            a, b = max(fit, key=lambda r: r[1] - r[0])
            height = 3.0 + 4.0 * d["d"] + self.rng.uniform(0, 1.5)
            length = min(b - a - 10, max(45.0 * height, 120.0))
            if length < 40 * height:
                height = length / 40.0
            start = a + 5
            self.profile.add_hill(start, length, height)
            free.remove((a, b))
            free += [(a, start - 5), (start + length + 5, b)]

    def _clear(self, s, keep):
        for _ in range(20):
            hit = [r for r in keep if r[0] <= s <= r[1]]
            if not hit:
                return s
            s = hit[0][1] + 1
        return s

    def _free_ranges(self, keep, lo, hi):
        ranges = [(lo, hi)]
        for a, b in sorted(keep):
            out = []
            for x, y in ranges:
                if b <= x or a >= y:
                    out.append((x, y))
                else:
                    if a > x:
                        out.append((x, a))
                    if b < y:
                        out.append((b, y))
            ranges = out
        return [r for r in ranges if r[1] - r[0] > 1]

    def point(self, s, lift=0.0):
        x, z, h = self.route.at(s)
        return (x, self.profile.y(s) + lift, z), h

    # Centre-line samples of [s0, s1]: fine in bends and on slopes, coarse on level straights.
    def samples(self, s0, s1):
        out = [s0]
        s = s0
        while s < s1 - 1e-6:
            leg = self.route.leg_at(s + 0.01)
            level = leg[0] != "A" and self.profile.flat(s) and self.profile.flat(min(s1, s + FLAT_STEP))
            step = FLAT_STEP if level else STEP
            nxt = min(s1, s + step)
            # Never step across the start of a bend or a slope.
            for ls in [lg[1] for lg in self.route.legs] + [b[0] for b in self.profile.bumps] + \
                      [b[1] for b in self.profile.bumps]:
                if s + 0.5 < ls < nxt - 0.5:
                    nxt = ls
            out.append(nxt)
            s = nxt
        return out

    def road_piece(self, name, s0, s1, width, shoulder, materials, rail=0.0, skirt=0.0):
        pts = [vec(self.point(s)[0]) for s in self.samples(s0, s1)]
        rm = {"type": "RoadMesh", "points": pts, "width": r2(width)}
        if shoulder:
            rm["shoulder"] = r2(shoulder)
        if rail:
            rm["railHeight"] = r2(rail)
        if skirt:
            rm["skirt"] = r2(skirt)
        return obj(name, components=[
            {"type": "MeshRenderer", "materials": materials},
            {"type": "MeshCollider", "friction": 0.9},
            rm])

    def build(self):
        self.plan()
        d = self.desc
        children = [self.look()]
        children += self.ground()
        children.append(self.roads())
        children += self.rivers()
        children += self.loading_site()
        children.append(self.spots())
        children += self.delivery_site()
        children.append(self.finish_line())
        if d["crossings"]:
            children.append(self.traffic())
        children.append(self.scenery())
        children.append(Opening(self).build())
        level = {"name": "Level %02d" % self.n, "active": False,
                 "components": [self.level_route()], "children": children}
        return level

    # --- The level's own light
    def look(self):
        """The sky, ambient light and sun of the level; the sun is the level's first object, so
        it is the first directional light of the scene while the level is played."""
        sky = SKY_OF[self.n]
        light = SKY_LIGHT[sky]
        rng = random.Random(7000 + self.n)
        lo, hi = light["elevation"]
        elevation = rng.uniform(lo, hi)
        # From a side of the road, a little ahead or behind, never straight down it.
        bearing = self.start_heading() + rng.choice([-1, 1]) * rng.uniform(40, 140)
        sun = obj("Sun", rotation=[elevation, deg(bearing) % 360, 0], id=self.pre + "sun", components=[{
            "type": "Light", "lightType": 0, "color": light["color"] + [1], "intensity": light["intensity"],
            "shadows": 2, "shadowStrength": 0.65}])
        return obj("Look", components=[{
            "type": "LevelLook", "skybox": sky, "ambient": light["ambient"] + [1], "sun": "@" + self.pre + "sun",
            "dusk": light["dusk"]}], children=[sun])

    def start_heading(self):
        return self.route.h[0]

    # --- Ground and dressing
    def bounds(self, margin=120.0):
        xs, zs = self.route.x, self.route.z
        return min(xs) - margin, max(xs) + margin, min(zs) - margin, max(zs) + margin

    def ground(self):
        season = "summer" if self.summer else "winter"
        t = self.terrain()
        terrain = obj("Terrain", (t["x0"], t["y0"], t["z0"]), id=self.pre + "terrain", tag="failed", components=[{
            "type": "Terrain", "castShadows": False,
            "terrainData": {"size": [r2(t["sx"]), r2(t["sy"]), r2(t["sz"])], "alphamapResolution": 16,
                            "layers": [{"diffuseTexture": "summer/grass_tex", "tileSize": [15, 15]},
                                       {"diffuseTexture": "winter/snow_tex", "tileSize": [15, 15]}],
                            # Painted for the season: grass in summer, snow in winter.
                            "fill": [0.8, 0] if self.summer else [0, 0.8],
                            "heightmapWidth": t["w"], "heightmapLength": t["l"], "heights": t["encoded"]}},
            # What the load must never touch: the ground beside and below the road, down into
            # the river beds; the wheels roll on the very triangles that are drawn.
            {"type": "MeshCollider", "friction": 0.9},
            {"type": "GroundMesh"}])
        env = obj("Dressing", components=[{
            "type": "um_EnvirementManager", "EnvirementName": 1 if self.summer else 0,
            "SnowSkyBox": SKY_OF[self.n], "ForestSkyBox": SKY_OF[self.n],
            "RoadSides": "road_edge", "Road": "road_main",
            "SnowTexture": "winter/verge_tex", "SnowRoadTexture": "road_winter",
            "ForestRoadTexture": "road_summer", "ForestSideTexture": "summer/verge_tex",
            "SnowEnvirementEelemets": "@" + self.pre + "snowscenery",
            "SnowFall": "@" + self.pre + "snowfall",
            "ForestEnvirementElements": "@" + self.pre + "forestscenery"}])
        x0, x1, z0, z1 = self.bounds()
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        snowfall = obj("SnowFall", (cx, 25, cz), id=self.pre + "snowfall", active=False, components=[
            {"type": "ParticleSystem", "effect": "snow", "emissionRate": 300, "startColor": "#ffffff"}])
        return [terrain, env, snowfall]

    def roads(self):
        pieces = []
        cuts = {0.0, self.route.length}
        for kind, s0, s1, _ in self.route.legs:
            cuts.add(s0)
        for b0, b1 in self.bridges:
            cuts.add(b0 + BRIDGE_RAMP - 2)
            cuts.add(b1 - BRIDGE_RAMP + 2)
        cuts = sorted(c for c in cuts if 0 <= c <= self.route.length)
        merged = [cuts[0]]
        for c in cuts[1:]:
            if c - merged[-1] > 2:
                merged.append(c)
        if merged[-1] < self.route.length:
            merged[-1] = self.route.length
        count = 0
        for a, b in zip(merged, merged[1:]):
            mid = (a + b) / 2
            leg = self.route.leg_at(mid)
            deck = any(b0 + BRIDGE_RAMP - 3 <= mid <= b1 - BRIDGE_RAMP + 3 for b0, b1 in self.bridges)
            raised = not self.profile.flat(mid) or deck
            count += 1
            # The walls and skirts are the road mesh's second sub-mesh: concrete on a bridge, the
            # verge elsewhere, never the lane dashes of the road surface.
            if deck:
                pieces.append(self.road_piece("Bridge%02d" % count, a, b, self.width + 2, 0.5,
                                              ["road_bridge", "road_bridge_wall"], rail=1.0))
            elif leg[0] == "A":
                pieces.append(self.road_piece("Bend%02d" % count, a, b, self.width + 1, 1.5, ["road_main", "road_edge"],
                                              skirt=6.0 if raised else 0.5))
            else:
                pieces.append(self.road_piece("Road%02d" % count, a, b, self.width, 1.0, ["road_main", "road_edge"],
                                              skirt=10.0 if raised else 0.5))
        pieces = self.end_roads(pieces)
        join_roads(pieces)
        return obj("Roads", children=pieces)

    def river_outlines(self):
        """Each river under a bridge: its centre, heading, half length across the road and the
        square of ground (world axes) its banks take the place of. Rivers whose squares would
        overlap are made shorter until they do not."""
        out = []
        for b0, b1 in self.bridges:
            mid = (b0 + b1) / 2
            (x, _, z), h = self.point(mid)
            out.append({"mid": mid, "x": x, "z": z, "h": h, "half": self._clear_half_length(mid, 140.0, 14.0)})

        def square(r):
            corners = [along(r["x"], r["z"], r["h"], f * RIVER_WIDE / 2, s * r["half"])
                       for f, s in ((-1, -1), (-1, 1), (1, 1), (1, -1))]
            xs, zs = [c[0] for c in corners], [c[2] for c in corners]
            return (min(xs) - BANK_MARGIN, max(xs) + BANK_MARGIN, min(zs) - BANK_MARGIN, max(zs) + BANK_MARGIN)
        for _ in range(20):
            clash = False
            for i, a in enumerate(out):
                for b in out[i + 1:]:
                    if overlap(square(a), square(b)):
                        clash = True
                        for r in (a, b):
                            r["half"] = max(14.0, r["half"] - 10.0)
            if not clash:
                break
        else:
            raise SystemExit("level %d: two rivers' banks overlap; move the bridges apart" % self.n)
        for r in out:
            r["square"] = square(r)
        return out

    def rivers(self):
        out = []
        for i, r in enumerate(self.river_outlines()):
            x, z, h, half = r["x"], r["z"], r["h"], r["half"]
            # The banks are the terrain's, carved down to the bed. The bed the truck sinks onto: solid, and lost for the load as the ground is.
            bed = obj("Bed", (0, -RIVER_DEPTH, 0), tag="failed", components=[
                box((2 * half + 4, 1.0, RIVER_WIDE + 4), (0, -0.5, 0))])
            # The water itself is no floor: a volume the truck sinks into, slowed hard.
            water = obj("River%d" % (i + 1), (x, GROUND_Y, z), [0, deg(h), 0], tag="water", components=[
                box((2 * half, RIVER_DEPTH, RIVER_WIDE), (0, -RIVER_DEPTH / 2, 0), trigger=True),
                {"type": "WaterDrag"}],
                children=[shape("Surface", "level/cube", "level/water", (0, 0.06, 0), (2 * half, 0.1, RIVER_WIDE)),
                          bed])
            out.append(water)
            # Piers under the deck.
            for f in (-12.0, 0.0, 12.0):
                for side in (-1, 1):
                    (px, py, pz), ph = self.point(r["mid"] + f)
                    p = along(px, pz, ph, 0, side * (self.width / 2 + 1), 0)
                    height = py - GROUND_Y
                    out.append(shape("Pier", "level/cylinder", "level/concrete",
                                     (p[0], GROUND_Y + height / 2, p[2]), (1.2, height / 2, 1.2)))
        return out

    def _clear_half_length(self, s_mid, want, min_half):
        """How far a strip across the road at s_mid may reach each way before meeting the road elsewhere."""
        (x, _, z), h = self.point(s_mid)
        cx, cz = math.cos(h), -math.sin(h)   # across the road, to the right
        half = want
        for i in range(0, len(self.route.s), 3):
            if abs(self.route.s[i] - s_mid) < 60:
                continue
            dx, dz = self.route.x[i] - x, self.route.z[i] - z
            t = dx * cx + dz * cz
            off = abs(-dx * cz + dz * cx)   # distance from the strip's axis
            if off < 25:
                half = min(half, max(min_half, abs(t) - 15))
        return half

    # --- Terrain and horizon
    def end_roads(self, pieces):
        """The road the truck comes in on, behind the start, and the road on past the route's
        end: the world goes on beyond the level."""
        x0, z0, h0 = self.route.at(0.0)
        approach = [along(x0, z0, h0, -APPROACH + i * FLAT_STEP, 0, ROAD_Y) for i in range(int(APPROACH / FLAT_STEP) + 1)]
        x, z, h = self.route.at(self.route.length)
        y = self.profile.y(self.route.length)
        run_out = [along(x, z, h, i * FLAT_STEP, 0, y) for i in range(int(RUN_OUT / FLAT_STEP) + 1)]

        def piece(name, pts):
            return obj(name, components=[
                {"type": "MeshRenderer", "materials": ["road_main", "road_edge"]},
                {"type": "MeshCollider", "friction": 0.9},
                {"type": "RoadMesh", "points": [vec(p) for p in pts], "width": r2(self.width), "shoulder": 1, "skirt": 0.5}])
        return [piece("Approach", approach)] + pieces + [piece("RunOut", run_out)]

    def end_road_points(self):
        """(x, z) along the roads before the start and past the end, every 5 m."""
        if not hasattr(self, "_end_points"):
            x0, z0, h0 = self.route.at(0.0)
            pts = [along(x0, z0, h0, -APPROACH + i * 5.0, 0)[0::2] for i in range(int(APPROACH / 5.0))]
            x, z, h = self.route.at(self.route.length)
            pts += [along(x, z, h, i * 5.0, 0)[0::2] for i in range(1, int(RUN_OUT / 5.0) + 1)]
            self._end_points = pts
        return self._end_points

    def ground_at(self, x, z):
        """The terrain's height at world (x, z): where scenery stands."""
        return height_at(self.terrain(), x, z)

    def terrain(self):
        """The level's ground: hills and valleys round the roads, the roads laid into it (the
        ground meets every road's edges, on embankments where the road runs high and in
        cuttings through the hills), the river beds carved out, reaching far past every road."""
        if hasattr(self, "_terrain"):
            return self._terrain
        lines = []
        # The crossing roads keep their beds wherever they run (over a river's hollow too).
        tops = [(self.roads(), False)] + ([(self.traffic(), True)] if self.desc["crossings"] else [])
        for top, keep in tops:
            for rm in road_meshes(top):
                lines.append((rm["points"], rm["width"] / 2 + rm.get("shoulder", 0), keep))
        xs = [p[0] for pts, _, _ in lines for p in pts]
        zs = [p[2] for pts, _, _ in lines for p in pts]
        x0, z0 = math.floor(min(xs) - HORIZON), math.floor(min(zs) - HORIZON)
        w = int(math.ceil((max(xs) + HORIZON - x0) / TERRAIN_CELL)) + 1
        l = int(math.ceil((max(zs) + HORIZON - z0) / TERRAIN_CELL)) + 1
        cell = TERRAIN_CELL
        n = w * l
        # Near every road: the distance to it, its surface there and its half width.
        near_d = [1e9] * n
        near_y = [0.0] * n
        near_hw = [0.0] * n
        kept = {}   # cell: (distance squared, surface, half width) of the nearest crossing road
        reach = 75.0
        # Far from them: distances on a coarse grid, read smoothly in between.
        coarse = 4
        cw, cl = (w - 1) // coarse + 2, (l - 1) // coarse + 2
        far_d = [1e9] * (cw * cl)
        ccell = cell * coarse
        for pts, hw, keep in lines:
            samples = []
            for a, b in zip(pts, pts[1:]):
                seg = math.dist((a[0], a[2]), (b[0], b[2]))
                k = max(1, int(math.ceil(seg / 3.0)))
                for j in range(k):
                    t = j / k
                    samples.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t))
            samples.append(tuple(pts[-1]))
            for px, py, pz in samples:
                gx0 = max(0, int((px - reach - x0) / cell))
                gx1 = min(w - 1, int((px + reach - x0) / cell) + 1)
                gz0 = max(0, int((pz - reach - z0) / cell))
                gz1 = min(l - 1, int((pz + reach - z0) / cell) + 1)
                for gz in range(gz0, gz1 + 1):
                    dz = z0 + gz * cell - pz
                    row = gz * w
                    for gx in range(gx0, gx1 + 1):
                        dx = x0 + gx * cell - px
                        dd = dx * dx + dz * dz
                        i = row + gx
                        if dd < near_d[i]:
                            near_d[i] = dd
                            near_y[i] = py
                            near_hw[i] = hw
                        if keep and dd < 40.0 * 40.0 and dd < kept.get(i, (1e9,))[0]:
                            kept[i] = (dd, py, hw)
            for px, py, pz in samples[::8] + samples[-1:]:
                far = HORIZON + ccell
                for gz in range(max(0, int((pz - far - z0) / ccell)), min(cl - 1, int((pz + far - z0) / ccell) + 1) + 1):
                    dz = z0 + gz * ccell - pz
                    for gx in range(max(0, int((px - far - x0) / ccell)), min(cw - 1, int((px + far - x0) / ccell) + 1) + 1):
                        dx = x0 + gx * ccell - px
                        i = gz * cw + gx
                        dd = dx * dx + dz * dz
                        if dd < far_d[i]:
                            far_d[i] = dd
        far_d = [math.sqrt(v) for v in far_d]
        # The start place has a lie of its own (RELIEF): level where its fields, lakes, quays and
        # houses stand, rising beyond them, high on both sides of a pass. Each cell knows how
        # far it lies from the opening's road and on which side of it.
        open_reach = 150.0
        open_d = [open_reach] * n
        open_right = [True] * n
        x0_, z0_, h0_ = self.route.at(0.0)
        opening = [self.route.at(s) for s in range(0, int(min(self.route.length, self.s_load + 60)) + 1, 6)]
        opening += [(p[0], p[1], h0_) for p in self.end_road_points()[::2][:int(APPROACH / 10.0)]]
        for px, pz, ph in opening:
            rx, rz = math.cos(ph), -math.sin(ph)   # the road's right
            for gz in range(max(0, int((pz - open_reach - z0) / cell)), min(l - 1, int((pz + open_reach - z0) / cell) + 1) + 1):
                dz = z0 + gz * cell - pz
                for gx in range(max(0, int((px - open_reach - x0) / cell)), min(w - 1, int((px + open_reach - x0) / cell) + 1) + 1):
                    dx = x0 + gx * cell - px
                    dd = math.sqrt(dx * dx + dz * dz)
                    i = gz * w + gx
                    if dd < open_d[i]:
                        open_d[i] = dd
                        open_right[i] = dx * rx + dz * rz >= 0
        relief = RELIEF[self.desc["place"]]
        lx, _, lz, _ = self.site(self.s_load)
        # The lie of the land: long waves in a few directions, their own for each level.
        rng = random.Random(11000 + self.n)
        waves = []
        for length, weight in ((430.0, 0.42), (240.0, 0.28), (135.0, 0.18), (75.0, 0.12)):
            a = rng.uniform(0, 2 * math.pi)
            k = 2 * math.pi / length
            waves.append((k * math.cos(a), k * math.sin(a), rng.uniform(0, 2 * math.pi), weight))
        near_amp = 7.0 + 8.0 * self.desc["d"]
        far_amp = 24.0 + 12.0 * self.desc["d"]
        rivers = self.river_outlines()
        hs = [0.0] * n
        for gz in range(l):
            z = z0 + gz * cell
            fz = gz / coarse
            cz = min(int(fz), cl - 2)
            tz = fz - cz
            for gx in range(w):
                x = x0 + gx * cell
                i = gz * w + gx
                fx = gx / coarse
                cx = min(int(fx), cw - 2)
                tx = fx - cx
                d = (far_d[cz * cw + cx] * (1 - tx) * (1 - tz) + far_d[cz * cw + cx + 1] * tx * (1 - tz) +
                     far_d[(cz + 1) * cw + cx] * (1 - tx) * tz + far_d[(cz + 1) * cw + cx + 1] * tx * tz)
                dn = math.sqrt(near_d[i])
                if dn < reach:
                    d = dn
                wave = sum(wt * math.sin(kx * x + kz * z + ph) for kx, kz, ph, wt in waves)
                flat_end = (near_hw[i] if dn < reach else 6.0) + 12.0
                amp = near_amp * smoothstep(flat_end, 110.0, d) * smoothstep(90.0, open_reach, open_d[i]) + \
                    far_amp * smoothstep(110.0, HORIZON - 30.0, d)
                natural = GROUND_Y + amp * (0.35 + 0.5 * wave)
                # The opening's own slopes, fading out along the road past the loading point; they
                # rise only beyond the road's bed, so they stand on the land as it meets the road.
                lift = 0.0
                here = 1.0 - smoothstep(90.0, open_reach, open_d[i])
                if here > 0:
                    height, rise_at, rise = relief[0] if open_right[i] == (self.open_side > 0) else relief[1]
                    if height:
                        clear = 1.0 - smoothstep(SITE_CLEAR, SITE_CLEAR + 30.0, math.hypot(x - lx, z - lz))
                        rise_at = max(rise_at, flat_end + 1.0) + max(0.0, SITE_CLEAR - rise_at) * clear
                        lift = here * height * smoothstep(rise_at, rise_at + rise, d) * (0.75 + 0.35 * wave)
                if dn < reach:
                    # The road's bed, running out into the land around it.
                    bed = near_y[i] - ROAD_BED
                    k = smoothstep(flat_end, flat_end + 45.0, dn)
                    h = bed + (natural - bed) * k
                else:
                    h = natural
                h += lift
                # A river lies in a level hollow at the ground's base height, its bed carved
                # down below the water, its banks sloping in under the surface.
                for r in rivers:
                    ddx, ddz = x - r["x"], z - r["z"]
                    u = abs(ddx * math.cos(r["h"]) - ddz * math.sin(r["h"]))
                    v = abs(ddx * math.sin(r["h"]) + ddz * math.cos(r["h"]))
                    half = r["half"]
                    hollow = (1 - smoothstep(half + 4, half + 16, u)) * (1 - smoothstep(RIVER_WIDE / 2 + 14, RIVER_WIDE / 2 + 26, v))
                    if hollow <= 0:
                        continue
                    deep = (1 - smoothstep(half - 6, half - 1, u)) * (1 - smoothstep(RIVER_WIDE / 2 - 7, RIVER_WIDE / 2 - 2.5, v))
                    target = GROUND_Y - (RIVER_DEPTH + 0.3) * deep
                    h = h + (target - h) * hollow
                if i in kept:
                    dd, py, hw = kept[i]
                    h = h + (py - ROAD_BED - h) * (1 - smoothstep(hw + 12.0, 40.0, math.sqrt(dd)))
                hs[i] = h
        y0 = math.floor(min(hs) - 0.5)
        rel = [round(h - y0, 2) for h in hs]
        sy = max(10, math.ceil(max(rel) + 1))
        self._terrain = {"x0": x0, "z0": z0, "y0": y0, "w": w, "l": l, "sx": (w - 1) * cell, "sz": (l - 1) * cell,
                         "sy": sy, "h": rel, "encoded": encode_heights(rel)}
        return self._terrain

    # --- Loading, spots, delivery, finish
    def site(self, s):
        (x, y, z), h = self.point(s)
        return x, y, z, h

    def pile(self, name, x, y, z, h, kind, ident, active=True):
        mat = "level/pile_" + kind
        parts = [shape("Stack", "level/cube", mat, (0, 0.8, 0), (2.4, 1.6, 5.0)),
                 shape("Top", "level/cube", mat, (0, 1.9, -0.8), (2.0, 0.6, 2.6))]
        extra = {"id": ident}
        if not active:
            extra["active"] = False
        return obj(name, (x, y, z), [0, deg(h), 0], children=parts, **extra)

    def gate(self, name, s, ident, extra=()):
        (x, y, z), h = self.point(s)
        w = self.width + 6
        return obj(name, id=ident, children=[obj("Barrier", (x, y + 1.5, z), [0, deg(h), 0],
                                                  components=[box((w, 3, 0.5))],
                                                  children=[shape("Bar", "level/cube", "level/barrier", (0, 0, 0),
                                                                  (w, 0.6, 0.5))])] + list(extra))

    def cones(self, name, s, ident, count=2):
        (x, y, z), h = self.point(s)
        kids = []
        for i in range(count):
            for side in (-1, 1):
                p = along(x, z, h, -4 + 8 * i, side * (self.width / 2 + 0.4), 0)
                kids.append(shape("Cone", "level/cylinder", "level/cone", (p[0], y + 0.4, p[2]), (0.4, 0.4, 0.4)))
        return obj(name, id=ident, active=False, children=kids)

    def building(self, name, x, y, z, h, size):
        return obj(name, (x, GROUND_Y, z), [0, deg(h), 0], layer=11, children=[
            shape("Walls", "level/cube", "level/building", (0, size[1] / 2, 0), size, layer=11),
            shape("Roof", "level/cube", "level/roof", (0, size[1] + 0.3, 0), (size[0] + 0.6, 0.6, size[2] + 0.6), layer=11)])

    def site_shed(self, x, y, z, h):
        name, walls, roof, size = SITE_SHEDS[self.desc["place"]]
        return obj(name, (x, GROUND_Y, z), [0, deg(h), 0], layer=11, children=[
            shape("Walls", "level/cube", walls, (0, size[1] / 2, 0), size, layer=11),
            shape("Roof", "level/cube", roof if self.summer else "level/snowcap", (0, size[1] + 0.3, 0),
                  (size[0] + 0.6, 0.6, size[2] + 0.6), layer=11)])

    def loading_site(self):
        kind = self.desc["cargo"]
        x, y, z, h = self.site(self.s_load)
        pile_at = along(x, z, h, 0, self.width / 2 + 6, 0)
        shed_at = along(x, z, h, 0, -(self.width / 2 + 14), 0)
        cam = along(x, z, h, -20, 0, 0)
        out = [
            # The road works at the first crossing go with the gate, once the cargo is on.
            self.gate("LoadingGate", self.s_load + 10, self.pre + "loadgate", self.roadworks()),
            self.cones("LoadingParking", self.s_load + 40, self.pre + "loadparking"),
            self.pile("CargoPile", pile_at[0], y, pile_at[2], h, kind, self.pre + "loadpile"),
            self.site_shed(shed_at[0], y, shed_at[2], h),
            obj("FadeCamera", (cam[0], y + 12, cam[2]), [30, deg(h), 0], id=self.pre + "fade", active=False,
                components=[{"type": "Camera", "depth": 10, "farClipPlane": FAR_SIGHT}]),
            obj("LoadingPoint", (x, y, z), [0, deg(h), 0], tag=kind, components=[
                box((8, 4, SITE_DEPTH), (0, 2, 0), trigger=True),
                {"type": "StartTrigger", "ObjectToUnLoad": "@" + self.pre + "loadpile",
                 "FadeCamera": "@" + self.pre + "fade", "levelsData": "@" + self.pre + "loadgate",
                 "parkingData": "@" + self.pre + "loadparking"}],
                children=[shape("Pad", "level/cube", "road_edge", (0, 0.02, 0), (self.width + 2, 0.04, 14))]),
        ]
        return out

    def spots(self):
        kids = []
        for i, s in enumerate(self.spot_s):
            (x, y, z), h = self.point(s)
            # A respawn zone: the spot a revive starts from, which also counts the truck's visits.
            kids.append(obj("Spot" + chr(ord("A") + i), (x, y + TRUCK_LIFT, z), [0, deg(h), 0], tag="respawn", components=[
                box((8, 4, 4), (0, 1.4, 0), trigger=True),
                {"type": "SpotPoint", "playerPrefabs": TRUCKS, "tagToCheck": "Player"},
                {"type": "RespawnBus"}],
                children=[shape("Mark", "level/cube", "level/spot", (0, -TRUCK_LIFT + 0.03, 0), (self.width - 1, 0.04, 0.6))]))
        return obj("ParkingSpots", children=kids)

    def delivery_site(self):
        kind = self.desc["cargo"]
        x, y, z, h = self.site(self.s_delivery)
        pile_at = along(x, z, h, 0, self.width / 2 + 6, 0)
        shed_at = along(x, z, h, 0, -(self.width / 2 + 14), 0)
        return [
            self.gate("DeliveryGate", self.s_delivery + 10, self.pre + "delivergate"),
            self.cones("DeliveryParking", self.s_delivery + 40, self.pre + "deliverparking"),
            self.pile("DeliveredPile", pile_at[0], y, pile_at[2], h, kind, self.pre + "deliverpile", active=False),
            self.building("Depot", shed_at[0], y, shed_at[2], h, (18, 8, 16)),
            obj("DeliveryPoint", (x, y, z), [0, deg(h), 0], tag=kind, components=[
                box((8, 4, SITE_DEPTH), (0, 2, 0), trigger=True),
                {"type": "EndTrigger", "ObjectToLoad": "@" + self.pre + "deliverpile",
                 "levelsData": "@" + self.pre + "delivergate", "parkingData": "@" + self.pre + "deliverparking"}],
                children=[shape("Pad", "level/cube", "road_edge", (0, 0.02, 0), (self.width + 2, 0.04, 14))]),
        ]

    def finish_line(self):
        (x, y, z), h = self.point(self.s_finish)
        w = self.width + 14
        return obj("FinishLine", (x, y, z), [0, deg(h), 0], components=[
            box((w, 6, 1), (0, 3, 0), trigger=True), {"type": "FinishLine"}], children=[
            shape("PostLeft", "level/cube", "level/stripe", (-w / 2, 3, 0), (0.6, 6, 0.6)),
            shape("PostRight", "level/cube", "level/stripe", (w / 2, 3, 0), (0.6, 6, 0.6)),
            shape("Banner", "level/cube", "level/barrier", (0, 6.2, 0), (w + 0.6, 1.2, 0.3)),
            shape("Line", "level/cube", "level/stripe", (0, 0.03, 0), (self.width + 2, 0.04, 0.8))])

    # --- Traffic at crossings
    def crossing_shape(self, s):
        """The crossing road at s: its half length, where its level middle ends and how far it climbs."""
        half = self._clear_half_length(s, 110.0, 30.0)
        flat = self.width / 2 + 16
        # In hilly levels the crossing road climbs away from the main road (8 % at most).
        rise = 0.0
        if self.desc["hills"] and half - flat > 20:
            rise = min(4.0, 0.08 * (half - flat))
        return half, flat, rise

    def traffic(self):
        kids = []
        cars_left = self.desc["traffic"]
        per = min(2, max(1, math.ceil(cars_left / max(1, len(self.crossings)))))
        car_no = 0
        for ci, s in enumerate(self.crossings):
            (x, y, z), h = self.point(s)
            half, flat, rise = self.crossing_shape(s)
            across = h + math.pi / 2

            def at(t, lane=0.0, lift=0.0):
                """The crossing road's surface `t` metres to the right of the main road's centre."""
                up = rise * max(0.0, (abs(t) - flat) / (half - flat)) if rise else 0.0
                return along(x, z, h, lane, t, y + up + lift)

            name = "Crossing%d" % (ci + 1)
            ident = self.pre + "cross%d" % (ci + 1)
            group = []
            line = [-half, -flat, flat, half] if rise else [-half, half]
            group.append(obj("Road", components=[
                {"type": "MeshRenderer", "materials": ["road_main"]},
                {"type": "MeshCollider", "friction": 0.9},
                {"type": "RoadMesh", "points": [vec(at(t, lift=-0.05)) for t in line], "width": 8.0, "skirt": 0.5}]))
            # Cars wait at the edge of the crossing until the truck has come by: the zone goes
            # three seconds after the truck enters it, and the cars drive on.
            zone_w = self.width + 12
            group.append(obj("Guard", (x, y, z), [0, deg(h), 0], components=[
                box((zone_w, 4, 14), (0, 2, 0), trigger=True), {"type": "ToDetect"}, {"type": "ObjectDestroyer"}]))
            # Where the crossing road climbs, zones set the cars square to the slope (their
            # parent's pitch, their own heading), so none leans over on the way.
            if rise:
                slope = math.degrees(math.atan2(rise, half - flat))
                for side in (-1, 1):
                    mid = side * (flat + half) / 2
                    p = at(mid)
                    group.append(obj("Slope%s" % ("Left" if side < 0 else "Right"), p, [-slope, 0, 0], children=[
                        obj("Straighten", rotation=[0, deg(across), 0], components=[
                            box((8, 6, 8), (0, 2, 0), trigger=True), {"type": "StopZAxisRotation"}])]))
            # Lanes 2 m either side of the crossing road's centre; a car drives out and back,
            # through the bends at the foot of the slopes.
            for k in range(per):
                if cars_left <= 0:
                    break
                cars_left -= 1
                lane = 2.0 if k % 2 == 0 else -2.0
                ends = [-half + 6, half - 6]
                stops = [ends[0], -flat, flat, ends[1]] if rise else ends
                path = [vec(at(t, lane)) for t in stops]
                # Start out on the level part or the slope, clear of the guard zone in the middle.
                t0 = ends[0] + (ends[1] - ends[0]) * (0.15 if k % 2 == 0 else 0.85)
                sp = at(t0, lane)
                # Head for the far end first, then back: out and back, looping.
                if k % 2 == 0:
                    there = [p for p, t in zip(path, stops) if t > t0]
                    back = [p for p, t in zip(path, stops) if t <= t0][::-1]
                else:
                    there = [p for p, t in zip(path, stops) if t < t0][::-1]
                    back = [p for p, t in zip(path, stops) if t >= t0]
                waypoints = there + there[-2::-1] + back + back[-2::-1] if len(there) > 1 else there + back + back[-2::-1]
                car_no += 1
                group.append(obj("Car%d" % car_no, sp, [0, deg(across), 0], tag="trafic", components=[
                    {"type": "Rigidbody", "mass": 1000, "isKinematic": True},
                    box((2.2, 1.6, 6.0), (0, 0.9, 1.0), trigger=True),
                    {"type": "PathFollower", "waypoints": waypoints, "speed": 7.0, "loop": True, "turnSpeed": 0},
                    {"type": "Traffic"}],
                    children=[{"name": "Body", "template": "TrafficCar%d" % (car_no % 3)}]))
            kids.append(obj(name, id=ident, children=group))
        return obj("Traffic", children=kids)

    def roadworks(self):
        """Barriers that hold the first crossing's cars until the cargo is loaded."""
        if not self.desc["barrier"] or not self.crossings:
            return []
        s = self.crossings[0]
        (x, y, z), h = self.point(s)
        out = []
        for side in (-1, 1):
            p = along(x, z, h, 0, side * (self.width / 2 + 14), y)
            out.append(obj("RoadWorks", (p[0], y + 0.6, p[2]), [0, deg(h), 0], tag="collider", components=[
                {"type": "Rigidbody", "mass": 500, "isKinematic": True}, box((0.6, 1.2, 8))],
                children=[shape("Bar", "level/cube", "level/barrier", (0, 0, 0), (0.6, 1.2, 8))]))
        return out

    # --- Scenery
    def scenery(self):
        rng = self.rng
        trees = []
        x0, x1, z0, z1 = self.bounds(60)
        pts = list(zip(self.route.x[::4], self.route.z[::4]))
        crossings = [self.point(s) for s in self.crossings]
        want = self.desc["trees"]
        tries = 0
        while len(trees) < want and tries < want * 30:
            tries += 1
            i = rng.randrange(len(pts))
            px, pz = pts[i]
            ang = rng.uniform(0, 2 * math.pi)
            dist = rng.uniform(14, 55)
            tx, tz = px + math.cos(ang) * dist, pz + math.sin(ang) * dist
            if min((tx - a) ** 2 + (tz - b) ** 2 for a, b in pts + self.end_road_points()) < 13 ** 2:
                continue
            if any(abs((tx - c[0][0]) * math.cos(c[1]) - (tz - c[0][2]) * math.sin(c[1])) < 130 and
                   abs((tx - c[0][0]) * math.sin(c[1]) + (tz - c[0][2]) * math.cos(c[1])) < 12 for c in crossings):
                continue
            tx, tz = round(tx, 1), round(tz, 1)
            size = round(rng.uniform(0.8, 1.4), 1)
            leaves = "summer/leaves" if self.summer else "winter/leaves"
            trunk = "summer/trunk" if self.summer else "winter/trunk"
            # The trunk carries the crown; the crown's scale is given in the trunk's own units.
            trees.append(obj("Tree", (tx, self.ground_at(tx, tz) + 1.5 * size, tz), None, (0.5 * size, 1.5 * size, 0.5 * size),
                             [{"type": "MeshRenderer", "mesh": "level/cylinder", "materials": [trunk]}], layer=10,
                             children=[shape("Crown", "level/sphere", leaves, (0, 1.8, 0), (6.4, 2.4, 6.4), layer=10)]))
        forest = obj("ForestScenery", id=self.pre + "forestscenery", children=trees if self.summer else None)
        snow = obj("SnowScenery", id=self.pre + "snowscenery", children=None if self.summer else trees)
        return obj("Scenery", children=[forest, snow])

    # --- The autopilot's way through
    def level_route(self):
        d = self.desc
        cruise = d["cruise"]
        marks = {self.s_load: "stop", self.s_delivery: "stop"}
        ss = []
        s = 15.0
        while s < self.s_end:
            leg = self.route.leg_at(s)
            step = 10.0 if leg[0] == "A" else 15.0
            ss.append(s)
            s += step
        ss.append(self.s_end)
        ss = [s for s in ss if all(abs(s - m) > 6 for m in marks)]
        ss += list(marks)
        ss.sort()
        pts = []
        for s in ss:
            (x, y, z), h = self.point(s)
            p = {"position": vec((x, y, z))}
            leg = self.route.leg_at(s)
            speed = cruise
            if leg[0] == "A":
                speed = min(speed, 3.6 * math.sqrt(1.8 * leg[3]))
            # Approaching a bend: the autopilot plans its own braking, the route just caps it.
            if self.profile.grade(s) < -0.03:
                speed = min(speed, 32.0)
            if leg[0] == "B":
                speed = min(speed, 38.0)
            if speed < cruise - 0.5:
                p["speedKmh"] = r2(speed)
            if s in marks:
                p["stop"] = True
                p["wait"] = 0.5
            pts.append(p)
        return {"type": "LevelRoute", "cruiseKmh": cruise, "points": pts}

    # --- Time estimate: a simple model of the autopilot (accelerate, cap, plan braking).
    def estimate(self):
        route = self.level_route()["points"]
        acc, dec = 1.0, 2.0
        pos = [p["position"] for p in route]
        caps = [p.get("speedKmh", self.desc["cruise"]) / 3.6 for p in route]
        stops = [p.get("stop", False) for p in route]
        # Backward pass: the speed allowed at each point so every stop and cap ahead is met.
        n = len(pos)
        seg = [0.0] + [math.dist((pos[i][0], pos[i][2]), (pos[i - 1][0], pos[i - 1][2])) for i in range(1, n)]
        vmax = [0.0 if stops[i] or i == n - 1 else caps[i] for i in range(n)]
        for i in range(n - 2, -1, -1):
            vmax[i] = min(vmax[i], math.sqrt(vmax[i + 1] ** 2 + 2 * dec * seg[i + 1]))
        t, v = 3.0, 0.0   # the first seconds of the level
        for i in range(1, n):
            # Forward: accelerate along the segment up to the cap.
            v_end = min(vmax[i], math.sqrt(v * v + 2 * acc * seg[i]))
            avg = max(0.5, (v + v_end) / 2)
            t += seg[i] / avg
            v = v_end
            if stops[i]:
                t += HOLD_SECONDS + 3.0
                v = 0.0
        # Up to the finish line rather than the end of the road, plus the six seconds to the panel.
        t -= (self.s_end - self.s_finish) / max(3.0, caps[-1])
        return t + 6.0


def build_level(n):
    return LevelBuilder(describe(n))


SCENE = ROOT / "assets" / "scenes" / "gameplay.json"


def with_start_poses(scene_text, headings):
    """The gameplay scene's text with each level's start pose facing its road."""
    scene = json.loads(scene_text)
    for o in scene["objects"]:
        if o.get("id") == "positions":
            for pose, heading in zip(o["children"], headings):
                pose["position"] = [0, TRUCK_LIFT, 0]
                pose["rotation"] = [0, r2(heading % 360), 0]
    return json.dumps(scene, indent=2) + "\n"


def write_json(level):
    return json.dumps(level, separators=(",", ":")) + "\n"


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true", help="compare with the checked-in files")
    ap.add_argument("--report", action="store_true", help="print route length and estimated time")
    ap.add_argument("--out", default=str(LEVEL_DIR))
    ap.add_argument("--facts", action="store_true",
                    help="print the level facts the game keeps too (JSON: count, last summer level, limits, cargo) and write nothing")
    args = ap.parse_args(argv)
    if args.facts:
        descs = [describe(n) for n in range(1, 31)]
        print(json.dumps({"count": len(descs), "lastSummer": max(d["n"] for d in descs if d["summer"]),
                          "timeLimits": [d["limit"] for d in descs],
                          "cargoSlots": [CARGO_KINDS.index(d["cargo"]) for d in descs], "cargoKinds": CARGO_KINDS}))
        return 0
    out = Path(args.out)
    stale = []
    headings = []
    views = []
    broken = []
    for n in range(1, 31):
        b = build_level(n)
        headings.append(b.desc.get("heading", 0.0))
        level = b.build()
        views.append(opening_view(level, headings[-1]))
        text = write_json(level)
        path = out / ("level_%02d.json" % n)
        if args.report:
            est = b.estimate()
            print("level %2d: %5.0f m, ~%3.0f s of %3d s (%2.0f%% spare), %d bridges, %d crossings, %d cars, %d KB" % (
                n, b.route.length, est, b.desc["limit"], 100 * (1 - est / b.desc["limit"]), len(b.bridges),
                len(b.crossings), b.desc["traffic"], len(text) // 1024))
        if args.check:
            if not path.exists() or path.read_text() != text:
                stale.append(path.name)
            if path.exists():
                try:
                    problem = check_terrain(json.loads(path.read_text()))
                except ValueError as err:
                    problem = "not JSON: %s" % err
                if problem:
                    print("level %d (%s): %s" % (n, path.name, problem))
                    broken.append(path.name)
        elif not args.report:
            path.write_text(text)
    if not args.report and args.out == str(LEVEL_DIR):
        scene_text = SCENE.read_text()
        posed = with_start_poses(scene_text, headings)
        if args.check and posed != scene_text:
            stale.append(SCENE.name + " (start poses)")
        elif not args.check:
            SCENE.write_text(posed)
    alike = same_openings(views)
    for n, m, share in alike:
        print("levels %d and %d open on the same view (%.0f%% alike); give one of them another opening" % (n, m, 100 * share))
    if alike:
        return 1
    if stale:
        print("out of date: " + ", ".join(stale) + " (run tools/levelgen/levelgen.py)")
    return 1 if stale or broken else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
