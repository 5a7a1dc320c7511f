// The screens' cut pieces: the slot machine's windows, the mission board's frame, the medals,
// the consumable buttons, the achievement bar's fill, the rays and shadows. Each one is laid
// out for the texel rectangles the game cuts from it: stretched strips are alike along the
// stretch, and the parts a label or a reel shows through stay clear.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tools/texgen/PaintKit.h"
#include "tools/texgen/Painter.h"
#include "tools/texgen/painters/ScreenKit.h"

using namespace texgen;

namespace
{
// A vertical gradient from top to bottom colour over [y0, y1] as the source.
void VerticalSource(cairo_t* cr, double y0, double y1, const Rgba& top, const Rgba& bottom)
{
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
}

// A dark steel frame piece: the path filled with brushed steel, its edge outlined.
void SteelFill(cairo_t* cr, double y0, double y1)
{
    FillAndOutline(cr, Hex(0x5a6780), Hex(0x262e3e), Hex(0x10141c), 0, y0, y1);
}

// A window in [x0, x1] x [y0, y1]: a steel rim of width rim round a tinted pane whose
// top gets a soft sheen; flat along its width between the rounded corners.
void GlassWindow(cairo_t* cr, double x0, double y0, double x1, double y1, double rim, double radius,
                 const Rgba& pane)
{
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    RoundedRect(cr, x0, y0, x1 - x0, y1 - y0, radius);
    RoundedRect(cr, x0 + rim, y0 + rim, x1 - x0 - 2 * rim, y1 - y0 - 2 * rim, std::max(1.0, radius - rim));
    SteelFill(cr, y0, y1);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    RoundedRect(cr, x0 + rim, y0 + rim, x1 - x0 - 2 * rim, y1 - y0 - 2 * rim, std::max(1.0, radius - rim));
    SetColour(cr, pane);
    cairo_fill_preserve(cr);
    // The sheen: brighter under the top rim, fading out by the middle.
    VerticalSource(cr, y0 + rim, (y0 + y1) / 2, Rgba{1, 1, 1, 0.16}, Rgba{1, 1, 1, 0});
    cairo_fill_preserve(cr);
    SetColour(cr, Hex(0x9aa6bc));
    cairo_set_line_width(cr, std::max(1.0, rim / 4));
    cairo_stroke(cr);
    RoundedRect(cr, x0 + 0.5, y0 + 0.5, x1 - x0 - 1, y1 - y0 - 1, radius);
    SetColour(cr, Hex(0x0a0d14));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// A pill across the cell (the medals' edges and plates): metal shading from light at the top
// to dark at the bottom, a dark outline and a bright line along the inside of the top.
void Pill(cairo_t* cr, double w, double h, double margin, const Rgba& colour, double light, double dark,
          double outline)
{
    const double ph = h - 2 * margin;
    RoundedRect(cr, margin, margin, w - 2 * margin, ph, ph / 2);
    FillAndOutline(cr, Shade(colour, light), Shade(colour, -dark), Shade(colour, -0.65), outline, margin,
                   margin + ph);
    const double inset = outline * 1.8, r = ph / 2 - inset;
    cairo_new_sub_path(cr);
    cairo_arc(cr, margin + ph / 2, margin + ph / 2, r, M_PI * 1.1, M_PI * 1.5);
    cairo_line_to(cr, w - margin - ph / 2, margin + inset);
    cairo_arc(cr, w - margin - ph / 2, margin + ph / 2, r, M_PI * 1.5, M_PI * 1.9);
    SetColour(cr, Rgba{1, 1, 1, 0.45});
    cairo_set_line_width(cr, std::max(1.0, outline * 0.8));
    cairo_stroke(cr);
}
}  // namespace

// The slot machine's prize legend frame, cut in fifteen (param its colour): five columns
// across, the texels 0-42, 42-72, 72-106, 106-138 and 138-202, the second and fourth of them
// stretched; the top row v 0 to 0.5, the middle row the stretched band v 0.5 to 0.625, the
// bottom row v 0.5 to 1. The title's tab rises over the first three columns; over the last
// two the frame's edge steps down 84 texels (42 units, below the screen's bottom edge while
// the legend is closed), so the cash-in button beside the tab stays clear. Built like the
// screens' panels: a dark edge, a bright rim, a shaded rim round a flat band, which frames
// the see-through window of the prize list.
TEXGEN_PAINTER(screenlegend)
{
    cairo_t* cr = p.cr;
    const Rgba colour = ScreenColour(ParamWord(p.param, 0), Hex(0x7d45c8));
    const double k = p.w / 256, tab = 104 * k, step = 84 * p.h / 256, right = 202 * k, bottom = p.h;
    // The outline drawn in by inset texels, its outer corners rounded by radius; the inner
    // corner at the foot of the tab stays square so that the fourth column is alike across.
    auto outline = [&](double inset, double radius) {
        const double l = inset, t = inset, r = right - inset, b = bottom - inset, tx = tab - inset, sy = step + inset;
        cairo_new_path(cr);
        cairo_move_to(cr, l + radius, t);
        cairo_line_to(cr, tx - radius, t);
        cairo_arc(cr, tx - radius, t + radius, radius, -M_PI / 2, 0);
        cairo_line_to(cr, tx, sy);
        cairo_line_to(cr, r - radius, sy);
        cairo_arc(cr, r - radius, sy + radius, radius, -M_PI / 2, 0);
        cairo_line_to(cr, r, b - radius);
        cairo_arc(cr, r - radius, b - radius, radius, 0, M_PI / 2);
        cairo_line_to(cr, l + radius, b);
        cairo_arc(cr, l + radius, b - radius, radius, M_PI / 2, M_PI);
        cairo_line_to(cr, l, t + radius);
        cairo_arc(cr, l + radius, t + radius, radius, M_PI, M_PI * 1.5);
        cairo_close_path(cr);
    };
    const double border = 6 * k;
    outline(1 * k, border * 0.8);
    SetColour(cr, Shade(colour, -0.3));
    cairo_fill(cr);
    outline(3 * k, border * 0.7);
    SetColour(cr, Shade(colour, 0.45));
    cairo_fill(cr);
    outline(5 * k, border * 0.55);
    SetColour(cr, Shade(colour, -0.12));
    cairo_fill(cr);
    outline(border - 2 * k, 0);
    SetColour(cr, colour);
    cairo_fill(cr);
    // The list's window, where the white backing and the keys drawn before the frame show:
    // from 42 above the panel point down to 156 below it (the bottom row drawn with its foot
    // on the screen's bottom edge) and 228 either side of it, that is the texels 23 to 167
    // across and 92 to 248 down, inside a shaded and a dark rim that meet the frame's own.
    const double vy = p.h / 256, x0 = 23 * k, x1 = 167 * k, y0 = 92 * vy, y1 = 248 * vy;
    RoundedRect(cr, x0 - 4 * k, y0 - 4 * vy, x1 - x0 + 8 * k, y1 - y0 + 8 * vy, border * 0.7);
    SetColour(cr, Shade(colour, -0.12));
    cairo_fill(cr);
    RoundedRect(cr, x0 - 2 * k, y0 - 2 * vy, x1 - x0 + 4 * k, y1 - y0 + 4 * vy, border * 0.55);
    SetColour(cr, Shade(colour, -0.3));
    cairo_fill(cr);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    RoundedRect(cr, x0, y0, x1 - x0, y1 - y0, border * 0.4);
    cairo_fill(cr);
    cairo_restore(cr);
}

// The mission board's frame, cut in nine: corners from the halves (u 0 to 0.5, 0.5 to 1),
// edges and middle from u 3/8 to 5/8, the top row v 0 to 88/128 (the heading's band, where
// the title is printed), the bottom row from 88/128, the sides and middle stretched from the
// rows 84 to 92. Param the body's colour (flat, as the rows lie on it).
TEXGEN_PAINTER(screenboard)
{
    cairo_t* cr = p.cr;
    const Rgba body = ScreenColour(ParamWord(p.param, 0), Hex(0x283c64));
    const double k = p.w / 128, rim = 4 * k, r = 18 * k, band = 74 * k;
    RoundedRect(cr, k, k, p.w - 2 * k, p.h - 2 * k, r);
    SetColour(cr, Shade(body, -0.55));
    cairo_fill(cr);
    // The rim flat, as the side pieces stretch a band of its rows.
    RoundedRect(cr, 2 * k, 2 * k, p.w - 4 * k, p.h - 4 * k, r - k);
    SetColour(cr, Shade(body, 0.4));
    cairo_fill(cr);
    // The heading's band: lighter towards the top, closed by a bright line and its shadow.
    RoundedRect(cr, rim, rim, p.w - 2 * rim, p.h - 2 * rim, r - rim);
    SetColour(cr, body);
    cairo_fill(cr);
    cairo_save(cr);
    RoundedRect(cr, rim, rim, p.w - 2 * rim, p.h - 2 * rim, r - rim);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 0, p.w, band);
    VerticalSource(cr, rim, band, Shade(body, 0.22), Shade(body, 0.08));
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_rectangle(cr, rim, band, p.w - 2 * rim, 2 * k);
    SetColour(cr, Shade(body, 0.5));
    cairo_fill(cr);
    cairo_rectangle(cr, rim, band + 2 * k, p.w - 2 * rim, 2 * k);
    SetColour(cr, Shade(body, -0.35));
    cairo_fill(cr);
}

// A reel's window (drawn 106 x 256 round a reel of 176 high): the caps are the halves, the
// middle a strip at u 0.5 stretched to 72 units, so everything between the side rims is alike
// across. The caps are a quarter of the width each, so the 68 texels make the frame 106 units
// wide: the middle reel's frame sits 2 units right of its white backing (101.5 wide), and its
// rims of 6 texels (3 units) still cover the backing's edges on both sides. A steel bezel over
// the 80 rows above and below the reel, a clear pane between shaded at its ends as a drum
// turns away.
TEXGEN_PAINTER(screenreelwindow)
{
    cairo_t* cr = p.cr;
    const double k = p.w / 68, side = 6 * k, bezel = p.h * 80.0 / 512, r = 8 * k;
    // The bezel with the opening cut out of it.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, 0, 0, p.w, p.h);
    RoundedRect(cr, side, bezel, p.w - 2 * side, p.h - 2 * bezel, r);
    SteelFill(cr, 0, p.h);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // Rivet lines along the bezels' middles and a bright lip round the opening.
    for (double y : {bezel * 0.5, p.h - bezel * 0.5})
    {
        cairo_rectangle(cr, 0, y - k, p.w, 2 * k);
        SetColour(cr, Rgba{0, 0, 0, 0.35});
        cairo_fill(cr);
        cairo_rectangle(cr, 0, y + k, p.w, k);
        SetColour(cr, Rgba{1, 1, 1, 0.18});
        cairo_fill(cr);
    }
    RoundedRect(cr, side, bezel, p.w - 2 * side, p.h - 2 * bezel, r);
    SetColour(cr, Hex(0xb8c2d4));
    cairo_set_line_width(cr, 2 * k);
    cairo_stroke(cr);
    // The drum's shading: dark at the opening's top and bottom, clear over the middle.
    const double open = p.h - 2 * bezel, fade = open * 0.16;
    cairo_rectangle(cr, side + k, bezel + k, p.w - 2 * side - 2 * k, fade);
    VerticalSource(cr, bezel, bezel + fade, Rgba{0, 0, 0, 0.5}, Rgba{0, 0, 0, 0});
    cairo_fill(cr);
    cairo_rectangle(cr, side + k, p.h - bezel - k - fade, p.w - 2 * side - 2 * k, fade);
    VerticalSource(cr, p.h - bezel - fade, p.h - bezel, Rgba{0, 0, 0, 0}, Rgba{0, 0, 0, 0.5});
    cairo_fill(cr);
    // A glint down the glass on the left cap only (the middle strip stays clear).
    cairo_rectangle(cr, side + 3 * k, bezel + fade, 3 * k, open - 2 * fade);
    SetColour(cr, Rgba{1, 1, 1, 0.16});
    cairo_fill(cr);
}

// The slot machine's information windows, side by side in the top 160 of 256 rows: the
// ticker's window over u 0 to 88/256 (its middle strip at 36 to 52 stretched) and the token
// counter's over 90/256 to 178/256 (its strip at 137 stretched), each a steel rim. The
// ticker's pane is a dark, nearly opaque glass, so the reel frames' tops behind it do not show
// between its texts; the counter's pane is clear over its cream drum, shaded at the top and
// bottom where the rolling rows turn away under the rim.
TEXGEN_PAINTER(screeninfowindows)
{
    cairo_t* cr = p.cr;
    const double k = p.w / 256, h = 160 * p.h / 256, rim = 7 * k;
    GlassWindow(cr, 0, 0, 88 * k, h, rim, 16 * k, Hex(0x0c1428, 0.88));
    GlassWindow(cr, 90 * k, 0, 178 * k, h, rim, 16 * k, Rgba{0, 0, 0, 0});
    const double x0 = 90 * k + rim + k, x1 = 178 * k - rim - k, fade = (h - 2 * rim) * 0.3;
    cairo_rectangle(cr, x0, rim + k, x1 - x0, fade);
    VerticalSource(cr, rim, rim + fade, Rgba{0, 0, 0, 0.55}, Rgba{0, 0, 0, 0});
    cairo_fill(cr);
    cairo_rectangle(cr, x0, h - rim - k - fade, x1 - x0, fade);
    VerticalSource(cr, h - rim - fade, h - rim, Rgba{0, 0, 0, 0}, Rgba{0, 0, 0, 0.55});
    cairo_fill(cr);
}

// The panel the slot machine's lever stands on (drawn 116 x 168 behind the lever and its two
// columns of arrow lights, its top 68 above the screen's middle): a steel plate inside a dark
// rim, and down its middle the slot the rod travels in, from the knob's rest to the pivot
// (the rod stands 1 unit right of the panel's middle).
TEXGEN_PAINTER(screenleverpanel)
{
    cairo_t* cr = p.cr;
    const double k = p.w / 116, r = 12 * k;
    RoundedRect(cr, k, k, p.w - 2 * k, p.h - 2 * k, r);
    SetColour(cr, Hex(0x0a0d14));
    cairo_fill(cr);
    RoundedRect(cr, 3 * k, 3 * k, p.w - 6 * k, p.h - 6 * k, r - 2 * k);
    FillAndOutline(cr, Hex(0x6a7790), Hex(0x2c3446), Hex(0x9aa6bc), 1.5 * k, 0, p.h);
    RoundedRect(cr, 8 * k, 8 * k, p.w - 16 * k, p.h - 16 * k, r - 5 * k);
    VerticalSource(cr, 8 * k, p.h - 8 * k, Hex(0x4a5670), Hex(0x262e3e));
    cairo_fill(cr);
    // The rod's slot: 8 units wide, a dark groove with a lit rim, from the knob's rest (18
    // below the panel's top) to the pivot (109 below it).
    const double cx = p.w / 2 + k, top = 14 * k, bottom = 113 * k, half = 4 * k;
    RoundedRect(cr, cx - half, top, 2 * half, bottom - top, half);
    SetColour(cr, Hex(0x06080c));
    cairo_fill(cr);
    RoundedRect(cr, cx - half, top, 2 * half, bottom - top, half);
    SetColour(cr, Rgba{1, 1, 1, 0.22});
    cairo_set_line_width(cr, k);
    cairo_stroke(cr);
}

// The lever's pivot (drawn 32 across where the rod leaves the panel): a round steel hub with a
// bevelled rim, lit from the upper left, a dark socket the rod comes out of and two bolts.
TEXGEN_PAINTER(screenleverpivot)
{
    cairo_t* cr = p.cr;
    const double s = std::min(p.w, p.h), cx = p.w / 2, cy = p.h / 2, r = s / 2 - 1;
    cairo_arc(cr, cx, cy + s * 0.04, r, 0, 2 * M_PI);
    SetColour(cr, Rgba{0, 0, 0, 0.45});
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r * 0.94, 0, 2 * M_PI);
    FillAndOutline(cr, Hex(0xdfe5ee), Hex(0x56607a), Hex(0x10141c), s / 28, cy - r, cy + r);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, r * 0.1, cx, cy, r * 0.72);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.93, 0.95, 0.98, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.42, 0.47, 0.58, 1);
    cairo_arc(cr, cx, cy, r * 0.72, 0, 2 * M_PI);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_arc(cr, cx, cy, r * 0.3, 0, 2 * M_PI);
    FillAndOutline(cr, Hex(0x2a3040), Hex(0x06080c), Hex(0x06080c), s / 40, cy - r * 0.3, cy + r * 0.3);
    for (double a : {M_PI * 0.75, M_PI * 1.75})
    {
        const double bx = cx + std::cos(a) * r * 0.52, by = cy + std::sin(a) * r * 0.52;
        cairo_arc(cr, bx, by, r * 0.09, 0, 2 * M_PI);
        FillAndOutline(cr, Hex(0xf0f3f8), Hex(0x6a7488), Hex(0x10141c), s / 64, by - r * 0.09, by + r * 0.09);
    }
}

// A mission medal's edge or colour plate, param "<colour>[,white]": a metal pill whose
// halves are the rounded ends and whose middle the game stretches; "white" the same pill in
// plain white, the light faded in over a gold medal.
TEXGEN_PAINTER(screenmedal)
{
    cairo_t* cr = p.cr;
    const Rgba colour = ScreenColour(ParamWord(p.param, 0), Hex(0xc07a38));
    const double m = std::max(1.0, p.h / 48), outline = std::max(1.5, p.h / 28);
    if (ParamWord(p.param, 1) == "white")
    {
        RoundedRect(cr, m, m, p.w - 2 * m, p.h - 2 * m, (p.h - 2 * m) / 2);
        SetColour(cr, Hex(0xffffff));
        cairo_fill(cr);
        return;
    }
    Pill(cr, p.w, p.h, m, colour, 0.45, 0.3, outline);
}

// A consumable's button (drawn at its texel size, its icon over the middle): a round plate
// whose face is flat in the colour (param) out to 27/32 of its radius, so a reading of the
// face beside the icon finds the colour as given; a bevelled ring and a shine along the top.
TEXGEN_PAINTER(screenplate)
{
    cairo_t* cr = p.cr;
    const Rgba face = ScreenColour(ParamWord(p.param, 0), Hex(0x2f6fd0));
    const double s = std::min(p.w, p.h), cx = p.w / 2, cy = p.h / 2, r = s / 2 - 0.5;
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    SetColour(cr, Shade(face, -0.65));
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r - s / 40, 0, 2 * M_PI);
    FillAndOutline(cr, Shade(face, 0.5), Shade(face, -0.4), face, 0, cy - r, cy + r);
    cairo_arc(cr, cx, cy, s / 2 * 27 / 32, 0, 2 * M_PI);
    SetColour(cr, face);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, s * 0.36, M_PI * 1.18, M_PI * 1.82);
    SetColour(cr, Rgba{1, 1, 1, 0.35});
    cairo_set_line_width(cr, s / 20);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// The liquid filling an achievement's tube (param its colour): a rounded column narrower
// than the tube's bore, lit down its left side; its halves are the ends the game squeezes
// to 2 units and its middle half is stretched, so it is alike down the middle.
TEXGEN_PAINTER(screenliquid)
{
    cairo_t* cr = p.cr;
    const Rgba colour = ScreenColour(ParamWord(p.param, 0), Hex(0x40e040));
    const double w = p.w * 0.62, x0 = (p.w - w) / 2;
    RoundedRect(cr, x0, 1, w, p.h - 2, w / 2);
    cairo_pattern_t* g = cairo_pattern_create_linear(x0, 0, x0 + w, 0);
    const Rgba light = Shade(colour, 0.45), dark = Shade(colour, -0.35);
    cairo_pattern_add_color_stop_rgba(g, 0, colour.r, colour.g, colour.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.3, light.r, light.g, light.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.55, colour.r, colour.g, colour.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, dark.r, dark.g, dark.b, 1);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// Rays of light round a centre (tinted by the game, and turned): white wedges fading out
// towards the rim; param the number of rays (default 12).
TEXGEN_PAINTER(screenrays)
{
    cairo_t* cr = p.cr;
    const int n = p.param.empty() ? 12 : std::max(3, std::atoi(p.param.c_str()));
    const double cx = p.w / 2, cy = p.h / 2, r = std::min(p.w, p.h) / 2;
    for (int i = 0; i < n; ++i)
    {
        const double a = 2 * M_PI * i / n, half = M_PI / n * 0.45;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, r, a - half, a + half);
        cairo_close_path(cr);
    }
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.9);
    cairo_pattern_add_color_stop_rgba(g, 0.55, 1, 1, 1, 0.45);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// A soft oval shadow filling the cell (param its darkness, default 0.55).
TEXGEN_PAINTER(screenshadow)
{
    cairo_t* cr = p.cr;
    const double a = p.param.empty() ? 0.55 : std::atof(p.param.c_str());
    cairo_save(cr);
    cairo_translate(cr, p.w / 2, p.h / 2);
    cairo_scale(cr, p.w / 2, p.h / 2);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, a);
    cairo_pattern_add_color_stop_rgba(g, 0.5, 0, 0, 0, a * 0.6);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

// A shop row's mark of an item owned (drawn 16 x 56 at the row's left end, and over an
// unlocked achievement's tube): a column of light, brightest along its middle, fading out
// towards its sides and ends.
TEXGEN_PAINTER(screenlightcolumn)
{
    cairo_t* cr = p.cr;
    const Rgba colour = ScreenColour(ParamWord(p.param, 0), Hex(0xf2c230));
    const int steps = 8;
    for (int i = steps; i >= 1; --i)
    {
        const double t = double(i) / steps, w = p.w * (0.3 + 0.68 * t), h = p.h * (0.82 + 0.16 * t);
        RoundedRect(cr, (p.w - w) / 2, (p.h - h) / 2, w, h, w / 2);
        SetColour(cr, Rgba{colour.r, colour.g, colour.b, 0.22});
        cairo_fill(cr);
    }
    const double w = p.w * 0.22, h = p.h * 0.78;
    RoundedRect(cr, (p.w - w) / 2, (p.h - h) / 2, w, h, w / 2);
    SetColour(cr, Shade(colour, 0.6));
    cairo_fill(cr);
}

// A banner that slides in (cut in three: the halves are its rounded ends, a strip at u 0.5
// stretched between): a thin dark rim and a bright line inside it round a face flat in the
// colour (param) over its lower half, where a reading beside the text finds it as given;
// a sheen over the upper part.
TEXGEN_PAINTER(screenbanner)
{
    cairo_t* cr = p.cr;
    const Rgba face = ScreenColour(ParamWord(p.param, 0), Hex(0x2060e0));
    const double r = std::min(p.w / 2 - 2, p.h * 0.3);
    RoundedRect(cr, 0.5, 0.5, p.w - 1, p.h - 1, r);
    SetColour(cr, Shade(face, -0.6));
    cairo_fill(cr);
    RoundedRect(cr, 2, 2, p.w - 4, p.h - 4, r - 1.5);
    SetColour(cr, Shade(face, 0.45));
    cairo_fill(cr);
    RoundedRect(cr, 3, 3, p.w - 6, p.h - 6, r - 2.5);
    SetColour(cr, face);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 0, p.w, p.h * 0.42);
    VerticalSource(cr, 3, p.h * 0.42, Rgba{1, 1, 1, 0.28}, Rgba{1, 1, 1, 0});
    cairo_fill(cr);
    cairo_restore(cr);
}

// A shade over a list's lower end (stretched across it): clear at the top, param the
// darkness it reaches at the bottom (default 0.85).
TEXGEN_PAINTER(screenshade)
{
    const double a = p.param.empty() ? 0.85 : std::atof(p.param.c_str());
    cairo_rectangle(p.cr, 0, 0, p.w, p.h);
    VerticalSource(p.cr, 0, p.h, Rgba{0, 0, 0, 0}, Rgba{0, 0, 0, a});
    cairo_fill(p.cr);
}

// A screen's backdrop, param "<top colour>,<bottom colour>": a vertical gradient through the
// two, with faint level lines, alike across (the game stretches it over the screen's width).
TEXGEN_PAINTER(screengradient)
{
    cairo_t* cr = p.cr;
    const Rgba top = ScreenColour(ParamWord(p.param, 0), Hex(0x2a3650));
    const Rgba bottom = ScreenColour(ParamWord(p.param, 1), Hex(0x10141e));
    cairo_rectangle(cr, 0, 0, p.w, p.h);
    VerticalSource(cr, 0, p.h, top, bottom);
    cairo_fill(cr);
    for (double y = p.h / 40; y < p.h; y += p.h / 20)
    {
        cairo_rectangle(cr, 0, y, p.w, std::max(1.0, p.h / 320));
        SetColour(cr, Rgba{1, 1, 1, 0.03});
        cairo_fill(cr);
    }
}

// A shop category's heading strip (cut from the rows 10 to 54 of 64, its halves the ends and
// the quarter left of the middle stretched): a rounded plate of the colour (param) in those
// rows, its label printed on its left.
TEXGEN_PAINTER(screendivider)
{
    const Rgba colour = ScreenColour(ParamWord(p.param, 0), Hex(0x5a3a8c));
    const double k = p.h / 64;
    Panel(p.cr, 1, 10 * k, p.w - 2, 44 * k, 12 * k, colour, std::max(2.0, 2 * k));
}

// The equipped tick over a shop icon (drawn at half its size): a thick tick flat in the
// colour (param) with a dark outline, its long stroke running through the cell's centre,
// where a reading of the tick finds the colour as given.
TEXGEN_PAINTER(screentick)
{
    cairo_t* cr = p.cr;
    const Rgba colour = ScreenColour(ParamWord(p.param, 0), Hex(0x20e040));
    const double s = std::min(p.w, p.h);
    // The corner, and the long stroke's end on the line from it through the centre.
    const double bx = p.w * 0.36, by = p.h * 0.66, ex = bx + (p.w / 2 - bx) * 2.6, ey = by + (p.h / 2 - by) * 2.6;
    cairo_move_to(cr, p.w * 0.14, p.h * 0.44);
    cairo_line_to(cr, bx, by);
    cairo_line_to(cr, ex, ey);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColour(cr, Shade(colour, -0.7));
    cairo_set_line_width(cr, s * 0.3);
    cairo_stroke_preserve(cr);
    SetColour(cr, colour);
    cairo_set_line_width(cr, s * 0.2);
    cairo_stroke(cr);
}

// A rounded panel of the colour (param) over the whole image, each cell of a grid its own
// piece of it: the pieces of a nine-patch (corners, edges, middle), or a single panel.
TEXGEN_PAINTER(screenninepatch)
{
    cairo_t* cr = p.cr;
    const Rgba colour = ScreenColour(ParamWord(p.param, 0), Hex(0x3a4a66));
    const double w = p.w * p.entry.columns, h = p.h * p.entry.rows;
    cairo_translate(cr, -p.w * p.column, -p.h * p.row);
    Panel(cr, 0, 0, w, h, std::min(w, h) * 0.2, colour, std::max(1.5, std::min(w, h) / 24));
}
