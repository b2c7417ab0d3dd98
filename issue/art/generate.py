#!/usr/bin/env python3
"""Draws the two sprite-sheet pictures of the sample issue.

page 1 (file001.png): the title logo, the side picture and the entries
picture that holds the plain main-menu entries 1 to 4.
page 2 (file002.png): every other menu image, plain and highlighted.

Every image is drawn in palette indices, so the PNGs carry the default
palette entry for entry. Lettering is rendered by ImageMagick from DejaVu
fonts as one-bit masks and coloured here. Each image is given as the
rectangle the magazine cuts out of its page; the generator fails when two
rectangles overlap that are not meant to, and can write a coverage map and
previews of the composed screens.

usage: generate.py OUT_DIR [--coverage DIR] [--preview DIR]
"""

import argparse
import os
import random
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the source folder clean
import palette  # noqa: E402

WIDTH, HEIGHT = 320, 200
BACKGROUND = 177  # the screen's own background

LABEL_FONT = "DejaVu-Sans-Bold"
LABEL_SIZE = 12  # capitals 9 pixels high, accents 3 rows above them
LOGO_FONT = "DejaVu-Sans-Bold-Oblique"


# ---- Canvases: width, height and one palette index a pixel ----

def NewCanvas(width, height, colour=BACKGROUND):
    return {"w": width, "h": height, "px": bytearray([colour]) * (width * height)}


def Put(canvas, x, y, colour):
    if 0 <= x < canvas["w"] and 0 <= y < canvas["h"]:
        canvas["px"][y * canvas["w"] + x] = colour


def Get(canvas, x, y):
    return canvas["px"][y * canvas["w"] + x]


def FillRect(canvas, x1, y1, x2, y2, colour):
    for y in range(max(y1, 0), min(y2, canvas["h"] - 1) + 1):
        for x in range(max(x1, 0), min(x2, canvas["w"] - 1) + 1):
            canvas["px"][y * canvas["w"] + x] = colour


def Blit(dst, src, x0, y0):
    for y in range(src["h"]):
        for x in range(src["w"]):
            Put(dst, x0 + x, y0 + y, Get(src, x, y))


def Crop(src, x1, y1, x2, y2):
    out = NewCanvas(x2 - x1 + 1, y2 - y1 + 1)
    for y in range(out["h"]):
        for x in range(out["w"]):
            Put(out, x, y, Get(src, x1 + x, y1 + y))
    return out


# ---- Masks: one byte a pixel, 1 where the shape is ----

def TextMask(width, height, text, x, baseline, font=LABEL_FONT, size=LABEL_SIZE, kerning=0):
    """Renders text without smoothing; baseline is the row below the capitals."""
    raw = subprocess.run(
        ["convert", "-size", "%dx%d" % (width, height), "xc:black", "+antialias",
         "-fill", "white", "-font", font, "-pointsize", str(size),
         "-kerning", str(kerning), "-annotate", "+%d+%d" % (x, baseline), text,
         "-threshold", "50%", "-depth", "8", "gray:-"],
        check=True, capture_output=True).stdout
    if len(raw) != width * height:
        sys.exit("convert gave %d bytes for the text %r" % (len(raw), text))
    return {"w": width, "h": height, "px": bytearray(1 if b else 0 for b in raw)}


def OrMasks(a, b):
    return {"w": a["w"], "h": a["h"], "px": bytearray(p | q for p, q in zip(a["px"], b["px"]))}


def ShiftMask(mask, dx, dy):
    out = {"w": mask["w"], "h": mask["h"], "px": bytearray(mask["w"] * mask["h"])}
    for y in range(mask["h"]):
        for x in range(mask["w"]):
            if Get(mask, x, y):
                Put(out, x + dx, y + dy, 1)
    return out


def GrowMask(mask):
    """Adds the eight neighbours of every set pixel: a one-pixel outline."""
    out = {"w": mask["w"], "h": mask["h"], "px": bytearray(mask["px"])}
    for y in range(mask["h"]):
        for x in range(mask["w"]):
            if Get(mask, x, y):
                for dy in (-1, 0, 1):
                    for dx in (-1, 0, 1):
                        Put(out, x + dx, y + dy, 1)
    return out


def Paint(canvas, mask, colourOfRow, x0=0, y0=0):
    """Colours the mask's pixels, row by row from a colour function."""
    for y in range(mask["h"]):
        for x in range(mask["w"]):
            if Get(mask, x, y):
                Put(canvas, x0 + x, y0 + y, colourOfRow(y))


def Ramp(colours, first):
    """Row colour function: colours[0] at row first, held beyond both ends."""
    return lambda y: colours[min(max(y - first, 0), len(colours) - 1)]


def Solid(colour):
    return lambda y: colour


# ---- Menu labels ----
# A label is lettering left-aligned in its rectangle. The plain form is
# lettering with a drop shadow on the screen background; the highlighted
# form is brighter lettering on a lit copper bar. Both forms of an entry put
# their letters in the same place, so the highlight does not shift them.

PLAIN_LETTERS = [31, 103, 80, 80, 56, 56, 79, 78, 77]    # white into cool lavender
CAPTION_LETTERS = [92, 68, 68, 44, 43, 43, 42, 42, 41]   # pale yellow into orange
LIT_LETTERS = [31, 31, 31, 31, 31, 92, 92, 92, 68]       # white into warm yellow
SHADOW = 0
LIT_SHADOW = 108


def LitBar(height):
    """A copper bar: dark edges, a bright rim, magenta running into red."""
    top = [105, 84, 60] if height >= 16 else [105, 60]
    bottom = [112, 105]
    body = [36, 37, 38, 39, 40, 40]
    rows = height - len(top) - len(bottom)
    return top + [body[i * len(body) // rows] for i in range(rows)] + bottom


def CapsBaseline(height):
    """Baseline that centres the 9-pixel capitals, keeping 3 rows for accents."""
    return max(12, (height + 9 + 1) // 2) if height >= 13 else 10


def Lettering(width, height, words):
    """Mask of the words of a label: (text, x, kerning) each."""
    baseline = CapsBaseline(height)
    mask = {"w": width, "h": height, "px": bytearray(width * height)}
    for text, x, kerning in words:
        mask = OrMasks(mask, TextMask(width, height, text, x, baseline, kerning=kerning))
    return mask, baseline


def DrawLabel(width, height, words, lit, letters=PLAIN_LETTERS):
    mask, baseline = Lettering(width, height, words)
    caps = baseline - 9
    canvas = NewCanvas(width, height)
    if lit:
        for y, colour in enumerate(LitBar(height)):
            FillRect(canvas, 0, y, width - 1, y, colour)
        Paint(canvas, ShiftMask(mask, 1, 1), Solid(LIT_SHADOW))
        Paint(canvas, mask, Ramp(LIT_LETTERS, caps))
    else:
        Paint(canvas, ShiftMask(mask, 1, 1), Solid(SHADOW))
        Paint(canvas, mask, Ramp(letters, caps))
    return canvas


def Words(text, x=3, kerning=0):
    return [(text, x, kerning)]


# "RECENZJE GIER": its right 47 columns are also the game-review caption,
# so GIER stands there alone, in the captions' colours.
REVIEW_CAPTION_X = 85


def ReviewsEntry(lit):
    width, height = 132, 16
    recenzje = [("RECENZJE", 3, 1.5)]
    gier = [("GIER", REVIEW_CAPTION_X, 1.5)]
    if lit:
        return DrawLabel(width, height, recenzje + gier, True)
    canvas = DrawLabel(width, height, recenzje, False)
    for y in range(height):
        if Get(canvas, REVIEW_CAPTION_X - 1, y) != BACKGROUND:
            sys.exit("RECENZJE reaches into the game-review caption")
    caption = DrawLabel(width, height, gier, False, CAPTION_LETTERS)
    Blit(canvas, Crop(caption, REVIEW_CAPTION_X, 0, width - 1, height - 1), REVIEW_CAPTION_X, 0)
    return canvas


# ---- The title logo ----

def CheckBottomRowBlank(name, canvas):
    """The intro slides the title and the side picture up the screen and
    leaves their bottom row behind on every row they pass, so that row must
    be background."""
    y = canvas["h"] - 1
    if any(Get(canvas, x, y) != BACKGROUND for x in range(canvas["w"])):
        sys.exit("%s: its bottom row must be background colour %d" % (name, BACKGROUND))
    return canvas


CHROME = [31, 31, 103, 80, 80, 56, 56, 55, 54, 32, 104,       # sky, then the horizon
          112, 114, 114, 42, 42, 43, 43, 44, 68, 92, 92, 92]  # ground, brightening
LOGO_EDGE = 176
LOGO_SHADOW = 105


def DrawLogo():
    width, height = 205, 30
    canvas = NewCanvas(width, height)
    baseline = 24  # capitals on rows 2 to 23
    letters = TextMask(width, height, "VELMIRA", 2, baseline, font=LOGO_FONT, size=30, kerning=1)
    edge = GrowMask(letters)
    Paint(canvas, ShiftMask(OrMasks(edge, ShiftMask(edge, 1, 1)), 2, 2), Solid(LOGO_SHADOW))
    Paint(canvas, edge, Solid(LOGO_EDGE))
    Paint(canvas, letters, Ramp(CHROME, 2))

    issue = TextMask(width, height, "#1", 166, 15, font=LOGO_FONT, size=16)
    Paint(canvas, ShiftMask(GrowMask(issue), 1, 1), Solid(LOGO_SHADOW))
    Paint(canvas, GrowMask(issue), Solid(LOGO_EDGE))
    Paint(canvas, issue, Ramp([44, 44, 43, 43, 42, 42, 41, 41, 40, 40, 40, 40], 3))
    date = TextMask(width, height, "LUTY'95", 162, 24, font="DejaVu-Sans-Condensed-Bold", size=8)
    Paint(canvas, ShiftMask(date, 1, 1), Solid(0))
    Paint(canvas, date, Ramp([80, 80, 56, 56, 79, 79, 78], 18))

    # A copper line under the logo shows off the wave.
    for x in range(width):
        Put(canvas, x, 26, 60 if x % 2 else 36)
        Put(canvas, x, 27, 108)
    return CheckBottomRowBlank("title picture", canvas)


# ---- The side picture: a night city by the water ----

BAYER = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]
GLOW = [177, 178, 179, 180, 107, 108, 109, 110, 135, 136, 137]  # city light on the haze
GLOW_TOP = 60      # first row of the haze
HORIZON = 117      # last row of the sky
WATER_TOP = 118    # first row of the river
SIDE_AT = (169, 30)  # where menus put the side picture


def CoveredCorner(margin=3):
    """The part of the side picture that wide section-menu entries cover,
    with a margin, in its own coordinates: it is kept empty sky."""
    x1, y1, x2, y2 = SIDE_AT[0] + 149, SIDE_AT[1] + 152, -1, -1
    for menu in SECTION_MENUS:
        entries = menu["positions"][1:len(menu["lit"]) + 1]
        for rect, at in zip([r for r, _ in menu["plain"]] + menu["lit"], entries * 2):
            w, h = Size(rect)
            if at[0] + w > SIDE_AT[0] and at[1] + h > SIDE_AT[1]:
                x1, y1 = min(x1, at[0]), min(y1, at[1])
                x2, y2 = max(x2, at[0] + w - 1), max(y2, at[1] + h - 1)
    return (max(x1 - SIDE_AT[0] - margin, 0), y1 - SIDE_AT[1] - margin,
            x2 - SIDE_AT[0] + margin, y2 - SIDE_AT[1] + margin)


def InFree(x, y):
    x1, y1, x2, y2 = CoveredCorner()
    return x1 <= x <= x2 and y1 <= y <= y2


def Dithered(stops, t, x, y):
    """Colour at position t along stops (0 .. len-1), ordered-dithered."""
    t = min(max(t, 0.0), len(stops) - 1.0)
    low = int(t)
    if low == len(stops) - 1:
        return stops[low]
    return stops[low + 1] if (t - low) * 16 > BAYER[y % 4][x % 4] + 0.5 else stops[low]


def GlowAt(x, y, width):
    """How far into the glow a sky pixel is: rising towards the horizon,
    falling off towards both sides so the picture has no hard edge."""
    depth = (y - GLOW_TOP) / (HORIZON - GLOW_TOP)
    if depth <= 0:
        return 0.0
    side = 1.0 - (abs(x - width * 0.45) / (width * 0.62)) ** 2
    return (len(GLOW) - 1) * depth ** 1.6 * max(side, 0.0)


def DrawSky(canvas, rng):
    for y in range(WATER_TOP):
        for x in range(canvas["w"]):
            Put(canvas, x, y, Dithered(GLOW, GlowAt(x, y, canvas["w"]), x, y))
    for _ in range(70):
        x, y = rng.randrange(canvas["w"]), rng.randrange(2, 70)
        if not InFree(x, y):
            Put(canvas, x, y, rng.choice([15, 29, 27, 25, 25, 23, 80]))
    for x, y in [(30, 12), (64, 30), (12, 66), (100, 20), (140, 56)]:  # a few bright ones
        for dx, dy in [(0, 0), (1, 0), (-1, 0), (0, 1), (0, -1)]:
            Put(canvas, x + dx, y + dy, 15 if (dx, dy) == (0, 0) else 26)


def DrawMoon(canvas, cx, cy, r):
    for y in range(cy - r - 3, cy + r + 4):
        for x in range(cx - r - 3, cx + r + 4):
            d2 = (x - cx) ** 2 + (y - cy) ** 2
            if d2 <= r * r:
                # shaded by a second disc: a waxing moon
                shade = (x - cx + 4) ** 2 + (y - cy - 2) ** 2 > (r + 1) ** 2
                rim = d2 > (r - 1.2) ** 2
                Put(canvas, x, y, 68 if shade else (92 if rim else 31))
            elif d2 <= (r + 2) ** 2:
                Put(canvas, x, y, 179 if (x + y) % 2 else 180)  # halo
    for x, y in [(cx - 3, cy + 2), (cx + 1, cy - 4), (cx - 5, cy - 3), (cx + 2, cy + 5)]:
        Put(canvas, x, y, 92)  # craters


BUILDINGS_FAR = [  # x1, width, top
    (0, 14, 96), (12, 10, 88), (24, 18, 100), (40, 8, 84), (52, 14, 92), (66, 12, 80),
    (80, 16, 94), (98, 10, 86), (110, 18, 98), (128, 10, 90), (138, 12, 96)]
BUILDINGS_NEAR = [
    (2, 16, 104), (18, 12, 92), (30, 20, 108), (50, 10, 96), (58, 14, 74), (72, 18, 102),
    (90, 12, 90), (104, 16, 106), (120, 10, 94), (130, 20, 100)]
WINDOWS = [44, 44, 68, 43, 92]
LIT = WINDOWS + [140]


def DrawCity(canvas, rng):
    for x1, w, top in BUILDINGS_FAR:
        FillRect(canvas, x1, top, x1 + w - 1, HORIZON, 200)
        for y in range(top + 3, HORIZON - 1, 4):
            for x in range(x1 + 2, x1 + w - 2, 3):
                if rng.random() < 0.18:
                    Put(canvas, x, y, 140)
    for x1, w, top in BUILDINGS_NEAR:
        FillRect(canvas, x1, top, x1 + w - 1, HORIZON, 176)
        FillRect(canvas, x1 + 1, top, x1 + w - 2, top, 128)  # a roof edge in the glow
        for y in range(top + 3, HORIZON - 2, 4):
            for x in range(x1 + 2, x1 + w - 2, 3):
                if rng.random() < 0.35:
                    c = rng.choice(WINDOWS)
                    FillRect(canvas, x, y, x + 1, y, c)
                    FillRect(canvas, x, y + 1, x + 1, y + 1, 114 if c == 43 else 116)
    # The tall tower: a spire with a red light on top.
    FillRect(canvas, 64, 62, 65, 73, 176)
    FillRect(canvas, 62, 70, 67, 73, 176)
    FillRect(canvas, 64, 60, 65, 60, 40)
    FillRect(canvas, 64, 61, 65, 61, 112)
    for y in range(76, HORIZON - 4, 5):  # its window column
        FillRect(canvas, 61, y, 70, y, 115)


def DrawWater(canvas, rng, moonX):
    """The river mirrors the city, shortened and broken by ripples."""
    height = canvas["h"]
    for y in range(WATER_TOP, height - 1):
        depth = y - WATER_TOP
        mirror = HORIZON - depth * 3 // 2
        for x in range(canvas["w"]):
            shift = rng.choice((-1, 0, 0, 1))
            above = Get(canvas, min(max(x + shift, 0), canvas["w"] - 1), max(mirror, 0))
            colour = 176
            if above in LIT and rng.random() < 0.5:
                colour = 114 if above != 140 else 200
            elif above in GLOW[4:]:
                colour = 180 if (x + y) % 2 else 176
            Put(canvas, x, y, colour)
        if depth % 3 == 1:  # ripples catching the moon
            spread = 3 + depth // 2
            for x in range(moonX - spread, moonX + spread + 1):
                if rng.random() < 0.6:
                    Put(canvas, x, y, 92 if abs(x - moonX) < spread // 2 else 130)
    for x in range(canvas["w"]):  # the quay
        Put(canvas, x, WATER_TOP, 200 if 8 < x < canvas["w"] - 8 else 176)
    FillRect(canvas, 0, height - 1, canvas["w"] - 1, height - 1, BACKGROUND)


def DrawSidePicture():
    canvas = NewCanvas(150, 153)
    rng = random.Random(1995)
    DrawSky(canvas, rng)
    DrawMoon(canvas, 112, 30, 11)
    DrawCity(canvas, rng)
    DrawWater(canvas, rng, 112)
    x1, y1, x2, y2 = CoveredCorner()
    for y in range(y1, y2 + 1):
        for x in range(x1, x2 + 1):
            if Get(canvas, x, y) != BACKGROUND:
                sys.exit("side picture: pixel (%d, %d) lies in the corner that menu entries cover"
                         % (x, y))
    return CheckBottomRowBlank("side picture", canvas)


# ---- The two pages: where each image is cut from ----
# name, rectangle (inclusive corners), drawing. Rectangles given as "inside"
# lie within another image on purpose.

def MainEntry(text, width, height, lit):
    return lambda: DrawLabel(width, height, Words(text), lit)


TITLE_PICTURE = (0, 0, 204, 29)
SIDE_PICTURE = (0, 30, 149, 182)
ENTRIES_PICTURE = (150, 30, 300, 180)
ENTRIES_AT = (0, 35)  # where the entries picture is put on screen

MAIN_PLAIN = [  # on page 1, inside the entries picture
    ("main 1 plain", (190, 76, 262, 91), "ARTYKUŁY"),
    ("main 2 plain", (190, 99, 246, 110), "HUMOR"),
    ("main 3 plain", (190, 122, 293, 137), "OD REDAKCJI"),
    ("main 4 plain", (190, 144, 259, 156), "NOWOŚCI"),
]
MAIN_POSITIONS = [(40, 81), (40, 104), (40, 127), (40, 149), (80, 180)]
MAIN_LIT = [(215, 17, 287, 32), (145, 37, 201, 48), (205, 58, 308, 73), (205, 77, 274, 89)]
EXIT_PLAIN = (225, 178, 288, 193)
EXIT_LIT = (225, 148, 288, 163)

SECTION_MENUS = [  # caption, plain entries, highlighted entries, positions; the exit closes each
    {"name": "first section",
     "caption": ((0, 0, 111, 11), "ARTYKUŁY"),
     "plain": [((0, 58, 194, 73), "MIEJSCE NA TWÓJ ARTYKUŁ"), ((0, 17, 131, 32), "RECENZJE GIER"),
               ((0, 37, 131, 52), "LISTA PRZEBOJÓW")],
     "lit": [(0, 177, 194, 192), (0, 136, 131, 151), (0, 156, 131, 171)],
     "positions": [(0, 35), (20, 70), (20, 100), (20, 130), (80, 180)]},
    {"name": "second section",
     "caption": ((0, 78, 66, 89), "HUMOR"),
     "plain": [((0, 96, 154, 107), "ZABAWNE ZDARZENIE"), ((0, 115, 69, 130), "DOWCIPY")],
     "lit": [(157, 0, 311, 11), (140, 18, 209, 33)],
     "positions": [(0, 35), (50, 70), (50, 110), (80, 180)]},
    {"name": "game reviews",
     "caption": ((REVIEW_CAPTION_X, 17, 131, 32), None),  # the end of "RECENZJE GIER"
     "plain": [((80, 112, 133, 129), "MK II"), ((70, 75, 115, 92), "FIFA"),
               ((145, 140, 206, 157), "TIM 2")],
     "lit": [(140, 112, 193, 129), (260, 36, 305, 53), (200, 112, 261, 129)],
     "positions": [(0, 35), (20, 70), (20, 110), (20, 150), (80, 180)]},
]


def Size(rect):
    return rect[2] - rect[0] + 1, rect[3] - rect[1] + 1


def PageOneParts():
    parts = [("title picture", TITLE_PICTURE, DrawLogo, None),
             ("side picture", SIDE_PICTURE, DrawSidePicture, None),
             ("entries picture", ENTRIES_PICTURE, lambda: NewCanvas(*Size(ENTRIES_PICTURE)), None)]
    for name, rect, text in MAIN_PLAIN:
        parts.append((name, rect, MainEntry(text, *Size(rect), False), "entries picture"))
    return parts


def PageTwoParts():
    parts = []
    for (name, _, text), rect in zip(MAIN_PLAIN, MAIN_LIT):
        parts.append((name.replace("plain", "lit"), rect, MainEntry(text, *Size(rect), True), None))
    parts.append(("exit plain", EXIT_PLAIN, MainEntry("WYJŚCIE", *Size(EXIT_PLAIN), False), None))
    parts.append(("exit lit", EXIT_LIT, MainEntry("WYJŚCIE", *Size(EXIT_LIT), True), None))
    for menu in SECTION_MENUS:
        rect, text = menu["caption"]
        if text is not None:
            parts.append((menu["name"] + " caption", rect,
                          (lambda t, s: lambda: DrawLabel(*s, Words(t), False, CAPTION_LETTERS))(
                              text, Size(rect)), None))
        else:
            parts.append((menu["name"] + " caption", rect, None, "first section 2 plain"))
        for i, ((rect, text), lit) in enumerate(zip(menu["plain"], menu["lit"]), 1):
            if text == "RECENZJE GIER":
                plain, bright = (lambda: ReviewsEntry(False)), (lambda: ReviewsEntry(True))
            else:
                plain, bright = MainEntry(text, *Size(rect), False), MainEntry(text, *Size(lit), True)
            parts.append(("%s %d plain" % (menu["name"], i), rect, plain, None))
            parts.append(("%s %d lit" % (menu["name"], i), lit, bright, None))
    return parts


def Inside(inner, outer):
    return (outer[0] <= inner[0] and inner[2] <= outer[2]
            and outer[1] <= inner[1] and inner[3] <= outer[3])


def BuildPage(parts, coverage):
    """Draws the parts onto a page, failing on an overlap not declared."""
    page = NewCanvas(WIDTH, HEIGHT)
    owner = [None] * (WIDTH * HEIGHT)
    rects = {name: rect for name, rect, _, _ in parts}
    for name, rect, draw, inside in parts:
        if inside is not None and not Inside(rect, rects[inside]):
            sys.exit("%s %s is meant to lie inside %s %s" % (name, rect, inside, rects[inside]))
        x1, y1, x2, y2 = rect
        if not (0 <= x1 <= x2 < WIDTH and 0 <= y1 <= y2 < HEIGHT):
            sys.exit("%s %s lies outside the page" % (name, rect))
        for y in range(y1, y2 + 1):
            for x in range(x1, x2 + 1):
                if inside is not None:
                    continue
                other = owner[y * WIDTH + x]
                if other is not None:
                    sys.exit("%s %s overlaps %s %s at (%d, %d)"
                             % (name, rect, other, rects[other], x, y))
                owner[y * WIDTH + x] = name
        if draw is not None:
            image = draw()
            if (image["w"], image["h"]) != Size(rect):
                sys.exit("%s: drawn %dx%d, its rectangle is %dx%d"
                         % (name, image["w"], image["h"], *Size(rect)))
            Blit(page, image, x1, y1)
    coverage.append((parts, owner))
    return page


# ---- Output ----

def WritePng(path, canvas):
    palette.WriteIndexedPng(path, canvas["w"], canvas["h"], canvas["px"])


def WriteCoverage(path, parts):
    """Each image's rectangle in its own colour, nested ones framed."""
    canvas = NewCanvas(WIDTH, HEIGHT, 0)
    colours = [32, 40, 44, 48, 52, 36, 42, 46, 54, 38, 50, 34, 56, 64, 68, 72, 76, 60, 66, 70, 74,
               78, 58, 62]
    for i, (name, rect, _, inside) in enumerate(parts):
        colour = colours[i % len(colours)]
        x1, y1, x2, y2 = rect
        if inside is None:
            FillRect(canvas, x1, y1, x2, y2, colour + 72)  # a darker shade of the frame
        for x in range(x1, x2 + 1):
            Put(canvas, x, y1, colour)
            Put(canvas, x, y2, colour)
        for y in range(y1, y2 + 1):
            Put(canvas, x1, y, colour)
            Put(canvas, x2, y, colour)
    WritePng(path, canvas)


def Copy(screen, page, rect, at):
    Blit(screen, Crop(page, *rect), *at)


def Previews(pageOne, pageTwo):
    """The main menu and the section menus as the magazine composes them."""
    screens = {}
    title = Crop(pageOne, *TITLE_PICTURE)
    for selected in range(5):
        screen = NewCanvas(WIDTH, HEIGHT)
        Blit(screen, title, 50, 0)
        Copy(screen, pageOne, ENTRIES_PICTURE, ENTRIES_AT)
        Copy(screen, pageTwo, EXIT_PLAIN, MAIN_POSITIONS[4])
        Copy(screen, pageOne, SIDE_PICTURE, (169, 30))
        Copy(screen, pageTwo, (MAIN_LIT + [EXIT_LIT])[selected], MAIN_POSITIONS[selected])
        screens["main-%d" % (selected + 1)] = screen
    for menu in SECTION_MENUS:
        plain = [menu["caption"][0]] + [r for r, _ in menu["plain"]] + [EXIT_PLAIN]
        lit = menu["lit"] + [EXIT_LIT]
        for selected in range(len(lit)):
            screen = NewCanvas(WIDTH, HEIGHT)
            Blit(screen, title, 50, 0)
            Copy(screen, pageOne, SIDE_PICTURE, (169, 30))
            for rect, at in zip(plain, menu["positions"]):
                Copy(screen, pageTwo, rect, at)
            Copy(screen, pageTwo, lit[selected], menu["positions"][selected + 1])
            screens["%s-%d" % (menu["name"].replace(" ", "-"), selected + 1)] = screen
    return screens


def Main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("out_dir", help="folder for file001.png and file002.png")
    parser.add_argument("--coverage", metavar="DIR", help="also write coverage maps of both pages")
    parser.add_argument("--preview", metavar="DIR", help="also write the composed menu screens")
    args = parser.parse_args()

    coverage = []
    pageOne = BuildPage(PageOneParts(), coverage)
    pageTwo = BuildPage(PageTwoParts(), coverage)
    WritePng(os.path.join(args.out_dir, "file001.png"), pageOne)
    WritePng(os.path.join(args.out_dir, "file002.png"), pageTwo)
    if args.coverage:
        os.makedirs(args.coverage, exist_ok=True)
        for number, (parts, _) in enumerate(coverage, 1):
            WriteCoverage(os.path.join(args.coverage, "coverage%03d.png" % number), parts)
    if args.preview:
        os.makedirs(args.preview, exist_ok=True)
        for name, screen in Previews(pageOne, pageTwo).items():
            WritePng(os.path.join(args.preview, name + ".png"), screen)


if __name__ == "__main__":
    Main()
