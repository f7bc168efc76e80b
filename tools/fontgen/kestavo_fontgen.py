#!/usr/bin/env python3
"""Writes Kestavo.ttf, the editor's symbol font, from the glyph drawings below.

The output is byte-for-byte the same on every run: the timestamps are fixed and nothing else
depends on the machine. A widget that needs a new symbol adds a drawing function and its code
point to GLYPHS (private-use area, U+E900 and up).

    kestavo_fontgen.py OUTPUT.ttf
"""

import math
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

UNITS_PER_EM = 1000
ASCENT = 800
DESCENT = -200
ADVANCE = 1000
# 2024-01-01 00:00:00 UTC in seconds since 1904-01-01, the font format's epoch.
FIXED_TIMESTAMP = 3786825600


def polygon(pen, points):
    """One closed contour; TrueType fills clockwise outer contours."""
    if signed_area(points) > 0:
        points = list(reversed(points))
    pen.moveTo(points[0])
    for point in points[1:]:
        pen.lineTo(point)
    pen.closePath()


def signed_area(points):
    """Positive for counter-clockwise points (y up)."""
    total = 0
    for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
        total += x0 * y1 - x1 * y0
    return total / 2


def close_cross(pen):
    """A diagonal cross centred between the ascent and the descent: two bars with square ends."""
    cx, cy = ADVANCE / 2, (ASCENT + DESCENT) / 2
    arm = 300 * math.sqrt(2)  # centre to the end of each bar
    half = 45                 # half the bar thickness
    s = 1 / math.sqrt(2)
    directions = [(s, s), (-s, s), (-s, -s), (s, -s)]
    points = []
    for index, (dx, dy) in enumerate(directions):
        px, py = -dy, dx  # the bar's left-hand side
        end_x, end_y = cx + arm * dx, cy + arm * dy
        points.append((end_x - half * px, end_y - half * py))
        points.append((end_x + half * px, end_y + half * py))
        # The corner where this bar meets the next one.
        angle = math.pi / 2 * (index + 1)
        inner = half * math.sqrt(2)
        points.append((cx + inner * math.cos(angle), cy + inner * math.sin(angle)))
    polygon(pen, [(round(x), round(y)) for x, y in points])


def plus_sign(pen):
    """An upright cross of two bars with square ends, centred between the ascent and the descent:
    the sign of the popups that add a playlist or a song."""
    cx, cy = ADVANCE // 2, (ASCENT + DESCENT) // 2
    arm = 320   # centre to the end of each bar
    half = 50   # half the bar thickness
    polygon(pen, [(cx - half, cy + arm), (cx + half, cy + arm), (cx + half, cy + half),
                  (cx + arm, cy + half), (cx + arm, cy - half), (cx + half, cy - half),
                  (cx + half, cy - arm), (cx - half, cy - arm), (cx - half, cy - half),
                  (cx - arm, cy - half), (cx - arm, cy + half), (cx - half, cy + half)])


def hole(pen, points):
    """A closed contour cut out of the outer one it lies in: counter-clockwise."""
    if signed_area(points) < 0:
        points = list(reversed(points))
    pen.moveTo(points[0])
    for point in points[1:]:
        pen.lineTo(point)
    pen.closePath()


def circle_points(cx, cy, radius, count=48):
    return [(round(cx + radius * math.cos(2 * math.pi * i / count)),
             round(cy + radius * math.sin(2 * math.pi * i / count))) for i in range(count)]


def notice_mark(pen):
    """A ring around an exclamation mark: the icon of information, warning and error popups."""
    cx, cy = ADVANCE / 2, (ASCENT + DESCENT) / 2
    polygon(pen, circle_points(cx, cy, 420))
    hole(pen, circle_points(cx, cy, 350))
    polygon(pen, [(cx - 45, cy - 60), (cx - 55, cy + 250), (cx + 55, cy + 250), (cx + 45, cy - 60)])
    polygon(pen, circle_points(cx, cy - 180, 60, 24))


def floppy_disk(pen):
    """A floppy disk with a cut corner, its shutter and its label cut out: the save popup."""
    left, right, bottom, top = 120, 880, -130, 630
    polygon(pen, [(left, bottom), (left, top), (right - 120, top), (right, top - 120),
                  (right, bottom)])
    hole(pen, [(260, 400), (260, 560), (680, 560), (680, 400)])
    hole(pen, [(240, -60), (240, 220), (760, 220), (760, -60)])


def trash_can(pen):
    """A bin under its lid and handle: the delete popup."""
    polygon(pen, [(140, 540), (140, 620), (860, 620), (860, 540)])
    polygon(pen, [(400, 620), (400, 700), (600, 700), (600, 620)])
    polygon(pen, [(200, 500), (260, -160), (740, -160), (800, 500)])
    for x in (370, 470, 570):
        hole(pen, [(x, -80), (x, 420), (x + 60, 420), (x + 60, -80)])


def export_tray(pen):
    """An arrow rising out of an open tray: a bank exported to a file."""
    polygon(pen, [(140, -160), (140, 260), (240, 260), (240, -60), (760, -60), (760, 260),
                  (860, 260), (860, -160)])
    polygon(pen, [(450, 60), (450, 420), (300, 420), (500, 700), (700, 420), (550, 420),
                  (550, 60)])


def image_frame(pen):
    """A picture frame holding a mountain and a sun: an image imported for a bank."""
    left, right, bottom, top = 100, 900, -150, 650
    polygon(pen, [(left, bottom), (left, top), (right, top), (right, bottom)])
    hole(pen, [(left + 70, bottom + 70), (left + 70, top - 70), (right - 70, top - 70),
               (right - 70, bottom + 70)])
    polygon(pen, [(230, -30), (430, 330), (560, 130), (640, 230), (780, -30)])
    polygon(pen, circle_points(690, 460, 70, 24))


def drop_down_arrow(pen):
    """A chevron pointing down, centred between the ascent and the descent: the combo boxes'
    drop-down icon."""
    cx, cy = ADVANCE / 2, (ASCENT + DESCENT) / 2
    half_width = 260   # from the centre to each upper end
    half_height = 130  # from the centre to the tip and to the upper ends
    thickness = 110    # vertical thickness of each arm
    polygon(pen, [(cx - half_width, cy + half_height),
                  (cx - half_width, cy + half_height - thickness),
                  (cx, cy - half_height - thickness / 2),
                  (cx + half_width, cy + half_height - thickness),
                  (cx + half_width, cy + half_height),
                  (cx, cy - half_height + thickness / 2)])


def value_pointer(pen):
    """An upright pointer, a triangle over a short stem: the soft knob's value icon, which the knob
    turns to the value's angle."""
    cx = ADVANCE / 2
    polygon(pen, [(cx, 760), (cx - 230, 300), (cx + 230, 300)])
    polygon(pen, [(cx - 70, -150), (cx - 70, 300), (cx + 70, 300), (cx + 70, -150)])


def value_arrows(pen):
    """Two small triangles, one pointing up over one pointing down, centred between the ascent
    and the descent: the text slider's hint that its value is dragged up and down."""
    cx, cy = ADVANCE / 2, (ASCENT + DESCENT) / 2
    half_width = 170  # from the centre line to each base corner
    height = 200      # from each base to its tip
    gap = 60          # from the centre to each base
    polygon(pen, [(cx - half_width, cy + gap), (cx + half_width, cy + gap),
                  (cx, cy + gap + height)])
    polygon(pen, [(cx - half_width, cy - gap), (cx, cy - gap - height),
                  (cx + half_width, cy - gap)])


def pencil(pen):
    """A pencil leaning to the right, its point at the bottom left and a cap at the top, centred
    between the ascent and the descent: the Edit button of the sound-design highlights."""
    tip_x, tip_y = 275, -90
    length = 830       # from the point to the end of the cap
    cone = 200         # from the point to where the body begins
    body_end = 700     # where the cap's gap begins
    cap_start = 740
    half = 110         # half the pencil's thickness
    ux, uy = 350 / length, 753 / length
    norm = math.hypot(ux, uy)
    ux, uy = ux / norm, uy / norm
    nx, ny = -uy, ux

    def at(distance, side):
        return (round(tip_x + distance * ux + side * half * nx),
                round(tip_y + distance * uy + side * half * ny))

    polygon(pen, [(tip_x, tip_y), at(cone, 1), at(body_end, 1), at(body_end, -1), at(cone, -1)])
    polygon(pen, [at(cap_start, 1), at(length, 1), at(length, -1), at(cap_start, -1)])


def drawing_pencil(pen):
    """A pencil at 45 degrees with its point on the origin, the bottom-left corner of the glyph, and
    a cap at the top right: the envelope editors' drawing cursor, whose hot spot is that corner."""
    cone = 230         # from the point to where the body begins
    body_end = 820     # where the cap's gap begins
    cap_start = 860
    length = 1000      # from the point to the end of the cap
    half = 95          # half the pencil's thickness
    s = 1 / math.sqrt(2)

    def at(distance, side):
        return (round(distance * s - side * half * s), round(distance * s + side * half * s))

    polygon(pen, [(0, 0), at(cone, 1), at(body_end, 1), at(body_end, -1), at(cone, -1)])
    polygon(pen, [at(cap_start, 1), at(length, 1), at(length, -1), at(cap_start, -1)])


def selection_band(pen):
    """Two upright bars with a double arrow between them, standing on the baseline from x 0: the
    envelope editors' cursor while a band of points is selected for deletion."""
    top = 780
    middle = top // 2
    polygon(pen, [(0, 0), (0, top), (90, top), (90, 0)])
    polygon(pen, [(710, 0), (710, top), (800, top), (800, 0)])
    polygon(pen, [(130, middle), (250, middle + 130), (250, middle + 40), (550, middle + 40),
                  (550, middle + 130), (670, middle), (550, middle - 130), (550, middle - 40),
                  (250, middle - 40), (250, middle - 130)])
def star_points(cx, cy, outer, inner, tips=5):
    """A star's contour from the top tip, alternating outer tips and inner corners."""
    points = []
    for i in range(2 * tips):
        radius = outer if i % 2 == 0 else inner
        angle = math.pi / 2 + math.pi * i / tips
        points.append((round(cx + radius * math.cos(angle)), round(cy + radius * math.sin(angle))))
    return points


def featured_star(pen):
    """A five-pointed star centred between the ascent and the descent: a featured preset."""
    polygon(pen, star_points(ADVANCE / 2, (ASCENT + DESCENT) / 2 + 20, 440, 180))


def heart_points(scale, count=64):
    """The classic heart curve centred between the ascent and the descent, `scale` units per
    curve unit (the curve spans about 32 by 29 units)."""
    cx, cy = ADVANCE / 2, (ASCENT + DESCENT) / 2 + 40
    points = []
    for i in range(count):
        t = 2 * math.pi * i / count
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        points.append((round(cx + scale * x), round(cy + scale * y)))
    # The curve passes its top notch twice: keep one point of each.
    unique = []
    for point in points:
        if not unique or unique[-1] != point:
            unique.append(point)
    return unique


def heart(pen):
    """A filled heart: a liked preset."""
    polygon(pen, heart_points(27))


def heart_outline(pen):
    """The outline of the heart: where a click likes a preset."""
    polygon(pen, heart_points(27))
    hole(pen, heart_points(19))


def sparkle(pen):
    """A four-pointed sparkle with a small one beside it: presets similar to the selected one."""
    polygon(pen, star_points(440, 300, 400, 90, 4))
    polygon(pen, star_points(790, 620, 150, 40, 4))


def sample_file(pen):
    """A page with a folded corner and a waveform cut out of it: a sample file."""
    left, right, bottom, top = 200, 800, -160, 700
    fold = 180
    polygon(pen, [(left, bottom), (left, top), (right - fold, top), (right, top - fold),
                  (right, bottom)])
    bars = [(280, 200), (360, 340), (440, 120), (520, 420), (600, 240), (680, 160)]
    for x, height in bars:
        hole(pen, [(x, 170 - height // 2), (x, 170 + height // 2), (x + 40, 170 + height // 2),
                   (x + 40, 170 - height // 2)])


def folder(pen):
    """A folder with its tab at the top left: a folder of samples."""
    polygon(pen, [(100, -120), (100, 620), (380, 620), (450, 540), (900, 540), (900, -120)])


def user_bank(pen):
    """A head over shoulders: a bank of the user's own samples."""
    polygon(pen, circle_points(500, 480, 170))
    polygon(pen, [(180, -140), (200, 60), (280, 190), (400, 250), (600, 250), (720, 190),
                  (800, 60), (820, -140)])


def open_indicator(pen):
    """A triangle pointing down: an open folder of the explorer."""
    polygon(pen, [(200, 500), (800, 500), (500, 0)])


def closed_indicator(pen):
    """A triangle pointing right: a closed folder of the explorer."""
    polygon(pen, [(300, 600), (300, -100), (800, 250)])


def notdef(pen):
    """An empty box, drawn where a code point has no glyph."""
    polygon(pen, [(100, 0), (100, 700), (600, 700), (600, 0)])
    polygon(pen, [(150, 50), (550, 50), (550, 650), (150, 650)])


# (glyph name, code point or None, drawing function or None for an empty glyph)
GLYPHS = [
    (".notdef", None, notdef),
    ("space", 0x20, None),
    ("uniE900", 0xE900, featured_star),
    ("uniE905", 0xE905, close_cross),
    ("uniE908", 0xE908, drop_down_arrow),
    ("uniE90E", 0xE90E, notice_mark),
    ("uniE913", 0xE913, value_pointer),
    ("uniE97D", 0xE97D, pencil),
    ("uniE9F1", 0xE9F1, selection_band),
    ("uniE9F2", 0xE9F2, folder),
    ("uniE9FE", 0xE9FE, drawing_pencil),
    ("uniEA0A", 0xEA0A, trash_can),
    ("uniEA0D", 0xEA0D, sparkle),
    ("uniEA16", 0xEA16, sample_file),
    ("uniEA1A", 0xEA1A, export_tray),
    ("uniEA1B", 0xEA1B, image_frame),
    ("uniEA1C", 0xEA1C, floppy_disk),
    ("uniEA46", 0xEA46, open_indicator),
    ("uniEA48", 0xEA48, closed_indicator),
    ("uniEA4A", 0xEA4A, value_arrows),
    ("uniEA82", 0xEA82, user_bank),
    ("uniEAAC", 0xEAAC, heart_outline),
    ("uniEAAD", 0xEAAD, heart),
    ("uniEB2B", 0xEB2B, plus_sign),
]


def build(output):
    builder = FontBuilder(UNITS_PER_EM, isTTF=True)
    builder.setupGlyphOrder([name for name, _, _ in GLYPHS])
    builder.setupCharacterMap({code: name for name, code, _ in GLYPHS if code is not None})
    glyphs = {}
    for name, _, draw in GLYPHS:
        pen = TTGlyphPen(None)
        if draw is not None:
            draw(pen)
        glyphs[name] = pen.glyph()
    builder.setupGlyf(glyphs)
    metrics = {}
    for name, glyph in glyphs.items():
        left = glyph.xMin if hasattr(glyph, "xMin") else 0
        metrics[name] = (ADVANCE if name != ".notdef" else 700, left)
    builder.setupHorizontalMetrics(metrics)
    builder.setupHorizontalHeader(ascent=ASCENT, descent=DESCENT)
    builder.setupNameTable({
        "familyName": "Kestavo",
        "styleName": "Regular",
        "uniqueFontIdentifier": "Kestavo Regular",
        "fullName": "Kestavo",
        "psName": "Kestavo-Regular",
        "version": "Version 1.000",
    })
    builder.setupOS2(sTypoAscender=ASCENT, sTypoDescender=DESCENT, sTypoLineGap=0,
                     usWinAscent=ASCENT, usWinDescent=-DESCENT)
    builder.setupPost()
    builder.updateHead(created=FIXED_TIMESTAMP, modified=FIXED_TIMESTAMP)
    builder.save(output)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: kestavo_fontgen.py OUTPUT.ttf")
    build(sys.argv[1])
