// Coins and the pickups of a run.

#include <cmath>

#include "tools/texgen/PaintKit.h"
#include "tools/texgen/Painter.h"

using namespace texgen;

// A gold disc with a rim, a stamped inner ring and a shine; the frames of a sheet turn it
// about its upright axis (cell n of N at n/N of a half turn). param "silver" for the
// alternate coin.
TEXGEN_PAINTER(coin)
{
    cairo_t* cr = p.cr;
    const bool silver = p.param == "silver";
    const Rgba face = silver ? Hex(0xd8dde6) : Hex(0xf6c12e), rim = silver ? Hex(0x7c8694) : Hex(0xb07410),
               shine = Hex(0xfff8d8, 0.9);
    const unsigned frames = p.entry.columns * p.entry.rows;
    const double turn = frames > 1 ? std::fabs(std::cos(M_PI * p.index / frames)) : 1.0;
    const double cx = p.w / 2, cy = p.h / 2, ry = std::min(p.w, p.h) / 2 - 0.5, rx = std::max(1.0, ry * turn);
    const double line = std::max(1.0, ry / 7);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx / ry, 1.0);
    cairo_arc(cr, 0, 0, ry - line / 2, 0, 2 * M_PI);
    cairo_restore(cr);
    FillAndOutline(cr, Shade(face, 0.25), Shade(face, -0.2), rim, line, cy - ry, cy + ry);
    if (ry >= 6 && turn > 0.3)
    {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx / ry, 1.0);
        cairo_arc(cr, 0, 0, ry * 0.58, 0, 2 * M_PI);
        cairo_restore(cr);
        SetColour(cr, Shade(rim, 0.15));
        cairo_set_line_width(cr, std::max(0.75, line * 0.6));
        cairo_stroke(cr);
    }
    // The shine: a short bright arc at the upper left.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx / ry, 1.0);
    cairo_arc(cr, 0, 0, ry * 0.72, M_PI * 1.1, M_PI * 1.45);
    cairo_restore(cr);
    SetColour(cr, shine);
    cairo_set_line_width(cr, std::max(1.0, line));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}
