#pragma once
// Small drawing helpers shared by the painters: colours, shapes with an outline and a
// two-tone fill, and text in the pack's font.

#include <cairo.h>

namespace texgen
{

struct Rgba
{
    double r, g, b, a;
};

// 0xRRGGBB, opaque unless given.
Rgba Hex(unsigned rgb, double alpha = 1.0);
// The colour towards white (f > 0) or black (f < 0) by |f|.
Rgba Shade(const Rgba& c, double f);
void SetColour(cairo_t* cr, const Rgba& c);

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
// Fills the current path with a vertical gradient from top to bottom colour, then strokes
// it with the outline colour and width (no stroke when width is 0); the path is cleared.
void FillAndOutline(cairo_t* cr, const Rgba& top, const Rgba& bottom, const Rgba& outline, double width,
                    double y0, double y1);
// Text centred on (cx, cy) in the pack's sans font, bold when asked, at the given size.
void CentredText(cairo_t* cr, const char* text, double cx, double cy, double size, const Rgba& colour,
                 bool bold = true);

}  // namespace texgen
