/*
 * Holds the name-to-painter registry and the drawing helpers the painters share. Painters add
 * themselves through RegisterPainter, typically from static initialisers in their own files, and
 * the generator fetches them with FindPainter. The path helpers work on cairo's current path:
 * RoundedRect and Ellipse add a sub-path, and FillAndOutline or FillFlat paint it and then clear
 * it. Each shape is therefore one builder call followed by one paint call.
 */
#include "tools/texgen/PaintKit.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "tools/texgen/Painter.h"

namespace texgen
{

namespace
{
// Text leaves font faces in cairo's caches; they go at exit, so the leak checker of
// sanitised builds sees none.
struct ReleaseCairoCaches
{
    // Runs at static destruction, after the painters have drawn, releasing cairo's static data and
    // then fontconfig's.
    ~ReleaseCairoCaches()
    {
        cairo_debug_reset_static_data();
        FcFini();
    }
} s_releaseCairoCaches;

// A function-local static is built on first use, so registrations made from other files' static
// initialisers find it ready whatever order those files initialise in.
std::map<std::string, PaintFunction>& Registry()
{
    static std::map<std::string, PaintFunction> painters;
    return painters;
}
}  // namespace

bool RegisterPainter(const char* name, PaintFunction paint)
{
    // emplace leaves an existing entry alone, so a second painter with the same name is refused
    // and false is returned.
    return Registry().emplace(name, paint).second;
}

PaintFunction FindPainter(const std::string& name)
{
    const auto found = Registry().find(name);
    // Null when no painter has the name.
    return found == Registry().end() ? nullptr : found->second;
}

Rgba Hex(unsigned rgb, double alpha)
{
    // Each byte is scaled to [0, 1]: 0x336699 gives 0.2, 0.4, 0.6.
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

Rgba Shade(const Rgba& c, double f)
{
    // |f| is capped at 1, and the colour moves that share of the way to 1 or 0 with alpha kept.
    // For example, f 0.5 takes red 0.2 to 0.6, f -0.25 takes 0.4 to 0.3, and f 0 leaves the colour
    // as is.
    const double t = std::min(1.0, std::fabs(f)), to = f > 0 ? 1.0 : 0.0;
    return {c.r + (to - c.r) * t, c.g + (to - c.g) * t, c.b + (to - c.b) * t, c.a};
}

void SetColour(cairo_t* cr, const Rgba& c)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius)
{
    // The radius is held between 0 and half the shorter side, so a 10 x 4 box with radius 3 gets 2
    // and its ends come out as half circles.
    const double r = std::max(0.0, std::min(radius, std::min(w, h) / 2));
    cairo_new_sub_path(cr);
    // Corners go clockwise in cairo's downward y, starting at the top right.
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void FillAndOutline(cairo_t* cr, const Rgba& top, const Rgba& bottom, const Rgba& outline, double width,
                    double y0, double y1)
{
    // The gradient runs between y0 and y1 in user space, not over the path's own bounds, so
    // callers pass the shape's top and bottom.
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(fill, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(fill, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    // cairo_set_source took its own reference, so the pattern can be released here while the fill
    // stays set.
    cairo_pattern_destroy(fill);
    if (width > 0)
    {
        SetColour(cr, outline);
        cairo_set_line_width(cr, width);
        cairo_stroke_preserve(cr);
    }
    cairo_new_path(cr);
}

void CentredText(cairo_t* cr, const char* text, double cx, double cy, double size, const Rgba& colour, bool bold)
{
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text, &ext);
    SetColour(cr, colour);
    // Offsetting by the ink extents and bearings centres the drawn glyphs themselves, not the
    // baseline or advance box.
    cairo_move_to(cr, cx - ext.width / 2 - ext.x_bearing, cy - ext.height / 2 - ext.y_bearing);
    cairo_show_text(cr, text);
    cairo_new_path(cr);
}

}  // namespace texgen

namespace texgen
{

void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry)
{
    // The unit circle is drawn under a scale and the matrix is then restored. The path keeps its
    // elliptic shape, and later strokes are not stretched by the scale. Radii are held at 0.01 or
    // more so the matrix stays invertible.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, std::max(rx, 0.01), std::max(ry, 0.01));
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

void FillFlat(cairo_t* cr, const Rgba& fill, const Rgba& outline, double width)
{
    SetColour(cr, fill);
    cairo_fill_preserve(cr);
    if (width > 0)
    {
        SetColour(cr, outline);
        cairo_set_line_width(cr, width);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    cairo_new_path(cr);
}

void Glow(cairo_t* cr, double cx, double cy, double r, const Rgba& c, double halfway)
{
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, std::max(r, 0.01));
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, c.a);
    // halfway sets the alpha at 45% of the radius, between the full centre and the clear rim.
    cairo_pattern_add_color_stop_rgba(g, 0.45, c.r, c.g, c.b, c.a * halfway);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

double Random01(unsigned seed)
{
    // An integer hash of the seed; the low 24 bits over 2^24 give a value in [0, 1).
    unsigned x = seed * 2654435761u + 0x9e3779b9u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    x *= 3266489917u;
    x ^= x >> 16;
    return (x & 0xFFFFFF) / double(0x1000000);
}

void Bolt(cairo_t* cr, double x0, double y0, double x1, double y1, int n, double jag, unsigned seed, double width)
{
    const double dx = x1 - x0, dy = y1 - y0, len = std::sqrt(dx * dx + dy * dy);
    // Unit normal to the line; a zero-length line gets none, and all its kinks sit on the start
    // point.
    const double nx = len > 0 ? -dy / len : 0, ny = len > 0 ? dx / len : 0;
    cairo_move_to(cr, x0, y0);
    for (int i = 1; i < n; ++i)
    {
        // Kink i sits at i / n along the line, pushed across it by up to jag either way, with seed
        // * 31 + i as its seed. With n of 1 or less, the line is straight.
        const double t = double(i) / n, d = (Random01(seed * 31 + i) * 2 - 1) * jag;
        cairo_line_to(cr, x0 + dx * t + nx * d, y0 + dy * t + ny * d);
    }
    cairo_line_to(cr, x1, y1);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void Limb(cairo_t* cr, double x0, double y0, double x1, double y1, double width, const Rgba& fill, const Rgba& outline)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    SetColour(cr, outline);
    // The outline is stroked 2 wider first and the fill is laid over it, leaving a 1-texel rim on
    // each side; stroke_preserve keeps the line for the second stroke.
    cairo_set_line_width(cr, width + 2);
    cairo_stroke_preserve(cr);
    SetColour(cr, fill);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

Rgba ParamColour(const std::string& text, unsigned fallback)
{
    // Only the first six characters must be hex, since find_first_not_of returns npos or a
    // position of 6 or more. So "ff8800:big" reads ff8800, and "ff88" falls back.
    if (text.size() >= 6 && text.find_first_not_of("0123456789abcdefABCDEF") >= 6)
        return Hex((unsigned)std::stoul(text.substr(0, 6), nullptr, 16));
    return Hex(fallback);
}

}  // namespace texgen
