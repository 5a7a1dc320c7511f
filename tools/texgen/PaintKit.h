#pragma once
// Small drawing helpers shared by the painters: colours, shapes with an outline and a
// two-tone fill, and text in the pack's font.

#include <cairo.h>
#include <string>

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

namespace texgen
{

// An ellipse as the current path (a new sub-path).
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
// Fills the current path with one colour and strokes it with the outline; the path is cleared.
void FillFlat(cairo_t* cr, const Rgba& fill, const Rgba& outline, double width);
// A soft round glow: the colour at the centre fading to clear at radius r, through the
// given share of its alpha halfway out.
void Glow(cairo_t* cr, double cx, double cy, double r, const Rgba& colour, double halfway = 0.45);
// A jagged line from (x0, y0) to (x1, y1): n kinks displaced up to jag across it, the same
// for the same seed, stroked in the current source at the given width.
void Bolt(cairo_t* cr, double x0, double y0, double x1, double y1, int n, double jag, unsigned seed, double width);
// A thick stroke with round caps, outlined: a limb, a pipe, a barrel.
void Limb(cairo_t* cr, double x0, double y0, double x1, double y1, double width, const Rgba& fill, const Rgba& outline);
// A small repeatable random number in [0, 1) from a seed.
double Random01(unsigned seed);
// "rrggbb" from a painter's parameter, or the fallback when it is not one.
Rgba ParamColour(const std::string& text, unsigned fallback);

}  // namespace texgen
