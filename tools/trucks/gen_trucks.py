#!/usr/bin/env python3
"""Writes assets/templates/Truck0..4.json: the five store trucks, light and fast to heavy and stable.

A developer tool: its output is checked in. With --menu it also rewrites the showroom trucks in
assets/scenes/menu.json. Components and children that others added to the templates are kept.

    tools/trucks/gen_trucks.py            # rewrite the templates
    tools/trucks/gen_trucks.py --check    # exit 1 when a checked-in template differs
"""
import argparse, json, math, sys, os, re

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
REST_HEIGHT = 0.6   # the truck's origin above the road at rest: the start poses are given so
G = 9.81

def r3(v): return [round(x, 4) for x in v]

def part(name, pos, scale, mesh, mat, rot=None, children=None):
    o = {"name": name, "position": r3(pos)}
    if rot: o["rotation"] = r3(rot)
    o["scale"] = r3(scale)
    o["components"] = [{"type": "MeshRenderer", "mesh": mesh, "materials": [mat]}]
    if children: o["children"] = children
    return o

def group(name, children, pos=None):
    o = {"name": name}
    if pos: o["position"] = r3(pos)
    o["children"] = children
    return o

CUBE, CYL = "truck/cube", "truck/cylinder"

def box(name, c, s, mat): return part(name, c, s, CUBE, mat)

def cyl_x(name, c, radius, length, mat):   # cylinder lying across the truck (axis x)
    return part(name, c, [radius*2, length/2, radius*2], CYL, mat, rot=[0, 0, 90])
def cyl_z(name, c, radius, length, mat):   # lying along the truck (axis z)
    return part(name, c, [radius*2, length/2, radius*2], CYL, mat, rot=[90, 0, 0])
def cyl_y(name, c, radius, height, mat):   # standing
    return part(name, c, [radius*2, height/2, radius*2], CYL, mat)

def extent(piece):
    """Low and high corner of a cargo piece's box, in the holder's frame."""
    sx, sy, sz = piece["scale"]
    mesh = piece["components"][0]["mesh"]
    if mesh == CUBE:
        half = [sx / 2, sy / 2, sz / 2]
    else:   # a cylinder of radius scale x / 2 and half length scale y, turned onto its axis
        rad, hl = sx / 2, sy
        rot = piece.get("rotation", [0, 0, 0])
        half = [hl, rad, rad] if rot[2] else ([rad, rad, hl] if rot[0] else [rad, hl, rad])
    c = piece["position"]
    return [c[i] - half[i] for i in range(3)], [c[i] + half[i] for i in range(3)]

def bounds(pieces):
    lo = [min(extent(p)[0][i] for p in pieces) for i in range(3)]
    hi = [max(extent(p)[1][i] for p in pieces) for i in range(3)]
    return lo, hi

# ---- cargo pieces, in the holder's frame (origin on the bed floor, centre of the bed) ----

def cargo_wood(L, W):
    logs = []
    rad = 0.24; length = L * 0.92
    rows = [4, 3, 2]
    for row, n in enumerate(rows):
        y = rad + row * rad * 1.75
        for i in range(n):
            x = (i - (n - 1) / 2) * rad * 2.05
            logs.append(cyl_z(f"Log{row}{i}", [x, y, 0], rad, length, "cargo/wood"))
    h = rows.__len__() * rad * 1.75 + 0.3
    return logs, [W * 0.92, 1.1, length], [0, 0.55, 0]

def cargo_crate(L, W):
    pieces = []
    s = 0.95
    nz = max(2, int(L * 0.85 / s))
    for layer in range(2):
        for ix in (-0.5, 0.5):
            for iz in range(nz - layer):
                z = (iz - (nz - layer - 1) / 2) * (s + 0.05)
                pieces.append(box(f"Crate{layer}{int(ix>0)}{iz}", [ix * (s + 0.05), s/2 + layer * s, z], [s, s, s], "cargo/crate"))
    return pieces, [2 * s + 0.1, 1.3, nz * (s + 0.05)], [0, 0.65, 0]

def cargo_cement(L, W):
    pieces = []
    bw, bh, bl = 0.62, 0.24, 0.9
    nz = max(2, int(L * 0.85 / (bl + 0.05)))
    for layer in range(3):
        for ix in (-1, 0, 1):
            for iz in range(nz):
                z = (iz - (nz - 1) / 2) * (bl + 0.05) + (0.2 if layer % 2 else 0) * 0
                pieces.append(box(f"Bag{layer}{ix+1}{iz}", [ix * (bw + 0.04), bh/2 + layer * bh, z], [bw, bh, bl], "cargo/cement"))
    return pieces, [3 * bw + 0.1, 0.8, nz * (bl + 0.05)], [0, 0.4, 0]

def cargo_drum(L, W):
    pieces = []
    rad, h = 0.29, 0.9
    nz = max(2, int(L * 0.85 / (2 * rad + 0.06)))
    for ix in (-1, 0, 1):
        for iz in range(nz):
            z = (iz - (nz - 1) / 2) * (2 * rad + 0.06)
            pieces.append(cyl_y(f"Drum{ix+1}{iz}", [ix * (2 * rad + 0.06), h/2, z], rad, h, "cargo/drum"))
    return pieces, [3 * (2 * rad + 0.06), 1.2, nz * (2 * rad + 0.06)], [0, 0.6, 0]

def cargo_wheel(L, W):
    pieces = []
    rad, w = 0.45, 0.32
    nz = max(2, int(L * 0.85 / (2 * rad + 0.08)))
    for ix in (-0.5, 0.5):
        for iz in range(nz):
            z = (iz - (nz - 1) / 2) * (2 * rad + 0.08)
            for layer in range(3):
                pieces.append(cyl_y(f"Tyre{int(ix>0)}{iz}{layer}", [ix * (2 * rad + 0.08), w/2 + layer * w, z], rad, w, "cargo/wheel"))
    return pieces, [2 * (2 * rad + 0.08), 1.0, nz * (2 * rad + 0.08)], [0, 0.5, 0]

def cargo_block(L, W):
    pieces = []
    bx, by, bz = 0.95, 0.6, 1.15
    nz = max(2, int(L * 0.85 / (bz + 0.05)))
    for ix in (-0.5, 0.5):
        for iz in range(nz):
            z = (iz - (nz - 1) / 2) * (bz + 0.05)
            pieces.append(box(f"Block{int(ix>0)}{iz}", [ix * (bx + 0.05), by/2, z], [bx, by, bz], "cargo/block"))
    for iz in range(nz - 1):
        z = (iz - (nz - 2) / 2) * (bz + 0.05)
        pieces.append(box(f"Top{iz}", [0, by + 0.15, z], [bx, 0.3, bz], "cargo/block"))
    return pieces, [2 * bx + 0.1, 0.9, nz * (bz + 0.05)], [0, 0.45, 0]

def cargo_barrel(L, W):
    pieces = []
    rad, length = 0.32, 0.9
    nz = max(2, int(L * 0.85 / (2 * rad + 0.05)))
    for ix in (-0.5, 0.5):
        for iz in range(nz):
            z = (iz - (nz - 1) / 2) * (2 * rad + 0.05)
            pieces.append(cyl_x(f"Barrel{int(ix>0)}{iz}", [ix * (length + 0.06), rad, z], rad, length, "cargo/barrel"))
            pieces.append(cyl_x(f"Hoop{int(ix>0)}{iz}", [ix * (length + 0.06), rad, z], rad * 1.04, 0.08, "cargo/hoop"))
    return pieces, [2 * length + 0.12, 1.2, nz * (2 * rad + 0.05)], [0, 0.6, 0]

SLOTS = [("Wood", cargo_wood), ("Crate", cargo_crate), ("Cement", cargo_cement), ("Drum", cargo_drum),
         ("Wheel", cargo_wheel), ("Block", cargo_block), ("Barrel", cargo_barrel)]
# How heavy each kind of load is, as a share of the truck's own mass: a full bed of concrete
# blocks weighs more than one of tyres.
LOAD_SHARE = {"Wood": 0.24, "Crate": 0.16, "Cement": 0.28, "Drum": 0.2, "Wheel": 0.14, "Block": 0.3, "Barrel": 0.2}
LOAD_FRICTION = 0.8   # the load on the bed's boards (the two frictions multiply)
BED_FRICTION = 0.9
# The handbrake pulls harder than the rear tyres can hold, so the rear wheels lock and slide.
HANDBRAKE_GRIPS = 1.6

# ---- the trucks ----

TRUCKS = [
    # name, colour index, mass, com y, engine, brake, top speed, full lock, sideways pull of full lock at speed,
    #   steering ramp, anti-roll, roll influence, grip, stiffness,
    #   radius, track, front z, rear axles z, bed (front, back), cab length, cab height, autopilot
    dict(name="Truck0", colour=0, mass=2200, com=0.79, engine=12000, brake=17000, top=115, steer=38, pull=5.4, steerRate=3.4,
         antiRoll=10000, roll=1.0, grip=1.1, stiff=32, radius=0.42, track=1.0, front=2.2, rear=[-1.9], bed=(1.0, -3.1),
         cab=2.1, cabH=1.55, width=2.2, cruise=55, corner=2.4),
    dict(name="Truck1", colour=1, mass=3000, com=0.82, engine=14500, brake=23000, top=105, steer=36, pull=5.2, steerRate=3.2,
         antiRoll=12000, roll=1.0, grip=1.1, stiff=34, radius=0.45, track=1.05, front=2.5, rear=[-2.2], bed=(1.2, -3.6),
         cab=2.2, cabH=1.7, width=2.3, cruise=52, corner=2.3),
    dict(name="Truck2", colour=2, mass=4200, com=0.85, engine=17500, brake=32000, top=96, steer=34, pull=5.0, steerRate=3.0,
         antiRoll=14000, roll=1.0, grip=1.15, stiff=36, radius=0.48, track=1.1, front=2.8, rear=[-1.6, -2.9], bed=(1.3, -4.1),
         cab=2.3, cabH=1.85, width=2.4, cruise=50, corner=2.2),
    dict(name="Truck3", colour=3, mass=5600, com=0.9, engine=20000, brake=42000, top=88, steer=32, pull=4.9, steerRate=2.8,
         antiRoll=16000, roll=1.0, grip=1.15, stiff=38, radius=0.5, track=1.15, front=3.0, rear=[-1.8, -3.2], bed=(1.4, -4.5),
         cab=2.4, cabH=1.95, width=2.5, cruise=48, corner=2.1),
    dict(name="Truck4", colour=4, mass=7200, com=0.94, engine=23000, brake=54000, top=80, steer=30, pull=4.8, steerRate=2.6,
         antiRoll=18000, roll=1.0, grip=1.2, stiff=40, radius=0.52, track=1.2, front=3.2, rear=[-2.0, -3.5], bed=(1.5, -4.9),
         cab=2.5, cabH=2.05, width=2.55, cruise=45, corner=2.0),
]

def truck(t):
    n = 2 + 2 * len(t["rear"])
    compression = G / (n * t["stiff"])
    wy = t["radius"] - REST_HEIGHT - compression + 0.02   # wheel centre in the truck's frame at rest
    r = t["radius"]
    W = t["width"]
    bedFront, bedBack = t["bed"]
    L = bedFront - bedBack
    frameTop = wy + r + 0.12            # top of the chassis frame, a hand above the tyres
    bedTop = frameTop + 0.18            # the bed floor's upper face
    frameBottom = wy + 0.05
    cabBack = bedFront + 0.15
    cabFront = cabBack + t["cab"]
    noseZ = cabFront
    tailZ = bedBack - 0.1
    body = f"truck/body{t['colour']}"

    # Colliders: the frame and bed floor as one box on the root; the cab as a box of its own.
    frameLen = noseZ - tailZ
    frameCentreZ = (noseZ + tailZ) / 2
    rootBox = {"type": "BoxCollider", "size": r3([W - 0.1, bedTop - frameBottom, frameLen]),
               "center": r3([0, (bedTop + frameBottom) / 2, frameCentreZ]), "friction": BED_FRICTION}
    cabBottom = frameTop
    cabTop = bedTop + t["cabH"]
    cabCentre = [0, (cabBottom + cabTop) / 2, (cabBack + cabFront) / 2]
    cabSize = [W, cabTop - cabBottom, cabFront - cabBack]

    # Wheels: steering front axle, driven rear axle(s).
    wheels, wheelObjs = [], []
    axles = [("F", t["front"], True, False)] + [(("R" if i == 0 else "R" + str(i + 1)), z, False, True) for i, z in enumerate(t["rear"])]
    tyreW = 0.34 + 0.02 * t["colour"]
    for tag, z, steer, drive in axles:
        for side, sx in (("L", -1), ("R", 1)):
            nm = tag + side
            x = sx * t["track"]
            wheels.append({"object": "Wheels/" + nm, "radius": r, "suspensionRestLength": 0.3,
                           "suspensionStiffness": t["stiff"], "dampingCompression": 4.2, "dampingRelaxation": 4.8,
                           "grip": t["grip"], "steer": steer, "drive": drive})
            # The wheel object is the tyre: a cylinder turned onto the axle; the hub rides on it.
            wo = part(nm, [x, wy, z], [2 * r, tyreW / 2, 2 * r], CYL, "truck/tyre", rot=[0, 0, 90],
                      children=[part("Hub", [0, 0, 0], [0.55, 1.08, 0.55], CYL, "truck/hub")])
            wheelObjs.append(wo)

    # Cargo holder on the bed floor, centred on the bed. Each load is a body of its own lying
    # loose on the bed, one box round all its pieces, held there by friction, the sides, the
    # headboard and the tailgate; it carries the detector that loses the level.
    holderZ = (bedFront + bedBack) / 2
    slots = []
    for name, fn in SLOTS:
        pieces, _, _ = fn(L - 0.3, W)
        lo, hi = bounds(pieces)
        size = [hi[i] - lo[i] - 0.02 for i in range(3)]
        centre = [(lo[0] + hi[0]) / 2, size[1] / 2 + 0.01, (lo[2] + hi[2]) / 2]
        assert size[0] < W - 0.16 and size[2] < L - 0.16, (t["name"], name, "the load fits between the sides")
        slots.append({"name": name, "active": False,
                      "components": [{"type": "Rigidbody", "mass": round(t["mass"] * LOAD_SHARE[name]),
                                      "angularDrag": 0.05, "centerOfMass": r3(centre)},
                                     {"type": "BoxCollider", "size": r3(size), "center": r3(centre),
                                      "friction": LOAD_FRICTION},
                                     {"type": "TruckLoadScript"}],
                      "children": pieces})
    holder = {"name": "CargoHolder", "position": r3([0, bedTop, holderZ]), "children": slots}

    cabH = cabTop - cabBottom
    cabLen = cabFront - cabBack
    cabCy = (cabBottom + cabTop) / 2
    cabCz = (cabBack + cabFront) / 2
    winY = cabBottom + cabH * 0.68
    winH = cabH * 0.36
    cab_parts = [
        box("Body", [0, cabBottom + cabH * 0.4, cabCz], [W, cabH * 0.8, cabLen], body),
        box("Roof", [0, cabTop - cabH * 0.1, cabCz - 0.1], [W - 0.1, cabH * 0.2, cabLen - 0.2], body),
        box("Windshield", [0, winY, cabFront - 0.05], [W - 0.3, winH, 0.06], "truck/glass"),
        box("RearWindow", [0, winY, cabBack + 0.03], [W - 0.5, winH * 0.8, 0.05], "truck/glass"),
        box("WindowL", [-W / 2 - 0.01, winY, cabCz + 0.1], [0.05, winH, cabLen * 0.55], "truck/glass"),
        box("WindowR", [W / 2 + 0.01, winY, cabCz + 0.1], [0.05, winH, cabLen * 0.55], "truck/glass"),
        box("Grille", [0, cabBottom + cabH * 0.25, cabFront + 0.02], [W * 0.6, cabH * 0.28, 0.05], "truck/chrome"),
        box("Bumper", [0, frameBottom + 0.12, cabFront + 0.12], [W + 0.05, 0.25, 0.22], "truck/chrome"),
        box("MirrorL", [-W / 2 - 0.15, winY, cabFront - 0.3], [0.08, 0.3, 0.18], "truck/chassis"),
        box("MirrorR", [W / 2 + 0.15, winY, cabFront - 0.3], [0.08, 0.3, 0.18], "truck/chassis"),
    ]
    cab = {"name": "Cab", "children": cab_parts}
    # Both solid boxes sit on the root, so whatever the truck drives into meets the truck itself.
    cabBox = {"type": "BoxCollider", "size": r3(cabSize), "center": r3(cabCentre), "friction": 0.8}

    chassis = group("Chassis", [
        box("RailL", [-t["track"] * 0.55, (frameBottom + frameTop) / 2, frameCentreZ], [0.2, frameTop - frameBottom, frameLen], "truck/chassis"),
        box("RailR", [t["track"] * 0.55, (frameBottom + frameTop) / 2, frameCentreZ], [0.2, frameTop - frameBottom, frameLen], "truck/chassis"),
        box("Tank", [-W / 2 + 0.3, frameBottom + 0.2, bedFront - 0.8], [0.45, 0.45, 1.0], "truck/chrome"),
        box("RearBumper", [0, frameBottom + 0.1, tailZ], [W - 0.2, 0.2, 0.15], "truck/chassis"),
    ] + [box(f"Fender{a[0]}{s}", [sx * t["track"], wy + r + 0.06, a[1]], [tyreW + 0.12, 0.08, 2 * r + 0.2], "truck/chassis")
         for a in axles for s, sx in (("L", -1), ("R", 1))])

    sideH = 0.45 + 0.04 * t["colour"]
    bed = group("Bed", [
        box("Floor", [0, bedTop - 0.09, holderZ], [W, 0.18, L], "truck/bed"),
        box("SideL", [-W / 2 + 0.04, bedTop + sideH / 2, holderZ], [0.08, sideH, L], body),
        box("SideR", [W / 2 - 0.04, bedTop + sideH / 2, holderZ], [0.08, sideH, L], body),
        box("Tailgate", [0, bedTop + sideH / 2, bedBack + 0.04], [W, sideH, 0.08], body),
        box("Headboard", [0, bedTop + 0.6, bedFront - 0.04], [W, 1.2, 0.08], "truck/chassis"),
    ])

    # The bed's sides, headboard and tailgate are solid: they hold the load in. The loading and
    # delivery points, the spots and the finish line meet the truck by its frame and cab alone,
    # once, not again as each wall crosses their edge.
    def wall(c, size): return {"type": "BoxCollider", "size": r3(size), "center": r3(c), "friction": BED_FRICTION,
                               "reachesTriggers": False}
    bedWalls = [
        wall([-W / 2 + 0.04, bedTop + sideH / 2, holderZ], [0.08, sideH, L]),
        wall([W / 2 - 0.04, bedTop + sideH / 2, holderZ], [0.08, sideH, L]),
        wall([0, bedTop + sideH / 2, bedBack + 0.04], [W, sideH, 0.08]),
        wall([0, bedTop + 0.6, bedFront - 0.04], [W, 1.2, 0.08]),
    ]

    lightY = cabBottom + cabH * 0.3
    def lamp(name, c, s, mat):
        o = box(name, c, s, mat)
        o["id"] = name.lower()
        o["components"][0]["castShadows"] = False
        return o
    # The headlights' light on the road ahead, shown when they are on: a soft pool a side in
    # front of the truck, and a longer, wider one further on, turned a little outwards, so the
    # light spreads wider than the truck ahead of it and is seen past it from behind. They lie
    # a hand above the road.
    groundY = -REST_HEIGHT + 0.06
    def beam(name, x, start, length, width, spread=0.0):
        side = 1 if x > 0 else -1
        out = math.sin(math.radians(spread)) * (start + length / 2)
        ahead = math.cos(math.radians(spread)) * (start + length / 2)
        o = part(name, [x + side * out, groundY, cabFront + 0.4 + ahead], [width, length, 1], "truck/quad", "truck/beam",
                 rot=[90, side * spread, 0])
        o["components"][0]["castShadows"] = False
        return o
    beams = {"name": "Beams", "id": "beams", "active": False,
             "children": [beam("BeamL", -W / 4, 0, 11.0, W * 0.75), beam("BeamR", W / 4, 0, 11.0, W * 0.75),
                          beam("FarBeamL", -W / 4, 4.0, 24.0, W * 1.6, 9.0),
                          beam("FarBeamR", W / 4, 4.0, 24.0, W * 1.6, 9.0)]}
    lights = group("Lights", [
        lamp("HeadlightL", [-W / 2 + 0.3, lightY, cabFront + 0.03], [0.35, 0.22, 0.05], "truck/headlight"),
        lamp("HeadlightR", [W / 2 - 0.3, lightY, cabFront + 0.03], [0.35, 0.22, 0.05], "truck/headlight"),
        lamp("TaillightL", [-W / 2 + 0.25, frameTop, tailZ - 0.05], [0.3, 0.15, 0.05], "truck/taillight"),
        lamp("TaillightR", [W / 2 - 0.25, frameTop, tailZ - 0.05], [0.3, 0.15, 0.05], "truck/taillight"),
        lamp("ReverseL", [-W / 2 + 0.55, frameTop, tailZ - 0.05], [0.16, 0.12, 0.05], "truck/reverse"),
        lamp("ReverseR", [W / 2 - 0.55, frameTop, tailZ - 0.05], [0.16, 0.12, 0.05], "truck/reverse"),
        box("Beacon", [0, cabTop + 0.08, cabCz], [0.5, 0.12, 0.15], "truck/beacon"),
        beams,
    ])

    # An exhaust stack behind the cab, and what the truck throws into the air: its smoke, the
    # ground under its wheels, the water it plunges into.
    stackX, stackZ = W / 2 - 0.2, cabBack - 0.14
    stackTop = cabTop + 0.35
    chassis["children"].append(cyl_y("Stack", [stackX, (frameTop + stackTop) / 2, stackZ], 0.07, stackTop - frameTop, "truck/chrome"))
    def puffs(name, **fields):
        ps = {"type": "ParticleSystem", "effect": name.lower(), "worldSpace": True, "emissionRate": 0}
        ps.update(fields)
        return ps
    effects = {"name": "Effects", "children": [
        {"name": "Exhaust", "id": "exhaust", "position": r3([stackX, stackTop + 0.05, stackZ]),
         "components": [puffs("Smoke", emissionRate=5, maxParticles=96, lifetime=2.0, startSize=0.2, endSize=1.6,
                              gravity=-0.4, drag=0.9, emitVelocity=[0, 1.4, 0], spread=0.25,
                              startColor=[0.42, 0.42, 0.43, 0.3])]},
        {"name": "Spray", "id": "spray",
         "components": [puffs("Spray", maxParticles=240, lifetime=1.3, startSize=0.5, endSize=2.8, gravity=0.8,
                              drag=1.8, spread=0.8)]},
        {"name": "Splash", "id": "splash",
         "components": [puffs("Splash", maxParticles=200, lifetime=1.4, startSize=0.8, endSize=2.0, gravity=9.81,
                              drag=0.3, spread=2.6, startColor=[0.88, 0.94, 1.0, 0.9])]},
    ]}

    doc = {
        "name": t["name"], "tag": "Player",
        "components": [
            {"type": "Rigidbody", "mass": t["mass"], "angularDrag": 0.3, "centerOfMass": r3([0, t["com"], (t["front"] + t["rear"][-1]) / 2 + 0.1])},
            rootBox,
            cabBox,
        ] + bedWalls + [
            {"type": "VehicleController", "wheels": wheels, "maxEngineForce": t["engine"], "maxBrakeForce": t["brake"],
             "handbrakeForce": round(t["mass"] * G * t["grip"] * HANDBRAKE_GRIPS), "topSpeedKmh": t["top"], "maxReverseKmh": 22,
             "maxSteerAngle": t["steer"], "steerPull": t["pull"], "steerRate": t["steerRate"], "steerReturnRate": 5.0,
             "antiRoll": t["antiRoll"], "rollInfluence": t["roll"], "rollingResistance": 0.015},
            {"type": "Autopilot", "active": False, "cruiseKmh": t["cruise"], "cornerAcceleration": t["corner"],
             "planningDeceleration": 2.5, "arriveRadius": 4.0},
            {"type": "TruckLights", "brakeLights": ["@taillightl", "@taillightr"], "reverseLights": ["@reversel", "@reverser"],
             "headlights": ["@headlightl", "@headlightr"], "brakeLit": "truck/taillight_lit",
             "reverseLit": "truck/reverse_lit", "headLit": "truck/headlight_lit", "beams": "@beams"},
            {"type": "WheelSpray", "spray": "@spray"},
            {"type": "ExhaustSmoke", "smoke": "@exhaust"},
            {"type": "WaterSplash", "splash": "@splash"},
        ],
        "children": [holder, cab, chassis, bed, lights, effects, group("Wheels", wheelObjs)],
    }
    return doc

def dumps(doc):
    # Indented like the other scene files, with short number lists kept on one line.
    text = json.dumps(doc, indent=2)
    return re.sub(r"\[\s*(-?[0-9.e-]+(?:,\s*-?[0-9.e-]+)*)\s*\]",
                  lambda m: "[" + ", ".join(x.strip() for x in m.group(1).split(",")) + "]", text)

def showroom(doc):
    # The store's display model: the truck's looks without its physics, cargo or driving.
    def strip(o):
        out = {k: v for k, v in o.items() if k not in ("components", "children", "id")}
        comps = [c for c in o.get("components", []) if c["type"] == "MeshRenderer"]
        if comps: out["components"] = comps
        if o.get("children"): out["children"] = [strip(c) for c in o["children"]]
        return out
    return [strip(c) for c in doc["children"] if c["name"] not in ("CargoHolder", "Effects")]

def menu_text(menu):
    """The menu scene with its showroom trucks rebuilt from the tables."""
    def find(o, name):
        if o.get("name") == name: return o
        for c in o.get("children", []):
            r = find(c, name)
            if r: return r
    room = None
    for o in menu["objects"]:
        room = room or find(o, "Showroom")
    done = 0
    for t in TRUCKS:
        for c in room["children"]:
            if c.get("id") == "truck" + t["name"][-1]:
                c["children"] = showroom(truck(t))
                c["position"] = [0, REST_HEIGHT, 0]   # wheels on the showroom floor
                done += 1
    assert done == len(TRUCKS)
    return json.dumps(menu, indent=2, ensure_ascii=False) + "\n"

def template_text(t, old):
    """The template file for truck t, keeping what another part of the game added to the old one
    (its engine sound, say)."""
    doc = truck(t)
    if old is not None:
        known = {"Rigidbody", "BoxCollider", "VehicleController", "Autopilot", "TruckLights", "WheelSpray",
                 "ExhaustSmoke", "WaterSplash"}   # rebuilt here
        for c in old.get("components", []):
            if c["type"] not in known: doc["components"].append(c)
        mine = {c["name"] for c in doc["children"]}
        for c in old.get("children", []):
            if c.get("name") not in mine: doc["children"].append(c)
    return dumps(doc) + "\n"

def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0],
                                 epilog="Without --check it rewrites the truck templates in ASSETS/templates.")
    ap.add_argument("--check", action="store_true",
                    help="write nothing; exit 1 naming each template (and, with --menu, the menu) that differs")
    ap.add_argument("--menu", action="store_true", help="also the showroom trucks in ASSETS/scenes/menu.json")
    ap.add_argument("--assets", default=os.path.join(ROOT, "assets"), help="the assets folder (default: %(default)s)")
    args = ap.parse_args(argv)
    stale = []
    for t in TRUCKS:
        path = os.path.join(args.assets, "templates", t["name"] + ".json")
        try:
            with open(path) as f:
                current = f.read()
        except FileNotFoundError:
            current = None
        try:
            old = json.loads(current) if current is not None else None
        except ValueError as e:
            print(f"{path}: not JSON ({e})", file=sys.stderr)
            return 1
        text = template_text(t, old)
        if args.check:
            if current != text:
                stale.append(path)
        else:
            with open(path, "w") as f:
                f.write(text)
    if args.menu:
        path = os.path.join(args.assets, "scenes", "menu.json")
        with open(path) as f:
            current = f.read()
        text = menu_text(json.loads(current))
        if args.check:
            if current != text:
                stale.append(path)
        else:
            with open(path, "w") as f:
                f.write(text)
    if args.check:
        if stale:
            print("out of date: " + ", ".join(stale) + " (run tools/trucks/gen_trucks.py" +
                  (" --menu" if args.menu else "") + ")", file=sys.stderr)
            return 1
        return 0
    print("wrote", len(TRUCKS), "trucks" + (" and the showroom" if args.menu else ""))
    return 0

if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
