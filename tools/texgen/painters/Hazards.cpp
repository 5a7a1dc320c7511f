// The hazards of a run: zappers (emitters, the crackling beam between them, the charge
// glows), lasers (emitters, beam, glows), missiles (bodies, exhaust, warnings) and their
// explosions.

#include <cmath>

#include "tools/texgen/PaintKit.h"
#include "tools/texgen/Painter.h"

using namespace texgen;

namespace
{

const Rgba INK = Hex(0x141018);

// A metal emitter: a bolted housing holding a glowing ball; lit 0 (off) to 1 (on).
void Emitter(cairo_t* cr, double cx, double cy, double r, const Rgba& glow, double lit, unsigned seed)
{
    if (lit > 0.2)
        Glow(cr, cx, cy, r * 1.5, Rgba{glow.r, glow.g, glow.b, 0.5 * lit});
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    FillAndOutline(cr, Hex(0x9aa2ac), Hex(0x4a525c), INK, std::max(1.0, r / 8), cy - r, cy + r);
    for (int i = 0; i < 4; ++i)
    {
        const double a = M_PI / 4 + i * M_PI / 2;
        Ellipse(cr, cx + std::cos(a) * r * 0.78, cy + std::sin(a) * r * 0.78, r * 0.1, r * 0.1);
        FillFlat(cr, Hex(0x30363c), INK, 0);
    }
    const double rb = r * 0.55;
    cairo_arc(cr, cx, cy, rb, 0, 2 * M_PI);
    const Rgba core = lit > 0 ? Shade(glow, 0.55 * lit) : Shade(glow, -0.55);
    FillAndOutline(cr, Shade(core, 0.3), Shade(core, -0.2), Shade(glow, -0.6), std::max(0.8, r / 12), cy - rb, cy + rb);
    Ellipse(cr, cx - rb * 0.35, cy - rb * 0.4, rb * 0.3, rb * 0.22);
    FillFlat(cr, Hex(0xffffff, 0.8), INK, 0);
    if (lit > 0.5)
    {
        SetColour(cr, Hex(0xffffff, 0.85));
        for (int i = 0; i < 2; ++i)
        {
            const double a = Random01(seed * 7 + i) * 2 * M_PI;
            Bolt(cr, cx, cy, cx + std::cos(a) * r * 1.3, cy + std::sin(a) * r * 1.3, 3, r * 0.2, seed + i, 0.8);
        }
    }
}

}  // namespace

// A zapper's emitter sheet: rows off (a faint flicker), powering up (brighter each frame),
// on, switching off; param the ball's colour (rrggbb).
TEXGEN_PAINTER(zapperorb)
{
    const Rgba glow = ParamColour(p.param, 0xffd030);
    const double r = std::min(p.w, p.h) * 0.4;
    double lit = 0;
    switch (p.row)
    {
    case 0: lit = p.column % 2 ? 0.1 : 0; break;
    case 1: lit = 0.25 + 0.25 * p.column; break;
    case 2: lit = 1; break;
    default: lit = 1 - 0.25 * p.column; break;
    }
    Emitter(p.cr, p.w / 2, p.h / 2, r, glow, lit, p.index);
}

// The zapper's beam, white (the game tints it): rows 0 and 1 the ends at the emitters (on,
// switching off), rows 2 and 3 the body tiled along its length (on, switching off); the
// beam runs across the cell, frames crackle differently.
TEXGEN_PAINTER(zapperbeam)
{
    cairo_t* cr = p.cr;
    const bool fading = p.row % 2 == 1;
    const double a = fading ? 0.55 : 1.0, cy = p.h / 2;
    if (p.row < 2)
    {
        Glow(cr, p.w / 2, cy, p.h * 0.5, Hex(0xffffff, 0.7 * a));
        for (int i = 0; i < 3; ++i)
        {
            SetColour(cr, Hex(i ? 0xd8f0ff : 0xffffff, a));
            Bolt(cr, p.w / 2, cy, p.w, cy + (Random01(p.index * 5 + i) - 0.5) * p.h * 0.4, 4, p.h * 0.15,
                 p.index * 3 + i, i ? 1.0 : 2.0);
        }
        return;
    }
    // A soft halo, then two or three crackling strands meeting at the cell's edges.
    cairo_pattern_t* halo = cairo_pattern_create_linear(0, 0, 0, p.h);
    cairo_pattern_add_color_stop_rgba(halo, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(halo, 0.5, 1, 1, 1, 0.45 * a);
    cairo_pattern_add_color_stop_rgba(halo, 1, 1, 1, 1, 0);
    cairo_set_source(cr, halo);
    cairo_rectangle(cr, 0, p.h * 0.2, p.w, p.h * 0.6);
    cairo_fill(cr);
    cairo_pattern_destroy(halo);
    for (int i = 0; i < 3; ++i)
    {
        SetColour(cr, Hex(i == 0 ? 0xffffff : 0xc8e8ff, a));
        Bolt(cr, 0, cy, p.w, cy, 6, p.h * (i == 0 ? 0.12 : 0.22), p.index * 11 + i * 3, i == 0 ? p.h * 0.12 : p.h * 0.05);
    }
}

// The charge glows round an emitter: rows 0 and 1 a growing glow (powering down, up), rows
// 2 and 3 the flashes before it fires; param the colour.
TEXGEN_PAINTER(chargeglow)
{
    const Rgba c = ParamColour(p.param, 0xffffff);
    const double k = (p.column + 1) / 4.0, cx = p.w / 2, cy = p.h / 2, r = std::min(p.w, p.h) / 2;
    if (p.row < 2)
        Glow(p.cr, cx, cy, r * (0.5 + 0.5 * k), Rgba{c.r, c.g, c.b, 0.5 + 0.5 * k});
    else
    {
        Glow(p.cr, cx, cy, r * (p.row == 3 ? 1.0 : 0.75), Rgba{c.r, c.g, c.b, 0.8});
        SetColour(p.cr, Hex(0xffffff, 0.9));
        for (int i = 0; i < 4; ++i)
        {
            const double a = i * M_PI / 2 + p.column * 0.4;
            cairo_move_to(p.cr, cx + std::cos(a) * r * 0.2, cy + std::sin(a) * r * 0.2);
            cairo_line_to(p.cr, cx + std::cos(a) * r * 0.9, cy + std::sin(a) * r * 0.9);
        }
        cairo_set_line_width(p.cr, 1.5);
        cairo_stroke(p.cr);
    }
}

// A laser emitter facing right: a hazard-striped housing and a dark barrel with a red lens,
// over a soft shadow of its own, so that it reads as a device standing in front of the room,
// never as a fitting of the wall, a window or a lamp behind it (it slides in over all of
// them); rows idle, charging (the lens brightening), firing, switching off.
TEXGEN_PAINTER(laseremitter)
{
    cairo_t* cr = p.cr;
    cairo_save(cr);
    cairo_scale(cr, p.w / 32, p.h / 32);
    // Its shadow, down and to the right of the whole device.
    SetColour(cr, Hex(0x000000, 0.35));
    RoundedRect(cr, 4.5, 8, 13.5, 20, 3);
    cairo_fill(cr);
    RoundedRect(cr, 13.5, 13, 15.5, 11.5, 3.5);
    cairo_fill(cr);
    // The housing in yellow and black.
    RoundedRect(cr, 2.5, 5, 13, 21, 2.5);
    FillAndOutline(cr, Hex(0xffd020), Hex(0xd0a010), INK, 1.6, 5, 26);
    cairo_save(cr);
    RoundedRect(cr, 2.5, 5, 13, 21, 2.5);
    cairo_clip(cr);
    SetColour(cr, INK);
    for (double k = -12; k < 26; k += 7)
    {
        cairo_move_to(cr, 2.5, 5 + k);
        cairo_line_to(cr, 2.5, 8.5 + k);
        cairo_line_to(cr, 15.5, 21.5 + k);
        cairo_line_to(cr, 15.5, 18 + k);
        cairo_close_path(cr);
    }
    cairo_fill(cr);
    cairo_restore(cr);
    RoundedRect(cr, 2.5, 5, 13, 21, 2.5);
    SetColour(cr, INK);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    RoundedRect(cr, 12, 10, 14, 12, 3);
    FillAndOutline(cr, Hex(0x5a6068), Hex(0x2a2e34), INK, 1.4, 10, 22);
    double lit = p.row == 0 ? 0.1 : p.row == 1 ? 0.3 + 0.2 * p.column : p.row == 2 ? 1.0 : 0.5;
    if (lit > 0.4)
        Glow(cr, 27, 16, 8 * lit, Hex(0xff4040, 0.8));
    Ellipse(cr, 26.5, 16, 3, 5);
    FillAndOutline(cr, Shade(Hex(0xff3030), 0.5 * lit), Shade(Hex(0xa01010), 0.4 * lit), INK, 1, 11, 21);
    Ellipse(cr, 26, 14, 0.9, 1.5);
    FillFlat(cr, Hex(0xffffff, 0.8), INK, 0);
    cairo_restore(cr);
}

// The laser's beam, drawn untinted: rows 0 and 1 its ends at the emitters (firing, switching
// off), rows 2 and 3 its body stretched across the screen; a white core in red light.
TEXGEN_PAINTER(laserbeam)
{
    cairo_t* cr = p.cr;
    const bool fading = p.row % 2 == 1;
    const double cy = p.h / 2, k = fading ? 0.45 : 1.0, wob = 1 + 0.08 * ((p.column % 2) ? 1 : -1);
    const double x0 = p.row < 2 ? p.w / 2 : 0;
    auto band = [&](double half, const Rgba& c) {
        cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - half, 0, cy + half);
        cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0);
        cairo_pattern_add_color_stop_rgba(g, 0.5, c.r, c.g, c.b, c.a);
        cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
        cairo_set_source(cr, g);
        cairo_rectangle(cr, x0, cy - half, p.w - x0, 2 * half);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    };
    band(p.h * 0.5 * k * wob, Hex(0xff2020, 0.85));
    band(p.h * 0.25 * k * wob, Hex(0xff9090, 1));
    band(p.h * 0.12 * k, Hex(0xffffff, 1));
    if (p.row < 2)
        Glow(cr, p.w / 2, cy, p.h * 0.5 * k, Hex(0xffffff, 0.9));
}

// A missile flying left: a red nose, a white body with a stripe and grey fins at the tail
// on the cell's right (the exhaust is drawn behind it); param "slow" for the stubby
// blue-nosed one. Frames wobble the fins a little.
TEXGEN_PAINTER(missile)
{
    cairo_t* cr = p.cr;
    const bool slow = p.param == "slow";
    cairo_save(cr);
    cairo_scale(cr, p.w / 64, p.h / 32);
    const double x0 = slow ? 10 : 5, x1 = slow ? 42 : 46, cy = 16, r = slow ? 7 : 5.5;
    const Rgba nose = slow ? Hex(0x3878d0) : Hex(0xd82828);
    const double flap = (p.column % 2 ? 1.0 : -1.0);
    // Fins above and below the tail.
    for (int s = -1; s <= 1; s += 2)
    {
        cairo_move_to(cr, x1 - 9, cy + s * r * 0.6);
        cairo_line_to(cr, x1 + 1, cy + s * (r + 6 + flap * 0.5));
        cairo_line_to(cr, x1 + 2, cy + s * r * 0.4);
        cairo_close_path(cr);
        FillFlat(cr, Hex(0x707880), INK, 1.2);
    }
    // The body and its rounded nose.
    cairo_move_to(cr, x1, cy - r);
    cairo_line_to(cr, x0 + 9, cy - r);
    cairo_curve_to(cr, x0 + 3, cy - r, x0, cy - r * 0.4, x0, cy);
    cairo_curve_to(cr, x0, cy + r * 0.4, x0 + 3, cy + r, x0 + 9, cy + r);
    cairo_line_to(cr, x1, cy + r);
    cairo_close_path(cr);
    FillAndOutline(cr, Hex(0xffffff), Hex(0xa8acb4), INK, 1.3, cy - r, cy + r);
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, x0 + 9, 32);
    cairo_clip(cr);
    cairo_move_to(cr, x1, cy - r);
    cairo_line_to(cr, x0 + 9, cy - r);
    cairo_curve_to(cr, x0 + 3, cy - r, x0, cy - r * 0.4, x0, cy);
    cairo_curve_to(cr, x0, cy + r * 0.4, x0 + 3, cy + r, x0 + 9, cy + r);
    cairo_line_to(cr, x1, cy + r);
    cairo_close_path(cr);
    FillAndOutline(cr, Shade(nose, 0.3), Shade(nose, -0.2), INK, 1.3, cy - r, cy + r);
    cairo_restore(cr);
    cairo_rectangle(cr, x0 + 16, cy - r + 0.6, 3, 2 * r - 1.2);
    FillFlat(cr, nose, INK, 0);
    // The nozzle at the tail and the middle fin seen edge on.
    cairo_rectangle(cr, x1, cy - r * 0.6, 3, r * 1.2);
    FillFlat(cr, Hex(0x3a3e44), INK, 1);
    Limb(cr, x1 - 9, cy, x1 + 1, cy, 1.4, Hex(0x707880), INK);
    cairo_restore(cr);
}

// The missile's effects, a row each: the exhaust flame (pointing right, out of the tail at
// the cell's left), a spare row of smoke, the warning at the screen's edge (a red sign with a
// missile mark) and the alert (the same, bright and ringed). Param "warning": the warning
// and the alert side by side.
TEXGEN_PAINTER(missileeffects)
{
    cairo_t* cr = p.cr;
    const unsigned row = p.param == "warning" ? 2 + p.column % 2 : p.row;
    cairo_save(cr);
    cairo_scale(cr, p.w / 32, p.h / 32);
    if (row == 0)
    {
        const double len = 14 + (p.column % 2) * 4 + p.column;
        Glow(cr, 12, 16, len * 0.7, Hex(0xff8020, 0.7));
        cairo_move_to(cr, 10, 12);
        cairo_curve_to(cr, 10 + len * 0.4, 11, 10 + len * 0.8, 14, 10 + len, 16);
        cairo_curve_to(cr, 10 + len * 0.8, 18, 10 + len * 0.4, 21, 10, 20);
        cairo_close_path(cr);
        FillFlat(cr, Hex(0xffa030), Hex(0xe05010), 1);
        Ellipse(cr, 13, 16, 4, 2.2);
        FillFlat(cr, Hex(0xfff4b0), INK, 0);
    }
    else if (row == 1)
        Glow(cr, 16, 16, 8 + p.column * 2, Hex(0xb0b0b0, 0.6));
    else
    {
        const bool alert = row == 3;
        const double pulse = (p.column % 2) ? 1.0 : 0.85;
        if (alert)
            Glow(cr, 16, 16, 16, Hex(0xff3030, 0.6 * pulse));
        cairo_move_to(cr, 16, 3);
        cairo_line_to(cr, 29, 27);
        cairo_line_to(cr, 3, 27);
        cairo_close_path(cr);
        FillAndOutline(cr, alert ? Hex(0xff5050) : Hex(0xf0c020), alert ? Hex(0xc01010) : Hex(0xd09010), INK, 1.6, 3,
                       27);
        CentredText(cr, "!", 16, 18.5, 15, INK);
    }
    cairo_restore(cr);
}

// An explosion strip, frame by frame: a flash, a growing fireball, then smoke thinning out.
TEXGEN_PAINTER(explosion)
{
    cairo_t* cr = p.cr;
    const unsigned n = p.entry.columns * p.entry.rows;
    const double t = n > 1 ? double(p.index) / (n - 1) : 0.3, cx = p.w / 2, cy = p.h / 2;
    const double r = std::min(p.w, p.h) / 2 * (0.45 + 0.55 * std::sqrt(t));
    if (t < 0.7)
    {
        for (int i = 0; i < 7; ++i)
        {
            const double a = i * 2 * M_PI / 7 + t, d = r * 0.45;
            Ellipse(cr, cx + std::cos(a) * d, cy + std::sin(a) * d, r * 0.5, r * 0.5);
        }
        Ellipse(cr, cx, cy, r * 0.6, r * 0.6);
        const double fade = 1 - t;
        cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 0.85, fade);
        cairo_pattern_add_color_stop_rgba(g, 0.45, 1, 0.75, 0.15, 1);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.85, 0.25, 0.05, 1);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    // Smoke from the middle on, darker and thinner as it goes.
    if (t > 0.35)
        for (int i = 0; i < 5; ++i)
        {
            const double a = i * 2 * M_PI / 5 + 0.5, d = r * 0.6;
            Glow(cr, cx + std::cos(a) * d, cy + std::sin(a) * d - t * 4, r * 0.55,
                 Hex(0x484040, 0.9 * (1.2 - t)));
        }
}
