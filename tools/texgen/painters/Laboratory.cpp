// The laboratory's rooms: the far wall, the furniture in front of it, the floors, the ways in
// and out, and the furniture objects (pipes, vents, crates, canisters, monitors, the drone,
// lamps and their glows, the sector sign). The param of a room's pieces names the room
// ("start", "lab", "corridor", "store"), which picks its colours. Backdrops and floors tile
// side by side, so what touches one edge continues at the other.

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/texgen/PaintKit.h"
#include "tools/texgen/Painter.h"

using namespace texgen;

namespace
{

const Rgba INK = Hex(0x18161c);

struct RoomLook
{
    Rgba wall, panel, trim, floor, accent;
};

RoomLook RoomFor(const std::string& param)
{
    const std::string room = param.substr(0, param.find(':'));
    if (room == "start")
        return {Hex(0x8a7a6c), Hex(0x9c8c7c), Hex(0x5a4a40), Hex(0x6c625a), Hex(0xd8a040)};
    if (room == "corridor")
        return {Hex(0x5c6e84), Hex(0x6c7e94), Hex(0x3a4656), Hex(0x4c5662), Hex(0xf0c030)};
    if (room == "store")
        return {Hex(0x767a5c), Hex(0x868a6a), Hex(0x4c4e3a), Hex(0x5c5a4c), Hex(0xe07030)};
    return {Hex(0x7aa4a8), Hex(0x8cb8bc), Hex(0x466a70), Hex(0x5c6a70), Hex(0x40d0e0)};
}

int Variant(const std::string& param)
{
    const size_t colon = param.find(':');
    return colon == std::string::npos ? 0 : std::atoi(param.c_str() + colon + 1);
}

// Draws the whole image into every cell (grids of backdrops are one picture).
void WholeImage(const PaintCell& p)
{
    cairo_translate(p.cr, -double(p.column) * p.w, -double(p.row) * p.h);
}

void Rect(cairo_t* cr, double x, double y, double w, double h, const Rgba& fill, const Rgba& line, double width)
{
    cairo_rectangle(cr, x, y, w, h);
    FillFlat(cr, fill, line, width);
}

// A window into the next laboratory: a frame, blue glass, a shine.
void Window(cairo_t* cr, double x, double y, double w, double h, const RoomLook& look)
{
    Rect(cr, x - 3, y - 3, w + 6, h + 6, look.trim, INK, 1.2);
    cairo_rectangle(cr, x, y, w, h);
    FillAndOutline(cr, Hex(0x9ad0e8), Hex(0x4a7ca0), INK, 1, y, y + h);
    Rect(cr, x + w / 2 - 1, y, 2, h, look.trim, INK, 0);
    SetColour(cr, Hex(0xffffff, 0.45));
    cairo_move_to(cr, x + 4, y + h - 4);
    cairo_line_to(cr, x + w * 0.35, y + 4);
    cairo_line_to(cr, x + w * 0.35 + 6, y + 4);
    cairo_line_to(cr, x + 10, y + h - 4);
    cairo_fill(cr);
}

}  // namespace

// The far wall (opaque, tiled), from the top of the screen down behind the floor: a ceiling
// strip, wall panels with rivets, windows or shelves high up (the band above the wall
// objects the rooms place, so that no vent, pipe, monitor or sign scrolls over a window),
// a band in the room's colour under them, and plain panels below.
TEXGEN_PAINTER(labfar)
{
    cairo_t* cr = p.cr;
    WholeImage(p);
    const RoomLook look = RoomFor(p.param);
    const double W = p.entry.width, H = p.entry.height;
    const double band = 84;
    cairo_rectangle(cr, 0, 0, W, H);
    FillAndOutline(cr, Shade(look.wall, 0.1), Shade(look.wall, -0.25), INK, 0, 0, H);
    // Panels a quarter of the width apart, seams dark; a row above the band, a row below.
    for (int i = 0; i < 4; ++i)
    {
        const double x = i * W / 4;
        Rect(cr, x + 2, 26, W / 4 - 4, band - 28, look.panel, Shade(look.wall, -0.3), 1);
        Rect(cr, x + 2, band + 10, W / 4 - 4, H - band - 12, look.panel, Shade(look.wall, -0.3), 1);
        for (int k = 0; k < 2; ++k)
            for (double y : {30.0, band + 14})
            {
                Ellipse(cr, x + 6 + k * (W / 4 - 12), y, 1.2, 1.2);
                FillFlat(cr, Shade(look.wall, -0.35), INK, 0);
            }
    }
    // The ceiling: a dark strip with beams.
    cairo_rectangle(cr, 0, 0, W, 22);
    FillAndOutline(cr, Shade(look.trim, -0.2), look.trim, INK, 0, 0, 22);
    for (int i = 0; i < 8; ++i)
        Rect(cr, i * W / 8 + 2, 14, W / 8 - 4, 6, Shade(look.trim, 0.2), INK, 0.8);
    Rect(cr, 0, 22, W, 3, Shade(look.trim, -0.4), INK, 0);
    // A band in the room's colour.
    Rect(cr, 0, band, W, 6, look.accent, INK, 0);
    Rect(cr, 0, band + 6, W, 2, Shade(look.accent, -0.4), INK, 0);
    if (Variant(p.param) == 2)
    {
        // Shelves with jars and boxes.
        for (int s = 0; s < 2; ++s)
        {
            const double y = 52 + s * 28;
            Rect(cr, 20, y, W - 40, 4, look.trim, INK, 1);
            for (int j = 0; j < 9; ++j)
            {
                const double x = 26 + j * (W - 52) / 9, h = 9 + Random01(j + s * 9) * 9;
                if (j % 3 == 1)
                    Rect(cr, x, y - h, 14, h, Shade(look.accent, -0.2 + 0.1 * s), INK, 1);
                else
                {
                    RoundedRect(cr, x, y - h, 12, h, 3);
                    FillFlat(cr, Hex(j % 2 ? 0x70c070 : 0x90b0e0, 0.9), INK, 1);
                }
            }
        }
    }
    else
    {
        Window(cr, 26, 34, 76, 42, look);
        Window(cr, 154, 34, 76, 42, look);
        // A poster between them on the first variant, a clock on the other.
        if (Variant(p.param) == 1)
        {
            Rect(cr, 112, 36, 32, 38, Hex(0xece4d0), INK, 1);
            Rect(cr, 116, 42, 24, 3, Hex(0x8a8070), INK, 0);
            Rect(cr, 116, 48, 18, 3, Hex(0x8a8070), INK, 0);
            Ellipse(cr, 128, 63, 7, 7);
            FillFlat(cr, look.accent, INK, 1);
        }
        else
        {
            Ellipse(cr, 128, 55, 11, 11);
            FillFlat(cr, Hex(0xf4f0e4), INK, 1.5);
            SetColour(cr, INK);
            cairo_set_line_width(cr, 1.5);
            cairo_move_to(cr, 128, 55);
            cairo_line_to(cr, 128, 47);
            cairo_move_to(cr, 128, 55);
            cairo_line_to(cr, 134, 57);
            cairo_stroke(cr);
        }
    }
}

// The furniture in front of the far wall (transparent above it): benches with flasks,
// cabinets and tanks along the bottom, by variant, none taller than 70 over its base, so
// that the wall objects the rooms place hang clear above them.
TEXGEN_PAINTER(labnear)
{
    cairo_t* cr = p.cr;
    WholeImage(p);
    const RoomLook look = RoomFor(p.param);
    const double W = p.entry.width, H = p.entry.height, base = H - 20;
    const int v = Variant(p.param);
    // A bench: top, legs, a cupboard, flasks on it.
    auto bench = [&](double x, double w) {
        Rect(cr, x, base - 40, w, 6, Hex(0x404850), INK, 1.2);
        Rect(cr, x + 4, base - 34, w - 8, 34 + 20, Hex(0xdcdcd4), INK, 1.2);
        for (int k = 0; k < 2; ++k)
        {
            Rect(cr, x + 8 + k * (w - 16) / 2, base - 28, (w - 24) / 2, 26, Hex(0xc8c8c0), INK, 1);
            Rect(cr, x + 8 + k * (w - 16) / 2 + (w - 24) / 4 - 4, base - 20, 8, 2, Hex(0x505860), INK, 0);
        }
        for (int f = 0; f < 3; ++f)
        {
            const double fx = x + 12 + f * (w - 24) / 3, fy = base - 40;
            const unsigned liquid[] = {0x40e070, 0xe040a0, 0x40a0f0};
            cairo_move_to(cr, fx + 2, fy - 14);
            cairo_line_to(cr, fx + 2, fy - 8);
            cairo_line_to(cr, fx - 3, fy);
            cairo_line_to(cr, fx + 9, fy);
            cairo_line_to(cr, fx + 4, fy - 8);
            cairo_line_to(cr, fx + 4, fy - 14);
            cairo_close_path(cr);
            FillFlat(cr, Hex(0xe8f4f8, 0.9), INK, 1);
            cairo_move_to(cr, fx - 1.5, fy - 2);
            cairo_line_to(cr, fx + 7.5, fy - 2);
            cairo_line_to(cr, fx + 5, fy - 6);
            cairo_line_to(cr, fx + 1, fy - 6);
            cairo_close_path(cr);
            FillFlat(cr, Hex(liquid[(f + v) % 3]), INK, 0);
        }
    };
    // A tall tank with a gauge.
    auto tank = [&](double x, double w, double h) {
        RoundedRect(cr, x, base - h, w, h + 20, w / 2.5);
        FillAndOutline(cr, Shade(look.accent, 0.3), Shade(look.accent, -0.35), INK, 1.4, base - h, base);
        Ellipse(cr, x + w / 2, base - h * 0.6, w * 0.22, w * 0.22);
        FillFlat(cr, Hex(0xf4f4ec), INK, 1);
        Rect(cr, x + 4, base - h * 0.3, w - 8, 3, Shade(look.accent, -0.5), INK, 0);
    };
    // A cabinet with a glass door.
    auto cabinet = [&](double x, double w, double h) {
        Rect(cr, x, base - h, w, h + 20, Shade(look.trim, 0.15), INK, 1.4);
        cairo_rectangle(cr, x + 4, base - h + 4, w - 8, h - 12);
        FillAndOutline(cr, Hex(0xa8d8e8, 0.85), Hex(0x5888a8, 0.85), INK, 1, base - h, base);
        for (int s = 1; s < 3; ++s)
            Rect(cr, x + 4, base - h + 4 + s * (h - 12) / 3, w - 8, 1.5, Shade(look.trim, -0.2), INK, 0);
    };
    if (p.entry.columns * p.entry.rows > 1 || W > H)
    {
        if (v == 1)
        {
            cabinet(6, 40, 70);
            bench(56, 92);
            tank(160, 30, 70);
            bench(200, 50);
        }
        else
        {
            bench(4, 100);
            tank(112, 26, 70);
            cabinet(146, 44, 70);
            bench(198, 54);
        }
    }
    else
    {
        tank(10, 34, 70);
        cabinet(56, 52, 70);
    }
}

namespace
{

// A floor strip 96 high at the current origin, W wide: the lower wall with a skirting board
// over the floor the character runs on (its feet at about 70 of 96), front edge dark;
// variant 1 adds a grille, 2 a hazard stripe.
void FloorStrip(cairo_t* cr, const RoomLook& look, double W, int v)
{
    const double H = 96;

    cairo_rectangle(cr, 0, 0, W, 44);
    FillAndOutline(cr, Shade(look.wall, -0.05), Shade(look.wall, -0.3), INK, 0, 0, 44);
    for (double x = 0; x < W; x += 64)
        Rect(cr, x + 2, 4, 60, 34, Shade(look.panel, -0.08), Shade(look.wall, -0.4), 1);
    Rect(cr, 0, 40, W, 7, look.trim, INK, 0);
    Rect(cr, 0, 40, W, 1.5, Shade(look.trim, 0.3), INK, 0);
    // The floor: tiles in two tones, lit towards the wall.
    cairo_rectangle(cr, 0, 47, W, H - 47);
    FillAndOutline(cr, Shade(look.floor, 0.3), Shade(look.floor, -0.05), INK, 0, 47, H);
    SetColour(cr, Shade(look.floor, -0.3));
    cairo_set_line_width(cr, 1);
    for (double x = 0; x < W; x += 32)
    {
        cairo_move_to(cr, x, 47);
        cairo_line_to(cr, x - 8, H - 10);
    }
    cairo_move_to(cr, 0, 62);
    cairo_line_to(cr, W, 62);
    cairo_stroke(cr);
    if (v == 1)
        for (double x = 96; x < W; x += 256)
        {
            Rect(cr, x, 50, 60, 8, Shade(look.floor, -0.4), INK, 1);
            for (int k = 1; k < 6; ++k)
                Rect(cr, x + k * 10, 50, 1.5, 8, INK, INK, 0);
        }
    // Whole dashes only, inside the 384 texels the rooms lay of this floor: a dash is not
    // cut where the strip begins or ends.
    if (v == 2)
        for (double x = 8; x + 8 <= std::min(W, 384.0) - 4; x += 16)
        {
            cairo_move_to(cr, x, H - 12);
            cairo_line_to(cr, x + 8, H - 12);
            cairo_line_to(cr, x + 4, H - 6);
            cairo_line_to(cr, x - 4, H - 6);
            cairo_close_path(cr);
            FillFlat(cr, Hex(0xf0c020), INK, 0);
        }
    // The front edge.
    Rect(cr, 0, H - 10, W, 10, Shade(look.floor, -0.45), INK, 0);
    Rect(cr, 0, H - 10, W, 1.5, Shade(look.floor, 0.1), INK, 0);
}

}  // namespace

// A floor strip (tiled); see FloorStrip.
TEXGEN_PAINTER(labfloor)
{
    WholeImage(p);
    FloorStrip(p.cr, RoomFor(p.param), p.entry.width, Variant(p.param));
}

// The way into a room or out of it (full height, the floor strip along its bottom): a whole
// doorway 128 wide, a thick frame with both posts inside it, a warning stripe over the
// opening, the dim room beyond and, on the way in, door leaves slid apart. The way out is
// opaque from edge to edge: it stands over the place where one room's backdrops end and the
// next room's begin, and the next room starts at its right post. The way in's doorway lies
// under the previous room's way out (it shows only where a run begins, beside the title
// room's wall, which ends at its left post); past it the way in is the next room's floor
// alone, open above to the room's backdrops; its first column is left empty, since it
// reaches one unit left of the way out.
TEXGEN_PAINTER(labdoor)
{
    cairo_t* cr = p.cr;
    WholeImage(p);
    const RoomLook look = RoomFor(p.param);
    const double W = p.entry.width, H = p.entry.height;
    const bool exit = p.param.find(":exit") != std::string::npos;
    const double x0 = exit ? 19 : 40, x1 = std::min(W, 128.0) - 19, top = 50, floor = H - 96 + 47;
    if (!exit)
    {
        cairo_rectangle(cr, 1, 0, W - 1, H);
        cairo_clip(cr);
    }
    // The floor runs through the doorway; the room beyond is dim.
    cairo_save(cr);
    cairo_translate(cr, 0, H - 96);
    FloorStrip(cr, look, W, 0);
    cairo_restore(cr);
    // A threshold plate under each post, where the floor of one room meets the next.
    for (double x : {x0 - 18, x1})
        Rect(cr, x - 2, floor, 22, H - 10 - floor, Shade(look.trim, -0.1), INK, 1.2);
    // The bulkhead over the doorway up to the ceiling: where one room's backdrops end and the
    // next room's begin (in the middle of the way out), nothing of either shows above it.
    cairo_rectangle(cr, x0 - 18, 0, x1 - x0 + 36, top - 24);
    FillAndOutline(cr, Shade(look.trim, -0.25), Shade(look.trim, -0.05), INK, 0, 0, top - 24);
    for (double x = x0 - 12; x < x1 + 12; x += 24)
        Rect(cr, x, 6, 16, 3, Shade(look.trim, -0.45), INK, 0);
    // The frame.
    Rect(cr, x0 - 18, top - 24, 18, floor - top + 24, look.trim, INK, 2);
    Rect(cr, x1, top - 24, 18, floor - top + 24, look.trim, INK, 2);
    Rect(cr, x0 - 18, top - 24, x1 - x0 + 36, 24, look.trim, INK, 2);
    for (double x = x0 - 12; x < x1 + 12; x += 14)
    {
        cairo_move_to(cr, x, top - 20);
        cairo_line_to(cr, x + 7, top - 20);
        cairo_line_to(cr, x + 1, top - 4);
        cairo_line_to(cr, x - 6, top - 4);
        cairo_close_path(cr);
        FillFlat(cr, Hex(0xf0c020), INK, 0);
    }
    // Door leaves slid into the frame, a dark gap between.
    cairo_rectangle(cr, x0, top, x1 - x0, floor - top);
    FillAndOutline(cr, Hex(0x22262e), Shade(look.wall, -0.55), INK, 0, top, floor);
    if (!exit)
    {
        const double leaf = std::min(34.0, (x1 - x0) / 5);
        for (int s = 0; s < 2; ++s)
        {
            const double x = s ? x1 - leaf : x0;
            Rect(cr, x, top, leaf, floor - top, Shade(look.panel, -0.1), INK, 1.5);
            for (int k = 0; k < 6; ++k)
                Rect(cr, x + 3, top + 20 + k * 30, leaf - 6, 3, Shade(look.panel, -0.35), INK, 0);
        }
    }
    // Lights on the posts.
    for (int s = 0; s < 2; ++s)
    {
        const double x = s ? x1 + 9 : x0 - 9;
        Glow(cr, x, top + 20, 10, Rgba{look.accent.r, look.accent.g, look.accent.b, 0.8});
        Ellipse(cr, x, top + 20, 4, 4);
        FillFlat(cr, Shade(look.accent, 0.5), INK, 1);
    }
}

// The sector sign, white so that the game tints it with the sector's colour: a lit plate in a
// dark frame with the sector's number, one cell for each of sectors 1 to 16.
TEXGEN_PAINTER(sectorsign)
{
    cairo_t* cr = p.cr;
    const double w = p.w, h = p.h;
    RoundedRect(cr, 3, 8, w - 6, h - 16, 5);
    FillFlat(cr, Hex(0x303438), INK, 2);
    // The plate stays plain white where it is not lettered: captures read its tint.
    RoundedRect(cr, 7, 12, w - 14, h - 24, 3);
    FillFlat(cr, Hex(0xffffff), INK, 0);
    CentredText(cr, "SECTOR", w / 2, h * 0.3, h * 0.11, Hex(0x303438));
    const std::string n = std::to_string(p.index + 1);
    CentredText(cr, n.c_str(), w / 2, h * 0.56, h * 0.3, Hex(0x202428));
}

// Wall pipes: two pipes that come out of the wall and go back into it at mounting flanges (no
// end stops in the air), a grey one bent down past a valve whose wheel turns frame by frame
// and a copper one held by brackets.
TEXGEN_PAINTER(pipes)
{
    cairo_t* cr = p.cr;
    const double w = p.w, h = p.h;
    auto flange = [&](double x, double y, bool upright) {
        if (upright)
            Rect(cr, x - 8, y - 3, 16, 6, Hex(0x5a6068), INK, 1.2);
        else
            Rect(cr, x - 3, y - 8, 6, 16, Hex(0x5a6068), INK, 1.2);
        for (int k = -1; k <= 1; k += 2)
        {
            Ellipse(cr, x + (upright ? k * 5 : 0), y + (upright ? 0 : k * 5), 1, 1);
            FillFlat(cr, INK, INK, 0);
        }
    };
    const double gy = h * 0.3, cy = h * 0.62, vx = w * 0.55;
    Limb(cr, 8, gy, vx, gy, 8, Hex(0x8a9098), INK);
    Limb(cr, vx, gy, vx, h - 9, 8, Hex(0x8a9098), INK);
    flange(6, gy, false);
    flange(vx, h - 6, true);
    Limb(cr, 8, cy, w - 8, cy, 6, Hex(0xb07040), INK);
    flange(6, cy, false);
    flange(w - 6, cy, false);
    for (double x : {w * 0.25, w * 0.8})
        Rect(cr, x - 2, cy - 5, 4, 10, Hex(0x604030), INK, 1);
    const double a = p.column * M_PI / 8;
    Ellipse(cr, vx, gy, 8, 8);
    FillFlat(cr, Hex(0xd03030), INK, 1.5);
    SetColour(cr, INK);
    cairo_set_line_width(cr, 1.5);
    for (int k = 0; k < 2; ++k)
    {
        cairo_move_to(cr, vx + std::cos(a + k * M_PI / 2) * 7, gy + std::sin(a + k * M_PI / 2) * 7);
        cairo_line_to(cr, vx - std::cos(a + k * M_PI / 2) * 7, gy - std::sin(a + k * M_PI / 2) * 7);
    }
    cairo_stroke(cr);
}

// A wall vent: a framed grille.
TEXGEN_PAINTER(vent)
{
    cairo_t* cr = p.cr;
    RoundedRect(cr, 6, 10, p.w - 12, p.h - 20, 4);
    FillAndOutline(cr, Hex(0xa8b0b8), Hex(0x687078), INK, 1.5, 10, p.h - 10);
    for (double y = 16; y < p.h - 14; y += 6)
        Rect(cr, 11, y, p.w - 22, 3, Hex(0x2a2e34), INK, 0);
}

// A wooden crate, cracking frame by frame, then smashed: its broken planks in a low heap on
// the floor (what walks past it stands over rubble, not inside a box). Idle cells 0 and 1.
TEXGEN_PAINTER(crate)
{
    cairo_t* cr = p.cr;
    const double s = std::min(p.w, p.h), x = (p.w - s * 0.9) / 2, y = p.h - s * 0.9 - 1, e = s * 0.9;
    const int damage = (int)p.column;
    if (damage >= 2)
    {
        // Planks lying on the floor line, a few tilted over the others; the last cell settled.
        const double floor = p.h - 2, lift = damage == 2 ? 3 : 0;
        for (int k = 0; k < 5; ++k)
        {
            const double x0 = x + Random01(k + 40) * e * 0.5, len = e * (0.35 + Random01(k + 50) * 0.3);
            const double tilt = (k % 2 ? -1 : 1) * (2 + Random01(k + 60) * 7) - lift * (k == 4);
            const double y0 = floor - 3 - (k / 2) * 4 - lift;
            Limb(cr, x0, y0, x0 + len, y0 - tilt, 4, k % 2 ? Hex(0xa87438) : Hex(0xc08a48), Hex(0x6a4420));
        }
        return;
    }
    Rect(cr, x, y, e, e, Hex(0xc08a48), INK, 2);
    Rect(cr, x + 4, y + 4, e - 8, e - 8, Hex(0xa87438), Hex(0x6a4420), 1.2);
    Limb(cr, x + 6, y + 6, x + e - 6, y + e - 6, 4, Hex(0xc89450), Hex(0x6a4420));
    SetColour(cr, INK);
    for (int k = 0; k < damage; ++k)
        Bolt(cr, x + e * (0.2 + 0.25 * k), y, x + e * (0.5 + 0.1 * k), y + e * 0.6, 4, 3, k + 5, 1.4);
}

// A gas canister with a valve (idle cell 0), then burst: its torn-open foot on the floor and
// the top lying beside it, low, so that nothing passing stands inside a whole canister.
TEXGEN_PAINTER(canister)
{
    cairo_t* cr = p.cr;
    const double w = p.w, h = p.h, cx = w / 2;
    if (p.column > 0)
    {
        const double foot = 14 + (p.column == 1 ? 2 : 0);
        cairo_move_to(cr, cx - 13, h - 2);
        cairo_line_to(cr, cx - 13, h - foot);
        for (int k = 0; k <= 6; ++k)
            cairo_line_to(cr, cx - 13 + k * 26.0 / 6, h - foot - (k % 2 ? 5 : 0) - Random01(k + 70) * 3);
        cairo_line_to(cr, cx + 13, h - 2);
        cairo_close_path(cr);
        FillAndOutline(cr, Hex(0x50c060), Hex(0x2c7838), INK, 1.8, h - foot - 8, h);
        // The top with its valve, fallen on its side beside the foot.
        RoundedRect(cr, cx + 14, h - 13, 16, 11, 4);
        FillAndOutline(cr, Hex(0x50c060), Hex(0x2c7838), INK, 1.5, h - 13, h);
        Rect(cr, cx + 29, h - 10, 4, 6, Hex(0x8a9098), INK, 1);
        return;
    }
    RoundedRect(cr, cx - 13, 14, 26, h - 16, 10);
    FillAndOutline(cr, Hex(0x50c060), Hex(0x2c7838), INK, 1.8, 14, h);
    Rect(cr, cx - 4, 6, 8, 9, Hex(0x8a9098), INK, 1.2);
    Rect(cr, cx - 13, h * 0.5, 26, 6, Hex(0xf0f0e0), INK, 0);
}

// A wall monitor (2 x 2 frames): a dark screen with a moving graph in the room's green.
TEXGEN_PAINTER(monitor)
{
    cairo_t* cr = p.cr;
    const double w = p.w, h = p.h;
    RoundedRect(cr, 3, 3, w - 6, h - 6, 3);
    FillFlat(cr, Hex(0x50565e), INK, 1.5);
    cairo_rectangle(cr, 7, 7, w - 14, h - 14);
    FillAndOutline(cr, Hex(0x103828), Hex(0x08201a), INK, 0, 7, h - 7);
    SetColour(cr, Hex(0x60ff90));
    cairo_set_line_width(cr, 1.2);
    cairo_move_to(cr, 8, h / 2);
    for (int i = 1; i <= 8; ++i)
        cairo_line_to(cr, 8 + i * (w - 16) / 8, h / 2 + std::sin(i + p.index * 1.3) * (h / 2 - 10));
    cairo_stroke(cr);
}

// The parallax drone: a round flying camera with turning rotors.
TEXGEN_PAINTER(drone)
{
    cairo_t* cr = p.cr;
    const double w = p.w, h = p.h, cx = w / 2, cy = h * 0.6;
    for (int s = -1; s <= 1; s += 2)
    {
        Limb(cr, cx, cy, cx + s * 11, cy - 6, 2, Hex(0x505860), INK);
        Ellipse(cr, cx + s * 11, cy - 8, 8 * std::fabs(std::cos(p.column * M_PI / 4)) + 1, 1.5);
        FillFlat(cr, Hex(0xb0b8c0, 0.8), INK, 0.8);
    }
    Ellipse(cr, cx, cy, 7, 5.5);
    FillAndOutline(cr, Hex(0xe8e8e0), Hex(0x9a9a90), INK, 1.2, cy - 5, cy + 5);
    Ellipse(cr, cx + 2, cy + 1, 2.5, 2.5);
    FillFlat(cr, Hex(0xe02020), INK, 0.8);
}

// A lamp (idle frames, then broken ones; a strip of one frame is whole): a metal shade with a
// bulb hanging from the top of the cell by its cord; param "long" for a lamp on a long cord
// (the shade in the middle of a tall cell), "tube" for a strip light on two hangers,
// "floor" for a lamp standing on the bottom of the cell with its bulb turned up, "alarm" for
// a red beacon.
TEXGEN_PAINTER(lamp)
{
    cairo_t* cr = p.cr;
    const double w = p.w, cx = w / 2;
    double h = p.h;
    const unsigned frames = p.entry.columns;
    const bool broken = frames > 1 && p.column >= frames / 2;
    const Rgba bulb = broken ? Hex(0x505050) : Hex(0xfff4c0);
    if (p.param == "alarm")
    {
        cairo_arc(cr, cx, h * 0.7, w * 0.3, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        FillAndOutline(cr, broken ? Hex(0x602020) : Hex(0xff5050), broken ? Hex(0x401010) : Hex(0xb01818), INK, 1.5,
                       h * 0.4, h * 0.7);
        Rect(cr, cx - w * 0.38, h * 0.7, w * 0.76, h * 0.2, Hex(0x505860), INK, 1.2);
        return;
    }
    if (p.param == "tube")
    {
        for (double x : {w * 0.2, w * 0.8})
            Rect(cr, x - 0.75, 0, 1.5, h * 0.45, Hex(0x303438), INK, 0);
        RoundedRect(cr, 1.5, h * 0.42, w - 3, h * 0.2, 2);
        FillAndOutline(cr, Hex(0xb4bcc4), Hex(0x6a727c), INK, 1.2, h * 0.42, h * 0.62);
        RoundedRect(cr, 3.5, h * 0.62, w - 7, h * 0.14, h * 0.07);
        FillFlat(cr, bulb, INK, 1);
        if (broken && p.column % 2)
        {
            SetColour(cr, INK);
            Bolt(cr, w * 0.3, h * 0.64, w * 0.6, h * 0.74, 3, 1.5, p.column, 1);
        }
        return;
    }
    if (p.param == "floor")
    {
        // A round foot, a pole, and a bowl with the bulb looking up.
        Ellipse(cr, cx, h - 3, w * 0.34, 2.5);
        FillFlat(cr, Hex(0x404850), INK, 1.2);
        Rect(cr, cx - 1.5, h * 0.3, 3, h * 0.68, Hex(0x6a727c), INK, 1);
        Ellipse(cr, cx, h * 0.26, w * 0.2, h * 0.06);
        FillFlat(cr, bulb, INK, 1);
        cairo_move_to(cr, cx - w * 0.42, h * 0.24);
        cairo_line_to(cr, cx + w * 0.42, h * 0.24);
        cairo_line_to(cr, cx + 4, h * 0.34);
        cairo_line_to(cr, cx - 4, h * 0.34);
        cairo_close_path(cr);
        FillAndOutline(cr, Hex(0x9aa4ae), Hex(0x5a626c), INK, 1.2, h * 0.24, h * 0.34);
        if (broken && p.column % 2)
        {
            SetColour(cr, INK);
            Bolt(cr, cx - 6, h * 0.25, cx + 6, h * 0.32, 3, 2, p.column, 1);
        }
        return;
    }
    // On a long cord the shade (a cell as high as half its width) hangs in the middle.
    double top = 0;
    if (p.param == "long")
    {
        top = (h - w / 2) / 2;
        Rect(cr, cx - 1, 0, 2, top, Hex(0x303438), INK, 0);
        cairo_translate(cr, 0, top);
        h = w / 2;
    }
    Rect(cr, cx - 1, 0, 2, h * 0.3, Hex(0x303438), INK, 0);
    cairo_move_to(cr, cx - 4, h * 0.3);
    cairo_line_to(cr, cx + 4, h * 0.3);
    cairo_line_to(cr, cx + w * 0.42, h * 0.8);
    cairo_line_to(cr, cx - w * 0.42, h * 0.8);
    cairo_close_path(cr);
    FillAndOutline(cr, Hex(0x9aa4ae), Hex(0x5a626c), INK, 1.2, h * 0.3, h * 0.8);
    Ellipse(cr, cx, h * 0.82, w * 0.2, h * 0.12);
    FillFlat(cr, bulb, INK, 1);
    if (broken && p.column % 2)
    {
        SetColour(cr, INK);
        Bolt(cr, cx - 6, h * 0.5, cx + 6, h * 0.75, 3, 2, p.column, 1);
    }
}

// A lamp's light, white (tinted by the game): a cone fading downwards, "up" one rising from
// the bottom of the cell, or "round" glow; later cells dimmer (the broken lamp's). ":warm"
// for a faint warm light drawn untinted, ":red" for a red one.
TEXGEN_PAINTER(lightcone)
{
    cairo_t* cr = p.cr;
    const double w = p.w, h = p.h, cx = w / 2;
    const bool warm = p.param.find("warm") != std::string::npos, red = p.param.find("red") != std::string::npos;
    const double k = (p.column == 0 ? 0.7 : 0.35) * (warm ? 0.45 : 1.0);
    const Rgba c = warm ? Hex(0xfff4c0) : red ? Hex(0xff4040) : Hex(0xffffff);
    const bool up = p.param.compare(0, 2, "up") == 0, round = p.param.compare(0, 5, "round") == 0;
    if (round)
    {
        Glow(cr, cx, h / 2, std::min(w, h) / 2, Rgba{c.r, c.g, c.b, k});
        return;
    }
    cairo_pattern_t* g = cairo_pattern_create_linear(0, up ? h : 0, 0, up ? 0 : h);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, k);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, g);
    const double y0 = up ? h : 0, y1 = up ? 0 : h;
    cairo_move_to(cr, cx - w * 0.15, y0);
    cairo_line_to(cr, cx + w * 0.15, y0);
    cairo_line_to(cr, w, y1);
    cairo_line_to(cr, 0, y1);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}
