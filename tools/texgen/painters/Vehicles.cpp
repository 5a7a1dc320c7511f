// The vehicles the character rides (the rider's body painted on the seat, the worn head drawn
// by the game at the head data over the neck), each its own silhouette and colours, frames stepping, flapping or bouncing by column; their assembly
// pieces; each ride whole with its rider, for the mission icons; and the small things of a run:
// wreck pieces, tokens, pickups, flying pigs.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tools/texgen/PaintKit.h"
#include "tools/texgen/Painter.h"

using namespace texgen;

namespace
{

const Rgba INK = Hex(0x16141a);

void Box(cairo_t* cr, double x, double y, double w, double h, double r, const Rgba& c)
{
    RoundedRect(cr, x, y, w, h, r);
    FillAndOutline(cr, Shade(c, 0.25), Shade(c, -0.2), INK, 1.4, y, y + h);
}

void Wheel(cairo_t* cr, double cx, double cy, double r, double turn)
{
    Ellipse(cr, cx, cy, r, r);
    FillFlat(cr, Hex(0x26262c), INK, 1.2);
    Ellipse(cr, cx, cy, r * 0.5, r * 0.5);
    FillFlat(cr, Hex(0xb8bcc4), INK, 1);
    SetColour(cr, INK);
    cairo_set_line_width(cr, 1);
    for (int k = 0; k < 3; ++k)
    {
        const double a = turn + k * M_PI / 3;
        cairo_move_to(cr, cx + std::cos(a) * r * 0.5, cy + std::sin(a) * r * 0.5);
        cairo_line_to(cr, cx - std::cos(a) * r * 0.5, cy - std::sin(a) * r * 0.5);
    }
    cairo_stroke(cr);
}

// The rider's body below the neck, in the default costume's colours; the worn head is drawn
// by the game at the vehicle's head data, its middle 5 above and 1 ahead of the neck. The
// head data files (textures/characters/vehicles/heads/) are written from the neck (nx, ny)
// each sheet below gives: offset = (nx - 32, cy - ny - 9), cy the cell's middle row, less the
// vehicle's own distance from where it is drawn.
const Rgba RIDER_TOP = Hex(0xe8782a), RIDER_LEGS = Hex(0x2c4478);

// Seated facing right: thighs forward to the knee, shins down; the arm reaching to (hx, hy).
void Seated(cairo_t* cr, double nx, double ny, double hx, double hy)
{
    Limb(cr, nx - 1, ny + 13, nx + 8, ny + 14, 4.6, RIDER_LEGS, INK);
    Limb(cr, nx + 8, ny + 14, nx + 9, ny + 21, 4, RIDER_LEGS, INK);
    Ellipse(cr, nx + 10.5, ny + 22, 2.8, 1.7);
    FillFlat(cr, Hex(0x2e2420), INK, 1);
    RoundedRect(cr, nx - 5.5, ny, 11, 15, 3.5);
    FillAndOutline(cr, Shade(RIDER_TOP, 0.15), Shade(RIDER_TOP, -0.15), INK, 1.2, ny, ny + 15);
    cairo_rectangle(cr, nx - 5, ny + 11, 10, 2.2);
    FillFlat(cr, RIDER_LEGS, INK, 0);
    cairo_rectangle(cr, nx + 1, ny + 1, 2, 10);
    FillFlat(cr, Shade(RIDER_LEGS, 0.1), INK, 0);
    const double ex = (nx + hx) / 2 + 1, ey = std::max(ny + 6, (ny + hy) / 2 + 3);
    Limb(cr, nx + 1, ny + 3, ex, ey, 3.2, RIDER_TOP, INK);
    Limb(cr, ex, ey, hx, hy, 3, RIDER_TOP, INK);
    Ellipse(cr, hx, hy, 1.8, 1.8);
    FillFlat(cr, Hex(0xf2c294), INK, 0.8);
}

// The mech: the rider sits in an open cockpit on top (neck at (30, 3 - bob)), hands on the
// levers; legs step with the columns and the body bobs 0 to 2.
void Mech(cairo_t* cr, const PaintCell& p)
{
    const double s = std::sin(p.column * M_PI / 4), bob = std::fabs(s) * 2;
    const Rgba body = Hex(0xf08020), metal = Hex(0x7c8694);
    for (int k = 0; k < 2; ++k)
    {
        const double x = 28 + (k ? 6 : -4), swing = (k ? -1 : 1) * s * 8;
        Limb(cr, x, 36 - bob, x + swing * 0.5, 48, 6, k ? metal : Shade(metal, -0.25), INK);
        Limb(cr, x + swing * 0.5, 48, x + swing, 58, 5, k ? metal : Shade(metal, -0.25), INK);
        Box(cr, x + swing - 6, 57, 13, 5, 2, Hex(0x40464e));
    }
    Seated(cr, 30, 3 - bob, 40, 13 - bob);
    Box(cr, 14, 14 - bob, 34, 24, 6, body);
    RoundedRect(cr, 30, 19 - bob, 14, 8, 3);
    FillAndOutline(cr, Hex(0xa8e0ff), Hex(0x4a90c0), INK, 1, 19, 27);
    Limb(cr, 44, 28 - bob, 58, 28 - bob, 5, metal, INK);
    Box(cr, 10, 20 - bob, 8, 14, 2, Hex(0x505860));
    Limb(cr, 40, 15 - bob, 42, 9 - bob, 2, Hex(0x40464e), INK);
}

// The bird: its body's sheet is drawn 20 behind the player and its beak's 20 ahead, so the
// head ends at the cell's right edge, at the middle row, where the beak's picture begins.
// The rider sits on its back (neck at (26, 14), a texel higher on the running row's odd
// frames as the bird bobs) holding the neck.
void Bird(cairo_t* cr, const PaintCell& p)
{
    const Rgba body = Hex(0xffd838), wing = Hex(0xf0b020), leg = Hex(0xf08020);
    const bool flap = p.row == 1;
    const double s = std::sin(p.column * M_PI / 2), bob = !flap && p.column % 2 ? 1 : 0;
    for (int k = 0; k < 2; ++k)
    {
        const double x = 24 + k * 8, swing = (k ? -1 : 1) * (flap ? 0.3 : s) * 7;
        Limb(cr, x, 44 - bob, x + swing, 58, 2.5, leg, INK);
        Limb(cr, x + swing, 58, x + swing + 4, 58.5, 2, leg, INK);
    }
    cairo_translate(cr, 0, -bob);
    // The tail, the body, the neck up to the head.
    cairo_move_to(cr, 9, 34);
    cairo_line_to(cr, 0, 26);
    cairo_line_to(cr, 2, 38);
    cairo_close_path(cr);
    FillFlat(cr, wing, INK, 1.2);
    Ellipse(cr, 26, 38, 19, 12);
    FillAndOutline(cr, Shade(body, 0.2), Shade(body, -0.15), INK, 1.6, 26, 50);
    Limb(cr, 40, 34, 52, 30, 10, body, INK);
    Ellipse(cr, 55, 30, 8.5, 8.5);
    FillAndOutline(cr, Shade(body, 0.2), body, INK, 1.4, 21, 39);
    Limb(cr, 40, 34, 52, 30, 7.5, body, body);
    Ellipse(cr, 58, 27, 2.2, 2.2);
    FillFlat(cr, Hex(0xffffff), INK, 0.8);
    Ellipse(cr, 58.6, 27.2, 1, 1.2);
    FillFlat(cr, INK, INK, 0);
    Seated(cr, 26, 14, 41, 27);
    // The wing over the rider's leg: down, level, up as it beats.
    const double lift = flap ? std::cos(p.column * M_PI / 2) * 14 : 2;
    cairo_move_to(cr, 14, 36);
    cairo_curve_to(cr, 14, 36 - lift, 28, 32 - lift * 1.3, 36, 34 - lift);
    cairo_curve_to(cr, 30, 42, 22, 43, 14, 36);
    cairo_close_path(cr);
    FillFlat(cr, wing, INK, 1.3);
}

// The motorbike: the rider on the seat (neck at (30, 9)), hands on the handlebar.
void Hog(cairo_t* cr, const PaintCell& p)
{
    const double turn = p.column * M_PI / 6, h = p.h;
    Wheel(cr, 12, h - 10, 9, turn);
    Wheel(cr, 52, h - 10, 9, turn);
    Seated(cr, 30, 9, 49, h - 33);
    cairo_move_to(cr, 10, h - 20);
    cairo_line_to(cr, 48, h - 24);
    cairo_line_to(cr, 56, h - 12);
    cairo_line_to(cr, 20, h - 12);
    cairo_close_path(cr);
    FillAndOutline(cr, Hex(0xe03030), Hex(0x901818), INK, 1.5, h - 24, h - 12);
    Box(cr, 22, h - 26, 16, 6, 3, Hex(0x404048));
    Limb(cr, 46, h - 24, 52, h - 34, 2.5, Hex(0xb8bcc4), INK);
    Ellipse(cr, 56, h - 22, 3, 2.5);
    FillFlat(cr, Hex(0xfff0a0), INK, 1);
    Limb(cr, 8, h - 14, 0, h - 15, 3, Hex(0x9098a0), INK);
}

// The gravity suit: armour the rider wears, the head on its shoulders. The head data seat
// the head 15 over the suit's middle (14 to 16 as the walk bobs: columns 0 to 7 of the first
// row), so the chin is at row 10 (11, 10, 9, 10, ... on the walk), on the body's top edge;
// the neck is the suit's own green, narrower than the chin and under it, so nothing of it
// shows beside the head, upright or mirrored on the ceiling.
void GravitySuit(cairo_t* cr, const PaintCell& p)
{
    const Rgba suit = Hex(0x48c070), dark = Hex(0x2a6a48);
    const double s = std::sin(p.column * M_PI / 4);
    static const double walkBob[8] = {1, 0, -1, 0, 1, 0, -1, 0};
    const double bob = p.row == 0 ? walkBob[p.column % 8] : 0;
    for (int k = 0; k < 2; ++k)
    {
        const double x = 29 + k * 6, swing = (k ? -1 : 1) * s * 7;
        Limb(cr, x, 38, x + swing, 56, 6, k ? suit : dark, INK);
        Box(cr, x + swing - 5, 54, 11, 6, 2, Hex(0x3060c0));
        Glow(cr, x + swing, 61, 5, Hex(0x80c0ff, 0.8));
    }
    RoundedRect(cr, 28.5, 7 + bob, 9, 6, 2.5);
    FillFlat(cr, Shade(suit, 0.25), INK, 1);
    Box(cr, 20, 10 + bob, 24, 32 - bob, 7, suit);
    Box(cr, 12, 18, 10, 20, 3, Hex(0x3060c0));
    Ellipse(cr, 32, 26, 4, 4);
    FillFlat(cr, Hex(0x80e0ff), INK, 1);
    Limb(cr, 38, 22, 48, 30, 4.5, suit, INK);
}

// The teleporter: a glass dome on a hovering disc. The game draws its rider whole, standing
// on the disc (feet at row 48), before the dome, so the dome is clear glass with a rim and a
// shine; while it vanishes or reappears a figure of the rider fades inside it.
void Teleporter(cairo_t* cr, const PaintCell& p)
{
    // Rows: hovering, vanishing (fading into sparks), reappearing.
    const double k = p.row == 0 ? 1.0 : p.row == 1 ? 1.0 - p.column / 4.0 : (p.column + 1) / 4.0;
    const double bob = std::sin(p.column * M_PI / 2) * 1;
    cairo_push_group(cr);
    Glow(cr, 32, 58, 14, Hex(0x3cc8ff, 0.6));
    for (int r = 0; r < 2; ++r)
    {
        Ellipse(cr, 32, 56 + bob + r * 4, 14 - r * 4, 2.5);
        SetColour(cr, Hex(0xa0f0ff));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    if (p.row != 0)
    {
        Limb(cr, 31, 38, 31, 47, 4, RIDER_LEGS, INK);
        Limb(cr, 34, 38, 35, 47, 4, RIDER_LEGS, INK);
        RoundedRect(cr, 27, 24, 10, 15, 3.5);
        FillFlat(cr, RIDER_TOP, INK, 1.2);
        Ellipse(cr, 33, 18, 6.5, 6.5);
        FillFlat(cr, Hex(0xf2c294), INK, 1.2);
    }
    Ellipse(cr, 32, 30, 21, 22);
    FillFlat(cr, Hex(0x9ce8ff, 0.16), Hex(0x3cc8ff, 0.9), 1.6);
    SetColour(cr, Hex(0xffffff, 0.7));
    cairo_set_line_width(cr, 2);
    cairo_arc(cr, 32, 30, 17, M_PI * 1.1, M_PI * 1.4);
    cairo_stroke(cr);
    RoundedRect(cr, 10, 47 + bob, 44, 7, 3.5);
    FillAndOutline(cr, Hex(0x80e0ff), Hex(0x2890c0), INK, 1.3, 47, 54);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, k);
    if (k < 1)
        for (int i = 0; i < 6; ++i)
            Glow(cr, 12 + Random01(p.index * 9 + i) * 40, 10 + Random01(p.index * 5 + i) * 44, 3,
                 Hex(0xc0f8ff, 1 - k));
}

void DragonLegs(cairo_t* cr, const PaintCell& p, bool gold)
{
    const Rgba scale = gold ? Hex(0xf0c830) : Hex(0x30a048), claw = Hex(0xfff4d8);
    for (int k = 0; k < 2; ++k)
    {
        const double swing = std::sin(p.column * M_PI / 2 + k * M_PI) * 6, x = 20 + k * 11;
        const double kx = x + 3 + swing * 0.5, ky = 47, fx = x + 6 + swing, fy = 56;
        const Rgba c = k ? scale : Shade(scale, -0.25);
        Limb(cr, x, 36, kx, ky, 6, c, INK);
        Limb(cr, kx, ky, fx, fy, 5, c, INK);
        for (int t = -1; t <= 1; ++t)
        {
            cairo_move_to(cr, fx + t * 2.2 - 1, fy + 1);
            cairo_line_to(cr, fx + t * 2.8 + 1.5, fy + 6);
            cairo_line_to(cr, fx + t * 2.2 + 1.2, fy + 1);
            cairo_close_path(cr);
            FillFlat(cr, claw, INK, 0.8);
        }
    }
}

}  // namespace

// A vehicle's sheet; param "mech", "bird", "hog", "gravitysuit", "teleporter", "dragon" or
// "dragongold" (the dragon's sheet is its front legs).
TEXGEN_PAINTER(vehicle)
{
    cairo_t* cr = p.cr;
    cairo_save(cr);
    const double base = p.param == "hog" ? 48.0 : 64.0;
    cairo_scale(cr, p.w / 64, p.h / base);
    if (p.param == "mech") Mech(cr, p);
    else if (p.param == "bird") Bird(cr, p);
    else if (p.param == "hog") Hog(cr, p);
    else if (p.param == "gravitysuit") GravitySuit(cr, p);
    else if (p.param == "teleporter") Teleporter(cr, p);
    else DragonLegs(cr, p, p.param == "dragongold");
    cairo_restore(cr);
}

// A dragon's piece; param "head", "jaw", "nose", "horn", "body", "saddle", then ":gold". The
// game lays them out round the head's middle H (offsets right and up): the head picture
// centred on H (skull behind, upper jaw ahead), the jaw centred 12 ahead and turned about its
// middle as it opens (so its hinge is the picture's middle and the jaw lies to its right), the
// nose 39 ahead and 4 up (the snout's tip), the horn 12 behind and 26 up (its root at the
// bottom of its picture, on the skull). Drawn in 56 x 32 for the head, 48 x 16 for the jaw,
// 24 x 16 for the nose and 32 x 32 for the rest, scaled to the cell.
TEXGEN_PAINTER(dragonpart)
{
    cairo_t* cr = p.cr;
    const bool gold = p.param.find(":gold") != std::string::npos;
    const std::string part = p.param.substr(0, p.param.find(':'));
    const Rgba scale = gold ? Hex(0xf0c830) : Hex(0x30a048), belly = gold ? Hex(0xfff0a0) : Hex(0xd8e890);
    const Rgba dark = Shade(scale, -0.3);
    const double dw = part == "head" ? 56 : part == "jaw" ? 48 : part == "nose" ? 24 : 32;
    const double dh = part == "jaw" || part == "nose" ? 16 : 32;
    cairo_save(cr);
    cairo_scale(cr, p.w / dw, p.h / dh);
    if (part == "body" || part == "saddle")
    {
        Ellipse(cr, 16, 16, 13, 11);
        FillAndOutline(cr, Shade(scale, 0.2), Shade(scale, -0.2), INK, 1.4, 5, 27);
        Ellipse(cr, 16, 22, 9, 4);
        FillFlat(cr, belly, INK, 0);
        for (int k = 0; k < 3; ++k)
        {
            cairo_move_to(cr, 8 + k * 6, 6);
            cairo_line_to(cr, 11 + k * 6, 0.5);
            cairo_line_to(cr, 14 + k * 6, 6);
            FillFlat(cr, dark, INK, 1);
        }
        if (part == "saddle")
        {
            RoundedRect(cr, 9, 4, 14, 7, 2);
            FillFlat(cr, Hex(0x8a3a20), INK, 1.2);
            cairo_rectangle(cr, 15, 10, 2, 10);
            FillFlat(cr, Hex(0x5a2410), INK, 0.6);
        }
    }
    else if (part == "head")
    {
        // The skull round (18, 16), the upper jaw reaching right to the snout, the mouth line
        // at y 20 (4 under the middle), a brow over a yellow eye, nostril ridges.
        cairo_new_path(cr);
        cairo_move_to(cr, 6, 22);
        cairo_curve_to(cr, 2, 10, 10, 3, 20, 4);
        cairo_curve_to(cr, 28, 5, 34, 9, 42, 10);
        cairo_line_to(cr, 54, 12);
        cairo_curve_to(cr, 56, 15, 55, 19, 52, 20);
        cairo_line_to(cr, 26, 20);
        cairo_curve_to(cr, 20, 26, 12, 28, 6, 22);
        cairo_close_path(cr);
        FillAndOutline(cr, Shade(scale, 0.25), Shade(scale, -0.2), INK, 1.4, 3, 28);
        // Teeth along the upper jaw, pointing down into the mouth.
        for (int k = 0; k < 6; ++k)
        {
            cairo_move_to(cr, 28 + k * 4, 19.5);
            cairo_line_to(cr, 29.5 + k * 4, 23);
            cairo_line_to(cr, 31 + k * 4, 19.5);
            FillFlat(cr, Hex(0xffffff), INK, 0.7);
        }
        Ellipse(cr, 12, 20, 6, 4);
        FillFlat(cr, belly, INK, 0);
        Ellipse(cr, 22, 11, 3.4, 3);
        FillFlat(cr, Hex(0xfff060), INK, 1);
        Ellipse(cr, 23, 11, 1.1, 2.2);
        FillFlat(cr, INK, INK, 0);
        SetColour(cr, INK);
        cairo_set_line_width(cr, 1.6);
        cairo_move_to(cr, 17, 7.5);
        cairo_line_to(cr, 27, 8.5);
        cairo_stroke(cr);
        SetColour(cr, dark);
        cairo_set_line_width(cr, 1);
        for (int k = 0; k < 3; ++k)
        {
            cairo_move_to(cr, 32 + k * 6, 11);
            cairo_line_to(cr, 34 + k * 6, 15);
        }
        cairo_stroke(cr);
    }
    else if (part == "jaw")
    {
        // The lower jaw from its hinge at the middle (24, 8) to its chin at the right, teeth
        // along its upper edge.
        cairo_new_path(cr);
        cairo_move_to(cr, 22, 6);
        cairo_line_to(cr, 46, 7.5);
        cairo_curve_to(cr, 48, 10, 46, 14, 42, 14);
        cairo_line_to(cr, 28, 14);
        cairo_curve_to(cr, 22, 14, 20, 9, 22, 6);
        cairo_close_path(cr);
        FillAndOutline(cr, belly, Shade(belly, -0.2), INK, 1.3, 6, 14);
        for (int k = 0; k < 5; ++k)
        {
            cairo_move_to(cr, 27 + k * 4, 6.8);
            cairo_line_to(cr, 28.5 + k * 4, 3);
            cairo_line_to(cr, 30 + k * 4, 7);
            FillFlat(cr, Hex(0xffffff), INK, 0.7);
        }
    }
    else if (part == "nose")
    {
        // The snout's tip over the end of the upper jaw: a rounded nose with its nostril.
        cairo_new_path(cr);
        cairo_move_to(cr, 2, 6);
        cairo_curve_to(cr, 8, 2, 18, 2, 22, 7);
        cairo_curve_to(cr, 24, 10, 22, 12, 18, 12);
        cairo_line_to(cr, 2, 12);
        cairo_close_path(cr);
        FillAndOutline(cr, Shade(scale, 0.3), scale, INK, 1.3, 2, 12);
        Ellipse(cr, 17, 6.5, 2, 1.3);
        FillFlat(cr, INK, INK, 0);
    }
    else
    {
        // The horn: its root on the skull at the bottom middle, sweeping up and back.
        cairo_move_to(cr, 10, 31);
        cairo_curve_to(cr, 10, 20, 8, 10, 2, 3);
        cairo_curve_to(cr, 12, 8, 20, 18, 22, 31);
        cairo_close_path(cr);
        FillAndOutline(cr, Hex(0xfff4d8), Hex(0xc8b890), INK, 1.4, 3, 31);
        SetColour(cr, Hex(0xa89870));
        cairo_set_line_width(cr, 0.8);
        for (int k = 0; k < 3; ++k)
        {
            cairo_move_to(cr, 9 - k * 1.5, 24 - k * 6);
            cairo_line_to(cr, 19 - k * 3, 26 - k * 6);
        }
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// A piece of machinery for assembly sequences and wrecks: a bolted plate, a gear, a pipe or a
// scrap by the cell's shape, in the param's colour.
TEXGEN_PAINTER(part)
{
    cairo_t* cr = p.cr;
    const Rgba c = ParamColour(p.param, 0x8a929c);
    const double w = p.w, h = p.h, cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 1;
    const unsigned kind = (unsigned)(Random01((unsigned)p.entry.line) * 4);
    const double line = std::max(0.8, r / 10);
    if (kind == 0 && w >= 12)
    {
        // A gear.
        cairo_new_path(cr);
        for (int i = 0; i < 16; ++i)
        {
            const double a = i * M_PI / 8, rr = i % 2 ? r * 0.78 : r;
            cairo_line_to(cr, cx + std::cos(a) * rr, cy + std::sin(a) * rr);
        }
        cairo_close_path(cr);
        FillAndOutline(cr, Shade(c, 0.25), Shade(c, -0.2), INK, line, cy - r, cy + r);
        Ellipse(cr, cx, cy, r * 0.3, r * 0.3);
        FillFlat(cr, Shade(c, -0.5), INK, line);
    }
    else if (kind == 1)
    {
        RoundedRect(cr, 1, 1, w - 2, h - 2, r * 0.3);
        FillAndOutline(cr, Shade(c, 0.25), Shade(c, -0.2), INK, line, 1, h - 1);
        for (int k = 0; k < 4; ++k)
        {
            Ellipse(cr, k % 2 ? w - 3 : 3, k / 2 ? h - 3 : 3, line * 0.8, line * 0.8);
            FillFlat(cr, Shade(c, -0.5), INK, 0);
        }
    }
    else
    {
        // A jagged scrap.
        cairo_new_path(cr);
        for (int i = 0; i < 7; ++i)
        {
            const double a = i * 2 * M_PI / 7, rr = r * (0.6 + 0.4 * Random01(p.entry.line * 7 + i));
            cairo_line_to(cr, cx + std::cos(a) * rr * w / std::min(w, h), cy + std::sin(a) * rr * h / std::min(w, h));
        }
        cairo_close_path(cr);
        FillAndOutline(cr, Shade(c, 0.25), Shade(c, -0.25), INK, line, cy - r, cy + r);
    }
}

// A slot token: a purple disc with a star, turning like the coin; param "gift" adds a bow.
TEXGEN_PAINTER(token)
{
    cairo_t* cr = p.cr;
    const unsigned frames = p.entry.columns * p.entry.rows;
    const double turn = p.param == "gift" || frames == 1 ? 1.0 : std::max(0.15, std::fabs(std::cos(M_PI * p.index / frames)));
    const double cx = p.w / 2, cy = p.h / 2, r = std::min(p.w, p.h) / 2 - 1.5;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, turn, 1);
    cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
    cairo_restore(cr);
    FillAndOutline(cr, Hex(0xc070ff), Hex(0x7020c0), Hex(0x3a0a70), std::max(1.0, r / 8), cy - r, cy + r);
    if (turn > 0.4)
    {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, turn, 1);
        cairo_new_path(cr);
        for (int i = 0; i < 10; ++i)
        {
            const double a = -M_PI / 2 + i * M_PI / 5, rr = i % 2 ? r * 0.28 : r * 0.62;
            cairo_line_to(cr, std::cos(a) * rr, std::sin(a) * rr);
        }
        cairo_close_path(cr);
        cairo_restore(cr);
        FillFlat(cr, Hex(0xffe060), Hex(0x8a5a00), std::max(0.6, r / 14));
    }
    if (p.param == "gift")
    {
        const double open = p.column * 0.15;
        SetColour(cr, Hex(0xff4060));
        cairo_set_line_width(cr, r * 0.2);
        cairo_move_to(cr, cx, cy - r);
        cairo_line_to(cr, cx - r * (0.5 + open), cy - r * (1.2 + open) + r);
        cairo_move_to(cr, cx, cy - r);
        cairo_line_to(cr, cx + r * (0.5 + open), cy - r * (1.2 + open) + r);
        cairo_stroke(cr);
    }
}

// The vehicle pickup: a yellow-and-black striped crate with a question mark (param "base" for
// the opened base, "icons" for the strip of vehicle silhouettes), frames pulsing.
TEXGEN_PAINTER(vehiclebox)
{
    cairo_t* cr = p.cr;
    const double w = p.w, h = p.h, cx = w / 2;
    if (p.param == "icons")
    {
        static const unsigned colours[] = {0xf08020, 0xe03030, 0x3cc8ff, 0x48c070, 0xffd838,
                                           0x30a048, 0xf08020, 0xe03030, 0x3cc8ff, 0x48c070};
        Ellipse(cr, cx, h / 2, h * 0.42, h * 0.42);
        FillFlat(cr, Hex(colours[p.index % 10]), INK, 2);
        static const char* letters[] = {"M", "H", "T", "G", "B", "D", "M", "H", "T", "G"};
        CentredText(cr, letters[p.index % 10], cx, h / 2, h * 0.45, Hex(0xffffff));
        return;
    }
    const double s = std::min(w, h) * 0.85, x = cx - s / 2, y = h - s - 1;
    const bool base = p.param == "base";
    cairo_rectangle(cr, x, y + (base ? s * 0.5 : 0), s, base ? s * 0.5 : s);
    FillAndOutline(cr, Hex(0xffd020), Hex(0xd0a010), INK, 2, y, y + s);
    cairo_save(cr);
    cairo_rectangle(cr, x, y + s - 8, s, 8);
    cairo_clip(cr);
    for (double k = x - 8; k < x + s; k += 10)
    {
        cairo_move_to(cr, k, y + s);
        cairo_line_to(cr, k + 5, y + s);
        cairo_line_to(cr, k + 13, y + s - 8);
        cairo_line_to(cr, k + 8, y + s - 8);
        cairo_close_path(cr);
    }
    SetColour(cr, INK);
    cairo_fill(cr);
    cairo_restore(cr);
    if (!base)
    {
        Glow(cr, cx, y + s * 0.45, s * (0.35 + 0.05 * (p.column % 2)), Hex(0xffffff, 0.6));
        CentredText(cr, "?", cx, y + s * 0.42, s * 0.55, INK);
    }
}

// The flying pig: a pink pig with flapping white wings.
TEXGEN_PAINTER(flyingpig)
{
    cairo_t* cr = p.cr;
    cairo_save(cr);
    cairo_scale(cr, p.w / 48, p.h / 40);
    const double lift = std::cos(p.column * M_PI / 4) * 10;
    Ellipse(cr, 22, 24, 14, 10);
    FillAndOutline(cr, Hex(0xffb0c8), Hex(0xf080a0), INK, 1.5, 14, 34);
    Ellipse(cr, 36, 22, 4, 3.5);
    FillFlat(cr, Hex(0xff90b0), INK, 1.2);
    for (int k = 0; k < 2; ++k)
    {
        Ellipse(cr, 35 + k * 2, 22, 0.7, 1);
        FillFlat(cr, INK, INK, 0);
    }
    Ellipse(cr, 30, 19, 1.2, 1.2);
    FillFlat(cr, INK, INK, 0);
    for (int k = 0; k < 2; ++k)
        Limb(cr, 16 + k * 10, 32, 16 + k * 10, 37, 2.5, Hex(0xf080a0), INK);
    cairo_move_to(cr, 20, 17);
    cairo_curve_to(cr, 12, 14 - lift, 6, 8 - lift, 4, 6 - lift);
    cairo_curve_to(cr, 12, 12 - lift * 0.5, 20, 14, 26, 17);
    cairo_close_path(cr);
    FillFlat(cr, Hex(0xffffff), INK, 1.3);
    cairo_restore(cr);
}

// A small glowing thing: param the colour and ":ring" for a ring, ":star" for a four-point
// sparkle; otherwise a soft round glow. Frames grow and fade.
TEXGEN_PAINTER(glow)
{
    cairo_t* cr = p.cr;
    const Rgba c = ParamColour(p.param, 0xffffff);
    const unsigned n = p.entry.columns * p.entry.rows;
    const double t = n > 1 ? double(p.index) / n : 0.0, cx = p.w / 2, cy = p.h / 2;
    const double r = std::min(p.w, p.h) / 2;
    if (p.param.find(":ring") != std::string::npos)
    {
        Ellipse(cr, cx, cy, r * (0.6 + 0.3 * t), r * (0.6 + 0.3 * t));
        SetColour(cr, Rgba{c.r, c.g, c.b, 1 - 0.6 * t});
        cairo_set_line_width(cr, std::max(1.0, r * 0.18));
        cairo_stroke(cr);
        return;
    }
    if (p.param.find(":star") != std::string::npos)
    {
        Glow(cr, cx, cy, r * 0.7, Rgba{c.r, c.g, c.b, 0.6});
        cairo_move_to(cr, cx, cy - r);
        cairo_line_to(cr, cx + r * 0.2, cy - r * 0.2);
        cairo_line_to(cr, cx + r, cy);
        cairo_line_to(cr, cx + r * 0.2, cy + r * 0.2);
        cairo_line_to(cr, cx, cy + r);
        cairo_line_to(cr, cx - r * 0.2, cy + r * 0.2);
        cairo_line_to(cr, cx - r, cy);
        cairo_line_to(cr, cx - r * 0.2, cy - r * 0.2);
        cairo_close_path(cr);
        FillFlat(cr, c, c, 0);
        return;
    }
    Glow(cr, cx, cy, r * (0.7 + 0.3 * t), Rgba{c.r, c.g, c.b, 1 - 0.5 * t});
}

// The strip of vehicle icons, a cell per vehicle type in the table's order (mech, motorbike,
// teleporter, gravity suit, bird, dragon), each its vehicle's first frame on a dark disc.
TEXGEN_PAINTER(vehicleicons)
{
    static const char* types[] = {"mech", "hog", "teleporter", "gravitysuit", "bird", "dragon"};
    cairo_t* cr = p.cr;
    const double r = std::min(p.w, p.h) / 2 - 1;
    Ellipse(cr, p.w / 2, p.h / 2, r, r);
    FillFlat(cr, Hex(0x20283a, 0.85), Hex(0xffffff), 2);
    const std::string type = types[p.index % 6];
    const std::string empty;
    cairo_save(cr);
    cairo_translate(cr, p.w * 0.15, p.h * 0.15);
    cairo_scale(cr, 0.7, 0.7);
    ManifestEntry one = p.entry;
    one.columns = one.rows = 1;
    if (type == "dragon")
        FindPainter("dragonpart")(PaintCell{cr, one, "head", 0, 0, 0, p.w, p.h});
    else
        FindPainter("vehicle")(PaintCell{cr, one, type, 0, 0, 0, p.w, p.h * (type == "hog" ? 0.75 : 1.0)});
    cairo_restore(cr);
}

namespace
{

// One picture the run draws for a ride: a painter's cell, its middle (x, y) from the vehicle's
// anchor in game units, y up, where the vehicle code puts it.
struct RidePiece
{
    const char* painter;
    const char* param;
    unsigned column, row;
    double w, h, x, y;
};

// The worn head (the default costume's) placed at (x, y), moved by the head's own offset, 2
// right and 18 up: at the vehicle's head data for the sprite's first frame
// (textures/characters/vehicles/heads/), or at the rider's position where it is drawn whole.
RidePiece RiderHead(double x, double y, unsigned column, unsigned row = 0)
{
    return RidePiece{"head", "default", column, row, 32, 32, x + 2, y + 18};
}

// A ride's pictures in the order the run draws them, from the sprite's first frame.
std::vector<RidePiece> RidePieces(const std::string& kind)
{
    if (kind == "mech")
        return {{"vehicle", "mech", 0, 0, 64, 64, 0, 0}, RiderHead(-2, 20, 1)};
    if (kind == "hog")
        return {{"vehicle", "hog", 0, 0, 64, 48, 0, 0}, RiderHead(-2, 6, 1)};
    if (kind == "gravitysuit")
        return {{"vehicle", "gravitysuit", 0, 0, 64, 64, 0, 0}, RiderHead(0, 14, 1)};
    if (kind == "bird")
        // The body 20 behind the rider, the beak 20 ahead.
        return {{"vehicle", "bird", 0, 0, 64, 64, -20, 0}, {"beak", "f08020", 0, 0, 16, 16, 20, 0},
                RiderHead(-26, 9, 1)};
    if (kind == "teleporter")
        // The rider drawn whole where the pod is, in the pose a ride holds (the fly row's last
        // frame), the dome over it.
        return {{"body", "default", 3, 2, 32, 32, 0, 0}, RiderHead(0, 0, 3, 2),
                {"vehicle", "teleporter", 0, 0, 64, 64, 0, 0}};
    if (kind != "dragon")
        return {};
    // The dragon round the player's position: the horn behind everything, the saddle (the
    // tail's first piece; the rest trails off screen) and the rider whole on it, 13 behind and
    // 18 up, holding on (the thrust row), then the head with its jaw and snout, and the
    // paddling legs.
    const double hx = 10, hy = -1;
    return {{"dragonpart", "horn", 0, 0, 32, 32, hx - 12, hy + 26},
            {"dragonpart", "saddle", 0, 0, 32, 32, -14, 1},
            {"body", "default", 0, 1, 32, 32, -13, 18},
            RiderHead(-13, 18, 0, 1),
            {"dragonpart", "head", 0, 0, 56, 32, hx, hy},
            {"dragonpart", "jaw", 0, 0, 48, 16, hx + 12, hy},
            {"dragonpart", "nose", 0, 0, 24, 16, hx + 39, hy + 4},
            {"vehicle", "dragon", 0, 0, 64, 64, hx - 13, hy + 1}};
}

// Each piece clipped to its cell, as a sheet's cell is, in game units with y down.
void DrawRide(cairo_t* cr, const std::vector<RidePiece>& pieces)
{
    ManifestEntry one;
    for (const RidePiece& r : pieces)
    {
        const PaintFunction paint = FindPainter(r.painter);
        if (paint == nullptr)
            continue;
        const std::string param = r.param;
        cairo_save(cr);
        cairo_translate(cr, r.x - r.w / 2, -r.y - r.h / 2);
        cairo_rectangle(cr, 0, 0, r.w, r.h);
        cairo_clip(cr);
        // Counted as in the costume sheets, four cells a row (the vehicles' pieces are first cells).
        paint(PaintCell{cr, one, param, r.row * 4 + r.column, r.column, r.row, r.w, r.h});
        cairo_restore(cr);
    }
}

}  // namespace

// A ride as the run shows it: the vehicle with its rider (param "mech", "hog", "teleporter",
// "gravitysuit", "bird" or "dragon"), scaled to fit whole inside the cell, a small margin round it.
TEXGEN_PAINTER(ride)
{
    const std::vector<RidePiece> pieces = RidePieces(p.param);
    // Where the pictures leave ink: drawn once at twice the size on a scratch surface.
    const int size = 512;
    const double k = 2, half = size / 2.0;
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* sc = cairo_create(scratch);
    cairo_translate(sc, half, half);
    cairo_scale(sc, k, k);
    DrawRide(sc, pieces);
    cairo_surface_flush(scratch);
    const unsigned char* data = cairo_image_surface_get_data(scratch);
    const int stride = cairo_image_surface_get_stride(scratch);
    int x0 = size, y0 = size, x1 = -1, y1 = -1;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            uint32_t argb;
            std::memcpy(&argb, data + (size_t)y * stride + x * 4, 4);
            if (argb >> 24)
            {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    cairo_destroy(sc);
    cairo_surface_destroy(scratch);
    if (x1 < 0)
        return;
    const double left = (x0 - half) / k, top = (y0 - half) / k, right = (x1 + 1 - half) / k,
                 bottom = (y1 + 1 - half) / k;
    const double margin = std::max(1.0, std::min(p.w, p.h) * 0.02);
    const double s = std::min((p.w - 2 * margin) / (right - left), (p.h - 2 * margin) / (bottom - top));
    cairo_t* cr = p.cr;
    cairo_save(cr);
    cairo_translate(cr, p.w / 2, p.h / 2);
    cairo_scale(cr, s, s);
    cairo_translate(cr, -(left + right) / 2, -(top + bottom) / 2);
    DrawRide(cr, pieces);
    cairo_restore(cr);
}

// A piece of debris: param its colour, then what it is made of (default "metal"):
//   metal  a bent plate: lit along one edge, a crease, two rivets
//   cloth  a torn rag: ragged edges, a seam of stitches, a fold
//   hair   a tuft: strands curling from a root
//   glass  a clear shard with a bright glint (for lenses and ice, in their tint)
//   wood   a splinter of plank: grain lines and a split end
//   brick  a broken brick: mortar on one side, pocked face
//   rubber a curved strip of skin, shiny
// Its outline comes from the manifest line, so each piece differs.
TEXGEN_PAINTER(scrap)
{
    cairo_t* cr = p.cr;
    const Rgba c = ParamColour(p.param, 0x8a929c);
    const size_t colon = p.param.find(':');
    const std::string kind = colon == std::string::npos ? "metal" : p.param.substr(colon + 1);
    const double w = p.w, h = p.h, cx = w / 2, cy = h / 2, line = std::max(0.8, std::min(w, h) / 14);
    const unsigned seed = (unsigned)p.entry.line;
    auto outline = [&](int n, double ragged) {
        cairo_new_path(cr);
        for (int i = 0; i < n; ++i)
        {
            const double a = i * 2 * M_PI / n + Random01(seed) * 0.8;
            const double k = (1 - ragged) + ragged * Random01(seed * 5 + i);
            cairo_line_to(cr, cx + std::cos(a) * (w / 2 - line) * k, cy + std::sin(a) * (h / 2 - line) * k);
        }
        cairo_close_path(cr);
    };
    if (kind == "cloth")
    {
        // Torn edges: many short jags; a darker fold across and a line of stitches.
        outline(14, 0.35);
        FillAndOutline(cr, Shade(c, 0.2), Shade(c, -0.15), Shade(c, -0.6), line, 0, h);
        cairo_save(cr);
        outline(14, 0.35);
        cairo_clip(cr);
        SetColour(cr, Shade(c, -0.3));
        cairo_set_line_width(cr, line * 1.6);
        cairo_move_to(cr, 0, h * 0.35);
        cairo_curve_to(cr, w * 0.4, h * 0.5, w * 0.6, h * 0.2, w, h * 0.45);
        cairo_stroke(cr);
        SetColour(cr, Shade(c, 0.55));
        cairo_set_line_width(cr, line * 0.8);
        for (double x = w * 0.15; x < w * 0.85; x += w * 0.18)
        {
            cairo_move_to(cr, x, h * 0.7);
            cairo_line_to(cr, x + w * 0.08, h * 0.66);
        }
        cairo_stroke(cr);
        cairo_restore(cr);
        return;
    }
    if (kind == "hair")
    {
        SetColour(cr, Shade(c, -0.45));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int i = 0; i < 5; ++i)
        {
            const double t = i / 4.0, bend = (Random01(seed * 3 + i) - 0.5) * w * 0.5;
            cairo_move_to(cr, w * 0.2 + t * w * 0.15, h - line * 2);
            cairo_curve_to(cr, w * 0.2 + bend, h * 0.5, w * (0.3 + t * 0.5) + bend, h * 0.3, w * (0.25 + t * 0.6),
                           line * 2);
        }
        cairo_set_line_width(cr, line * 2.6);
        cairo_stroke_preserve(cr);
        SetColour(cr, c);
        cairo_set_line_width(cr, line * 1.4);
        cairo_stroke(cr);
        return;
    }
    if (kind == "glass")
    {
        // A long sliver with sharp corners, seen through; a white glint along its face.
        cairo_new_path(cr);
        cairo_move_to(cr, line, h * (0.3 + 0.4 * Random01(seed)));
        cairo_line_to(cr, w * 0.45, line);
        cairo_line_to(cr, w - line, h * (0.2 + 0.5 * Random01(seed * 7)));
        cairo_line_to(cr, w * 0.6, h - line);
        cairo_close_path(cr);
        FillFlat(cr, Rgba{c.r, c.g, c.b, 0.55}, Shade(c, -0.35), line);
        SetColour(cr, Hex(0xffffff, 0.95));
        cairo_set_line_width(cr, line * 1.2);
        cairo_move_to(cr, w * 0.3, h * 0.45);
        cairo_line_to(cr, w * 0.5, h * 0.2);
        cairo_stroke(cr);
        return;
    }
    if (kind == "wood")
    {
        // A plank splinter: long along the wider side, a jagged split at one end.
        const bool across = w >= h;
        cairo_save(cr);
        if (!across)
        {
            cairo_translate(cr, w, 0);
            cairo_rotate(cr, M_PI / 2);
        }
        const double L = across ? w : h, T = across ? h : w;
        cairo_new_path(cr);
        cairo_move_to(cr, line, T * 0.25);
        cairo_line_to(cr, L * 0.7, T * 0.2);
        for (int i = 0; i < 4; ++i)
            cairo_line_to(cr, L - line - (i % 2) * L * 0.15, T * (0.2 + i * 0.2));
        cairo_line_to(cr, L * 0.75, T * 0.8);
        cairo_line_to(cr, line, T * 0.75);
        cairo_close_path(cr);
        FillAndOutline(cr, Shade(c, 0.2), Shade(c, -0.2), Shade(c, -0.6), line, 0, T);
        SetColour(cr, Shade(c, -0.35));
        cairo_set_line_width(cr, line * 0.7);
        for (int i = 0; i < 2; ++i)
        {
            cairo_move_to(cr, L * 0.1, T * (0.4 + i * 0.2));
            cairo_line_to(cr, L * 0.75, T * (0.38 + i * 0.2));
        }
        cairo_stroke(cr);
        cairo_restore(cr);
        return;
    }
    if (kind == "brick")
    {
        // A brick broken across: a clean edge with pale mortar on top, a broken edge below.
        cairo_new_path(cr);
        cairo_move_to(cr, line, line * 3);
        cairo_line_to(cr, w - line, line * 3);
        for (int i = 0; i < 5; ++i)
            cairo_line_to(cr, w - line - i * (w - 2 * line) / 4, h - line - Random01(seed * 11 + i) * h * 0.3);
        cairo_close_path(cr);
        FillAndOutline(cr, Shade(c, 0.15), Shade(c, -0.15), Shade(c, -0.6), line, 0, h);
        cairo_rectangle(cr, line, line, w - 2 * line, line * 2);
        FillFlat(cr, Hex(0xd8d0c0), Shade(c, -0.6), line * 0.6);
        for (int i = 0; i < 3; ++i)
        {
            Ellipse(cr, w * (0.25 + 0.25 * i), h * (0.45 + 0.15 * Random01(seed + i)), line * 0.8, line * 0.8);
            FillFlat(cr, Shade(c, -0.35), c, 0);
        }
        return;
    }
    if (kind == "rubber")
    {
        cairo_new_path(cr);
        cairo_arc(cr, cx, h * 1.1, h * 0.95, M_PI * 1.15, M_PI * 1.85);
        cairo_arc_negative(cr, cx, h * 1.1, h * 0.55, M_PI * 1.85, M_PI * 1.15);
        cairo_close_path(cr);
        FillAndOutline(cr, Shade(c, 0.25), Shade(c, -0.2), Shade(c, -0.6), line, 0, h);
        SetColour(cr, Hex(0xffffff, 0.7));
        cairo_set_line_width(cr, line);
        cairo_arc(cr, cx, h * 1.1, h * 0.82, M_PI * 1.35, M_PI * 1.55);
        cairo_stroke(cr);
        return;
    }
    // Metal: a plate bent along a crease, its upper edge catching the light, two rivets.
    outline(6, 0.3);
    FillAndOutline(cr, Shade(c, 0.3), Shade(c, -0.25), Shade(c, -0.6), line, 0, h);
    cairo_save(cr);
    outline(6, 0.3);
    cairo_clip(cr);
    cairo_move_to(cr, 0, h * 0.55);
    cairo_line_to(cr, w, h * 0.35);
    cairo_line_to(cr, w, h);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    SetColour(cr, Rgba{0, 0, 0, 0.18});
    cairo_fill(cr);
    SetColour(cr, Hex(0xffffff, 0.45));
    cairo_set_line_width(cr, line);
    cairo_move_to(cr, w * 0.15, h * 0.3);
    cairo_line_to(cr, w * 0.7, h * 0.18);
    cairo_stroke(cr);
    cairo_restore(cr);
    if (std::min(w, h) >= 10)
        for (int i = 0; i < 2; ++i)
        {
            Ellipse(cr, w * (0.32 + 0.36 * i), h * (0.42 - 0.08 * i), line * 0.9, line * 0.9);
            FillFlat(cr, Shade(c, 0.45), Shade(c, -0.6), line * 0.5);
        }
}

// The bird's beak, opening cell by cell; param the colour.
TEXGEN_PAINTER(beak)
{
    cairo_t* cr = p.cr;
    const Rgba c = ParamColour(p.param, 0xf08020);
    const double w = p.w, h = p.h, open = (p.index % 3) * h * 0.12;
    for (int s = -1; s <= 1; s += 2)
    {
        cairo_move_to(cr, 1, h / 2 + s * 1);
        cairo_line_to(cr, w - 1, h / 2 + s * open);
        cairo_line_to(cr, 1, h / 2 + s * h * 0.38);
        cairo_close_path(cr);
        FillFlat(cr, s < 0 ? c : Shade(c, -0.2), INK, 1);
    }
}

// A falling explosive: param "dynamite" (red sticks with a fuse), "bomb" (a black ball) or
// "nuke" (a green canister with the warning sign).
TEXGEN_PAINTER(explosive)
{
    cairo_t* cr = p.cr;
    const double w = p.w, h = p.h, cx = w / 2;
    if (p.param == "dynamite")
    {
        for (int k = -1; k <= 1; ++k)
        {
            RoundedRect(cr, cx + k * w * 0.25 - w * 0.13, h * 0.2, w * 0.26, h * 0.78, 2);
            FillAndOutline(cr, Hex(0xf04030), Hex(0xa01810), INK, 1, h * 0.2, h);
        }
        cairo_rectangle(cr, 1, h * 0.5, w - 2, h * 0.08);
        FillFlat(cr, Hex(0x303030), INK, 0);
        Limb(cr, cx, h * 0.2, cx + 2, 2, 1, Hex(0x806040), INK);
        Glow(cr, cx + 2, 2, 3, Hex(0xffe060, 0.9));
    }
    else if (p.param == "bomb")
    {
        Ellipse(cr, cx, h * 0.58, w * 0.4, h * 0.4);
        FillAndOutline(cr, Hex(0x505058), Hex(0x18181c), INK, 1.2, h * 0.18, h);
        cairo_rectangle(cr, cx - 3, h * 0.1, 6, h * 0.1);
        FillFlat(cr, Hex(0x808890), INK, 1);
        Ellipse(cr, cx - w * 0.15, h * 0.45, w * 0.08, h * 0.06);
        FillFlat(cr, Hex(0xffffff, 0.6), INK, 0);
        Glow(cr, cx + 3, h * 0.06, 3, Hex(0xffe060, 0.9));
    }
    else
    {
        RoundedRect(cr, cx - w * 0.4, h * 0.08, w * 0.8, h * 0.88, w * 0.3);
        FillAndOutline(cr, Hex(0x60d060), Hex(0x2a8030), INK, 1.4, h * 0.08, h);
        Ellipse(cr, cx, h * 0.5, w * 0.25, w * 0.25);
        FillFlat(cr, Hex(0xf0e040), INK, 1);
        for (int k = 0; k < 3; ++k)
        {
            const double a = -M_PI / 2 + k * 2 * M_PI / 3;
            cairo_move_to(cr, cx, h * 0.5);
            cairo_arc(cr, cx, h * 0.5, w * 0.2, a - 0.5, a + 0.5);
            cairo_close_path(cr);
            FillFlat(cr, INK, INK, 0);
        }
    }
}
