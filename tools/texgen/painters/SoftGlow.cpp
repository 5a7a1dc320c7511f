// A soft glow filling its cell: full colour in the middle fading to nothing at the cell's
// edge, as an ellipse of the cell's own proportions (param RRGGBB).

#include <cmath>
#include <cstdlib>

#include "tools/texgen/PaintKit.h"
#include "tools/texgen/Painter.h"

using namespace texgen;

TEXGEN_PAINTER(softglow)
{
    cairo_t* cr = p.cr;
    const Rgba c = Hex(p.param.empty() ? 0xffffffu : (unsigned)std::strtoul(p.param.c_str(), nullptr, 16));
    cairo_save(cr);
    cairo_translate(cr, p.w / 2, p.h / 2);
    cairo_scale(cr, p.w / 2, p.h / 2);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.5, c.r, c.g, c.b, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}
