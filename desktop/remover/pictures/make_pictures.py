#!/usr/bin/env python3
"""Draws the removal tool's own small pictures as 24-bit BMP files: the banner at the top of
the main window (a ramp with its centre line and a tug) and the About form's two pictures
(a tow tug and a passenger stair). Run it again after changing a drawing; the BMPs are kept
in the tree so the build needs no Python."""
import struct

def bmp(path, w, h, pixel):
    row = (w * 3 + 3) & ~3
    data = bytearray()
    for y in range(h - 1, -1, -1):
        line = bytearray()
        for x in range(w):
            r, g, b = pixel(x, y)
            line += bytes((b, g, r))
        line += b"\0" * (row - w * 3)
        data += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)

def inside(x, y, box):
    x0, y0, x1, y1 = box
    return x0 <= x < x1 and y0 <= y < y1

def tug(x, y, ox, oy, s):
    """A tow tug seen from the side: body, cab, two wheels. True where it is drawn."""
    lx, ly = (x - ox) / s, (y - oy) / s
    body = inside(lx, ly, (0, 10, 40, 18))
    cab = inside(lx, ly, (22, 2, 34, 10)) and not inside(lx, ly, (25, 4, 32, 9))
    wheel = any((lx - cx) ** 2 + (ly - 19) ** 2 < 16 for cx in (8, 32))
    return body or cab or wheel

FONT = {
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"],
}

def banner(x, y):
    w, h = 320, 48
    sky = (30 + y * 2, 70 + y * 2, 140 + y)
    if y >= 34:
        tarmac = (70, 72, 76)
        if y in (40, 41) and (x // 16) % 2 == 0:
            return (240, 200, 40)  # the ramp's centre line
        return tarmac
    if tug(x, y, 20, 10, 1.0):
        return (250, 190, 30)
    # "RGW" in a 5x7 block font, each cell 4 pixels
    cx, cy = (x - 170) // 4, (y - 4) // 4
    if 0 <= cy < 7 and 0 <= cx < 5 * 3 + 4:
        letter, col = divmod(cx, 7)
        if col < 5 and letter < 3 and FONT["RGW"[letter]][cy][col] == "#":
            return (255, 255, 255)
    return sky

def tug_picture(x, y):
    if tug(x, y, 4, 12, 1.4):
        return (250, 190, 30)
    return (200, 220, 240) if y < 46 else (90, 90, 95)

def stair_picture(x, y):
    # a passenger stair: steps rising to the right on a truck
    if y >= 46:
        return (90, 90, 95)
    step = (x - 8) // 6
    if 8 <= x < 56 and 0 <= step < 8 and y >= 40 - step * 4 and y < 44 - step * 4 + 4:
        return (230, 230, 235)
    if 6 <= x < 58 and 40 <= y < 46:
        return (40, 110, 200)
    return (200, 220, 240)

bmp("banner.bmp", 320, 48, banner)
bmp("about_tug.bmp", 64, 64, tug_picture)
bmp("about_stair.bmp", 64, 64, stair_picture)
