#!/usr/bin/env python3
"""Draws the program's icon: a crimson heraldic shield with a gold rim, a silver sword with a gold
cross-guard and an emerald in the pommel, on a transparent ground. Writes a 32 x 32 PNG of 16
palette colours (4 bits per pixel) with the standard library only.

    python3 scripts/draw_app_icon.py resources/app_icon.png
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent / "lib"))
from paletted_png import paletted_png  # noqa: E402

SIZE = 32

# The 16 colours: index 0 is the transparent ground.
PALETTE = [
    (0, 0, 0),         # 0 transparent
    (20, 16, 28),      # 1 outline
    (120, 14, 30),     # 2 crimson, dark
    (176, 28, 44),     # 3 crimson
    (222, 72, 78),     # 4 crimson, light
    (150, 104, 20),    # 5 gold, dark
    (218, 168, 40),    # 6 gold
    (250, 224, 120),   # 7 gold, light
    (110, 116, 130),   # 8 steel, dark
    (176, 184, 198),   # 9 steel
    (236, 240, 248),   # 10 steel, light
    (12, 96, 60),      # 11 emerald, dark
    (40, 180, 110),    # 12 emerald
    (150, 240, 190),   # 13 emerald, light
    (70, 40, 24),      # 14 leather grip
    (255, 255, 255),   # 15 white glint
]


def shield_half_width(y):
    """Half the width of the shield at row y: straight sides, then a curve to a point."""
    if y < 3 or y > 30:
        return -1
    if y <= 16:
        return 13.0
    t = (y - 16) / 14.0
    return 13.0 * (1.0 - t * t) ** 0.8 if t < 1 else 0.0


def inside_shield(x, y, inset=0.0):
    half = shield_half_width(y)
    if half < 0:
        return False
    cx = 15.5
    top = 3 + inset
    return y >= top and abs(x - cx) <= half - inset


def draw():
    img = [[0] * SIZE for _ in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            if not inside_shield(x, y):
                continue
            if not inside_shield(x, y, 1.0):
                img[y][x] = 1                         # outline
            elif not inside_shield(x, y, 2.6):
                img[y][x] = 7 if x < 15 and y < 18 else (6 if y < 24 else 5)   # gold rim, lit top-left
            else:
                # Crimson field, lighter towards the top left like a raised metal face.
                shade = (x + y) / (2 * SIZE)
                img[y][x] = 4 if shade < 0.35 else (3 if shade < 0.62 else 2)

    # The sword, point down: blade rows 11..26, guard at row 9..10, grip 5..8, pommel 3..4.
    for y in range(11, 27):
        half = 1 if y < 24 else 0
        for x in range(16 - half - 1, 16 + half):
            img[y][x] = 10 if x < 15 else (9 if x == 15 else 8)
        img[y][16 + half] = 1 if y < 26 else img[y][16 + half]
    img[27][15] = 8
    for x in range(9, 22):                            # cross-guard
        img[9][x] = 7 if x < 15 else 6
        img[10][x] = 5
    img[9][8] = img[10][8] = img[9][22] = img[10][22] = 1
    for y in range(5, 9):                             # grip
        img[y][14] = 1
        img[y][15] = 14
        img[y][16] = 14
        img[y][17] = 1
    for y, row in ((2, (14, 17)), (3, (13, 18)), (4, (13, 18))):   # emerald pommel
        for x in range(row[0], row[1] + 1):
            edge = x in row
            img[y][x] = 1 if edge else (13 if x == 15 and y == 3 else 12 if y == 3 else 11)
    img[3][15] = 15                                   # glint on the gem
    img[12][14] = 15                                  # glint on the blade
    return img


def png(img):
    return paletted_png(SIZE, SIZE, PALETTE, img, 4, transparent=0)


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "resources/app_icon.png"
    with open(out, "wb") as f:
        f.write(png(draw()))
