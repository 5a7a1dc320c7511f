// The laboratory's scientists (bodies and heads, 8 x 4 sheets of the same animations: walk,
// run, shock, fetal, trip, four death bounces, four death slides, electric shock, burn), the
// robot dog and the tumbleweed that stands in for scientists. Coats, heads and the dog's body
// keep one flat colour (the param) over most of their area: captures of the floor look for it.

#include <cmath>
#include <string>

#include "tools/texgen/PaintKit.h"
#include "tools/texgen/Painter.h"

using namespace texgen;

namespace
{

const Rgba INK = Hex(0x1c1a20);

// The cell's colour: the param darkened by 4 per column of four, as the sheets' cells were.
Rgba CellColour(const PaintCell& p, unsigned fallback)
{
    const Rgba c = ParamColour(p.param, fallback);
    const double d = (p.column % 4) * 4 / 255.0;
    return {std::max(0.0, c.r - d), std::max(0.0, c.g - d), std::max(0.0, c.b - d), 1};
}

enum Pose
{
    WALK, RUN, SHOCK, FETAL, TRIP, BOUNCE, SLIDE, ZAP, BURN, NONE
};

Pose PoseOf(unsigned index, int& frame)
{
    static const struct { unsigned first; Pose pose; } table[] = {
        {0, WALK}, {4, RUN}, {8, SHOCK}, {10, FETAL}, {12, TRIP}, {16, BOUNCE}, {20, SLIDE}, {24, ZAP}, {26, BURN},
        {30, NONE}};
    for (int i = 8; i >= 0; --i)
        if (index >= table[i].first)
        {
            frame = (int)(index - table[i].first);
            return table[i].pose;
        }
    frame = 0;
    return WALK;
}

// Tips the cell's drawing about its centre as a trip starts. The bounces and the slides are
// painted upright: the game turns the whole scientist, head and body about one point, to
// spin him through the air and lay him on the floor, so a cell turned on its own would
// take its head away from its neck.
void TurnFor(cairo_t* cr, double w, double h, Pose pose, int frame)
{
    double a = 0;
    if (pose == TRIP)
        a = frame * M_PI / 10;
    if (a == 0)
        return;
    cairo_translate(cr, w / 2, h / 2);
    cairo_rotate(cr, a);
    cairo_translate(cr, -w / 2, -h / 2);
}

}  // namespace

// A scientist's body in a white lab coat over dark trousers, facing right; param the coat's
// colour, then ":fat", ":tall" or ":nude" (underwear, for the x-ray sheet).
TEXGEN_PAINTER(scientistbody)
{
    cairo_t* cr = p.cr;
    int frame = 0;
    const Pose pose = PoseOf(p.index, frame);
    if (pose == NONE)
        return;
    const bool fat = p.param.find(":fat") != std::string::npos, tall = p.param.find(":tall") != std::string::npos,
               nude = p.param.find(":nude") != std::string::npos;
    Rgba coat = CellColour(p, 0xf0f0e4), legs = Hex(0x3a3e4c), skin = Hex(0xe8b48c);
    if (pose == BURN)
    {
        coat = Shade(Hex(0x4a4038), -0.1 * (frame % 2));
        legs = Hex(0x242020);
        skin = Hex(0x403430);
    }
    if (pose == ZAP && frame == 1)
    {
        coat = Hex(0x9cd8ff);
        legs = Hex(0x5080b0);
    }
    cairo_save(cr);
    TurnFor(cr, p.w, p.h, pose, frame);
    const double cx = p.w / 2, body = fat ? 9 : 6.5, legLen = tall ? 13 : 9;
    // Cowering, he sits on the floor hunched under the head, which stays where it stands.
    const double hip = pose == FETAL ? p.h - 5 : p.h - legLen - 1;
    const double top = p.h - legLen - 1 - (tall ? 15 : 12);
    // Legs by pose.
    double a = 0, b = 0;
    const double s = std::sin(frame * M_PI / 2);
    switch (pose)
    {
    case WALK: a = 22 * s; b = -22 * s; break;
    case RUN: a = 40 * s; b = -40 * s; break;
    case SHOCK: a = 15; b = -15; break;
    case FETAL: a = 80; b = 70; break;
    case ZAP: a = 25; b = -25; break;
    default: a = 10; b = -10; break;
    }
    auto leg = [&](double ang, const Rgba& c) {
        const double r = ang * M_PI / 180, fx = cx + std::sin(r) * legLen, fy = hip + std::cos(r) * legLen;
        Limb(cr, cx, hip, fx, fy, fat ? 5 : 4, c, INK);
        Ellipse(cr, fx + 1.5, fy, 2.5, 1.5);
        FillFlat(cr, Hex(0x2a2220), INK, 0.8);
    };
    leg(b, Shade(legs, -0.2));
    if (nude)
    {
        // Bare skin with spotted shorts.
        RoundedRect(cr, cx - body, top, 2 * body, hip - top + 2, body * 0.8);
        FillFlat(cr, Hex(0xe8b48c), INK, 1.2);
        RoundedRect(cr, cx - body, hip - 4, 2 * body, 6, 2);
        FillFlat(cr, Hex(0xf4f4f4), INK, 1);
        for (int k = 0; k < 3; ++k)
        {
            Ellipse(cr, cx - body + 3 + k * body * 0.7, hip - 1, 1, 1);
            FillFlat(cr, Hex(0xe04060), INK, 0);
        }
    }
    else
    {
        // The coat: flat, reaching below the hips, with a pocket and a dark lapel line.
        cairo_move_to(cr, cx - body, top + 2);
        cairo_curve_to(cr, cx - body, top, cx - body + 2, top - 1, cx, top - 1);
        cairo_curve_to(cr, cx + body - 2, top - 1, cx + body, top, cx + body, top + 2);
        cairo_line_to(cr, cx + body + 1, hip + 4);
        cairo_line_to(cr, cx - body - 1, hip + 4);
        cairo_close_path(cr);
        FillFlat(cr, coat, INK, 1.2);
        SetColour(cr, Shade(coat, -0.45));
        cairo_set_line_width(cr, 0.8);
        cairo_move_to(cr, cx + 2, top);
        cairo_line_to(cr, cx + 2, hip + 3);
        cairo_stroke(cr);
        cairo_rectangle(cr, cx + 3.5, top + 5, 3, 2.5);
        SetColour(cr, Shade(coat, -0.45));
        cairo_stroke(cr);
        Ellipse(cr, cx + 5, top + 4.5, 0.6, 1.2);
        FillFlat(cr, Hex(0x3070d0), INK, 0);
    }
    leg(a, legs);
    // The arm in front: swinging, raised in fright, flung when zapped.
    double arm = 0;
    switch (pose)
    {
    case WALK: arm = -25 * s; break;
    case RUN: arm = -50 * s - 30; break;
    case SHOCK: arm = 160 + 10 * (frame % 2); break;
    case ZAP: arm = 130; break;
    case FETAL: arm = 165; break;
    default: arm = 30; break;
    }
    const double r = arm * M_PI / 180, hx = cx + std::sin(r) * 9, hy = top + 3 + std::cos(r) * 9;
    Limb(cr, cx, top + 3, hx, hy, 3.4, nude ? skin : coat, INK);
    Ellipse(cr, hx, hy, 1.6, 1.6);
    FillFlat(cr, skin, INK, 0.8);
    if (pose == ZAP)
    {
        SetColour(cr, Hex(0xffffff, 0.9));
        for (int k = 0; k < 2; ++k)
            Bolt(cr, 2, top + k * 8, p.w - 2, top + 4 + k * 8, 4, 2, frame * 3 + k, 0.9);
    }
    cairo_restore(cr);
    if (pose == BURN)
    {
        Glow(cr, p.w / 2 - 4 + frame * 2, p.h * 0.3, 5, Hex(0xff9020, 0.8));
        Glow(cr, p.w / 2 + 4 - frame, p.h * 0.2 - frame % 2 * 3, 4, Hex(0x707070, 0.6));
    }
}

// A scientist's head (16-texel cells), facing right with round glasses; param the skin's
// colour, then ":grey" for grey tufts of hair or ":dark" for short dark hair.
TEXGEN_PAINTER(scientisthead)
{
    cairo_t* cr = p.cr;
    int frame = 0;
    const Pose pose = PoseOf(p.index, frame);
    if (pose == NONE)
        return;
    Rgba skin = CellColour(p, 0xe0a880);
    if (pose == BURN)
        skin = Hex(0x3a3030);
    const bool grey = p.param.find(":grey") != std::string::npos;
    cairo_save(cr);
    TurnFor(cr, p.w, p.h, pose, frame);
    cairo_scale(cr, p.w / 16, p.h / 16);
    const double cx = 8, cy = 8.5;
    Ellipse(cr, cx, cy, 6, 6.3);
    FillFlat(cr, skin, INK, 1);
    const Rgba hair = grey ? Hex(0xd8d8d8) : Hex(0x2a2020);
    if (grey)
    {
        // Bald on top, tufts at the back and sides.
        Ellipse(cr, cx - 4.5, cy - 1, 2, 2.5);
        FillFlat(cr, hair, INK, 0.6);
        Ellipse(cr, cx - 1, cy - 5.5, 2.5, 1.3);
        FillFlat(cr, hair, INK, 0.6);
    }
    else
    {
        cairo_arc(cr, cx - 0.5, cy - 0.5, 6, M_PI * 0.95, M_PI * 1.9);
        cairo_line_to(cr, cx - 2, cy - 2);
        cairo_close_path(cr);
        FillFlat(cr, hair, INK, 0.6);
    }
    // Glasses, and a mouth open in fright.
    Ellipse(cr, cx + 3, cy, 1.9, 1.9);
    FillFlat(cr, Hex(0xffffff, 0.85), INK, 0.8);
    Ellipse(cr, cx + 3.4, cy, 0.6, 0.6);
    FillFlat(cr, INK, INK, 0);
    if (pose != WALK)
    {
        Ellipse(cr, cx + 3.5, cy + 3.6, 1.1, 0.9 + (pose == SHOCK || pose == ZAP ? 0.5 : 0));
        FillFlat(cr, Hex(0x702020), INK, 0.4);
    }
    if (pose == ZAP)
    {
        SetColour(cr, Hex(0xffffff, 0.9));
        Bolt(cr, 1, 2, 15, 3 + frame * 2, 3, 1.2, frame, 0.7);
    }
    cairo_restore(cr);
}

// The robot dog (8 x 4 cells of 32): a boxy metal dog in one flat colour (the param) with a
// dark snout, antenna and tail; columns step its legs; the last cell has no head (a ride's helmet takes its place).
TEXGEN_PAINTER(robotdog)
{
    cairo_t* cr = p.cr;
    const Rgba body = ParamColour(p.param, 0xc8783c);
    cairo_save(cr);
    cairo_scale(cr, p.w / 32, p.h / 32);
    const bool headless = p.index == 31;
    const double s = std::sin(p.column * M_PI / 4), bob = p.index >= 28 && p.index <= 29 ? -3 : 0;
    // Legs: front and back pairs stepping.
    for (int k = 0; k < 2; ++k)
    {
        const double x = k ? 22 : 10, swing = (k ? 1 : -1) * s * 3;
        Limb(cr, x, 20 + bob, x + swing, 28 + bob, 2.6, Hex(0x505860), INK);
        Limb(cr, x + 2, 20 + bob, x + 2 - swing, 28 + bob, 2.6, Hex(0x3a4048), INK);
    }
    // Tail and antenna.
    Limb(cr, 6, 15 + bob, 2, 9 + bob + s, 1.6, Hex(0x505860), INK);
    Limb(cr, 22, 8 + bob, 21, 3 + bob, 1, Hex(0x505860), INK);
    Ellipse(cr, 21, 3 + bob, 1.4, 1.4);
    FillFlat(cr, Hex(0xff3030), INK, 0.6);
    // Body and head in the flat colour.
    RoundedRect(cr, 5, 12 + bob, 20, 10, 3);
    FillFlat(cr, body, INK, 1.2);
    if (headless)
    {
        cairo_restore(cr);
        return;
    }
    RoundedRect(cr, 18, 7 + bob, 11, 9, 2.5);
    FillFlat(cr, body, INK, 1.2);
    RoundedRect(cr, 26, 11 + bob, 5, 4, 1.5);
    FillFlat(cr, Hex(0x3a3e44), INK, 1);
    Ellipse(cr, 24.5, 10.5 + bob, 1.6, 1.6);
    FillFlat(cr, Hex(0x60f0ff), INK, 0.6);
    cairo_move_to(cr, 19, 8 + bob);
    cairo_line_to(cr, 17, 4 + bob);
    cairo_line_to(cr, 21, 7 + bob);
    cairo_close_path(cr);
    FillFlat(cr, Shade(body, -0.3), INK, 0.8);
    cairo_restore(cr);
}

// A tumbleweed: a round tangle of dry twigs.
TEXGEN_PAINTER(tumbleweed)
{
    cairo_t* cr = p.cr;
    const double cx = p.w / 2, cy = p.h / 2, r = std::min(p.w, p.h) / 2 - 1.5;
    Ellipse(cr, cx, cy, r, r);
    FillFlat(cr, Hex(0xb48c50, 0.35), Hex(0x6a4a20), 1.2);
    SetColour(cr, Hex(0x8a6430));
    for (int i = 0; i < 14; ++i)
    {
        const double a0 = Random01(i) * 2 * M_PI, a1 = a0 + 1.5 + Random01(i + 40) * 2;
        const double r0 = r * (0.3 + 0.7 * Random01(i + 80));
        cairo_move_to(cr, cx + std::cos(a0) * r0, cy + std::sin(a0) * r0);
        cairo_curve_to(cr, cx, cy, cx, cy, cx + std::cos(a1) * r * 0.95, cy + std::sin(a1) * r * 0.95);
    }
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}
