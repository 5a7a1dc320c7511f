// The vehicles the character rides (its head is drawn over the seat), each its own
// silhouette and colours, frames stepping, flapping or bouncing by column; their assembly
// pieces; and the small things of a run: wreck pieces, tokens, pickups, flying pigs.

#include <cmath>
#include <string>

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

// The rider's torso in the default orange, seated, for vehicles that show it.
void Rider(cairo_t* cr, double cx, double top)
{
    RoundedRect(cr, cx - 5, top, 10, 12, 3);
    FillFlat(cr, Hex(0xe8782a), INK, 1.2);
    Limb(cr, cx + 2, top + 4, cx + 9, top + 8, 3, Hex(0xe8782a), INK);
}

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
    Box(cr, 14, 14 - bob, 34, 24, 6, body);
    RoundedRect(cr, 24, 17 - bob, 16, 9, 3);
    FillAndOutline(cr, Hex(0xa8e0ff), Hex(0x4a90c0), INK, 1, 17, 26);
    Limb(cr, 44, 28 - bob, 58, 28 - bob, 5, metal, INK);
    Box(cr, 10, 20 - bob, 8, 14, 2, Hex(0x505860));
    Rider(cr, 32, 6 - bob);
}

void Bird(cairo_t* cr, const PaintCell& p)
{
    const Rgba body = Hex(0xffd838), wing = Hex(0xf0b020);
    const bool flap = p.row == 1;
    const double s = std::sin(p.column * M_PI / 2);
    for (int k = 0; k < 2; ++k)
    {
        const double x = 28 + k * 6, swing = (k ? -1 : 1) * (flap ? 0.3 : s) * 8;
        Limb(cr, x, 42, x + swing, 58, 2.5, Hex(0xf08020), INK);
    }
    Ellipse(cr, 30, 34, 18, 13);
    FillAndOutline(cr, Shade(body, 0.2), Shade(body, -0.15), INK, 1.6, 21, 47);
    // The neck and head with its beak (the dog's beak sheet is separate).
    Ellipse(cr, 47, 20, 8, 8);
    FillAndOutline(cr, Shade(body, 0.2), body, INK, 1.4, 12, 28);
    cairo_move_to(cr, 54, 17);
    cairo_line_to(cr, 63, 21);
    cairo_line_to(cr, 54, 24);
    cairo_close_path(cr);
    FillFlat(cr, Hex(0xf08020), INK, 1.2);
    Ellipse(cr, 49, 18, 1.6, 1.6);
    FillFlat(cr, INK, INK, 0);
    // The wing: down, level, up as it beats.
    const double lift = flap ? std::cos(p.column * M_PI / 2) * 14 : 2;
    cairo_move_to(cr, 20, 32);
    cairo_curve_to(cr, 20, 32 - lift, 34, 28 - lift * 1.3, 40, 30 - lift);
    cairo_curve_to(cr, 34, 36, 26, 38, 20, 32);
    cairo_close_path(cr);
    FillFlat(cr, wing, INK, 1.3);
    cairo_move_to(cr, 12, 32);
    cairo_line_to(cr, 2, 26);
    cairo_line_to(cr, 4, 36);
    cairo_close_path(cr);
    FillFlat(cr, wing, INK, 1.2);
    Rider(cr, 30, 14);
}

void Hog(cairo_t* cr, const PaintCell& p)
{
    const double turn = p.column * M_PI / 6, h = p.h;
    Wheel(cr, 12, h - 10, 9, turn);
    Wheel(cr, 52, h - 10, 9, turn);
    cairo_move_to(cr, 10, h - 20);
    cairo_line_to(cr, 48, h - 24);
    cairo_line_to(cr, 56, h - 12);
    cairo_line_to(cr, 20, h - 12);
    cairo_close_path(cr);
    FillAndOutline(cr, Hex(0xe03030), Hex(0x901818), INK, 1.5, h - 24, h - 12);
    Box(cr, 22, h - 26, 16, 8, 3, Hex(0x404048));
    Limb(cr, 46, h - 24, 52, h - 34, 2.5, Hex(0xb8bcc4), INK);
    Ellipse(cr, 56, h - 22, 3, 2.5);
    FillFlat(cr, Hex(0xfff0a0), INK, 1);
    Limb(cr, 8, h - 14, 0, h - 15, 3, Hex(0x9098a0), INK);
    Rider(cr, 30, h - 40);
}

void GravitySuit(cairo_t* cr, const PaintCell& p)
{
    const Rgba suit = Hex(0x48c070), dark = Hex(0x2a6a48);
    const double s = std::sin(p.column * M_PI / 4);
    for (int k = 0; k < 2; ++k)
    {
        const double x = 29 + k * 6, swing = (k ? -1 : 1) * s * 7;
        Limb(cr, x, 38, x + swing, 56, 6, k ? suit : dark, INK);
        Box(cr, x + swing - 5, 54, 11, 6, 2, Hex(0x3060c0));
        Glow(cr, x + swing, 61, 5, Hex(0x80c0ff, 0.8));
    }
    Box(cr, 20, 14, 24, 28, 7, suit);
    Box(cr, 12, 18, 10, 20, 3, Hex(0x3060c0));
    Ellipse(cr, 32, 26, 4, 4);
    FillFlat(cr, Hex(0x80e0ff), INK, 1);
    Limb(cr, 38, 22, 48, 30, 4.5, suit, INK);
}

void Teleporter(cairo_t* cr, const PaintCell& p)
{
    // Rows: hovering, vanishing (fading into sparks), reappearing.
    const double k = p.row == 0 ? 1.0 : p.row == 1 ? 1.0 - p.column / 4.0 : (p.column + 1) / 4.0;
    const double bob = std::sin(p.column * M_PI / 2) * 2;
    cairo_push_group(cr);
    Glow(cr, 32, 56, 14, Hex(0x3cc8ff, 0.6));
    Box(cr, 18, 20 + bob, 28, 30, 12, Hex(0x3cc8ff));
    RoundedRect(cr, 22, 26 + bob, 20, 12, 5);
    FillFlat(cr, Hex(0xe8faff), INK, 1);
    for (int r = 0; r < 2; ++r)
    {
        Ellipse(cr, 32, 46 + bob + r * 6, 16 - r * 4, 3);
        SetColour(cr, Hex(0xa0f0ff));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    Rider(cr, 32, 10 + bob);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, k);
    if (k < 1)
        for (int i = 0; i < 6; ++i)
            Glow(cr, 12 + Random01(p.index * 9 + i) * 40, 10 + Random01(p.index * 5 + i) * 44, 3,
                 Hex(0xc0f8ff, 1 - k));
}

void DragonWings(cairo_t* cr, const PaintCell& p, bool gold)
{
    const Rgba wing = gold ? Hex(0xf0c830) : Hex(0x30a048), web = gold ? Hex(0xffe890) : Hex(0x80d890);
    const double lift = std::cos(p.column * M_PI / 2) * 22;
    cairo_move_to(cr, 32, 40);
    cairo_line_to(cr, 6, 32 - lift);
    cairo_line_to(cr, 14, 40 - lift * 0.4);
    cairo_line_to(cr, 20, 36 - lift * 0.6);
    cairo_line_to(cr, 26, 44 - lift * 0.2);
    cairo_line_to(cr, 58, 32 - lift);
    cairo_close_path(cr);
    FillFlat(cr, web, INK, 1.5);
    Limb(cr, 32, 40, 6, 32 - lift, 3, wing, INK);
    Limb(cr, 32, 40, 58, 32 - lift, 3, wing, INK);
}

}  // namespace

// A vehicle's sheet; param "mech", "bird", "hog", "gravitysuit", "teleporter", "dragon" or
// "dragongold" (the dragon's sheet is its wings).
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
    else DragonWings(cr, p, p.param == "dragongold");
    cairo_restore(cr);
}

// A dragon's piece; param "head", "jaw", "nose", "horn", "body", "saddle", then ":gold".
TEXGEN_PAINTER(dragonpart)
{
    cairo_t* cr = p.cr;
    const bool gold = p.param.find(":gold") != std::string::npos;
    const std::string part = p.param.substr(0, p.param.find(':'));
    const Rgba scale = gold ? Hex(0xf0c830) : Hex(0x30a048), belly = gold ? Hex(0xfff0a0) : Hex(0xd8e890);
    cairo_save(cr);
    cairo_scale(cr, p.w / 32, p.h / 32);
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
            FillFlat(cr, Shade(scale, -0.3), INK, 1);
        }
        if (part == "saddle")
        {
            RoundedRect(cr, 9, 4, 14, 7, 2);
            FillFlat(cr, Hex(0x8a3a20), INK, 1.2);
        }
    }
    else if (part == "head")
    {
        RoundedRect(cr, 3, 6, 26, 18, 7);
        FillAndOutline(cr, Shade(scale, 0.25), Shade(scale, -0.2), INK, 1.4, 6, 24);
        Ellipse(cr, 20, 12, 3, 3);
        FillFlat(cr, Hex(0xfff060), INK, 1);
        Ellipse(cr, 21, 12, 1, 2);
        FillFlat(cr, INK, INK, 0);
    }
    else if (part == "jaw")
    {
        cairo_move_to(cr, 3, 8);
        cairo_line_to(cr, 29, 12);
        cairo_line_to(cr, 26, 20);
        cairo_line_to(cr, 5, 20);
        cairo_close_path(cr);
        FillFlat(cr, belly, INK, 1.4);
        for (int k = 0; k < 4; ++k)
        {
            cairo_move_to(cr, 8 + k * 5, 9.5);
            cairo_line_to(cr, 10 + k * 5, 5);
            cairo_line_to(cr, 12 + k * 5, 10);
            FillFlat(cr, Hex(0xffffff), INK, 0.8);
        }
    }
    else if (part == "nose")
    {
        Ellipse(cr, 16, 16, 11, 8);
        FillFlat(cr, scale, INK, 1.4);
        Ellipse(cr, 22, 14, 2, 1.5);
        FillFlat(cr, INK, INK, 0);
    }
    else
    {
        cairo_move_to(cr, 6, 28);
        cairo_curve_to(cr, 8, 14, 16, 6, 28, 3);
        cairo_curve_to(cr, 20, 12, 18, 20, 16, 28);
        cairo_close_path(cr);
        FillAndOutline(cr, Hex(0xfff4d8), Hex(0xc8b890), INK, 1.4, 3, 28);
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

// A wreck's or a costume's scrap: a jagged piece in one flat colour (the param) with a darker
// edge, its shape from the manifest line so each piece differs.
TEXGEN_PAINTER(scrap)
{
    cairo_t* cr = p.cr;
    const Rgba c = ParamColour(p.param, 0x8a929c);
    const double cx = p.w / 2, cy = p.h / 2;
    cairo_new_path(cr);
    for (int i = 0; i < 6; ++i)
    {
        const double a = i * M_PI / 3 + Random01(p.entry.line) * 0.8, k = 0.7 + 0.3 * Random01(p.entry.line * 5 + i);
        cairo_line_to(cr, cx + std::cos(a) * (p.w / 2 - 0.5) * k, cy + std::sin(a) * (p.h / 2 - 0.5) * k);
    }
    cairo_close_path(cr);
    FillFlat(cr, c, Shade(c, -0.5), std::max(0.8, std::min(p.w, p.h) / 12));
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
