// The screens' frames: buttons, panels, bars, glows, tabs and arrows, drawn so that the
// labels the game prints over them stay readable.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tools/texgen/PaintKit.h"
#include "tools/texgen/Painter.h"
#include "tools/texgen/painters/ScreenKit.h"

using namespace texgen;


// A button's backing: a rounded, bevelled plate of the colour (param, default blue) that a
// white label reads on.
TEXGEN_PAINTER(screenbutton)
{
    const Rgba colour = ScreenColour(ParamWord(p.param, 0), Hex(0x2f6fd0));
    // param[1]: texels left clear at the right end, for a plate that must reach further left
    // than its button's centre allows while its right end stays put.
    const std::string inset = ParamWord(p.param, 1);
    const double right = inset.empty() ? 0 : std::atof(inset.c_str());
    const double m = std::max(1.0, std::min(p.w, p.h) / 32), r = std::min(p.w, p.h) * 0.3;
    Panel(p.cr, m, m, p.w - right - 2 * m, p.h - 2 * m, r, colour, std::max(2.0, m * 2));
}

// A nine-slice panel: a border of param[1] texels (default 13) around a flat middle of the
// colour (param[0]), so that stretched pieces join.
TEXGEN_PAINTER(screenpanel)
{
    const Rgba colour = ScreenColour(ParamWord(p.param, 0), Hex(0x1c2f5a));
    const std::string b = ParamWord(p.param, 1);
    const double border = b.empty() ? 13 : std::atof(b.c_str());
    cairo_t* cr = p.cr;
    // No part of the rim darker than a third off the colour: dark strokes over the panel
    // (the text's outline) stay the darkest thing on it.
    RoundedRect(cr, 1, 1, p.w - 2, p.h - 2, border * 0.8);
    SetColour(cr, Shade(colour, -0.3));
    cairo_fill(cr);
    RoundedRect(cr, 3, 3, p.w - 6, p.h - 6, border * 0.7);
    SetColour(cr, Shade(colour, 0.45));
    cairo_fill(cr);
    RoundedRect(cr, 5, 5, p.w - 10, p.h - 10, border * 0.55);
    SetColour(cr, Shade(colour, -0.12));
    cairo_fill(cr);
    cairo_rectangle(cr, border - 2, border - 2, p.w - 2 * border + 4, p.h - 2 * border + 4);
    SetColour(cr, colour);
    cairo_fill(cr);
}

// A bar across the top of a screen: a dark band, a bright rim along its lower edge and a
// shadow under it; alike along its width, so any slice of it joins another.
TEXGEN_PAINTER(screenbar)
{
    const Rgba colour = ScreenColour(ParamWord(p.param, 0), Hex(0x1c2f5a));
    cairo_t* cr = p.cr;
    const double band = p.h * 0.72;
    cairo_rectangle(cr, 0, 0, p.w, band);
    FillAndOutline(cr, Shade(colour, 0.2), Shade(colour, -0.25), colour, 0, 0, band);
    cairo_rectangle(cr, 0, band - p.h * 0.08, p.w, p.h * 0.08);
    SetColour(cr, Shade(colour, 0.6));
    cairo_fill(cr);
    cairo_pattern_t* shadow = cairo_pattern_create_linear(0, band, 0, p.h);
    cairo_pattern_add_color_stop_rgba(shadow, 0, 0, 0, 0, 0.45);
    cairo_pattern_add_color_stop_rgba(shadow, 1, 0, 0, 0, 0);
    cairo_rectangle(cr, 0, band, p.w, p.h - band);
    cairo_set_source(cr, shadow);
    cairo_fill(cr);
    cairo_pattern_destroy(shadow);
}

// A glow, param "<colour>,<shape>": "edge" a halo along the cell's rim with a clear middle
// (over a button, its label shows through), "spot" a round glow in the middle, "left" a
// round glow at the left end (an icon's place), "ring" a soft ring, "bar" a soft horizontal
// band, "line" a thin line fading out towards u 0, "soft" a see-through panel of light.
TEXGEN_PAINTER(screenglow)
{
    const Rgba colour = ScreenColour(ParamWord(p.param, 0), Hex(0xffe070));
    const std::string shape = ParamWord(p.param, 1);
    cairo_t* cr = p.cr;
    const double s = std::min(p.w, p.h);
    if (shape == "spot")
        SpotGlow(cr, p.w / 2, p.h / 2, s * 0.48, colour);
    else if (shape == "left")
        SpotGlow(cr, s * 0.5, p.h / 2, s * 0.48, colour);
    else if (shape == "ring")
    {
        for (int i = 8; i >= 1; --i)
        {
            cairo_arc(cr, p.w / 2, p.h / 2, s * 0.34, 0, 2 * M_PI);
            SetColour(cr, Rgba{colour.r, colour.g, colour.b, colour.a * 0.12});
            cairo_set_line_width(cr, s * 0.03 * i);
            cairo_stroke(cr);
        }
    }
    else if (shape == "soft")
    {
        // A see-through panel of light with rounded ends and a brighter rim.
        const double r = std::min(p.w, p.h) * 0.35;
        RoundedRect(cr, 1, 1, p.w - 2, p.h - 2, r);
        SetColour(cr, Rgba{colour.r, colour.g, colour.b, colour.a * 0.45});
        cairo_fill_preserve(cr);
        SetColour(cr, Rgba{colour.r, colour.g, colour.b, colour.a * 0.9});
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    else if (shape == "line")
    {
        // Full from u 0.5 on, fading out towards u 0; a thin soft line across the middle.
        cairo_pattern_t* across = cairo_pattern_create_linear(0, 0, p.w, 0);
        cairo_pattern_add_color_stop_rgba(across, 0, colour.r, colour.g, colour.b, 0);
        cairo_pattern_add_color_stop_rgba(across, 0.5, colour.r, colour.g, colour.b, colour.a);
        cairo_pattern_add_color_stop_rgba(across, 1, colour.r, colour.g, colour.b, colour.a);
        cairo_pattern_t* down = cairo_pattern_create_linear(0, 0, 0, p.h);
        cairo_pattern_add_color_stop_rgba(down, 0, 0, 0, 0, 0);
        cairo_pattern_add_color_stop_rgba(down, 0.4, 0, 0, 0, 0.35);
        cairo_pattern_add_color_stop_rgba(down, 0.5, 0, 0, 0, 1);
        cairo_pattern_add_color_stop_rgba(down, 0.6, 0, 0, 0, 0.35);
        cairo_pattern_add_color_stop_rgba(down, 1, 0, 0, 0, 0);
        cairo_set_source(cr, across);
        cairo_mask(cr, down);
        cairo_pattern_destroy(across);
        cairo_pattern_destroy(down);
    }
    else if (shape == "bar")
    {
        cairo_pattern_t* g = cairo_pattern_create_radial(p.w / 2, p.h / 2, 0, p.w / 2, p.h / 2, p.w / 2);
        cairo_pattern_add_color_stop_rgba(g, 0, colour.r, colour.g, colour.b, colour.a * 0.7);
        cairo_pattern_add_color_stop_rgba(g, 1, colour.r, colour.g, colour.b, 0);
        cairo_save(cr);
        cairo_translate(cr, 0, p.h / 2);
        cairo_scale(cr, 1, p.h / p.w);
        cairo_translate(cr, 0, -p.h / 2);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_pattern_destroy(g);
    }
    else
    {
        const double spread = std::max(3.0, s * 0.22);
        EdgeGlow(cr, 0, 0, p.w, p.h, s * 0.3, spread, colour);
    }
}

// An arrow, param "<direction>,<colour>[,glow]": up, down, left or right; "glow" draws it
// as a soft halo of its shape.
TEXGEN_PAINTER(screenarrow)
{
    const std::string dir = ParamWord(p.param, 0);
    const Rgba colour = ScreenColour(ParamWord(p.param, 1), Hex(0xf4f6fa));
    const int dx = dir == "left" ? -1 : dir == "right" ? 1 : 0, dy = dir == "up" ? -1 : dir == "down" ? 1 : 0;
    cairo_t* cr = p.cr;
    const double s = std::min(p.w, p.h);
    if (ParamWord(p.param, 2) == "glow")
    {
        for (int i = 6; i >= 1; --i)
        {
            ArrowPath(cr, p.w / 2, p.h / 2, s * 0.62, dx, dy);
            SetColour(cr, Rgba{colour.r, colour.g, colour.b, 0.14});
            cairo_set_line_width(cr, s * 0.045 * i);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr);
        }
        return;
    }
    ArrowPath(cr, p.w / 2, p.h / 2, s * 0.8, dx, dy);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    FillAndOutline(cr, Shade(colour, 0.3), Shade(colour, -0.15), Hex(0x161a24), std::max(1.5, s / 16), 0, p.h);
}

// The title column's backing: a steel column with a bright rim on its inner edge, and, in
// its left half, the tab a player pulls it by: a rounded tongue reaching out to the left.
// Its top 11 rows are the plain column, as the drawing stretches them down the screen.
TEXGEN_PAINTER(screencolumn)
{
    cairo_t* cr = p.cr;
    const Rgba steel = Hex(0x2a3a5a), rim = Hex(0xf2c230);
    const double half = p.w / 2;
    // The column body: the left half's right part, the middle and the right part.
    const double bodyLeft = half * 0.62;
    cairo_rectangle(cr, bodyLeft, 0, p.w - bodyLeft, p.h);
    cairo_pattern_t* g = cairo_pattern_create_linear(bodyLeft, 0, p.w, 0);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.2, 0.28, 0.44, 1.0);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.1, 0.14, 0.24, 1.0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_rectangle(cr, bodyLeft, 0, std::max(2.0, p.w / 64), p.h);
    SetColour(cr, rim);
    cairo_fill(cr);
    // The tab below the strip rows: a tongue out to the left edge.
    const double top = p.h * 0.2, bottom = p.h * 0.94, r = (bottom - top) * 0.3;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, bodyLeft + 2, top);
    cairo_line_to(cr, 2 + r, top);
    cairo_arc_negative(cr, 2 + r, top + r, r, -M_PI / 2, -M_PI);
    cairo_line_to(cr, 2, bottom - r);
    cairo_arc_negative(cr, 2 + r, bottom - r, r, M_PI, M_PI / 2);
    cairo_line_to(cr, bodyLeft + 2, bottom);
    FillAndOutline(cr, Shade(steel, 0.25), Shade(steel, -0.1), rim, std::max(2.0, p.w / 64), top, bottom);
    // Grip lines on the tab, under where the arrow sits.
    for (int i = 0; i < 3; ++i)
    {
        const double y = top + (bottom - top) * (0.25 + 0.25 * i);
        cairo_move_to(cr, bodyLeft * 0.2, y);
        cairo_line_to(cr, bodyLeft * 0.36, y);
    }
    SetColour(cr, Rgba{1, 1, 1, 0.25});
    cairo_set_line_width(cr, std::max(1.5, p.w / 128));
    cairo_stroke(cr);
}

// The side panels' backing: the panel's body runs on past the left edge (the game stretches its
// column at u 0.1 into the whole body) and its tab stands out to the right; the game mirrors it.
TEXGEN_PAINTER(screentab)
{
    cairo_t* cr = p.cr;
    const Rgba colour = ScreenColour(ParamWord(p.param, 0), Hex(0x22304e));
    const double tabLeft = p.w * 0.28, tabRight = p.w * 0.75;
    RoundedRect(cr, -p.w * 0.25, 1, tabLeft + p.w * 0.25 + 8, p.h - 2, p.w * 0.05);
    cairo_new_sub_path(cr);
    RoundedRect(cr, tabLeft, 1, tabRight - tabLeft, p.h - 2, (tabRight - tabLeft) * 0.4);
    FillAndOutline(cr, Shade(colour, 0.2), Shade(colour, -0.2), Hex(0xf2c230), 2, 0, p.h);
}

// A picture frame: a moulded border of the colour (param) around a see-through middle.
TEXGEN_PAINTER(screenframe)
{
    cairo_t* cr = p.cr;
    const Rgba colour = ScreenColour(ParamWord(p.param, 0), Hex(0xc8a050));
    const std::string b = ParamWord(p.param, 1);
    const double border = b.empty() ? std::min(p.w, p.h) * 0.08 : std::atof(b.c_str());
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    RoundedRect(cr, 1, 1, p.w - 2, p.h - 2, border * 0.6);
    cairo_rectangle(cr, border, border, p.w - 2 * border, p.h - 2 * border);
    FillAndOutline(cr, Shade(colour, 0.35), Shade(colour, -0.35), Shade(colour, -0.7), 2, 0, p.h);
    cairo_rectangle(cr, border * 0.45, border * 0.45, p.w - border * 0.9, p.h - border * 0.9);
    SetColour(cr, Rgba{1, 1, 1, 0.35});
    cairo_set_line_width(cr, std::max(1.0, border * 0.12));
    cairo_stroke(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

// A scroll bar's groove (param "groove") or thumb.
TEXGEN_PAINTER(screenscroll)
{
    cairo_t* cr = p.cr;
    const bool groove = p.param == "groove";
    const double w = p.w * (groove ? 0.4 : 0.55);
    RoundedRect(cr, (p.w - w) / 2, 2, w, p.h - 4, w / 2);
    if (groove)
        FillAndOutline(cr, Hex(0x101624, 0.8), Hex(0x1c2438, 0.8), Hex(0x000000, 0.6), 1, 0, p.h);
    else
        FillAndOutline(cr, Hex(0xe8ecf2), Hex(0x9aa6b8), Hex(0x303848), 1.5, 0, p.h);
}

// A small label badge, param "<text>,<colour>": a rounded plate with the word on it.
TEXGEN_PAINTER(screenbadge)
{
    const Rgba colour = ScreenColour(ParamWord(p.param, 1), Hex(0xd23a2a));
    const double m = std::max(1.0, p.h / 16);
    Panel(p.cr, m, m, p.w - 2 * m, p.h - 2 * m, p.h * 0.4, colour, std::max(1.5, m * 1.5));
    const std::string text = ParamWord(p.param, 0);
    if (!text.empty())
        FittedText(p.cr, text.c_str(), p.w / 2, p.h / 2, p.h * 0.55, p.w * 0.8, Hex(0xffffff), Hex(0x202020),
                   std::max(1.0, p.h / 20));
}

// The gadget selection's help strip, param "<colour>": the game cuts it into a left end
// (texel columns 0 to 8), a stretch (8 to 16), a pointer (16 to 48) and a right end (48 to
// 56). The pointer piece is the body with a notch rising from its top edge towards the slots
// above; the stretch is plain, and no glyph stands anywhere under the help text.
TEXGEN_PAINTER(screenhelpstrip)
{
    cairo_t* cr = p.cr;
    const Rgba colour = ScreenColour(ParamWord(p.param, 0), Hex(0x2f6fd0));
    const double u = p.w / 64.0, top = p.h * 0.2, bottom = p.h - 1.5 * u, r = std::min(6.0 * u, (bottom - top) / 2);
    const double left = 1.5 * u, right = 56.0 * u - 1.5 * u, mid = 32.0 * u, half = 7.0 * u;
    cairo_move_to(cr, left + r, top);
    cairo_line_to(cr, mid - half, top);
    cairo_line_to(cr, mid, 1.5 * u);
    cairo_line_to(cr, mid + half, top);
    cairo_line_to(cr, right - r, top);
    cairo_arc(cr, right - r, top + r, r, -M_PI / 2, 0);
    cairo_line_to(cr, right, bottom - r);
    cairo_arc(cr, right - r, bottom - r, r, 0, M_PI / 2);
    cairo_line_to(cr, left + r, bottom);
    cairo_arc(cr, left + r, bottom - r, r, M_PI / 2, M_PI);
    cairo_line_to(cr, left, top + r);
    cairo_arc(cr, left + r, top + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    FillAndOutline(cr, Shade(colour, 0.2), Shade(colour, -0.25), Shade(colour, -0.6), std::max(1.5, u * 1.5), top,
                   bottom);
}

// A diagonal ribbon across a corner, param "<text>,<colour>".
TEXGEN_PAINTER(screenribbon)
{
    cairo_t* cr = p.cr;
    const Rgba colour = ScreenColour(ParamWord(p.param, 1), Hex(0xd23a2a));
    cairo_save(cr);
    cairo_translate(cr, p.w / 2, p.h / 2);
    cairo_rotate(cr, -M_PI / 4);
    cairo_rectangle(cr, -p.w, -p.h * 0.16, 2 * p.w, p.h * 0.32);
    FillAndOutline(cr, Shade(colour, 0.2), Shade(colour, -0.2), Hex(0x202020), 1.5, -p.h * 0.16, p.h * 0.16);
    const std::string text = ParamWord(p.param, 0);
    if (!text.empty())
        FittedText(cr, text.c_str(), 0, 0, p.h * 0.2, p.w * 0.9, Hex(0xffffff), Hex(0x202020), 1);
    cairo_restore(cr);
}

// A lamp: an unlit (param "off") or lit round light, param "<colour>[,<glow radius>]" (the
// glow's radius a fraction of the cell's smaller side, default 0.45).
TEXGEN_PAINTER(screenlamp)
{
    cairo_t* cr = p.cr;
    const double s = std::min(p.w, p.h);
    const std::string radius = ParamWord(p.param, 1);
    const double glow = radius.empty() ? 0.45 : std::atof(radius.c_str());
    if (p.param == "off")
    {
        cairo_arc(cr, p.w / 2, p.h / 2, s * 0.16, 0, 2 * M_PI);
        FillAndOutline(cr, Hex(0x505868), Hex(0x303848), Hex(0x161a24), std::max(1.0, s / 24), 0, p.h);
        return;
    }
    const Rgba colour = ScreenColour(ParamWord(p.param, 0), Hex(0x60ff70));
    SpotGlow(cr, p.w / 2, p.h / 2, s * glow, Rgba{colour.r, colour.g, colour.b, 0.7});
    cairo_arc(cr, p.w / 2, p.h / 2, s * std::min(0.15, glow * 0.5), 0, 2 * M_PI);
    FillAndOutline(cr, Shade(colour, 0.6), colour, Shade(colour, -0.5), std::max(1.0, s / 24), 0, p.h);
}

// A back button: a plate of the colour whose left end is a point, so it reads as "back"
// under the label the game prints on it. Param "<colour>[,<right end>]": the plate ends at
// that fraction of the width (default the whole width), clear beyond, so that a label
// centred left of the button's middle sits on the plate's square part.
TEXGEN_PAINTER(screentag)
{
    cairo_t* cr = p.cr;
    const Rgba colour = ScreenColour(ParamWord(p.param, 0), Hex(0x2f6fd0));
    const std::string end = ParamWord(p.param, 1);
    const double right = p.w * (end.empty() ? 1.0 : std::atof(end.c_str()));
    const double m = std::max(1.0, p.h / 16), top = p.h * 0.18, bottom = p.h * 0.82, r = p.h * 0.14;
    const double tip = p.h * 0.32;
    cairo_move_to(cr, m, p.h / 2);
    cairo_line_to(cr, m + tip, top);
    cairo_line_to(cr, right - m - r, top);
    cairo_arc(cr, right - m - r, top + r, r, -M_PI / 2, 0);
    cairo_line_to(cr, right - m, bottom - r);
    cairo_arc(cr, right - m - r, bottom - r, r, 0, M_PI / 2);
    cairo_line_to(cr, m + tip, bottom);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    FillAndOutline(cr, Shade(colour, 0.25), Shade(colour, -0.3), Shade(colour, -0.65), std::max(1.5, m * 1.5), top,
                   bottom);
}
