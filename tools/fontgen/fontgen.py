#!/usr/bin/python3
"""Builds the game's TrueType fonts from DejaVu and adds the icon glyphs the game
draws at private-use code points.

Usage: fontgen.py <DejaVu folder> <output folder>
Needs fontforge's Python module (the system python3 has it)."""

import math
import multiprocessing
import os
import sys
import tempfile

# fontforge announces its install folder on stderr when it loads; nobody needs that.
_saved_stderr = os.dup(2)
os.dup2(os.open(os.devnull, os.O_WRONLY), 2)
try:
    import fontforge  # noqa: E402
    import psMat  # noqa: E402
finally:
    os.dup2(_saved_stderr, 2)
    os.close(_saved_stderr)

# Output name -> DejaVu face it is made from.
FONTS = {
    "rurezorirovev.ttf": "DejaVuSans-Bold.ttf",
    "sansation_bold.ttf": "DejaVuSans-Bold.ttf",
    "sansation_regular.ttf": "DejaVuSans.ttf",
    "verdana.ttf": "DejaVuSans.ttf",
}

# Icons sit on the baseline and reach about cap height (DejaVu: 2048 units to the em).
CAP = 1493

# The number font's figures are condensed to this share of their width, advance and all: the
# counters print each digit in its own box a fixed step apart (12 units for 16-point digits
# with a 2-unit stroke), and the bold face's full-width figures with their stroke filled the
# step, one digit running into the next.
FIGURE_WIDTH = {"rurezorirovev.ttf": 0.64}


def circle(cx, cy, r, steps=32, clockwise=True):
    points = []
    for i in range(steps):
        a = 2 * math.pi * i / steps
        if clockwise:
            a = -a
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return points


def arc_band(cx, cy, r_in, r_out, a0, a1, steps=12):
    """A ring segment between two radii, angles in degrees."""
    outer = []
    inner = []
    for i in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * i / steps)
        outer.append((cx + r_out * math.cos(a), cy + r_out * math.sin(a)))
        inner.append((cx + r_in * math.cos(a), cy + r_in * math.sin(a)))
    return outer + list(reversed(inner))


def distance_mark():
    # A narrow capital M: the distance unit after every distance figure.
    h = CAP * 0.78
    w = 1000
    t = 190
    return [[(0, 0), (0, h), (t, h), (w / 2, h * 0.38), (w - t, h), (w, h), (w, 0),
             (w - t, 0), (w - t, h * 0.62), (w / 2, h * 0.12), (t, h * 0.62), (t, 0)]], w + 160


def music_note():
    # An eighth note: head, stem and flag.
    head = circle(330, 260, 240)
    stem = [(500, 260), (500, CAP), (620, CAP), (620, 260)]
    flag = [(620, CAP), (1000, CAP - 300), (1000, CAP - 520), (620, CAP - 260)]
    return [head, stem, flag], 1150


def speaker():
    # A loudspeaker with two sound waves.
    body = [(80, 480), (80, 1010), (330, 1010), (660, 1320), (660, 170), (330, 480)]
    wave1 = arc_band(660, 745, 250, 360, -50, 50)
    wave2 = arc_band(660, 745, 480, 590, -55, 55)
    return [body, wave1, wave2], 1400


def marker():
    # A map pin: a round head with a hole, narrowing to a point on the baseline. The head's
    # round runs clockwise from its lower left over the top to its lower right, and both
    # sides meet at the point below, so the pin reads as a drop and not as a figure 9.
    cx, cy, r = 520, 1030, 440
    outline = []
    for i in range(25):
        a = math.radians(240 - 300 * i / 24)
        outline.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    outline.append((cx, 0))
    hole = circle(cx, cy, 180, clockwise=False)
    return [outline, hole], 1040 + 100


def home():
    # A house with a door.
    walls = [(150, 0), (150, 760), (40, 760), (600, CAP), (1160, 760), (1050, 760), (1050, 0)]
    door = [(480, 0), (480, 450), (720, 450), (720, 0)]
    return [walls, list(reversed(door))], 1200


def exit_sign():
    # An arrow pointing left out of an open box: the way back.
    box = [(300, 0), (300, 380), (420, 380), (420, 120), (1000, 120), (1000, CAP - 120), (420, CAP - 120),
           (420, CAP - 380), (300, CAP - 380), (300, CAP), (1120, CAP), (1120, 0)]
    arrow = [(0, CAP / 2), (360, CAP / 2 + 300), (360, CAP / 2 + 90), (760, CAP / 2 + 90), (760, CAP / 2 - 90),
             (360, CAP / 2 - 90), (360, CAP / 2 - 300)]
    return [box, arrow], 1280


def multiplier():
    # A multiplication cross.
    w = 900
    t = 130
    c = w / 2
    return [[(0, t), (c - t, c), (0, w - t), (t, w), (c, c + t), (w - t, w), (w, w - t),
             (c + t, c), (w, t), (w - t, 0), (c, c - t), (t, 0)]], w + 160


def pause_sign():
    # Two upright bars.
    t = 330
    gap = 300
    h = CAP
    left = [(0, 0), (0, h), (t, h), (t, 0)]
    right = [(t + gap, 0), (t + gap, h), (2 * t + gap, h), (2 * t + gap, 0)]
    return [left, right], 2 * t + gap + 160


def score_sign():
    # A five-pointed star.
    cx, cy, r_out, r_in = 700, CAP / 2, CAP / 2, CAP / 5
    points = []
    for i in range(10):
        a = math.radians(90 - 36 * i)
        r = r_out if i % 2 == 0 else r_in
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return [points], 1400 + 160


ICONS = {
    0xE001: home,
    0xE003: exit_sign,
    0xE005: distance_mark,
    0xE006: music_note,
    0xE007: speaker,
    0xE008: score_sign,
    0xE00B: multiplier,
    0xE00C: marker,
    0xE00D: pause_sign,
}


def add_icon(font, code, make):
    contours, advance = make()
    glyph = font.createChar(code, "uni%04X" % code)
    glyph.clear()
    pen = glyph.glyphPen()
    for contour in contours:
        pen.moveTo(tuple(int(round(v)) for v in contour[0]))
        for point in contour[1:]:
            pen.lineTo(tuple(int(round(v)) for v in point))
        pen.closePath()
    pen = None
    glyph.width = int(advance)
    glyph.removeOverlap()
    glyph.correctDirection()


def condense_figures(font, share):
    """Narrows the digits 0 to 9 to the share of their width about their middles, and their
    advances with them; the outlines keep their height."""
    for code in range(ord("0"), ord("9") + 1):
        glyph = font[code]
        advance = glyph.width
        glyph.transform(psMat.compose(psMat.translate(-advance / 2, 0),
                                      psMat.compose(psMat.scale(share, 1), psMat.translate(advance * share / 2, 0))))
        glyph.width = int(round(advance * share))


def build(source, target):
    font = fontforge.open(source)
    share = FIGURE_WIDTH.get(os.path.basename(target))
    if share:
        condense_figures(font, share)
    for code, make in sorted(ICONS.items()):
        add_icon(font, code, make)
    font.generate(target)
    font.close()


def build_quietly(job):
    """Builds one font with fontforge's own remarks on the source faces (kerning tables,
    glyph names) sent to a scratch file; answers how many lines it wrote."""
    source, target = job
    sys.stderr.flush()
    saved = os.dup(2)
    with tempfile.TemporaryFile() as chatter:
        os.dup2(chatter.fileno(), 2)
        try:
            build(source, target)
        finally:
            sys.stderr.flush()
            os.dup2(saved, 2)
            os.close(saved)
        chatter.seek(0)
        return sum(1 for line in chatter if line.strip())


def main():
    if len(sys.argv) != 3:
        sys.stderr.write("usage: fontgen.py <DejaVu folder> <output folder>\n")
        return 2
    source_dir, out_dir = sys.argv[1], sys.argv[2]
    os.makedirs(out_dir, exist_ok=True)
    jobs = [(os.path.join(source_dir, face), os.path.join(out_dir, name))
            for name, face in sorted(FONTS.items())]
    with multiprocessing.Pool(min(len(jobs), os.cpu_count() or 1)) as pool:
        remarks = sum(pool.map(build_quietly, jobs))
    if remarks:
        print("fontgen: %d fonts written; fontforge made %d remarks on the DejaVu sources "
              "(kerning tables, glyph names), which do not affect the result" % (len(jobs), remarks))
    return 0


if __name__ == "__main__":
    sys.exit(main())
