// The screens' pictures: the title's logo, icons, the slot machine's symbols, the
// dashboard's avatars and the results screen's stand-in picture.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "tools/texgen/PaintKit.h"
#include "tools/texgen/Painter.h"
#include "tools/texgen/painters/ScreenKit.h"

using namespace texgen;

namespace
{
// A named picture, or a question mark so that a misspelt name still shows as an icon.
void PictureOrMark(cairo_t* cr, const std::string& name, double cx, double cy, double s)
{
    if (name != "none" && !Picture(cr, name, cx, cy, s))
        Picture(cr, "question", cx, cy, s);
}
}  // namespace

// The game's logo in the box (x, y, w, h): SKARVEL in cream capitals with a dark outline
// across the upper part of an orange plate (e04818), whose middle and lower band stay plain
// under the letters. The title's logo and the loading screen's are this one picture.
static void PaintLogo(cairo_t* cr, double x, double y, double w, double h)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    const Rgba orange = Hex(0xe04818);
    RoundedRect(cr, w * 0.03, h * 0.1, w * 0.94, h * 0.8, h * 0.2);
    SetColour(cr, Hex(0x3a1408));
    cairo_set_line_width(cr, h * 0.06);
    cairo_stroke_preserve(cr);
    SetColour(cr, orange);
    cairo_fill(cr);
    // A lighter bevel along the top edge only, so the middle stays the plain orange.
    RoundedRect(cr, w * 0.06, h * 0.14, w * 0.88, h * 0.1, h * 0.05);
    SetColour(cr, Hex(0xff8a50, 0.8));
    cairo_fill(cr);
    // Rivets at the corners.
    const double rx[] = {0.09, 0.91}, ry[] = {0.24, 0.76};
    for (double px : rx)
        for (double py : ry)
        {
            cairo_arc(cr, w * px, h * py, h * 0.03, 0, 2 * M_PI);
            SetColour(cr, Hex(0xffc8a0));
            cairo_fill(cr);
        }
    FittedText(cr, "SKARVEL", w / 2, h * 0.34, h * 0.42, w * 0.84, Hex(0xfff2d0), Hex(0x2a0c04), h * 0.05);
    // A thin stripe low on the plate, under the middle the logo's colour is read at.
    RoundedRect(cr, w * 0.2, h * 0.66, w * 0.6, h * 0.035, h * 0.02);
    SetColour(cr, Hex(0xffc8a0, 0.8));
    cairo_fill(cr);
    cairo_restore(cr);
}

TEXGEN_PAINTER(screenlogo)
{
    PaintLogo(p.cr, 0, 0, p.w, p.h);
}

// An icon: param "<picture>[,<backing colour>[,<size>]]"; the picture fills most of the cell
// (or the given fraction of it), on a round backing of the colour when one is named.
TEXGEN_PAINTER(screenicon)
{
    const std::string name = ParamWord(p.param, 0), back = ParamWord(p.param, 1), size = ParamWord(p.param, 2);
    const double s = std::min(p.w, p.h);
    const double k = size.empty() ? 0.92 : std::atof(size.c_str());
    if (!back.empty())
    {
        cairo_arc(p.cr, p.w / 2, p.h / 2, s * k / 2, 0, 2 * M_PI);
        const Rgba c = ScreenColour(back, Hex(0x3a4a66));
        FillAndOutline(p.cr, Shade(c, 0.25), Shade(c, -0.25), Shade(c, -0.65), std::max(1.5, s / 32), 0, p.h);
        PictureOrMark(p.cr, name, p.w / 2, p.h / 2, s * k * 0.76);
    }
    else
        PictureOrMark(p.cr, name, p.w / 2, p.h / 2, s * (size.empty() ? 0.9 : k));
}

// A shop category's picture over its button: param "<picture>[,<glow colour>]": a soft glow
// filling the cell, fading to clear at its edge, a brighter light behind the middle and the
// picture lit on it, kept to the middle four fifths so that the glow frames it.
TEXGEN_PAINTER(screencategory)
{
    cairo_t* cr = p.cr;
    const Rgba colour = ScreenColour(ParamWord(p.param, 1), Hex(0xf6c12e));
    const double s = std::min(p.w, p.h), cx = p.w / 2, cy = p.h / 2;
    Glow(cr, cx, cy, s * 0.5, Rgba{colour.r, colour.g, colour.b, 0.75}, 0.5);
    Glow(cr, cx, cy, s * 0.3, Rgba{1, 0.97, 0.85, 0.55}, 0.4);
    PictureOrMark(cr, ParamWord(p.param, 0), cx, cy, s * 0.82);
    // A glint at the picture's upper right.
    const double gx = cx + s * 0.3, gy = cy - s * 0.28, g = s * 0.07;
    cairo_move_to(cr, gx, gy - g);
    cairo_curve_to(cr, gx, gy, gx, gy, gx + g, gy);
    cairo_curve_to(cr, gx, gy, gx, gy, gx, gy + g);
    cairo_curve_to(cr, gx, gy, gx, gy, gx - g, gy);
    cairo_curve_to(cr, gx, gy, gx, gy, gx, gy - g);
    cairo_close_path(cr);
    SetColour(cr, Rgba{1, 1, 1, 0.9});
    cairo_fill(cr);
}

// A slot machine symbol: param "<picture>,<card colour>"; the picture on a card of the
// colour that fills the cell's height, so a reel shows one symbol after another on its own
// card, and the middle 0.8 of its width: the prize legend draws the cell 48 units wide with
// its text 24 units right of the cell's centre, and the clear sides keep the two apart.
TEXGEN_PAINTER(screenslot)
{
    cairo_t* cr = p.cr;
    const Rgba card = ScreenColour(ParamWord(p.param, 1), Hex(0xf4f0e6));
    const double x0 = p.w * 0.1, w = p.w * 0.8;
    cairo_rectangle(cr, x0, 0, w, p.h);
    FillAndOutline(cr, Shade(card, 0.15), Shade(card, -0.12), card, 0, 0, p.h);
    cairo_rectangle(cr, x0, 0, w, p.h);
    SetColour(cr, Shade(card, -0.4));
    cairo_set_line_width(cr, std::max(2.0, p.h / 40));
    cairo_stroke(cr);
    PictureOrMark(cr, ParamWord(p.param, 0), p.w / 2, p.h / 2, std::min(w, p.h) * 0.86);
}

// A face in a round frame for the dashboard: param the hue of the shirt and hair style n.
TEXGEN_PAINTER(screenavatar)
{
    cairo_t* cr = p.cr;
    const Rgba shirt = ScreenColour(ParamWord(p.param, 0), Hex(0x2f6fd0));
    const int style = std::atoi(ParamWord(p.param, 1).c_str());
    const double s = std::min(p.w, p.h), cx = p.w / 2, cy = p.h / 2;
    cairo_arc(cr, cx, cy, s * 0.47, 0, 2 * M_PI);
    FillAndOutline(cr, Hex(0xd8e4f4), Hex(0xa8b8d0), Hex(0x303848), std::max(1.0, s / 40), 0, p.h);
    cairo_save(cr);
    cairo_arc(cr, cx, cy, s * 0.46, 0, 2 * M_PI);
    cairo_clip(cr);
    cairo_arc(cr, cx, cy + s * 0.5, s * 0.34, 0, 2 * M_PI);
    FillAndOutline(cr, Shade(shirt, 0.2), shirt, Hex(0x161a24), s / 40, cy, p.h);
    const Rgba hair = style == 1 ? Hex(0x3a2414) : style == 2 ? Hex(0xe0b040) : Hex(0xa03020);
    cairo_arc(cr, cx, cy - s * 0.06, s * 0.2, 0, 2 * M_PI);
    FillAndOutline(cr, Hex(0xf6d0b0), Hex(0xe8b890), Hex(0x161a24), s / 40, 0, p.h);
    if (style == 2)
        cairo_arc(cr, cx, cy - s * 0.12, s * 0.21, M_PI * 1.05, M_PI * 1.95);
    else
        cairo_arc(cr, cx, cy - s * 0.1, s * 0.2, M_PI, 2 * M_PI);
    SetColour(cr, hair);
    cairo_fill(cr);
    for (int side = -1; side <= 1; side += 2)
    {
        cairo_arc(cr, cx + side * s * 0.07, cy - s * 0.05, s * 0.025, 0, 2 * M_PI);
        SetColour(cr, Hex(0x161a24));
        cairo_fill(cr);
    }
    cairo_arc(cr, cx, cy, s * 0.08, 0.2 * M_PI, 0.8 * M_PI);
    cairo_set_line_width(cr, s / 40);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// A word mark: param "<text>,<colour>": lower-case letters with a dark outline and a
// coloured dot before them.
TEXGEN_PAINTER(screenwordmark)
{
    cairo_t* cr = p.cr;
    const Rgba colour = ScreenColour(ParamWord(p.param, 1), Hex(0x38d8f0));
    const std::string text = ParamWord(p.param, 0);
    cairo_arc(cr, p.h * 0.5, p.h / 2, p.h * 0.36, 0, 2 * M_PI);
    FillAndOutline(cr, Shade(colour, 0.3), Shade(colour, -0.2), Hex(0x101420), std::max(1.0, p.h / 16), 0, p.h);
    FittedText(cr, text.c_str(), p.h + (p.w - p.h) / 2, p.h / 2, p.h * 0.7, p.w - p.h * 1.1, Hex(0xffffff),
               Hex(0x101420), std::max(1.0, p.h / 12));
}

// The picture the results screen shows when the run left no capture: the laboratory's
// corridor with the character flying over the floor among coins.
TEXGEN_PAINTER(screensnapshot)
{
    cairo_t* cr = p.cr;
    const double w = p.w, h = p.h;
    cairo_rectangle(cr, 0, 0, w, h);
    FillAndOutline(cr, Hex(0x46506a), Hex(0x2a3044), Hex(0), 0, 0, h);
    for (int i = 0; i < 4; ++i)
    {
        cairo_rectangle(cr, w * (0.05 + 0.25 * i), h * 0.12, w * 0.16, h * 0.3);
        SetColour(cr, Hex(0x5a6888));
        cairo_fill(cr);
    }
    cairo_rectangle(cr, 0, h * 0.8, w, h * 0.2);
    FillAndOutline(cr, Hex(0x6a7284), Hex(0x3a4050), Hex(0), 0, h * 0.8, h);
    for (int i = 0; i < 5; ++i)
        Picture(cr, "coin", w * (0.12 + 0.1 * i), h * (0.58 - 0.05 * std::sin(i)), w * 0.08);
    Picture(cr, "vorizuvdefault", w * 0.72, h * 0.5, w * 0.22);
    Picture(cr, "defaulthead", w * 0.72, h * 0.32, w * 0.14);
}

// A doodle for the dashboard's margins: param "star" or "rocket".
TEXGEN_PAINTER(screendoodle)
{
    cairo_t* cr = p.cr;
    const double s = std::min(p.w, p.h);
    cairo_set_line_width(cr, std::max(1.5, s / 24));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColour(cr, Hex(0xf4f6fa, 0.8));
    if (p.param == "star")
    {
        StarPath(cr, p.w / 2, p.h / 2, s * 0.4, s * 0.18);
        cairo_stroke(cr);
    }
    else
    {
        cairo_move_to(cr, p.w * 0.5, p.h * 0.12);
        cairo_curve_to(cr, p.w * 0.7, p.h * 0.3, p.w * 0.68, p.h * 0.6, p.w * 0.62, p.h * 0.72);
        cairo_line_to(cr, p.w * 0.38, p.h * 0.72);
        cairo_curve_to(cr, p.w * 0.32, p.h * 0.6, p.w * 0.3, p.h * 0.3, p.w * 0.5, p.h * 0.12);
        cairo_stroke(cr);
        cairo_move_to(cr, p.w * 0.44, p.h * 0.8);
        cairo_line_to(cr, p.w * 0.5, p.h * 0.92);
        cairo_line_to(cr, p.w * 0.56, p.h * 0.8);
        cairo_stroke(cr);
    }
}

// A medal's star: param "empty" (a dark slot with a faint rim), "glow" (a star of light
// fading outwards) or a metal (bronze, silver, gold) for a star locked in.
TEXGEN_PAINTER(screenstar)
{
    cairo_t* cr = p.cr;
    const double s = std::min(p.w, p.h), cx = p.w / 2, cy = p.h / 2 + s * 0.03;
    if (p.param == "glow")
    {
        SpotGlow(cr, cx, cy, s * 0.5, Hex(0xfff080, 0.8));
        StarPath(cr, cx, cy, s * 0.4, s * 0.18);
        SetColour(cr, Hex(0xfff8c0));
        cairo_fill(cr);
        return;
    }
    StarPath(cr, cx, cy, s * 0.44, s * 0.2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (p.param == "empty")
        FillAndOutline(cr, Hex(0x303040), Hex(0x202028), Hex(0x7080a0), std::max(1.5, s / 24), 0, p.h);
    else
    {
        const Rgba metal = ScreenColour(p.param, Hex(0xf2c230));
        FillAndOutline(cr, Shade(metal, 0.35), Shade(metal, -0.2), Shade(metal, -0.6), std::max(1.5, s / 24), 0,
                       p.h);
    }
}

// A coin icon for counters and prices: param the face's colour (six hex digits), flat over
// the middle half so that its colour reads as given; a darker rim and a stamped ring.
TEXGEN_PAINTER(screencoin)
{
    cairo_t* cr = p.cr;
    const Rgba face = ScreenColour(p.param, Hex(0xf0b828));
    const double s = std::min(p.w, p.h), cx = p.w / 2, cy = p.h / 2, r = s / 2 - 0.5;
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    SetColour(cr, Shade(face, -0.45));
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r * 0.84, 0, 2 * M_PI);
    SetColour(cr, face);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r * 0.64, 0, 2 * M_PI);
    SetColour(cr, Shade(face, -0.25));
    cairo_set_line_width(cr, std::max(1.0, s / 20));
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, r * 0.74, M_PI * 1.1, M_PI * 1.4);
    SetColour(cr, Shade(face, 0.6));
    cairo_set_line_width(cr, std::max(1.0, s / 16));
    cairo_stroke(cr);
}

// The waiting spinner: twelve dots round a circle, fading behind the brightest.
TEXGEN_PAINTER(screenspinner)
{
    cairo_t* cr = p.cr;
    const double s = std::min(p.w, p.h);
    for (int i = 0; i < 12; ++i)
    {
        const double a = -M_PI / 2 + i * M_PI / 6;
        cairo_arc(cr, p.w / 2 + std::cos(a) * s * 0.36, p.h / 2 + std::sin(a) * s * 0.36, s * 0.07, 0, 2 * M_PI);
        SetColour(cr, Hex(0xf4f6fa, 0.15 + 0.85 * (i + 1) / 12.0));
        cairo_fill(cr);
    }
}

// A prestige badge's layer, param "<kind>,<colour>": "edge" a flat disc of the colour with a
// dark rim and four rivets on the diagonals, "fill" a flat disc, "coin" a coin of the colour
// whose face stays flat over its middle and two thirds out, "disc" a flat disc with a small
// picture (param[2]) in its upper part; any other kind is a picture.
TEXGEN_PAINTER(screenmedallion)
{
    cairo_t* cr = p.cr;
    const std::string kind = ParamWord(p.param, 0);
    const Rgba colour = ScreenColour(ParamWord(p.param, 1), Hex(0xc07a38));
    const double s = std::min(p.w, p.h), cx = p.w / 2, cy = p.h / 2, r = s / 2 - 1;
    const double line = std::max(1.5, s / 64);
    if (kind == "edge" || kind == "fill" || kind == "coin" || kind == "disc")
    {
        cairo_arc(cr, cx, cy, r - line / 2, 0, 2 * M_PI);
        SetColour(cr, colour);
        cairo_fill_preserve(cr);
        SetColour(cr, Shade(colour, -0.6));
        cairo_set_line_width(cr, line);
        cairo_stroke(cr);
        if (kind == "edge")
            for (int i = 0; i < 4; ++i)
            {
                const double a = M_PI / 4 + i * M_PI / 2;
                cairo_arc(cr, cx + std::cos(a) * r * 0.9, cy + std::sin(a) * r * 0.9, r * 0.035, 0, 2 * M_PI);
                SetColour(cr, Shade(colour, 0.5));
                cairo_fill(cr);
            }
        if (kind == "disc")
            Picture(cr, ParamWord(p.param, 2), cx, cy - r * 0.45, r * 0.9);
        if (kind == "coin")
        {
            cairo_arc(cr, cx, cy, r * 0.45, 0, 2 * M_PI);
            SetColour(cr, Shade(colour, -0.35));
            cairo_set_line_width(cr, line * 1.5);
            cairo_stroke(cr);
        }
        return;
    }
    Picture(cr, kind, cx, cy, s * 0.9);
}

// The progress bar's tube in the achievements tab: a dark rounded slot, upright in the
// middle of the cell (drawn as two halves with a strip between them).
TEXGEN_PAINTER(screentube)
{
    cairo_t* cr = p.cr;
    const double w = p.w * 0.42;
    RoundedRect(cr, (p.w - w) / 2, 1.5, w, p.h - 3, w / 2);
    FillAndOutline(cr, Hex(0x101624), Hex(0x202a40), Hex(0x8a93a3), std::max(1.5, p.w / 32), 0, p.h);
}

// The open shop row's backing: a panel whose body runs to 7/8 of the height, its rounded
// bottom rim in the next sixteenth and nothing below, for a drawing that cuts the body at
// the row's height and sets the rim under it.
TEXGEN_PAINTER(screenopenrow)
{
    cairo_t* cr = p.cr;
    const Rgba colour = ScreenColour(p.param, Hex(0x2c5a8c));
    const double bottom = p.h * 0.9375, r = std::min(p.w / 4, p.h * 0.06);
    RoundedRect(cr, 1, 1, p.w - 2, bottom - 1, r);
    FillAndOutline(cr, Shade(colour, 0.15), Shade(colour, -0.1), Shade(colour, -0.55), 2, 0, bottom);
    cairo_move_to(cr, r, 3.5);
    cairo_line_to(cr, p.w - r, 3.5);
    SetColour(cr, Rgba{1, 1, 1, 0.3});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// The loading screen: the laboratory's corridor in the dark, the logo and the vorizuv in its
// upper two thirds. The game draws this portrait image turned a quarter round onto the
// landscape screen (the image's top row at the screen's left, its left column at the
// bottom), so the picture is painted upright in screen units (480 x 320, y down) through
// that turn. The bottom 100 units stay a plain dark floor: the loading text, the bar and
// the hint are printed there.
TEXGEN_PAINTER(screenloading)
{
    cairo_t* cr = p.cr;
    const double W = 480, H = 320, floor = 214;
    cairo_matrix_t turn;
    cairo_matrix_init(&turn, 0, p.h / W, -p.w / H, 0, p.w, 0);
    cairo_transform(cr, &turn);
    // The back wall: panels with seams, a lit band, the ceiling's edge.
    cairo_rectangle(cr, 0, 0, W, floor);
    FillAndOutline(cr, Hex(0x222c3c), Hex(0x161c28), Hex(0), 0, 0, floor);
    for (int i = 0; i < 8; ++i)
    {
        cairo_rectangle(cr, i * W / 8 + 3, 22, W / 8 - 6, floor - 30);
        FillFlat(cr, Hex(0x263244), Hex(0x101620), 1.5);
    }
    cairo_rectangle(cr, 0, 0, W, 16);
    FillFlat(cr, Hex(0x10151e), Hex(0), 0);
    cairo_rectangle(cr, 0, 150, W, 5);
    FillFlat(cr, Hex(0x5a4a2c), Hex(0), 0);
    // The floor the texts stand on: a skirting, then plain dark tiles.
    cairo_rectangle(cr, 0, floor, W, 6);
    FillFlat(cr, Hex(0x3a4456), Hex(0), 0);
    cairo_rectangle(cr, 0, floor + 6, W, H - floor - 6);
    FillAndOutline(cr, Hex(0x111720), Hex(0x0a0e14), Hex(0), 0, floor + 6, H);
    // The title's logo, in the title's proportions, with its soft light behind it.
    Glow(cr, 200, 104, 170, Hex(0xffd060, 0.3));
    PaintLogo(cr, 200 - 145, 104 - 72.5, 290, 145);
    // The vorizuv on its stand right of the logo.
    Glow(cr, 398, 120, 56, Hex(0xfff0c0, 0.14));
    cairo_move_to(cr, 368, floor);
    cairo_line_to(cr, 428, floor);
    cairo_line_to(cr, 416, 172);
    cairo_line_to(cr, 380, 172);
    cairo_close_path(cr);
    FillAndOutline(cr, Hex(0x8a929e), Hex(0x4a505a), Hex(0x0a0c10), 2, 172, floor);
    cairo_rectangle(cr, 374, 168, 48, 6);
    FillFlat(cr, Hex(0xd8a040), Hex(0x0a0c10), 1.5);
    Picture(cr, "vorizuvdefault", 398, 122, 88);
}
