#include "tools/texgen/PaintKit.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "tools/texgen/Painter.h"

namespace texgen
{

namespace
{
std::map<std::string, PaintFunction>& Registry()
{
    static std::map<std::string, PaintFunction> painters;
    return painters;
}
}  // namespace

bool RegisterPainter(const char* name, PaintFunction paint)
{
    return Registry().emplace(name, paint).second;
}

PaintFunction FindPainter(const std::string& name)
{
    const auto found = Registry().find(name);
    return found == Registry().end() ? nullptr : found->second;
}

Rgba Hex(unsigned rgb, double alpha)
{
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

Rgba Shade(const Rgba& c, double f)
{
    const double t = std::min(1.0, std::fabs(f)), to = f > 0 ? 1.0 : 0.0;
    return {c.r + (to - c.r) * t, c.g + (to - c.g) * t, c.b + (to - c.b) * t, c.a};
}

void SetColour(cairo_t* cr, const Rgba& c)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius)
{
    const double r = std::max(0.0, std::min(radius, std::min(w, h) / 2));
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void FillAndOutline(cairo_t* cr, const Rgba& top, const Rgba& bottom, const Rgba& outline, double width,
                    double y0, double y1)
{
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(fill, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(fill, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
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
    cairo_move_to(cr, cx - ext.width / 2 - ext.x_bearing, cy - ext.height / 2 - ext.y_bearing);
    cairo_show_text(cr, text);
    cairo_new_path(cr);
}

}  // namespace texgen
