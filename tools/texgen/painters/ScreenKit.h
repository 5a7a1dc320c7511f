#pragma once
// Shapes shared by the screen painters: panels, halos, stars, arrows and the little
// pictures the menus, the shop, the slot machine and the dashboard show.

#include <cairo.h>
#include <string>

#include "tools/texgen/PaintKit.h"

namespace texgen
{

// A named colour of the screens' palette or six hex digits; fallback when neither.
Rgba ScreenColour(const std::string& name, const Rgba& fallback);
// Splits "a,b,c" into at most n words (missing ones left empty).
void SplitParam(const std::string& param, std::string* words, int n);
// Word i (0 to 3) of "a,b,c,d", empty when missing.
std::string ParamWord(const std::string& param, int i);

// A rounded panel: a vertical gradient from the colour's light to its dark shade, a dark
// outline and a thin bright line inside the top edge.
void Panel(cairo_t* cr, double x, double y, double w, double h, double radius, const Rgba& colour,
           double outline = 2.0);
// A soft halo along a rounded rectangle's edge, fading outwards and inwards; the middle
// stays clear so a label drawn over it reads.
void EdgeGlow(cairo_t* cr, double x, double y, double w, double h, double radius, double spread, const Rgba& colour);
// A round soft glow, strongest at the centre.
void SpotGlow(cairo_t* cr, double cx, double cy, double radius, const Rgba& colour);
// A five-pointed star.
void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner);
// A filled arrow head pointing along (dx, dy) (one of the four directions).
void ArrowPath(cairo_t* cr, double cx, double cy, double size, int dx, int dy);
// Text fitted into a width, centred; the font size shrinks until it fits.
void FittedText(cairo_t* cr, const char* text, double cx, double cy, double size, double width, const Rgba& fill,
                const Rgba& outline, double outlineWidth, bool bold = true);
// A picture by name centred on (cx, cy) within a square of side s: a coin, a star, a
// heart... (see ScreenKit.cpp); false for an unknown name.
bool Picture(cairo_t* cr, const std::string& name, double cx, double cy, double s);

}  // namespace texgen
