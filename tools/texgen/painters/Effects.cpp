// Effects: the particle images (white, tinted by the particle colours), the vorizuvs'
// muzzle effects, shots and shot deaths, flames, dust puffs, sparks, wind streaks and the
// small props of power-ups.

#include <cmath>
#include <string>

#include "tools/texgen/PaintKit.h"
#include "tools/texgen/Painter.h"

using namespace texgen;

namespace
{

const Rgba INK = Hex(0x16141a);

unsigned Frames(const PaintCell& p)
{
    return p.entry.columns * p.entry.rows;
}

void Star(cairo_t* cr, double cx, double cy, double r, double inner, int points, double turn)
{
    cairo_new_path(cr);
    for (int i = 0; i < 2 * points; ++i)
    {
        const double a = turn - M_PI / 2 + i * M_PI / points, rr = i % 2 ? r * inner : r;
        cairo_line_to(cr, cx + std::cos(a) * rr, cy + std::sin(a) * rr);
    }
    cairo_close_path(cr);
}

}  // namespace

// A particle image in white: "spark" (a bright dot), "smoke" and "dust" (soft puffs), "ring",
// "star", "streak" (a long soft dash), "shard" (a sliver), "flame" (a soft teardrop); "fireball"
// (in its own fire colours) and "smokepuff" (a shaded puff) for the dragon's breath.
TEXGEN_PAINTER(particle)
{
    cairo_t* cr = p.cr;
    const double w = p.w, h = p.h, cx = w / 2, cy = h / 2, r = std::min(w, h) / 2;
    const Rgba white = Hex(0xffffff);
    if (p.param == "ring")
    {
        Ellipse(cr, cx, cy, r * 0.75, r * 0.75);
        SetColour(cr, white);
        cairo_set_line_width(cr, r * 0.25);
        cairo_stroke(cr);
        Glow(cr, cx, cy, r, Hex(0xffffff, 0.3));
    }
    else if (p.param == "star")
    {
        Glow(cr, cx, cy, r, Hex(0xffffff, 0.5));
        Star(cr, cx, cy, r * 0.95, 0.3, 4, 0);
        FillFlat(cr, white, white, 0);
    }
    else if (p.param == "streak")
    {
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, 0);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0);
        cairo_pattern_add_color_stop_rgba(g, 0.7, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.6);
        cairo_set_source(cr, g);
        Ellipse(cr, cx, cy, w / 2, h / 3);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    else if (p.param == "shard")
    {
        cairo_move_to(cr, 1, cy);
        cairo_line_to(cr, w * 0.6, 1);
        cairo_line_to(cr, w - 1, cy + 1);
        cairo_line_to(cr, w * 0.4, h - 1);
        cairo_close_path(cr);
        FillFlat(cr, white, white, 0);
    }
    else if (p.param == "smoke" || p.param == "dust")
    {
        for (int i = 0; i < 5; ++i)
        {
            const double a = i * 2 * M_PI / 5, d = r * 0.35;
            Glow(cr, cx + std::cos(a) * d, cy + std::sin(a) * d, r * 0.6, Hex(0xffffff, 0.55));
        }
        Glow(cr, cx, cy, r * 0.7, Hex(0xffffff, 0.7));
    }
    else if (p.param == "fireball")
    {
        // A ball of fire in its own colours (drawn untinted): a red, ragged rim of tongues
        // round an orange body and a yellow-white heart.
        Glow(cr, cx, cy, r, Hex(0xff4010, 0.7));
        cairo_new_path(cr);
        for (int i = 0; i < 16; ++i)
        {
            const double a = i * M_PI / 8, k = i % 2 ? 0.62 : 0.88 - 0.1 * Random01(i + 3);
            cairo_line_to(cr, cx + std::cos(a) * r * k, cy + std::sin(a) * r * k);
        }
        cairo_close_path(cr);
        FillFlat(cr, Hex(0xf04818, 0.95), Hex(0xf04818), 0);
        Glow(cr, cx, cy, r * 0.62, Hex(0xffa020, 1), 0.6);
        Glow(cr, cx - r * 0.1, cy - r * 0.08, r * 0.36, Hex(0xfff4b0, 1), 0.55);
    }
    else if (p.param == "smokepuff")
    {
        // A puff of smoke with lumps, light on top and shaded below (tinted grey when drawn).
        for (int i = 0; i < 6; ++i)
        {
            const double a = i * 2 * M_PI / 6 + 0.3, d = r * 0.38;
            Ellipse(cr, cx + std::cos(a) * d, cy + std::sin(a) * d, r * 0.42, r * 0.42);
            FillAndOutline(cr, Hex(0xffffff, 0.9), Hex(0xb8b8b8, 0.9), Hex(0x909090, 0.5), r * 0.05, cy - r, cy + r);
        }
        Ellipse(cr, cx, cy, r * 0.45, r * 0.45);
        FillFlat(cr, Hex(0xf0f0f0, 0.9), Hex(0xf0f0f0), 0);
    }
    else if (p.param == "flame")
    {
        Glow(cr, cx, cy + r * 0.2, r * 0.9, Hex(0xffffff, 0.6));
        cairo_move_to(cr, cx, cy - r * 0.9);
        cairo_curve_to(cr, cx + r * 0.2, cy - r * 0.3, cx + r * 0.6, cy, cx + r * 0.5, cy + r * 0.4);
        cairo_curve_to(cr, cx + r * 0.3, cy + r * 0.8, cx - r * 0.3, cy + r * 0.8, cx - r * 0.5, cy + r * 0.4);
        cairo_curve_to(cr, cx - r * 0.6, cy, cx - r * 0.2, cy - r * 0.3, cx, cy - r * 0.9);
        FillFlat(cr, white, white, 0);
    }
    else
    {
        Glow(cr, cx, cy, r, Hex(0xffffff, 1));
        Ellipse(cr, cx, cy, r * 0.3, r * 0.3);
        FillFlat(cr, white, white, 0);
    }
}

// A vorizuv's muzzle effect strip (frames across): a burst at the cell's left growing into a
// blast pointing right; param the colour (rrggbb) and an optional ":bubbles" or ":smoke".
TEXGEN_PAINTER(muzzle)
{
    cairo_t* cr = p.cr;
    const Rgba c = ParamColour(p.param, 0xffe080);
    const double t = (p.column + 1.0) / std::max(1u, Frames(p)), w = p.w, h = p.h, cy = h / 2;
    if (p.param.find(":bubbles") != std::string::npos)
    {
        for (int i = 0; i < 3; ++i)
        {
            const double r = h * (0.12 + 0.08 * i) * (0.6 + t);
            Ellipse(cr, w * (0.2 + 0.25 * i) * (0.5 + t * 0.5), cy + (i - 1) * h * 0.15, r, r);
            FillFlat(cr, Rgba{c.r, c.g, c.b, 0.5}, Hex(0xffffff), 1);
        }
        return;
    }
    if (p.param.find(":smoke") != std::string::npos)
    {
        for (int i = 0; i < 3; ++i)
            Glow(cr, w * (0.2 + 0.3 * i) * (0.6 + t * 0.4), cy, h * 0.45 * (0.6 + t * 0.4), Rgba{c.r, c.g, c.b, 0.6});
        return;
    }
    const double len = w * (0.4 + 0.55 * (1 - std::fabs(t - 0.5) * 1.2));
    Glow(cr, w * 0.25, cy, h * 0.6, Rgba{c.r, c.g, c.b, 0.7});
    Star(cr, w * 0.2, cy, h * 0.45, 0.4, 5, t);
    FillFlat(cr, Rgba{c.r, c.g, c.b, 0.9}, c, 0);
    cairo_move_to(cr, 1, cy - h * 0.2);
    cairo_line_to(cr, len, cy);
    cairo_line_to(cr, 1, cy + h * 0.2);
    cairo_close_path(cr);
    FillFlat(cr, Hex(0xffffff, 0.95), c, 0);
}

// A vorizuv's shot: param the colour and the kind: "bullet", "bubble", "tooth", "beam",
// "pellet", "puff", "spark", "fruit", "flame", "coin", "bauble", "snowball".
TEXGEN_PAINTER(shot)
{
    cairo_t* cr = p.cr;
    const Rgba c = ParamColour(p.param, 0xffe080);
    const std::string kind = p.param.size() > 7 ? p.param.substr(7) : "bullet";
    const double w = p.w, h = p.h, cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 1;
    if (kind == "bubble")
    {
        Ellipse(cr, cx, cy, r, r);
        FillFlat(cr, Rgba{c.r, c.g, c.b, 0.45}, Hex(0xffffff), 1);
        Ellipse(cr, cx - r * 0.35, cy - r * 0.35, r * 0.25, r * 0.2);
        FillFlat(cr, Hex(0xffffff), INK, 0);
    }
    else if (kind == "tooth")
    {
        cairo_move_to(cr, cx - r * 0.6, cy - r);
        cairo_line_to(cr, cx + r * 0.6, cy - r);
        cairo_line_to(cr, cx, cy + r);
        cairo_close_path(cr);
        FillFlat(cr, Hex(0xf8f8f0), INK, 1);
    }
    else if (kind == "beam")
    {
        Glow(cr, cx, cy, r, Rgba{c.r, c.g, c.b, 0.8});
        Limb(cr, cx, 1, cx, h - 1, r * 0.5, Hex(0xffffff), c);
    }
    else if (kind == "puff" || kind == "flame")
    {
        Glow(cr, cx, cy, r, Rgba{c.r, c.g, c.b, 0.9});
        Glow(cr, cx, cy, r * 0.5, Hex(0xffffff, 0.8));
    }
    else if (kind == "spark")
    {
        Glow(cr, cx, cy, r, Rgba{c.r, c.g, c.b, 0.7});
        Star(cr, cx, cy, r, 0.35, 4, 0);
        FillFlat(cr, Hex(0xffffff), c, 0.8);
    }
    else if (kind == "fruit" || kind == "bauble" || kind == "snowball" || kind == "pellet")
    {
        Ellipse(cr, cx, cy, r * 0.8, r * 0.8);
        FillAndOutline(cr, Shade(c, 0.35), Shade(c, -0.2), INK, 1, cy - r, cy + r);
        if (kind == "fruit")
            Limb(cr, cx, cy - r * 0.8, cx + 1, cy - r, 1, Hex(0x40a030), INK);
    }
    else if (kind == "coin")
    {
        Ellipse(cr, cx, cy, r * 0.85, r * 0.85);
        FillAndOutline(cr, Hex(0xffe070), Hex(0xd09018), Hex(0x8a5a08), 1, cy - r, cy + r);
    }
    else
    {
        // A bullet pointing down (shots leave the muzzle downwards).
        RoundedRect(cr, cx - r * 0.4, cy - r, r * 0.8, 2 * r, r * 0.4);
        FillAndOutline(cr, Shade(c, 0.4), c, INK, 0.8, cy - r, cy + r);
    }
}

// A shot's end where it hits: a splat of the colour with droplets.
TEXGEN_PAINTER(splat)
{
    cairo_t* cr = p.cr;
    const Rgba c = ParamColour(p.param, 0xffe080);
    const double cx = p.w / 2, cy = p.h / 2, r = std::min(p.w, p.h) / 2;
    Glow(cr, cx, cy, r, Rgba{c.r, c.g, c.b, 0.6});
    Star(cr, cx, cy, r * 0.8, 0.45, 7, 0.3);
    FillFlat(cr, c, Shade(c, -0.3), 1);
    Ellipse(cr, cx, cy, r * 0.25, r * 0.25);
    FillFlat(cr, Hex(0xffffff), INK, 0);
}

// Flames (burning row, then burn-out row, frames across): a teardrop of fire flickering;
// param the outer colour; ":jet" for a long narrow jet.
TEXGEN_PAINTER(flame)
{
    cairo_t* cr = p.cr;
    const Rgba c = ParamColour(p.param, 0xff8020);
    const bool jet = p.param.find(":jet") != std::string::npos;
    const double k = p.row == 0 ? 1.0 : 0.8 - 0.2 * p.column, flick = 1 + 0.12 * ((p.column % 2) ? 1 : -1);
    const double w = p.w, h = p.h, cx = w / 2, top = h * (1 - 0.95 * k * flick);
    const double half = w * (jet ? 0.22 : 0.38) * k;
    if (k <= 0)
        return;
    Glow(cr, cx, h * 0.4, std::min(w, h) * 0.55 * k, Rgba{c.r, c.g, c.b, 0.5});
    for (int layer = 0; layer < 2; ++layer)
    {
        const double s = layer ? 0.55 : 1.0;
        cairo_move_to(cr, cx - half * s, 1);
        cairo_curve_to(cr, cx - half * s, h * 0.5, cx - half * s * 0.3, top + (h - top) * 0.3 * (1 - s), cx,
                       top + (h - top) * (1 - s) * 0.5);
        cairo_curve_to(cr, cx + half * s * 0.3, top + (h - top) * 0.3 * (1 - s), cx + half * s, h * 0.5, cx + half * s, 1);
        cairo_close_path(cr);
        FillFlat(cr, layer ? Hex(0xfff0a0) : c, c, 0);
    }
}

// Dust puffs (frames across): round clouds swelling and thinning; param the colour.
TEXGEN_PAINTER(puff)
{
    cairo_t* cr = p.cr;
    const Rgba c = ParamColour(p.param, 0xd0c8b8);
    const double t = (p.column + 1.0) / std::max(1u, Frames(p)), w = p.w, h = p.h;
    const int n = w > 2 * h ? 5 : 3;
    for (int i = 0; i < n; ++i)
    {
        const double x = w * (i + 0.5) / n, r = std::min(h * 0.45, w / n * 0.6) * (0.5 + 0.5 * t);
        Ellipse(cr, x, h - r - 1, r, r);
        FillFlat(cr, Rgba{c.r, c.g, c.b, 1.0 - 0.6 * t}, Rgba{c.r * 0.7, c.g * 0.7, c.b * 0.7, 1.0 - 0.6 * t}, 1);
    }
}

// Sparks thrown up (frames across): short bright streaks fanning out; param the colour.
TEXGEN_PAINTER(sparks)
{
    cairo_t* cr = p.cr;
    const Rgba c = ParamColour(p.param, 0xffe060);
    const double t = (p.column + 1.0) / std::max(1u, Frames(p)), w = p.w, h = p.h;
    SetColour(cr, Rgba{c.r, c.g, c.b, 1 - 0.5 * t});
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, std::max(1.0, h / 12));
    for (int i = 0; i < 7; ++i)
    {
        const double a = M_PI * (0.1 + 0.8 * Random01(i + 3)), d0 = h * 0.2 + t * h * 0.3, d1 = d0 + h * 0.25;
        cairo_move_to(cr, w / 2 + std::cos(a) * d0 * w / h * 0.5, h - std::sin(a) * d0);
        cairo_line_to(cr, w / 2 + std::cos(a) * d1 * w / h * 0.5, h - std::sin(a) * d1);
    }
    cairo_stroke(cr);
}

// Wind streaks of a speed boost (frames across or a grid): long white dashes sliding along.
TEXGEN_PAINTER(wind)
{
    cairo_t* cr = p.cr;
    const Rgba c = ParamColour(p.param, 0xffffff);
    const double w = p.w, h = p.h;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 5; ++i)
    {
        const double y = h * (0.15 + 0.7 * Random01(i * 3 + 1)), x = std::fmod(Random01(i) * w + p.index * w / 5, w);
        SetColour(cr, Rgba{c.r, c.g, c.b, 0.5 + 0.4 * Random01(i + 9)});
        cairo_set_line_width(cr, std::max(1.0, h / 16));
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, std::min(w - 2, x + w * 0.4), y);
        cairo_stroke(cr);
    }
}

// A round glossy thing: param the colour, ":shine" for only its shine, ":ice" for an ice cube
// (cracking frame by frame), ":fruit" names a fruit ("apple", "banana", "orange",
// "strawberry" after the colon).
TEXGEN_PAINTER(ball)
{
    cairo_t* cr = p.cr;
    const Rgba c = ParamColour(p.param, 0xff4060);
    const double w = p.w, h = p.h, cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 1.5;
    if (p.param.find(":shine") != std::string::npos)
    {
        Ellipse(cr, cx - r * 0.2, cy - r * 0.3, r * 0.6, r * 0.35);
        FillFlat(cr, Hex(0xffffff, 0.8), INK, 0);
        return;
    }
    if (p.param.find(":ice") != std::string::npos)
    {
        const double s = std::min(w, h) * 0.9;
        RoundedRect(cr, cx - s / 2, cy - s / 2, s, s, s * 0.15);
        FillAndOutline(cr, Hex(0xe8f8ff, 0.75), Hex(0x90d0f0, 0.75), Hex(0x4890c0), 1.5, cy - s / 2, cy + s / 2);
        SetColour(cr, Hex(0xffffff));
        for (unsigned k = 0; k < p.column; ++k)
            Bolt(cr, cx - s * 0.4 + k * s * 0.2, cy - s / 2, cx + s * 0.1 * k, cy + s * 0.3, 4, s * 0.06, k + 1, 1.2);
        return;
    }
    if (p.param.find(":banana") != std::string::npos)
    {
        cairo_arc(cr, cx - r * 0.2, cy - r * 0.6, r * 1.2, 0.3, 2.2);
        cairo_arc_negative(cr, cx - r * 0.2, cy - r * 1.1, r * 1.2, 2.0, 0.5);
        cairo_close_path(cr);
        FillFlat(cr, Hex(0xffe040), INK, 1);
        return;
    }
    Ellipse(cr, cx, cy + 0.5, r, r * 0.95);
    FillAndOutline(cr, Shade(c, 0.3), Shade(c, -0.2), INK, std::max(1.0, r / 8), cy - r, cy + r);
    if (p.param.find(":strawberry") != std::string::npos || p.param.find(":apple") != std::string::npos)
        Limb(cr, cx, cy - r * 0.9, cx + 1, cy - r * 1.2, 1, Hex(0x40a030), INK);
    Ellipse(cr, cx - r * 0.35, cy - r * 0.35, r * 0.3, r * 0.2);
    FillFlat(cr, Hex(0xffffff, 0.8), INK, 0);
}

// A quarter of a shockwave ring (the game mirrors it into four), or a half for "half".
TEXGEN_PAINTER(shockwave)
{
    cairo_t* cr = p.cr;
    const Rgba c = ParamColour(p.param, 0xffffff);
    const double r = std::min(p.w, p.h) - 2;
    cairo_arc(cr, 0, p.h, r, -M_PI / 2, 0);
    SetColour(cr, Rgba{c.r, c.g, c.b, 0.9});
    cairo_set_line_width(cr, r * 0.12);
    cairo_stroke(cr);
    cairo_arc(cr, 0, p.h, r * 0.85, -M_PI / 2, 0);
    SetColour(cr, Rgba{c.r, c.g, c.b, 0.4});
    cairo_set_line_width(cr, r * 0.15);
    cairo_stroke(cr);
}

// A muzzle flash in white (tinted by the shot's colour): a solid core with rays that turn
// frame by frame.
TEXGEN_PAINTER(flash)
{
    cairo_t* cr = p.cr;
    const double cx = p.w / 2, cy = p.h / 2, r = std::min(p.w, p.h) / 2;
    Glow(cr, cx, cy, r, Hex(0xffffff, 0.6));
    Star(cr, cx, cy, r * 0.95, 0.5, 6, p.column * 0.4);
    FillFlat(cr, Hex(0xffffff), Hex(0xffffff), 0);
    Ellipse(cr, cx, cy, r * 0.45, r * 0.45);
    FillFlat(cr, Hex(0xffffff), Hex(0xffffff), 0);
}

// White shapes the game tints with a shot's colour, their middles solid so a capture finds
// the tint: param "shot" (a capsule pointing down), "burst" (a muzzle burst, frames
// growing) or "splat" (a ricochet splash, frames spreading).
TEXGEN_PAINTER(whiteshot)
{
    cairo_t* cr = p.cr;
    const double w = p.w, h = p.h, cx = w / 2, cy = h / 2, r = std::min(w, h) / 2;
    const Rgba white = Hex(0xffffff);
    if (p.param == "shot")
    {
        RoundedRect(cr, cx - r * 0.45, cy - r * 0.9, r * 0.9, r * 1.8, r * 0.45);
        FillFlat(cr, white, white, 0);
        return;
    }
    const double t = (p.column + 1.0) / std::max(1u, Frames(p));
    Glow(cr, cx, cy, r, Hex(0xffffff, 0.5));
    Star(cr, cx, cy, r * (0.6 + 0.4 * t), p.param == "splat" ? 0.3 : 0.5, p.param == "splat" ? 5 : 7, t * 2);
    FillFlat(cr, white, white, 0);
    Ellipse(cr, cx, cy, r * 0.4, r * 0.4);
    FillFlat(cr, white, white, 0);
}

// The lightning bolt's texture (one picture): the segment strip in u 0 to 0.5 and the spark
// at its end in 0.5 to 0.75, lit only in the middle half of v: a white core in pale blue
// light fading to its edges.
TEXGEN_PAINTER(boltstrip)
{
    cairo_t* cr = p.cr;
    cairo_translate(cr, -double(p.column) * p.w, -double(p.row) * p.h);
    const double W = p.entry.width, H = p.entry.height, y0 = H * 0.25, y1 = H * 0.75, cy = H / 2;
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.63, 0.85, 1, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.3, 0.63, 0.85, 1, 0.8);
    cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.7, 0.63, 0.85, 1, 0.8);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.63, 0.85, 1, 0);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, 0, y0, W * 0.5, y1 - y0);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    const double sx = W * 0.625, r = std::min(W * 0.125, (y1 - y0) / 2);
    Glow(cr, sx, cy, r, Hex(0xa0d8ff, 0.9));
    Star(cr, sx, cy, r, 0.35, 4, 0);
    FillFlat(cr, Hex(0xffffff), Hex(0xffffff), 0);
}

// An ejected cartridge case, mouth up: brass (param the colour, ffc000 by default) lit down
// its left side and shaded down its right, a dark open mouth and a darker rim at its base.
// Its middle keeps the plain colour (the player's test finds the shells by it).
TEXGEN_PAINTER(casing)
{
    cairo_t* cr = p.cr;
    const Rgba c = ParamColour(p.param, 0xffc000);
    const double w = p.w, h = p.h, col = w / 4, row = h / 8;
    cairo_rectangle(cr, 0, 0, w, h);
    SetColour(cr, c);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, row, col, h - 2 * row);
    SetColour(cr, Shade(c, 0.45));
    cairo_fill(cr);
    cairo_rectangle(cr, w - col, row, col, h - 2 * row);
    SetColour(cr, Shade(c, -0.2));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 0, w, row);
    SetColour(cr, Shade(c, -0.55));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, h - row, w, row);
    SetColour(cr, Shade(c, -0.3));
    cairo_fill(cr);
}
