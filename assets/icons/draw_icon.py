#!/usr/bin/env python3
"""Draws the game's icon, the same picture as haulway.svg: a cargo truck on a green road side
under a blue sky, on a rounded square. Writes the window's icon, haulway.png (256 x 256), and
the 48, 64 and 128 pixel sizes the desktop's menus use (dist/icons/).
Run it from anywhere: python3 assets/icons/draw_icon.py"""
import math
import os
import struct
import zlib

SIZE = 256


def inside_round_rect(x, y, x0, y0, x1, y1, r):
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def colour_at(x, y):
    if not inside_round_rect(x, y, 8, 8, 248, 248, 44):
        return (0, 0, 0, 0)
    t = y / SIZE
    c = (int(90 + 110 * t), int(170 + 60 * t), 255)          # sky, lighter towards the horizon
    if y > 176 - 10 * math.sin(x / 40.0):                    # grass
        c = (88, 160, 62)
    if 196 <= y <= 222:                                      # road with a dashed line
        c = (70, 72, 76)
        if 207 <= y <= 211 and (x // 22) % 2 == 0:
            c = (240, 240, 240)
    if inside_round_rect(x, y, 40, 96, 166, 186, 8):         # cargo box
        c = (240, 150, 40)
        if 100 <= y <= 104 or (x - 40) % 32 < 3:
            c = (205, 118, 28)
    if inside_round_rect(x, y, 170, 120, 222, 186, 10):      # cab
        c = (214, 52, 48)
        if inside_round_rect(x, y, 182, 130, 214, 156, 5):   # window
            c = (190, 226, 250)
    for wx in (72, 134, 196):                                # wheels
        d = math.hypot(x - wx, y - 190)
        if d <= 20:
            c = (34, 34, 38) if d > 8 else (170, 170, 176)
    return c + (255,)


def draw(size):
    """The icon at size x size pixels as PNG bytes, sampled from the 256-pixel drawing."""
    scale = SIZE / size
    samples = max(2, int(2 * scale))                          # more samples a pixel when smaller
    offsets = [(i + 0.5) / samples for i in range(samples)]
    rows = []
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            acc = [0, 0, 0, 0]
            for sy in offsets:
                for sx in offsets:
                    c = colour_at((x + sx) * scale, (y + sy) * scale)
                    for i in range(3):
                        acc[i] += c[i] * c[3]
                    acc[3] += c[3]
            a = acc[3] / (samples * samples)
            row += bytes([int(acc[i] / acc[3]) if acc[3] else 0 for i in range(3)] + [int(a)])
        rows.append(bytes(row))
    raw = zlib.compress(b"".join(rows), 9)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    return png + chunk(b"IDAT", raw) + chunk(b"IEND", b"")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    # The window's icon, and the smaller sizes the desktop's menus show (installed with the game).
    outputs = {256: os.path.join(here, "haulway.png")}
    for size in (48, 64, 128):
        outputs[size] = os.path.join(here, "..", "..", "dist", "icons", "haulway-%d.png" % size)
    for size, out in outputs.items():
        with open(out, "wb") as f:
            f.write(draw(size))


if __name__ == "__main__":
    main()
