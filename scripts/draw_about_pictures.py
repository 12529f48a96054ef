#!/usr/bin/env python3
"""Draws the About box's two pictures as paletted PNG files, with the standard library only.

  resources/about_back.png    300 x 200, 256 colours: a moonlit sky over mountains and a castle
  resources/about_emblem.png   32 x 32,  16 colours: the program's crest

Run it from anywhere; it writes next to the other resources. The output is the same on every run.
The background holds no pure black and no mid grey (128, 128, 128): those are the colours of the
credits and their shadow drawn over it.
"""

import math
import random
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent / "lib"))
from paletted_png import paletted_png  # noqa: E402

RESOURCES = Path(__file__).resolve().parent.parent / "resources"


def write_png(path, width, height, palette, rows, bit_depth):
    """Writes a paletted PNG; rows are lists of palette indices."""
    path.write_bytes(paletted_png(width, height, palette, rows, bit_depth))


# ---------------------------------------------------------------- colour helpers

def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def smooth(edge0, edge1, x):
    t = max(0.0, min(1.0, (x - edge0) / (edge1 - edge0)))
    return t * t * (3 - 2 * t)


def ridge(x, seed, base, octaves):
    """A mountain skyline: height above the picture's bottom at column x."""
    rnd = random.Random(seed)
    phases = [(rnd.uniform(0, 2 * math.pi), rnd.uniform(0.6, 1.4)) for _ in range(octaves)]
    h = base
    for k, (phase, scale) in enumerate(phases):
        freq = 0.012 * (2.1 ** k) * scale
        amp = 34.0 / (1.9 ** k)
        h += amp * abs(math.sin(x * freq + phase)) - amp * 0.5
    return h


# ---------------------------------------------------------------- the background scene

W, H = 300, 200
SKY_TOP = (84, 100, 166)
SKY_MID = (140, 140, 196)
SKY_LOW = (214, 188, 206)
MOON = (250, 246, 222)
MOON_SHADE = (226, 220, 200)
FAR = (152, 150, 194)
MID = (118, 116, 168)
SNOW = (232, 230, 246)
NEAR = (100, 98, 148)
CASTLE = (62, 58, 100)
WINDOW = (252, 206, 112)
BANNER = (176, 44, 60)
MIST = (200, 190, 220)

MOON_X, MOON_Y, MOON_R = 236, 40, 19

# The castle on its crag, as rectangles (left, top, right, bottom) and cone roofs (centre, base, half width, tip).
CASTLE_BLOCKS = [
    (120, 122, 196, 168),   # curtain wall
    (138, 104, 180, 126),   # keep
    (112, 100, 126, 168),   # left tower
    (190, 106, 204, 168),   # right tower
    (152, 78, 166, 106),    # high tower
]
CASTLE_ROOFS = [(119, 100, 9, 84), (197, 106, 9, 92), (159, 78, 9, 58)]
CRENELS = [(x, 118, x + 4, 122) for x in range(120, 196, 8)] + [(x, 100, x + 4, 104) for x in range(138, 180, 8)]
WINDOWS = [(117, 112, 119, 117), (195, 118, 197, 123), (157, 86, 160, 92), (146, 110, 149, 115),
           (169, 110, 172, 115), (130, 140, 132, 145), (184, 140, 186, 145)]
GATE = (152, 146, 166, 168)
FLAGS = [(159, 58, 1), (119, 84, -1), (197, 92, 1)]
# The castle stands left of the middle, so that the credits pass over open sky.
CASTLE_SHIFT = 96


def in_rect(x, y, r):
    return r[0] <= x < r[2] and r[1] <= y < r[3]


def castle_at(x, y):
    """None, 'wall', 'window' or 'banner' for the castle at (x, y)."""
    x += CASTLE_SHIFT
    for cx, top, direction in FLAGS:
        if cx == x and top - 8 <= y < top:
            return "wall"  # flagpole
        dx = (x - cx) * direction
        if 1 <= dx <= 7 and top - 8 <= y < top - 3 - dx * 0.3:
            return "banner"
    if any(in_rect(x, y, w) for w in WINDOWS):
        return "window"
    if in_rect(x, y, GATE) and (y > 152 or abs(x - 159) ** 2 + (y - 153) ** 2 < 49):
        return None
    if any(in_rect(x, y, b) for b in CASTLE_BLOCKS + CRENELS):
        return "wall"
    for cx, base, half, tip in CASTLE_ROOFS:
        if tip <= y < base and abs(x - cx) <= half * (y - tip) / (base - tip):
            return "wall"
    return None


def background_colour(x, y, stars):
    # Sky: deep at the top, pale towards the horizon.
    t = y / (H * 0.78)
    sky = mix(SKY_TOP, SKY_MID, t / 0.55) if t < 0.55 else mix(SKY_MID, SKY_LOW, (t - 0.55) / 0.45)
    d = math.hypot(x - MOON_X, y - MOON_Y)
    sky = mix(sky, MOON, 0.55 * math.exp(-max(0.0, d - MOON_R) / 16.0))
    if (x, y) in stars:
        sky = mix(sky, (255, 252, 236), stars[(x, y)])
    if d < MOON_R:
        # A crescent shadow and two soft craters.
        shade = smooth(MOON_R - 6, MOON_R + 3, math.hypot(x - MOON_X - 9, y - MOON_Y + 6))
        colour = mix(MOON_SHADE, MOON, shade)
        for cx, cy, r in ((MOON_X - 6, MOON_Y + 4, 4), (MOON_X + 3, MOON_Y - 7, 3)):
            if math.hypot(x - cx, y - cy) < r:
                colour = mix(colour, MOON_SHADE, 0.5)
        return mix(colour, sky, smooth(MOON_R - 1.2, MOON_R, d))

    yb = H - y  # height above the bottom
    far = ridge(x, 7, 78, 4)
    mid = ridge(x + 40, 11, 58, 4)
    crag = 52 + 10 * math.exp(-((x + CASTLE_SHIFT - 160) / 60.0) ** 2) - abs(math.sin(x * 0.09)) * 4
    colour = sky
    if yb < far:
        haze = smooth(0, far, yb)
        colour = mix(mix(MIST, FAR, 0.75), FAR, haze)
    if yb < mid:
        colour = mix(MID, mix(MID, MIST, 0.45), smooth(mid - 40, 0, yb))
        if yb > mid - 7 - 3 * math.sin(x * 0.7) and mid > 64:
            colour = mix(colour, SNOW, 0.8)
    if 30 < yb < 46:
        colour = mix(colour, MIST, 0.35 * math.sin((yb - 30) / 16 * math.pi))
    part = castle_at(x, y)
    if part == "window":
        return WINDOW
    if part == "banner":
        return BANNER
    if part == "wall":
        return mix(CASTLE, MID, 0.12 * smooth(60, 130, y))
    if yb < crag:
        colour = mix(NEAR, CASTLE, smooth(crag, 0, yb) * 0.8)
        if (x * 7 + y * 3) % 23 == 0:
            colour = mix(colour, MID, 0.4)
    return colour


def median_cut(colours, count):
    boxes = [list(colours)]
    while len(boxes) < count:
        boxes.sort(key=lambda b: max(max(c[i] for c in b) - min(c[i] for c in b) for i in range(3)) * len(b) ** 0.5)
        box = boxes.pop()
        if len(box) < 2:
            boxes.append(box)
            break
        axis = max(range(3), key=lambda i: max(c[i] for c in box) - min(c[i] for c in box))
        box.sort(key=lambda c: c[axis])
        half = len(box) // 2
        boxes += [box[:half], box[half:]]
    return [tuple(round(sum(c[i] for c in b) / len(b)) for i in range(3)) for b in boxes if b]


BAYER = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]
FORBIDDEN = {(0, 0, 0), (128, 128, 128)}


def draw_background():
    rnd = random.Random(1999)
    stars = {}
    for _ in range(90):
        sx, sy = rnd.randrange(W), int(rnd.random() ** 1.6 * 110)
        stars[(sx, sy)] = rnd.uniform(0.5, 1.0)
        if rnd.random() < 0.15:  # a brighter star with a small cross
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                stars[(sx + dx, sy + dy)] = 0.45
    image = [[background_colour(x, y, stars) for x in range(W)] for y in range(H)]

    # Ordered dithering first, then one palette of 256 colours fitted to the dithered picture.
    dithered = [[tuple(min(255.0, max(0.0, c + (BAYER[y % 4][x % 4] / 16.0 - 0.5) * 6)) for c in image[y][x])
                 for x in range(W)] for y in range(H)]
    pixels = [tuple(int(c) for c in p) for row in dithered for p in row]
    palette = [c for c in median_cut(pixels, 256) if c not in FORBIDDEN]
    palette = [(r + 1, g, b) if (r, g, b) in FORBIDDEN else (r, g, b) for r, g, b in palette]
    cache = {}

    def nearest(p):
        key = (p[0] >> 1, p[1] >> 1, p[2] >> 1)
        if key not in cache:
            cache[key] = min(range(len(palette)),
                             key=lambda i: sum((palette[i][k] - p[k]) ** 2 for k in range(3)))
        return cache[key]

    rows = [[nearest(pixels[y * W + x]) for x in range(W)] for y in range(H)]
    palette += [palette[-1]] * (256 - len(palette))
    assert not FORBIDDEN & set(palette)
    write_png(RESOURCES / "about_back.png", W, H, palette, rows, 8)


# ---------------------------------------------------------------- the emblem

EMBLEM_PALETTE = [
    (24, 28, 64),     # 0 night blue
    (44, 52, 108),    # 1 night blue, lighter
    (236, 196, 84),   # 2 gold
    (168, 124, 40),   # 3 dark gold
    (252, 240, 176),  # 4 gold highlight
    (150, 28, 44),    # 5 crimson
    (204, 56, 68),    # 6 crimson light
    (220, 224, 236),  # 7 silver
    (140, 148, 170),  # 8 steel
    (12, 12, 28),     # 9 outline
    (96, 40, 120),    # 10 violet
    (64, 120, 196),   # 11 sky blue
    (240, 240, 250),  # 12 white
    (84, 84, 104),    # 13 dark steel
    (120, 80, 36),    # 14 brown (hilt)
    (36, 84, 52),     # 15 green
]


def draw_emblem():
    size = 32
    rows = [[1 if math.hypot(x - 15.5, y - 15.5) < 13 else 0 for x in range(size)] for y in range(size)]

    def shield_half(y):
        """Half width of the shield at row y (top at row 8, point at row 30), or None outside."""
        if y < 8 or y > 30:
            return None
        return 11.0 if y <= 18 else 11.0 * math.sqrt(max(0.0, 1 - ((y - 18) / 12.6) ** 2))

    for y in range(size):
        half = shield_half(y)
        for x in range(size):
            cx = x - 15.5
            if half is not None and abs(cx) <= half:
                depth = min(half - abs(cx), y - 8)
                if depth < 1:
                    colour = 9                              # outline
                elif depth < 3:
                    colour = 4 if (y < 11 or cx < -half + 3) and cx < 4 else (2 if depth < 2 else 3)
                else:
                    colour = 5 if cx < 0 else 10            # parted crimson and violet
                    if cx < 0 and (x + y) % 5 == 0:
                        colour = 6
                rows[y][x] = colour
            elif half is not None and abs(cx) <= half + 1:
                rows[y][x] = 9
    # The sword down the middle: pommel, grip, guard, blade and point.
    for y in range(10, 28):
        for x in (15, 16):
            if y == 10:
                rows[y][x] = 4
            elif y <= 12:
                rows[y][x] = 14
            elif y >= 15:
                rows[y][x] = 7 if x == 15 else 8
        if y == 27:
            rows[y][15], rows[y][16] = 7, 9
    for x in range(11, 21):
        rows[13][x] = 9
        rows[14][x] = 2 if 11 < x < 20 else 3
    # The crown above the shield: a band with a red gem and five points.
    for x in range(9, 23):
        rows[7][x] = 9
        rows[6][x] = 2
        rows[5][x] = 3 if x in (9, 22) else 2
    rows[6][15] = rows[6][16] = 6
    for px, height in ((9, 2), (12, 2), (15, 3), (16, 3), (19, 2), (22, 2)):
        for k in range(1, height + 1):
            rows[5 - k][px] = 4 if k == height else 2
    write_png(RESOURCES / "about_emblem.png", size, size, EMBLEM_PALETTE, rows, 4)


if __name__ == "__main__":
    draw_background()
    draw_emblem()
