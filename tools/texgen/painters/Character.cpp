// The character: its bodies, heads and vorizuvs, 32-texel cells drawn over each other at
// the costume's offsets (the head 18 up and 2 right of the body, the vorizuv 10 behind and 2
// up), facing right. Rows of the body and head sheets: run, thrust, fly, land, zapped,
// burnt, death bounce, lying dead; columns the frames. The vorizuv has the first four rows.

#include <cmath>
#include <string>

#include "tools/texgen/PaintKit.h"
#include "tools/texgen/Painter.h"

using namespace texgen;

namespace
{

const Rgba INK = Hex(0x1a1420), SKIN = Hex(0xf2c294), SHOE = Hex(0x2e2420);

struct Outfit
{
    Rgba top, legs, trim;
    int kind;  // 0 overalls, 1 suit with a tie, 2 dinner jacket with a bow
};

Outfit OutfitFor(const std::string& style)
{
    if (style == "suit")
        return {Hex(0x586272), Hex(0x454d5a), Hex(0xd02828), 1};
    if (style == "tux")
        return {Hex(0x22222c), Hex(0x1a1a22), Hex(0xf4f4f4), 2};
    return {Hex(0xe8782a), Hex(0x2c4478), Hex(0xffd040), 0};
}

// Burnt rows draw everything in soot; zapped rows in a cold blue.
Rgba Condition(const Rgba& c, int row)
{
    if (row == 5)
        return Shade(Hex(0x2a2420), (c.r + c.g + c.b) / 12);
    if (row == 4)
        return Shade(Hex(0x9cd8ff), -(1 - (c.r + c.g + c.b) / 3) * 0.5);
    return c;
}

void Leg(cairo_t* cr, double hx, double hy, double angle, double knee, const Rgba& cloth, const Rgba& shoe)
{
    const double a = angle * M_PI / 180, k = (angle + knee) * M_PI / 180;
    const double kx = hx + std::sin(a) * 5, ky = hy + std::cos(a) * 5;
    const double fx = kx + std::sin(k) * 5, fy = ky + std::cos(k) * 5;
    Limb(cr, hx, hy, kx, ky, 4, cloth, INK);
    Limb(cr, kx, ky, fx, fy, 3.6, cloth, INK);
    Ellipse(cr, fx + 1.5, fy + 0.6, 2.6, 1.6);
    FillFlat(cr, shoe, INK, 1);
}

void Arm(cairo_t* cr, double sx, double sy, double angle, double elbow, const Rgba& cloth)
{
    const double a = angle * M_PI / 180, e = (angle + elbow) * M_PI / 180;
    const double ex = sx + std::sin(a) * 4.5, ey = sy + std::cos(a) * 4.5;
    const double hx = ex + std::sin(e) * 4, hy = ey + std::cos(e) * 4;
    Limb(cr, sx, sy, ex, ey, 3.2, cloth, INK);
    Limb(cr, ex, ey, hx, hy, 3, cloth, INK);
    Ellipse(cr, hx, hy, 1.7, 1.7);
    FillFlat(cr, Condition(SKIN, -1), INK, 0.8);
}

// The standing figure below the neck at (cx, top), in the pose of the row and frame.
void Figure(cairo_t* cr, const Outfit& o, int row, int frame)
{
    const Rgba top = Condition(o.top, row), legs = Condition(o.legs, row), trim = Condition(o.trim, row);
    const Rgba shoe = Condition(SHOE, row);
    const double phase = frame * M_PI / 2, swing = std::sin(phase);
    double bob = 0, legA = 0, legB = 0, kneeA = 0, kneeB = 0, armA = 0, armB = 0, elbowA = 0, elbowB = 0;
    switch (row)
    {
    case 0:  // run: legs and arms swing in turn, the body bobs on the passing frames
        bob = (frame % 2) ? -1 : 0;
        legA = 38 * swing;
        legB = -38 * swing;
        kneeA = swing > 0 ? -10 : -45;
        kneeB = swing < 0 ? -10 : -45;
        if (frame % 2)
        {
            legA = 10;
            legB = -14;
            kneeA = -5;
            kneeB = -50;
        }
        armA = -40 * swing + 10;
        armB = 40 * swing + 10;
        elbowA = elbowB = 50;
        break;
    case 1:  // thrust: legs hang together and sway, hands on the straps
        legA = 6 + 4 * swing;
        legB = -4 + 4 * swing;
        kneeA = -8;
        kneeB = -12;
        armA = armB = 40;
        elbowA = elbowB = 100;
        break;
    case 2:  // fly and fall: legs apart, arms out
        legA = 28 + 3 * swing;
        legB = -22 - 3 * swing;
        kneeA = -30;
        kneeB = -20;
        armA = 120 + 10 * swing;
        armB = -130 - 10 * swing;
        elbowA = 20;
        elbowB = -20;
        break;
    case 3:  // land: a crouch that straightens frame by frame
        bob = 3 - frame;
        legA = 40 - frame * 8;
        legB = -20 + frame * 4;
        kneeA = -80 + frame * 15;
        kneeB = -60 + frame * 12;
        armA = armB = 70;
        elbowA = elbowB = 40;
        break;
    case 4:  // zapped: stiff, arms and legs flung wide
        legA = 30;
        legB = -30;
        armA = 140 - 10 * (frame % 2);
        armB = -140 + 10 * (frame % 2);
        break;
    case 6:  // tumbling: arms and legs flung about, a different throw each frame
        legA = 40 - 12 * (frame % 2);
        legB = -30 + 14 * (frame / 2);
        kneeA = -45 + 10 * (frame % 2);
        kneeB = -20;
        armA = 150 - 25 * (frame / 2);
        armB = -140 + 20 * (frame % 2);
        elbowA = -30;
        elbowB = 35;
        break;
    case 7:  // lying limp: legs out, one knee up on the odd frames, arms loose at the sides
        legA = 6;
        legB = -4;
        kneeA = frame % 2 ? -35 : -6;
        kneeB = -4;
        armA = 25;
        armB = -18;
        elbowA = 25;
        elbowB = -10;
        break;
    default:  // burnt: slumped
        legA = 12;
        legB = -8;
        kneeA = -20;
        kneeB = -10;
        armA = 20;
        armB = -10;
        elbowA = 10;
        break;
    }
    const double cx = 16, hip = 21 + bob;
    Arm(cr, cx - 1, 10 + bob, armB, elbowB, Shade(top, -0.25));
    Leg(cr, cx - 1.5, hip, legB, kneeB, Shade(legs, -0.25), shoe);
    // The torso.
    RoundedRect(cr, cx - 5.5, 7 + bob, 11, 15, 3.5);
    FillAndOutline(cr, Shade(top, 0.15), Shade(top, -0.15), INK, 1.2, 7 + bob, 22 + bob);
    switch (o.kind)
    {
    case 0:  // overall straps and a belt
        cairo_rectangle(cr, cx - 5, 18 + bob, 10, 2.2);
        FillFlat(cr, legs, INK, 0);
        cairo_rectangle(cr, cx + 1, 8 + bob, 2, 10);
        FillFlat(cr, Shade(legs, 0.1), INK, 0);
        cairo_arc(cr, cx + 2, 15 + bob, 1, 0, 2 * M_PI);
        FillFlat(cr, trim, INK, 0);
        break;
    case 1:  // shirt collar and tie
        cairo_move_to(cr, cx + 1, 7.5 + bob);
        cairo_line_to(cr, cx + 5, 7.5 + bob);
        cairo_line_to(cr, cx + 3, 12 + bob);
        cairo_close_path(cr);
        FillFlat(cr, Condition(Hex(0xf4f4f4), row), INK, 0.6);
        cairo_move_to(cr, cx + 3, 9 + bob);
        cairo_line_to(cr, cx + 4.3, 15 + bob);
        cairo_line_to(cr, cx + 3, 17 + bob);
        cairo_line_to(cr, cx + 1.8, 15 + bob);
        cairo_close_path(cr);
        FillFlat(cr, trim, INK, 0.6);
        break;
    default:  // shirt front and bow tie
        RoundedRect(cr, cx + 0.5, 8 + bob, 4.5, 12, 1.5);
        FillFlat(cr, trim, INK, 0.6);
        cairo_move_to(cr, cx + 0.8, 8 + bob);
        cairo_line_to(cr, cx + 4.8, 10.5 + bob);
        cairo_line_to(cr, cx + 4.8, 8 + bob);
        cairo_line_to(cr, cx + 0.8, 10.5 + bob);
        cairo_close_path(cr);
        FillFlat(cr, Condition(Hex(0xc01818), row), INK, 0.5);
        break;
    }
    Leg(cr, cx + 1.5, hip, legA, kneeA, legs, shoe);
    Arm(cr, cx + 1, 10 + bob, armA, elbowA, top);
    if (row == 4)
    {
        SetColour(cr, Hex(0xffffff, 0.9));
        for (int i = 0; i < 3; ++i)
            Bolt(cr, 3 + i * 2, 4 + i * 9, 29 - i * 3, 8 + i * 8, 5, 2.5, frame * 7 + i, 0.9);
    }
    if (row == 5)
        for (int i = 0; i < 2; ++i)
            Glow(cr, 10 + i * 10 + frame, 6 - frame % 2 * 2, 4, Hex(0x606060, 0.7));
}

// Every row is painted upright. The game turns the whole character about one point as it
// tumbles (row 6) and lays it down a quarter turn (row 7), so head and body stay joined;
// turning a cell in the sheet as well would turn each piece about its own middle and part the
// head from the neck. Lying frames 0 and 1 are turned a quarter clockwise, 2 and 3 a quarter
// back: the first two face left, so that either way the face looks up, and both sit LIE
// texels towards the floor side, so that the back lies on the floor line. axis is the body's
// middle in the cell (the head's cell sits 2 texels right of the body's).
const double LIE = 6;

void Posed(const PaintCell& p, void (*draw)(const PaintCell&, int row), double axis)
{
    cairo_t* cr = p.cr;
    const int row = (int)p.row;
    cairo_save(cr);
    cairo_scale(cr, p.w / 32, p.h / 32);
    if (row == 7 && p.column < 2)
    {
        cairo_translate(cr, 2 * axis + LIE, 0);
        cairo_scale(cr, -1, 1);
    }
    else if (row == 7)
        cairo_translate(cr, -LIE, 0);
    draw(p, row);
    cairo_restore(cr);
}

void BodyAt(const PaintCell& p, int row)
{
    Figure(p.cr, OutfitFor(p.param), row, (int)p.column);
}

struct Hat
{
    Rgba hair, hat, band;
    int kind;  // 0 hair, 1 hard hat, 2 cap, 3 top hat
};

Hat HatFor(const std::string& style)
{
    if (style == "helmet")
        return {Hex(0x5a3a20), Hex(0xf0c020), Hex(0xb08010), 1};
    if (style == "cap")
        return {Hex(0x3a2818), Hex(0xd83030), Hex(0xf4f4f4), 2};
    if (style == "tophat")
        return {Hex(0x3a2818), Hex(0x24222a), Hex(0xc02828), 3};
    return {Hex(0x6a4020), Hex(0x6a4020), Hex(0x6a4020), 0};
}

void HeadAt(const PaintCell& p, int row)
{
    cairo_t* cr = p.cr;
    const Hat hat = HatFor(p.param);
    const Rgba skin = Condition(SKIN, row), hair = Condition(hat.hair, row), cap = Condition(hat.hat, row),
               band = Condition(hat.band, row);
    const double cx = 15, cy = 20, r = 7.2;
    // Ear side hair at the back, then the face.
    Ellipse(cr, cx, cy, r, r);
    FillAndOutline(cr, Shade(skin, 0.12), Shade(skin, -0.12), INK, 1.2, cy - r, cy + r);
    cairo_save(cr);
    Ellipse(cr, cx, cy, r - 0.6, r - 0.6);
    cairo_clip(cr);
    cairo_move_to(cr, cx - r, cy + 1);
    cairo_curve_to(cr, cx - r, cy - r - 2, cx + r, cy - r - 4, cx + r + 1, cy - 3);
    cairo_line_to(cr, cx + 2, cy - 3.5);
    cairo_line_to(cr, cx - 1.5, cy - 1);
    cairo_line_to(cr, cx - 2.5, cy + 2);
    cairo_close_path(cr);
    FillFlat(cr, hair, INK, 0);
    cairo_restore(cr);
    Ellipse(cr, cx - 2.2, cy + 0.8, 1.5, 1.8);
    FillFlat(cr, Shade(skin, -0.1), INK, 0.8);
    // Eye, nose and mouth on the right: open in flight, gritted when zapped.
    const bool dead = p.row == 7, hurt = row >= 4 || p.row >= 6;
    if (dead)
    {
        SetColour(cr, INK);
        cairo_set_line_width(cr, 1);
        cairo_move_to(cr, cx + 2.2, cy - 2);
        cairo_line_to(cr, cx + 4.6, cy + 0.4);
        cairo_move_to(cr, cx + 4.6, cy - 2);
        cairo_line_to(cr, cx + 2.2, cy + 0.4);
        cairo_stroke(cr);
    }
    else
    {
        Ellipse(cr, cx + 3.4, cy - 0.8, 1.6, hurt ? 2.1 : 1.8);
        FillFlat(cr, Hex(0xffffff), INK, 0.6);
        Ellipse(cr, cx + 4, cy - 0.6, 0.8, 0.9);
        FillFlat(cr, INK, INK, 0);
    }
    Ellipse(cr, cx + r - 0.2, cy + 1.5, 1.4, 1.1);
    FillFlat(cr, Shade(skin, -0.08), INK, 0.8);
    if (row == 2 || hurt)
    {
        Ellipse(cr, cx + 3.5, cy + 4.2, 1.4, hurt ? 1.4 : 1.1);
        FillFlat(cr, Hex(0x702020), INK, 0.6);
    }
    else
    {
        SetColour(cr, INK);
        cairo_set_line_width(cr, 0.9);
        cairo_arc(cr, cx + 3.2, cy + 2.6, 2, 0.3, 1.6);
        cairo_stroke(cr);
    }
    // The headwear.
    switch (hat.kind)
    {
    case 1:
        cairo_arc(cr, cx + 0.5, cy - 2.5, r + 0.8, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        FillAndOutline(cr, Shade(cap, 0.3), cap, INK, 1.1, cy - r - 3, cy - 2.5);
        RoundedRect(cr, cx - r - 1.5, cy - 3.5, 2 * r + 5, 2.2, 1);
        FillFlat(cr, band, INK, 1);
        cairo_rectangle(cr, cx - 0.5, cy - r - 2.5, 2, r);
        FillFlat(cr, Shade(cap, 0.4), INK, 0);
        break;
    case 2:
        cairo_arc(cr, cx - 0.5, cy - 2.5, r, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        FillAndOutline(cr, Shade(cap, 0.2), cap, INK, 1.1, cy - r - 3, cy - 2.5);
        RoundedRect(cr, cx + 3, cy - 4, 8, 2, 1);
        FillFlat(cr, Shade(cap, -0.2), INK, 1);
        Ellipse(cr, cx - 1, cy - r + 2.5, 2, 1.5);
        FillFlat(cr, band, INK, 0);
        break;
    case 3:
        RoundedRect(cr, cx - 5.5, cy - r - 9, 11, 11, 1);
        FillAndOutline(cr, Shade(cap, 0.2), cap, INK, 1.1, cy - r - 9, cy);
        cairo_rectangle(cr, cx - 5, cy - r - 1.2, 10, 2.4);
        FillFlat(cr, band, INK, 0);
        RoundedRect(cr, cx - 8.5, cy - 3.6, 17, 2.2, 1);
        FillFlat(cr, cap, INK, 1);
        break;
    default:
        if (row == 4)
        {
            SetColour(cr, hair);
            for (int i = 0; i < 5; ++i)
                Bolt(cr, cx - 5 + i * 2.5, cy - r + 1, cx - 7 + i * 3.5, cy - r - 6, 2, 1, i + p.column, 1.4);
        }
        break;
    }
    if (row == 4)
    {
        SetColour(cr, Hex(0xffffff, 0.9));
        Bolt(cr, cx - 10, cy - 8, cx + 10, cy - 12 + p.column * 2, 4, 2, p.column, 0.9);
    }
}

}  // namespace

// A costume's body sheet; param "default", "suit" or "tux".
TEXGEN_PAINTER(body)
{
    Posed(p, BodyAt, 16);
}

// A costume's head sheet; param "default", "helmet", "cap" or "tophat".
TEXGEN_PAINTER(head)
{
    Posed(p, HeadAt, 14);
}

namespace
{

struct PackLook
{
    Rgba body, accent;
    int shape;  // 0 box, 1 twin tanks, 2 bubble dome, 3 fin, 4 cone tree, 5 ball, 6 engine
};

PackLook PackFor(const std::string& type)
{
    if (type == "bubble") return {Hex(0x58c8f0), Hex(0xe8fbff), 2};
    if (type == "shark") return {Hex(0x7890a8), Hex(0xf4f4f4), 3};
    if (type == "traditional") return {Hex(0xc87838), Hex(0x6a3a18), 1};
    if (type == "laser") return {Hex(0xe8e8f0), Hex(0xe02040), 0};
    if (type == "shotgun") return {Hex(0x8a5a30), Hex(0x505058), 1};
    if (type == "steam") return {Hex(0xc8a040), Hex(0x706050), 1};
    if (type == "rainbow") return {Hex(0xf8f8f8), Hex(0xe040a0), 0};
    if (type == "fruit") return {Hex(0x58b040), Hex(0xe84030), 5};
    if (type == "afterburner") return {Hex(0x404850), Hex(0xff8020), 6};
    if (type == "money") return {Hex(0x3c9850), Hex(0xf0d040), 0};
    if (type == "christmastree") return {Hex(0x1f8a3a), Hex(0xe83030), 4};
    if (type == "snow") return {Hex(0xe8f4ff), Hex(0x4080d0), 5};
    return {Hex(0x8c949c), Hex(0xf0b020), 0};
}

}  // namespace

// A vorizuv worn on the back: a pack with its muzzle pointing down at the lower left (the fire
// point); rows run, thrust (an exhaust flame at the nozzle each frame), fly, land.
TEXGEN_PAINTER(vorizuv)
{
    cairo_t* cr = p.cr;
    const PackLook look = PackFor(p.param);
    cairo_save(cr);
    cairo_scale(cr, p.w / 32, p.h / 32);
    const double bob = p.row == 0 ? (p.column % 2 ? -1 : 0) : p.row == 3 ? 1 : 0;
    cairo_translate(cr, 0, bob);
    // The exhaust while thrusting, under everything else.
    if (p.row == 1)
    {
        const double len = 5 + (p.column % 2 ? 3 : 0) + p.column;
        Glow(cr, 19, 26 + len / 2, len * 0.8, Hex(0xffa020, 0.8));
        cairo_move_to(cr, 16.5, 24);
        cairo_curve_to(cr, 16, 26 + len * 0.6, 18.5, 26 + len, 19, 27 + len);
        cairo_curve_to(cr, 19.5, 26 + len, 22, 26 + len * 0.6, 21.5, 24);
        cairo_close_path(cr);
        FillFlat(cr, Hex(0xffd048), Hex(0xff6a10), 1);
    }
    // The barrel down to the muzzle, then the nozzle.
    Limb(cr, 12, 20, 12, 29.5, 3.4, Hex(0x3c4048), INK);
    cairo_rectangle(cr, 10.3, 28.5, 3.4, 2);
    FillFlat(cr, Hex(0x202228), INK, 0.8);
    cairo_move_to(cr, 16.5, 21);
    cairo_line_to(cr, 21.5, 21);
    cairo_line_to(cr, 22.5, 25);
    cairo_line_to(cr, 15.5, 25);
    cairo_close_path(cr);
    FillFlat(cr, Hex(0x505860), INK, 1);
    const Rgba body = look.body, accent = look.accent;
    switch (look.shape)
    {
    case 1:  // two upright tanks
        for (int i = 0; i < 2; ++i)
        {
            RoundedRect(cr, 9 + i * 6.5, 5, 6.5, 18, 3.2);
            FillAndOutline(cr, Shade(body, 0.25), Shade(body, -0.2), INK, 1.1, 5, 23);
        }
        cairo_rectangle(cr, 9, 11, 13, 2);
        FillFlat(cr, accent, INK, 0.6);
        break;
    case 2:  // a round glass dome with bubbles
        Ellipse(cr, 15.5, 13, 7.5, 9);
        FillAndOutline(cr, Shade(body, 0.3), Shade(body, -0.15), INK, 1.1, 4, 22);
        for (int i = 0; i < 3; ++i)
        {
            Ellipse(cr, 13 + i * 2.5, 17 - i * 4 - (p.column % 2), 1.2 + i * 0.3, 1.2 + i * 0.3);
            FillFlat(cr, accent, Shade(body, -0.3), 0.5);
        }
        break;
    case 3:  // a grey fin with a toothy mouth
        cairo_move_to(cr, 9, 23);
        cairo_curve_to(cr, 8, 12, 12, 5, 21, 2);
        cairo_curve_to(cr, 19, 9, 22, 16, 22, 23);
        cairo_close_path(cr);
        FillAndOutline(cr, Shade(body, 0.2), Shade(body, -0.2), INK, 1.1, 2, 23);
        cairo_move_to(cr, 10, 19);
        for (int i = 0; i < 5; ++i)
        {
            cairo_line_to(cr, 11 + i * 2.2, 21);
            cairo_line_to(cr, 12 + i * 2.2, 19);
        }
        FillFlat(cr, accent, INK, 0.5);
        Ellipse(cr, 18, 12, 1, 1);
        FillFlat(cr, INK, INK, 0);
        break;
    case 4:  // a small fir tree with baubles
        cairo_move_to(cr, 15.5, 1);
        cairo_line_to(cr, 23, 22);
        cairo_line_to(cr, 8, 22);
        cairo_close_path(cr);
        FillAndOutline(cr, Shade(body, 0.25), Shade(body, -0.2), INK, 1.1, 1, 22);
        for (int i = 0; i < 4; ++i)
        {
            Ellipse(cr, 12 + (i % 2) * 6 - i * 0.5, 9 + i * 3.5, 1.2, 1.2);
            FillFlat(cr, i % 2 ? Hex(0xf0d040) : accent, INK, 0.4);
        }
        break;
    case 5:  // a round hopper: fruit or snowballs on top
        Ellipse(cr, 15.5, 15, 7, 8);
        FillAndOutline(cr, Shade(body, 0.25), Shade(body, -0.2), INK, 1.1, 7, 23);
        for (int i = 0; i < 3; ++i)
        {
            Ellipse(cr, 11.5 + i * 4, 7.5 - (i % 2) * 1.5, 2.3, 2.3);
            FillFlat(cr, i == 1 ? Shade(accent, 0.3) : accent, INK, 0.7);
        }
        break;
    case 6:  // a jet engine with an intake ring
        RoundedRect(cr, 9, 4, 13, 19, 5);
        FillAndOutline(cr, Shade(body, 0.3), Shade(body, -0.2), INK, 1.1, 4, 23);
        Ellipse(cr, 15.5, 8, 4.5, 2.5);
        FillFlat(cr, Hex(0x1a1c20), Shade(body, 0.5), 1);
        cairo_rectangle(cr, 9.5, 17, 12, 2);
        FillFlat(cr, accent, INK, 0);
        break;
    default:  // a box pack with a stripe and, for some, an emblem
        RoundedRect(cr, 9, 4, 13, 19, 2.5);
        FillAndOutline(cr, Shade(body, 0.25), Shade(body, -0.2), INK, 1.1, 4, 23);
        if (p.param == "rainbow")
        {
            const unsigned bands[] = {0xe83030, 0xf0a020, 0xf0e040, 0x40c050, 0x4080e0};
            for (int i = 0; i < 5; ++i)
            {
                cairo_rectangle(cr, 9.6, 8 + i * 2, 11.8, 2);
                FillFlat(cr, Hex(bands[i]), INK, 0);
            }
        }
        else if (p.param == "money")
            CentredText(cr, "$", 15.5, 13.5, 11, accent);
        else if (p.param == "laser")
        {
            Ellipse(cr, 15.5, 12, 3.2, 3.2);
            FillFlat(cr, accent, INK, 0.8);
            Glow(cr, 15, 11, 3, Hex(0xffffff, 0.9));
        }
        else
        {
            cairo_rectangle(cr, 9.6, 9, 11.8, 2.5);
            FillFlat(cr, accent, INK, 0);
            Ellipse(cr, 15.5, 16.5, 2, 2);
            FillFlat(cr, Shade(body, -0.35), INK, 0.6);
        }
        break;
    }
    // A shine down the left side reads as rounded metal.
    SetColour(cr, Hex(0xffffff, 0.35));
    cairo_set_line_width(cr, 1.2);
    cairo_move_to(cr, 11, 7);
    cairo_line_to(cr, 11, 19);
    cairo_stroke(cr);
    cairo_restore(cr);
}
