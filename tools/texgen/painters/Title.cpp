// The title room's props: its back walls (stretched over 512 units of height, the floor
// line at about 0.78 of it), the hole the run bursts through, the ceiling lamp and its light,
// the alarm beacon, the table and what stands on it, the posters, the vorizuv stands, the
// small screen text is drawn over and the gadget monitors.

#include <cmath>
#include <cstdlib>
#include <string>

#include "tools/texgen/PaintKit.h"
#include "tools/texgen/Painter.h"

using namespace texgen;

namespace
{

const Rgba INK = Hex(0x18161c);

}  // namespace

// The title room's back wall: dim panels above a skirting and the floor, dark below it. A
// param is the texel column where the room ends, clear from there on: the first room's way
// in lies under the right panel, and its door frame takes over there.
TEXGEN_PAINTER(titlewall)
{
    cairo_t* cr = p.cr;
    const double w = p.w, h = p.h, floor = h * 0.72;
    cairo_rectangle(cr, 0, 0, p.param.empty() ? w : std::atof(p.param.c_str()), h);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 0, w, floor);
    FillAndOutline(cr, Hex(0x4a5260), Hex(0x5e6878), INK, 0, 0, floor);
    const int panels = std::max(2, (int)(w / 32));
    for (int i = 0; i < panels; ++i)
    {
        cairo_rectangle(cr, i * w / panels + 1.5, h * 0.2, w / panels - 3, floor - h * 0.2 - 3);
        FillFlat(cr, Hex(0x56606e), Hex(0x3a414c), 1);
    }
    cairo_rectangle(cr, 0, h * 0.45, w, h * 0.015);
    FillFlat(cr, Hex(0xd8a040), INK, 0);
    cairo_rectangle(cr, 0, floor, w, h * 0.025);
    FillFlat(cr, Hex(0x303640), INK, 0);
    cairo_rectangle(cr, 0, floor + h * 0.025, w, h * 0.07);
    FillAndOutline(cr, Hex(0x8a8070), Hex(0x5c554a), INK, 0, floor, floor + h * 0.095);
    cairo_rectangle(cr, 0, floor + h * 0.095, w, h - floor - h * 0.095);
    FillFlat(cr, Hex(0x24262c), INK, 0);
}

// The hole burst through the wall (its right half drawn): a dark opening with broken bricks.
TEXGEN_PAINTER(wallhole)
{
    cairo_t* cr = p.cr;
    const double cx = p.w * 0.5, cy = p.h / 2, r = std::min(p.w / 4, p.h / 2) - 1;
    cairo_new_path(cr);
    for (int i = 0; i < 14; ++i)
    {
        const double a = i * 2 * M_PI / 14, rr = r * (0.75 + 0.25 * Random01(i + 3));
        cairo_line_to(cr, cx + std::cos(a) * rr, cy + std::sin(a) * rr);
    }
    cairo_close_path(cr);
    FillFlat(cr, Hex(0x141010), Hex(0x8c5a3c), 2.5);
}

// A lab table on four legs.
TEXGEN_PAINTER(table)
{
    cairo_t* cr = p.cr;
    const double w = p.w, h = p.h;
    for (double x : {6.0, w - 12})
    {
        cairo_rectangle(cr, x, h * 0.3, 6, h * 0.7 - 1);
        FillFlat(cr, Hex(0x505860), INK, 1.2);
    }
    RoundedRect(cr, 1, h * 0.22, w - 2, h * 0.14, 2);
    FillAndOutline(cr, Hex(0x9a6a40), Hex(0x6a4424), INK, 1.4, h * 0.22, h * 0.36);
    cairo_rectangle(cr, 12, h * 0.7, w - 24, 3);
    FillFlat(cr, Hex(0x404850), INK, 1);
}

// A poster of the lost dog: a sketch of it and a line of writing; param "old" for a yellowed
// one.
TEXGEN_PAINTER(poster)
{
    cairo_t* cr = p.cr;
    const bool old = p.param == "old";
    const double w = p.w, h = p.h;
    cairo_rectangle(cr, 1, 1, w - 2, h - 2);
    FillFlat(cr, old ? Hex(0xc8b890) : Hex(0xf0ece0), INK, 1);
    CentredText(cr, "LOST", w / 2, h * 0.14, h * 0.15, Hex(0xc02020));
    RoundedRect(cr, w * 0.22, h * 0.38, w * 0.45, h * 0.2, 2);
    FillFlat(cr, Hex(0xc8783c), INK, 1);
    RoundedRect(cr, w * 0.58, h * 0.3, w * 0.22, h * 0.15, 2);
    FillFlat(cr, Hex(0xc8783c), INK, 1);
    for (double x : {0.28, 0.58})
    {
        cairo_rectangle(cr, w * x, h * 0.58, 2, h * 0.1);
        FillFlat(cr, Hex(0x505860), INK, 0);
    }
    for (int k = 0; k < 3; ++k)
    {
        cairo_rectangle(cr, w * 0.15, h * (0.76 + 0.07 * k), w * (0.7 - 0.15 * k), 1.5);
        FillFlat(cr, Hex(0x707070), INK, 0);
    }
}

// A vorizuv stand: a pedestal with a spot of light; the left half carries the vorizuv (param
// its type), the right half stands empty once it is taken.
TEXGEN_PAINTER(vorizuvstand)
{
    cairo_t* cr = p.cr;
    const double w = p.w, h = p.h, cx = w / 2;
    Glow(cr, cx, h * 0.45, w * 0.45, Hex(0xfff0c0, 0.35));
    cairo_move_to(cr, cx - w * 0.22, h - 2);
    cairo_line_to(cr, cx + w * 0.22, h - 2);
    cairo_line_to(cr, cx + w * 0.14, h * 0.72);
    cairo_line_to(cr, cx - w * 0.14, h * 0.72);
    cairo_close_path(cr);
    FillAndOutline(cr, Hex(0xa8b0ba), Hex(0x5a626c), INK, 1.4, h * 0.72, h);
    cairo_rectangle(cr, cx - w * 0.18, h * 0.68, w * 0.36, h * 0.06);
    FillFlat(cr, Hex(0xd8a040), INK, 1);
    if (p.column == 0)
    {
        ManifestEntry one = p.entry;
        one.columns = 4;
        one.rows = 4;
        cairo_save(cr);
        cairo_translate(cr, cx - 18, h * 0.68 - 34);
        cairo_scale(cr, 1.1, 1.1);
        cairo_rectangle(cr, 0, 0, 32, 32);
        cairo_clip(cr);
        FindPainter("vorizuv")(PaintCell{cr, one, p.param, 0, 0, 0, 32, 32});
        cairo_restore(cr);
    }
}

// A gramophone: a box with a brass horn, a record turning between the two frames.
TEXGEN_PAINTER(gramophone)
{
    cairo_t* cr = p.cr;
    const double w = p.w, h = p.h;
    cairo_rectangle(cr, w * 0.1, h * 0.6, w * 0.6, h * 0.38);
    FillAndOutline(cr, Hex(0x8a5a30), Hex(0x5a3818), INK, 1.2, h * 0.6, h);
    Ellipse(cr, w * 0.4, h * 0.6, w * 0.28, h * 0.08);
    FillFlat(cr, Hex(0x202020), INK, 1);
    Limb(cr, w * 0.55, h * 0.6, w * 0.62, h * 0.3, 2, Hex(0xd0a050), INK);
    cairo_move_to(cr, w * 0.6, h * 0.35);
    cairo_line_to(cr, w * 0.95, h * 0.02);
    cairo_line_to(cr, w * 0.98, h * 0.5);
    cairo_close_path(cr);
    FillAndOutline(cr, Hex(0xf0c860), Hex(0xc09040), INK, 1.2, 0, h * 0.5);
    if (p.column == 1)
    {
        SetColour(cr, Hex(0xffffff, 0.8));
        CentredText(cr, "\u266a", w * 0.2, h * 0.25, h * 0.4, Hex(0xffffff));
    }
}

// A coffee cup with steam curling up differently in each frame.
TEXGEN_PAINTER(coffeecup)
{
    cairo_t* cr = p.cr;
    const double w = p.w, h = p.h;
    cairo_move_to(cr, w * 0.25, h * 0.45);
    cairo_line_to(cr, w * 0.7, h * 0.45);
    cairo_line_to(cr, w * 0.65, h - 1);
    cairo_line_to(cr, w * 0.3, h - 1);
    cairo_close_path(cr);
    FillFlat(cr, Hex(0xf4f4f0), INK, 1);
    Ellipse(cr, w * 0.76, h * 0.68, w * 0.1, h * 0.12);
    SetColour(cr, INK);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    SetColour(cr, Hex(0xffffff, 0.7));
    cairo_move_to(cr, w * 0.45, h * 0.4);
    cairo_curve_to(cr, w * (p.column ? 0.3 : 0.6), h * 0.25, w * (p.column ? 0.6 : 0.3), h * 0.15, w * 0.45, 0);
    cairo_stroke(cr);
}

// A small screen that text is drawn over: a dark glass in a grey bezel, a line of light
// scanning down frame by frame; param the glass colour.
TEXGEN_PAINTER(screen)
{
    cairo_t* cr = p.cr;
    const Rgba glass = ParamColour(p.param, 0x1c3050);
    const double w = p.w, h = p.h;
    RoundedRect(cr, 1, 1, w - 2, h - 2, 2);
    FillFlat(cr, Hex(0x6a727c), INK, 1);
    cairo_rectangle(cr, 3.5, 3.5, w - 7, h - 7);
    FillFlat(cr, glass, INK, 0);
    const unsigned n = p.entry.columns * p.entry.rows;
    cairo_rectangle(cr, 3.5, 3.5 + (h - 9) * (p.index + 0.5) / n, w - 7, 1.5);
    SetColour(cr, Hex(0xffffff, 0.15));
    cairo_fill(cr);
}

// A gadget monitor hung on the wall from a bracket, drawn at two texels a unit in a cell of
// 40 x 48 units: a bolted wall plate and a stem down to a thick dark casing, a lit green
// screen of 28 x 22 units centred 29 units below the cell's top (scan lines, a glare, a
// bright line sweeping down frame by frame), a power lamp in the chin. The first row shows
// a gadget (green lamp, the screen bright for the icon drawn over it); the second idles
// (amber lamp, a dimmer screen with a standby sign breathing frame by frame).
TEXGEN_PAINTER(wallmonitor)
{
    cairo_t* cr = p.cr;
    const double u = p.w / 40;
    const bool idle = p.row > 0;
    const double phase = (p.column + 0.5) / std::max(1u, p.entry.columns);
    auto box = [&](double x0, double y0, double x1, double y1, double radius) {
        RoundedRect(cr, x0 * u, y0 * u, (x1 - x0) * u, (y1 - y0) * u, radius * u);
    };
    // The shadow the casing and bracket cast on the wall.
    const Rgba shade = Hex(0x000000, 0.3);
    box(13.5, 4, 29.5, 10, 1.5);
    box(19.5, 10, 23.5, 17, 0);
    box(3.5, 16, 39.5, 48, 3);
    FillFlat(cr, shade, shade, 0);
    // The wall plate, its bolts, and the stem with its hinge.
    box(12, 2, 28, 8, 1.5);
    FillAndOutline(cr, Hex(0x8a929c), Hex(0x5a616b), INK, 1, 2 * u, 8 * u);
    for (double x : {14.5, 25.5})
    {
        Ellipse(cr, x * u, 5 * u, 1.1 * u, 1.1 * u);
        FillFlat(cr, Hex(0x3a3f46), INK, 0.5);
    }
    box(18, 8, 22, 15, 0);
    FillAndOutline(cr, Hex(0x4a5058), Hex(0x2e3238), INK, 1, 8 * u, 15 * u);
    box(16.5, 10.5, 23.5, 13, 1);
    FillAndOutline(cr, Hex(0x5a616b), Hex(0x3a3f46), INK, 1, 10.5 * u, 13 * u);
    // The casing, a rim of light along its top, the screen's dark recess.
    box(2, 14, 38, 46, 3);
    FillAndOutline(cr, Hex(0x3a3e46), Hex(0x202328), INK, 1, 14 * u, 46 * u);
    cairo_move_to(cr, 4.5 * u, 15.2 * u);
    cairo_line_to(cr, 35.5 * u, 15.2 * u);
    SetColour(cr, Hex(0x68707c, 0.8));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    box(5.3, 17.3, 34.7, 40.7, 1.8);
    FillFlat(cr, Hex(0x0e1013), INK, 0);
    // The lit screen: brightest in the middle, scan lines across it.
    box(6, 18, 34, 40, 1.2);
    cairo_save(cr);
    cairo_clip(cr);
    const Rgba centre = Hex(idle ? 0x3aa08c : 0x5cd4b4), edge = Hex(idle ? 0x1c7868 : 0x23907a);
    cairo_pattern_t* glow = cairo_pattern_create_radial(20 * u, 29 * u, 0, 20 * u, 29 * u, 17 * u);
    cairo_pattern_add_color_stop_rgb(glow, 0, centre.r, centre.g, centre.b);
    cairo_pattern_add_color_stop_rgb(glow, 1, edge.r, edge.g, edge.b);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    for (double y = 18 * u; y < 40 * u; y += 2 * u)
        cairo_rectangle(cr, 6 * u, y + u, 28 * u, 0.5 * u);
    SetColour(cr, Hex(0x000000, 0.16));
    cairo_fill(cr);
    cairo_pattern_t* sweep = cairo_pattern_create_linear(0, (18 + 22 * phase - 1.5) * u, 0, (18 + 22 * phase + 1.5) * u);
    cairo_pattern_add_color_stop_rgba(sweep, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(sweep, 0.5, 1, 1, 1, 0.14);
    cairo_pattern_add_color_stop_rgba(sweep, 1, 1, 1, 1, 0);
    cairo_set_source(cr, sweep);
    cairo_rectangle(cr, 6 * u, (18 + 22 * phase - 1.5) * u, 28 * u, 3 * u);
    cairo_fill(cr);
    cairo_pattern_destroy(sweep);
    if (idle)
    {
        // The standby sign: a ring open at the top round a short bar.
        SetColour(cr, Hex(0xb8f4e6, 0.45 + 0.4 * std::sin(phase * M_PI)));
        cairo_set_line_width(cr, 1.3 * u);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 20 * u, 29.5 * u, 5 * u, -M_PI / 2 + 0.7, 3 * M_PI / 2 - 0.7);
        cairo_stroke(cr);
        cairo_move_to(cr, 20 * u, 23.5 * u);
        cairo_line_to(cr, 20 * u, 29 * u);
        cairo_stroke(cr);
    }
    cairo_move_to(cr, 6 * u, 18 * u);
    cairo_line_to(cr, 17 * u, 18 * u);
    cairo_line_to(cr, 6 * u, 31 * u);
    cairo_close_path(cr);
    SetColour(cr, Hex(0xffffff, 0.1));
    cairo_fill(cr);
    cairo_restore(cr);
    // The chin: two buttons and the power lamp.
    for (double x : {6.5, 10.5})
    {
        box(x, 42.4, x + 3, 44, 0.6);
        FillFlat(cr, Hex(0x4a4f58), INK, 0.5);
    }
    const Rgba lamp = Hex(idle ? 0xffb020 : 0x50ff78);
    Glow(cr, 33.5 * u, 43.2 * u, 2.6 * u, {lamp.r, lamp.g, lamp.b, 0.5});
    Ellipse(cr, 33.5 * u, 43.2 * u, 1.1 * u, 1.1 * u);
    FillFlat(cr, lamp, INK, 0);
}

// The "do not touch" sign: a yellow board with a red hand.
TEXGEN_PAINTER(touchsign)
{
    cairo_t* cr = p.cr;
    const double w = p.w, h = p.h;
    cairo_rectangle(cr, 1.5, 1.5, w - 3, h - 3);
    FillFlat(cr, Hex(0xe8c020), INK, 1.5);
    Ellipse(cr, w / 2, h / 2, w * 0.3, h * 0.3);
    FillFlat(cr, Hex(0xffffff), Hex(0xd02020), 2);
    RoundedRect(cr, w * 0.4, h * 0.3, w * 0.2, h * 0.4, 2);
    FillFlat(cr, Hex(0xe8b48c), INK, 1);
    SetColour(cr, Hex(0xd02020));
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, w * 0.3, h * 0.3);
    cairo_line_to(cr, w * 0.7, h * 0.7);
    cairo_stroke(cr);
}
