/*
 * Drawing kit shared by the texture generator's screen painters: it turns parameter strings and
 * colour words into values, draws panels, glows, arrowheads and fitted text on a cairo context,
 * and paints a catalogue of named icons. Picture is the entry point for the icons. It saves the
 * context, moves and scales it so a 100-unit box centred on the origin fills the requested square,
 * picks one of the private drawing routines by name, and restores the context. Those routines
 * build cairo paths and hand most of them to Outlined, which fills and edges them through
 * FillAndOutline with the shared INK colour, while Line, Ring and a few others stroke directly.
 * The public helpers have no save or restore of their own, so the line width, join and colour they
 * set stay on the caller's context; at exit an atexit hook drops the font caches that the text
 * fills.
 */
#include "tools/texgen/painters/ScreenKit.h"

#include "tools/texgen/Painter.h"
#include "tools/texgen/TextureManifest.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

#include <dlfcn.h>

namespace texgen
{

namespace
{
// The screens' text goes through cairo's font cache and fontconfig, which keep their tables
// until told to let go; freed at exit so that leak checks of the tool stay quiet.
void ReleaseFonts()
{
    // Drops cairo's process-wide caches, font ones included; this relies on no cairo context or
    // surface still being in use when the exit handlers run.
    cairo_debug_reset_static_data();
    // FcFini is looked up at run time rather than linked, so when the symbol isn't loaded dlsym
    // gives null and the call is skipped.
    typedef void (*Fini)();
    if (const Fini fini = reinterpret_cast<Fini>(dlsym(RTLD_DEFAULT, "FcFini")))
        fini();
}
// Registering from a namespace-scope initialiser makes the hook register once, at load, with no
// call needed from the rest of the tool; the bool only records whether atexit accepted it.
const bool s_fontsReleased = std::atexit(ReleaseFonts) == 0;
}  // namespace

// Resolves a colour word from a painter parameter. A palette name wins; otherwise exactly six
// lowercase hex digits are read as the colour, so "ff8000" gives Hex(0xff8000), while "FF8000",
// "#ff8000", "" or an unknown word all give the fallback.
Rgba ScreenColour(const std::string& name, const Rgba& fallback)
{
    // Built once, on the first call, as a function-local static; lookups are case sensitive, so
    // "Blue" misses.
    static const std::map<std::string, unsigned> palette = {
        {"blue", 0x2f6fd0},   {"navy", 0x1c2f5a},  {"red", 0xd23a2a},    {"green", 0x2ea84a}, {"orange", 0xf08a1c},
        {"yellow", 0xf6c12e}, {"purple", 0x7d45c8}, {"magenta", 0xd0409a}, {"teal", 0x20a0a8}, {"grey", 0x8a93a3},
        {"gold", 0xf2c230},   {"silver", 0xc8ced8}, {"bronze", 0xc07a38}, {"white", 0xf4f6fa}, {"steel", 0x3a4a66},
        {"dark", 0x222a3a},   {"cyan", 0x38d8f0},   {"lime", 0x9ae030},   {"pink", 0xf08cc0}};
    const auto found = palette.find(name);
    if (found != palette.end())
        return Hex(found->second);
    // The length test keeps any string that isn't six characters away from strtoul, and the
    // character set also shuts out upper case, signs and the "0x" prefix that strtoul would
    // otherwise accept.
    if (name.size() == 6 && name.find_first_not_of("0123456789abcdef") == std::string::npos)
        return Hex((unsigned)std::strtoul(name.c_str(), nullptr, 16));
    return fallback;
}

// Returns word i of a comma-separated parameter, counting from 0. Only the first four words can be
// reached, and an index outside 0 to 3 or a missing word gives an empty string.
std::string ParamWord(const std::string& param, int i)
{
    std::string words[4];
    SplitParam(param, words, 4);
    return i >= 0 && i < 4 ? words[i] : std::string();
}

// Cuts param at commas into the first n entries of words, which must hold at least n strings.
// Spaces around a word are kept. With "a,b" and n of 4 the words are "a", "b", "" and ""; a
// trailing comma, as in "a,", gives an empty second word; text after the nth word is dropped.
void SplitParam(const std::string& param, std::string* words, int n)
{
    size_t start = 0;
    for (int i = 0; i < n; ++i)
    {
        // start goes one past the end only after a word with no comma after it, so every later
        // slot is cleared. A trailing comma leaves start equal to the size, which still yields one
        // empty word.
        if (start > param.size())
        {
            words[i].clear();
            continue;
        }
        const size_t comma = param.find(',', start);
        words[i] = param.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // Traced for "x,y": the first pass finds the comma at 1, takes "x" and sets start to 2;
        // the second finds none, takes "y" and sets start to 4, one past the size of 3.
        start = comma == std::string::npos ? param.size() + 1 : comma + 1;
    }
}

// Draws a framed panel with rounded corners that fills exactly the x, y, w, h box. The path is
// inset by half the outline width, because the stroke is centred on the path and would otherwise
// spill half its width outside the box.
void Panel(cairo_t* cr, double x, double y, double w, double h, double radius, const Rgba& colour, double outline)
{
    const double half = outline / 2;
    RoundedRect(cr, x + half, y + half, w - outline, h - outline, radius);
    // Passes shades of the colour moved by 0.25, -0.3 and -0.65, the outline width, and the
    // panel's top and bottom as the last two values, the same way Outlined passes the picture
    // box's -50 and 50.
    FillAndOutline(cr, Shade(colour, 0.25), Shade(colour, -0.3), Shade(colour, -0.65), outline, y, y + h);
    // A thin highlight along the top edge, kept clear of the corners by radius plus outline at
    // each end; panels 8 units or less in either size get none.
    if (h > 8 && w > 8)
    {
        cairo_move_to(cr, x + radius + outline, y + outline * 1.6);
        cairo_line_to(cr, x + w - radius - outline, y + outline * 1.6);
        SetColour(cr, Rgba{1, 1, 1, 0.35});
        // At least one unit wide, so a thin outline still gets a visible highlight.
        cairo_set_line_width(cr, std::max(1.0, outline * 0.6));
        cairo_stroke(cr);
    }
}

// Draws a glow band that fades out toward the x, y, w, h box's edge, around a solid ring inset by
// spread / 2. Rings are stroked from the box edge inward: each is inset by (spread - grow) / 2,
// and its alpha rises from zero at the edge to near half the colour's alpha next to the core. For
// a spread of 10 and w of 100 there are 10 rings from 100 down to 91 wide, and the core ring is
// 90.
void EdgeGlow(cairo_t* cr, double x, double y, double w, double h, double radius, double spread, const Rgba& colour)
{
    // At least three rings, so a small or zero spread still gets a few steps; a fractional spread
    // is truncated.
    const int steps = std::max(3, (int)spread);
    for (int i = steps; i >= 1; --i)
    {
        const double t = (double)i / steps, grow = spread * t;
        RoundedRect(cr, x - grow / 2 + spread / 2, y - grow / 2 + spread / 2, w + grow - spread, h + grow - spread,
                    radius + grow / 2);
        // Alpha is colour.a × (1 - t) × 0.5, so the outermost ring, at t of 1, is fully clear.
        SetColour(cr, Rgba{colour.r, colour.g, colour.b, colour.a * (1 - t) * 0.5});
        // The rings are much wider than the gap between neighbours, so they overlap and leave no
        // stripes: 1.5 units for a spread of 10.
        cairo_set_line_width(cr, std::max(1.0, spread / steps * 1.5));
        cairo_stroke(cr);
    }
    // The core goes on last, in the full colour over the faint rings, a quarter of the spread
    // wide.
    RoundedRect(cr, x + spread / 2, y + spread / 2, w - spread, h - spread, radius);
    SetColour(cr, colour);
    cairo_set_line_width(cr, std::max(1.0, spread / 4));
    cairo_stroke(cr);
}

void SpotGlow(cairo_t* cr, double cx, double cy, double radius, const Rgba& colour)
{
    Glow(cr, cx, cy, radius, colour, 0.55);
}

// Builds a five-pointed star path without filling it: ten points 36 degrees apart, starting
// straight up at -pi / 2, with even points on the outer radius and odd ones on the inner.
void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner)
{
    for (int i = 0; i < 10; ++i)
    {
        const double a = -M_PI / 2 + i * M_PI / 5, r = (i % 2) ? inner : outer;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// Builds a notched arrowhead path centred on cx, cy and pointing along dx, dy, which callers give
// as a unit step such as (1, 0) or (0, -1); a diagonal like (1, 1) stretches the shape by its
// length. For cx 0, size 60 and (1, 0), the tip is at (30, 0), the back corners at (-30, 30) and
// (-30, -30), and the notch at (-13.5, 0).
void ArrowPath(cairo_t* cr, double cx, double cy, double size, int dx, int dy)
{
    // Tip, then the two back corners, in a frame turned to the direction.
    const double ax = dx, ay = dy, px = -ay, py = ax, half = size / 2;
    cairo_move_to(cr, cx + ax * half, cy + ay * half);
    cairo_line_to(cr, cx - ax * half + px * half, cy - ay * half + py * half);
    cairo_line_to(cr, cx - ax * half * 0.45, cy - ay * half * 0.45);
    cairo_line_to(cr, cx - ax * half - px * half, cy - ay * half - py * half);
    cairo_close_path(cr);
}

// Draws text centred on cx, cy, shrinking the font until the text is no wider than width. Each
// pass cuts the size by 8 percent. If the width scales with the size, text 120 units wide at size
// 40 against a width of 90 takes four passes and ends near size 28.7. size is a by-value copy, so
// the shrinking never reaches the caller.
void FittedText(cairo_t* cr, const char* text, double cx, double cy, double size, double width, const Rgba& fill,
                const Rgba& outline, double outlineWidth, bool bold)
{
    // The face is chosen again on every call, replacing whatever the context had.
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_text_extents_t ext;
    for (;; size *= 0.92)
    {
        cairo_set_font_size(cr, size);
        cairo_text_extents(cr, text, &ext);
        // Text that can't fit stops once the size drops below 4 and is then drawn wider than
        // width; empty text measures 0 and stops on the first pass.
        if (ext.width <= width || size < 4)
            break;
    }
    // Centres the ink box, not the baseline: the bearings move the pen from the glyphs' visible
    // top left, so letters with and without descenders sit at the same centre.
    cairo_move_to(cr, cx - ext.width / 2 - ext.x_bearing, cy - ext.height / 2 - ext.y_bearing);
    cairo_text_path(cr, text);
    // The outline is stroked first and the fill laid over it, so only the outer half of the stroke
    // shows around the glyphs; stroke_preserve keeps the path for that fill.
    if (outlineWidth > 0)
    {
        SetColour(cr, outline);
        cairo_set_line_width(cr, outlineWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    SetColour(cr, fill);
    cairo_fill(cr);
}

namespace
{

// The pictures draw in a box from -50 to 50 each way.
const Rgba INK = {0.09, 0.1, 0.14, 1};

// Fills and edges the current path with INK; the -50 and 50 are the picture box's top and bottom,
// the same kind of span that Panel passes from its own box.
void Outlined(cairo_t* cr, const Rgba& fill, double width = 4)
{
    FillAndOutline(cr, Shade(fill, 0.2), Shade(fill, -0.2), INK, width, -50, 50);
}

// Callers pass a width of 0 for the small plain dots, such as eyes and pupils.
void Disc(cairo_t* cr, double x, double y, double r, const Rgba& fill, double width = 4)
{
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    Outlined(cr, fill, width);
}

void Box(cairo_t* cr, double x, double y, double w, double h, double r, const Rgba& fill, double width = 4)
{
    RoundedRect(cr, x, y, w, h, r);
    Outlined(cr, fill, width);
}

// Strokes one segment with round caps; the cap setting stays on the context for later strokes
// until Picture restores it.
void Line(cairo_t* cr, double x0, double y0, double x1, double y1, double width, const Rgba& colour)
{
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    SetColour(cr, colour);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// The text's outline is a sixth of the font size, and the default fit width of 90 leaves a margin
// inside the 100-unit box.
void Label(cairo_t* cr, const char* text, double x, double y, double size, const Rgba& fill, double width = 90)
{
    FittedText(cr, text, x, y, size, width, fill, INK, size / 6);
}

// A coin of radius r: a rim disc, an inner ring at 0.6 r and a short highlight arc from 1.1 pi to
// 1.45 pi, which in cairo's y-down frame lies at the upper left. The max clamps keep strokes
// visible on small coins: for r 10 the rim is 2 wide rather than 10 / 7.
void Coin(cairo_t* cr, double x, double y, double r)
{
    Disc(cr, x, y, r, Hex(0xf6c12e), std::max(2.0, r / 7));
    cairo_arc(cr, x, y, r * 0.6, 0, 2 * M_PI);
    SetColour(cr, Hex(0xb07410));
    cairo_set_line_width(cr, std::max(1.5, r / 9));
    cairo_stroke(cr);
    cairo_arc(cr, x, y, r * 0.75, M_PI * 1.1, M_PI * 1.45);
    SetColour(cr, Hex(0xfff8d8, 0.9));
    cairo_set_line_width(cr, std::max(1.5, r / 8));
    cairo_stroke(cr);
}

void Star(cairo_t* cr, double x, double y, double r, const Rgba& fill)
{
    // The inner points sit at 0.45 of the outer radius; a round join is set before Outlined so the
    // sharp points don't get long mitred corners.
    StarPath(cr, x, y, r, r * 0.45);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Outlined(cr, fill, std::max(2.0, r / 8));
}

// Two mirrored curves run from the bottom point at y + 0.9 r round each lobe to the notch at y -
// 0.45 r.
void Heart(cairo_t* cr, double x, double y, double r, const Rgba& fill)
{
    cairo_move_to(cr, x, y + r * 0.9);
    cairo_curve_to(cr, x - r * 1.4, y - r * 0.1, x - r * 0.7, y - r * 1.2, x, y - r * 0.45);
    cairo_curve_to(cr, x + r * 0.7, y - r * 1.2, x + r * 1.4, y - r * 0.1, x, y + r * 0.9);
    cairo_close_path(cr);
    Outlined(cr, fill);
}

void Bolt(cairo_t* cr, double x, double y, double r, const Rgba& fill)
{
    // The bolt's six corners as fractions of r around x, y; the ternary picks move_to for the
    // first corner and line_to for the rest.
    const double p[][2] = {{0.15, -1}, {-0.55, 0.1}, {-0.05, 0.1}, {-0.2, 1}, {0.55, -0.15}, {0.05, -0.15}};
    for (int i = 0; i < 6; ++i)
        (i ? cairo_line_to : cairo_move_to)(cr, x + p[i][0] * r, y + p[i][1] * r);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Outlined(cr, fill);
}

// The fuse and its spark are drawn before the body so the body covers the fuse's lower end, and
// the highlight goes on last.
void Bomb(cairo_t* cr, double x, double y, double r)
{
    Line(cr, x + r * 0.5, y - r * 0.7, x + r * 0.9, y - r * 1.1, r * 0.15, Hex(0x8a6a40));
    Disc(cr, x + r * 0.95, y - r * 1.15, r * 0.18, Hex(0xffb020), 2);
    Disc(cr, x, y, r * 0.85, Hex(0x303848));
    cairo_arc(cr, x - r * 0.3, y - r * 0.3, r * 0.22, 0, 2 * M_PI);
    SetColour(cr, Rgba{1, 1, 1, 0.5});
    cairo_fill(cr);
}

// A starburst with the given number of spikes: 2 × points vertices, pi / points apart, alternating
// between r and 0.55 r, then a fill-only inner star at 0.6 r and 0.3 r turned 0.3 radians against
// the outer one. For 8 points the vertices are 22.5 degrees apart; points must be at least 1.
void Burst(cairo_t* cr, double x, double y, double r, const Rgba& outer, const Rgba& inner, int points)
{
    for (int i = 0; i < points * 2; ++i)
    {
        const double a = i * M_PI / points, k = (i % 2) ? 0.55 : 1.0;
        (i ? cairo_line_to : cairo_move_to)(cr, x + std::cos(a) * r * k, y + std::sin(a) * r * k);
    }
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Outlined(cr, outer);
    for (int i = 0; i < points * 2; ++i)
    {
        const double a = i * M_PI / points + 0.3, k = (i % 2) ? 0.3 : 0.6;
        (i ? cairo_line_to : cairo_move_to)(cr, x + std::cos(a) * r * k, y + std::sin(a) * r * k);
    }
    cairo_close_path(cr);
    SetColour(cr, inner);
    cairo_fill(cr);
}

void Head(cairo_t* cr, double x, double y, double r, const Rgba& skin = Hex(0xf2c7a0))
{
    Disc(cr, x, y, r, skin);
    Disc(cr, x - r * 0.35, y - r * 0.1, r * 0.12, INK, 0);
    Disc(cr, x + r * 0.35, y - r * 0.1, r * 0.12, INK, 0);
    cairo_arc(cr, x, y + r * 0.2, r * 0.4, 0.2 * M_PI, 0.8 * M_PI);
    SetColour(cr, INK);
    cairo_set_line_width(cr, r * 0.1);
    cairo_stroke(cr);
}

// Straight sides from the bottom edge at y + h / 2 up to y - h / 4, then two curves that round the
// shoulders into the top centre at y - h / 2.
void Torso(cairo_t* cr, double x, double y, double w, double h, const Rgba& cloth)
{
    cairo_move_to(cr, x - w / 2, y + h / 2);
    cairo_line_to(cr, x - w / 2, y - h / 4);
    cairo_curve_to(cr, x - w / 2, y - h / 2, x - w / 4, y - h / 2, x, y - h / 2);
    cairo_curve_to(cr, x + w / 4, y - h / 2, x + w / 2, y - h / 2, x + w / 2, y - h / 4);
    cairo_line_to(cr, x + w / 2, y + h / 2);
    cairo_close_path(cr);
    Outlined(cr, cloth);
}

// The pack worn on the back: two tanks, straps and a nozzle; decor tells the kinds apart.
void Vorizuv(cairo_t* cr, const std::string& kind)
{
    // Body colour by kind; any other kind, including the empty string that Picture passes for
    // "fly", gets the last colour.
    const Rgba body = kind == "bubble"        ? Hex(0x58c8f0)
                      : kind == "shark"       ? Hex(0x7890a8)
                      : kind == "traditional" ? Hex(0xc06030)
                      : kind == "laser"       ? Hex(0x404858)
                      : kind == "steam"       ? Hex(0xb08840)
                                              : Hex(0x9aa6b8);
    // The exhaust is drawn before the tanks so they cover its top. Laser, bubble and steam each
    // have their own; every other kind, shark and traditional included, gets the flame shape
    // below, whose colour differs only for "traditional".
    if (kind == "laser")
        Line(cr, 0, 22, 0, 48, 10, Hex(0xff3030));
    else if (kind == "bubble")
        for (int i = 0; i < 4; ++i)
            Disc(cr, -10 + i * 8, 30 + (i % 2) * 10, 4 + i % 3, Hex(0xc8f0ff), 2);
    else if (kind == "steam")
        // Puffs of steam that grow as they drift down and away.
        for (int i = 0; i < 3; ++i)
            Disc(cr, -6 + i * 10, 28 + i * 9, 7 + i * 3, Hex(0xe8eaee), 2);
    else
    {
        cairo_move_to(cr, -14, 22);
        cairo_curve_to(cr, -12, 38, -4, 44, 0, 50);
        cairo_curve_to(cr, 4, 44, 12, 38, 14, 22);
        cairo_close_path(cr);
        Outlined(cr, kind == "traditional" ? Hex(0xff5020) : Hex(0xffa020), 3);
    }
    // Two tanks 26 wide either side of the centre line, and a darker strap box across them at y
    // 14.
    Box(cr, -30, -38, 26, 60, 12, body);
    Box(cr, 4, -38, 26, 60, 12, body);
    Box(cr, -12, 14, 24, 12, 4, Shade(body, -0.4));
    // The decor from here on is drawn over the tanks, one block per kind; a kind with no block
    // shows the plain tanks.
    if (kind == "shark")
    {
        cairo_move_to(cr, -8, -38);
        cairo_line_to(cr, 10, -50);
        cairo_line_to(cr, 12, -38);
        cairo_close_path(cr);
        Outlined(cr, Hex(0x7890a8), 3);
        Disc(cr, -18, -20, 3, INK, 0);
    }
    if (kind == "traditional")
    {
        Line(cr, -24, -10, -10, -10, 4, Hex(0xf6c12e));
        Line(cr, 10, -10, 24, -10, 4, Hex(0xf6c12e));
    }
    if (kind == "laser")
        Disc(cr, 0, -8, 7, Hex(0xff3030), 2);
    if (kind == "steam")
    {
        // Copper bands on the boilers and a pressure gauge between them.
        Line(cr, -28, -20, -6, -20, 4, Hex(0x8a4a20));
        Line(cr, 6, -20, 28, -20, 4, Hex(0x8a4a20));
        Disc(cr, 0, -2, 9, Hex(0xf4ecd8), 2);
        Line(cr, 0, -2, 5, -7, 2, INK);
    }
}

// The top hat: a tall crown with a red band on a wide brim.
void TopHat(cairo_t* cr)
{
    // The brim goes first, so the crown, which overlaps it between y 16 and 20, sits on top.
    Box(cr, -40, 16, 80, 12, 5, Hex(0x2a2a34));
    Box(cr, -24, -36, 48, 56, 4, Hex(0x2a2a34));
    // The band is a plain fill with no outline, inside the crown's width.
    cairo_rectangle(cr, -22, 4, 44, 9);
    SetColour(cr, Hex(0xc02020));
    cairo_fill(cr);
}

// A disc of radius r with an ear, a snout box holding two nostril dots, and two eye dots; the
// ear's three points are left without close_path.
void Pig(cairo_t* cr, double x, double y, double r)
{
    Disc(cr, x, y, r, Hex(0xf4a0c0));
    cairo_move_to(cr, x - r * 0.7, y - r * 0.6);
    cairo_line_to(cr, x - r * 0.45, y - r * 1.1);
    cairo_line_to(cr, x - r * 0.2, y - r * 0.8);
    Outlined(cr, Hex(0xf4a0c0), 3);
    Box(cr, x - r * 0.35, y, r * 0.7, r * 0.45, r * 0.2, Hex(0xe880a8), 3);
    Disc(cr, x - r * 0.15, y + r * 0.22, r * 0.07, INK, 0);
    Disc(cr, x + r * 0.15, y + r * 0.22, r * 0.07, INK, 0);
    Disc(cr, x - r * 0.4, y - r * 0.25, r * 0.09, INK, 0);
    Disc(cr, x + r * 0.4, y - r * 0.25, r * 0.09, INK, 0);
}

// Head box first, then the two ear boxes overlapping its sides, the eyes and mouth, and last the
// antenna line and its tip.
void Dog(cairo_t* cr)
{
    Box(cr, -32, -20, 64, 50, 14, Hex(0xb8c0d0));
    Box(cr, -42, -30, 20, 34, 8, Hex(0x8a93a3));
    Box(cr, 22, -30, 20, 34, 8, Hex(0x8a93a3));
    Disc(cr, -12, -2, 7, Hex(0x38d8f0), 3);
    Disc(cr, 12, -2, 7, Hex(0x38d8f0), 3);
    Box(cr, -8, 12, 16, 8, 3, INK, 0);
    Line(cr, 0, -20, 0, -38, 4, INK);
    Disc(cr, 0, -40, 5, Hex(0xff3030), 2);
}

void Magnet(cairo_t* cr)
{
    // A horseshoe over the top: the outer arc left to right, the inner one back.
    cairo_move_to(cr, -36, 40);
    // Angles grow clockwise on screen, so this arc runs from (-36, 0) over the top to (36, 0).
    cairo_arc(cr, 0, 0, 36, M_PI, 2 * M_PI);
    cairo_line_to(cr, 36, 40);
    cairo_line_to(cr, 14, 40);
    cairo_line_to(cr, 14, 0);
    // Back along the inner edge from (14, 0) over the top to (-14, 0); arc_negative turns the
    // other way so the outline never crosses itself.
    cairo_arc_negative(cr, 0, 0, 14, 0, -M_PI);
    cairo_line_to(cr, -14, 40);
    cairo_line_to(cr, -36, 40);
    cairo_close_path(cr);
    Outlined(cr, Hex(0xd23a2a));
    // The two pole tips cover the bottom 14 units of each leg.
    Box(cr, -36, 26, 22, 14, 0, Hex(0xe8ecf2), 3);
    Box(cr, 14, 26, 22, 14, 0, Hex(0xe8ecf2), 3);
}

// The glass goes first, then the liquid as a fill-only shape inside it from y 12 to the base, two
// bubbles, and the stopper last over the neck's top end.
void Flask(cairo_t* cr, const Rgba& liquid)
{
    cairo_move_to(cr, -10, -42);
    cairo_line_to(cr, -10, -12);
    cairo_line_to(cr, -34, 36);
    cairo_curve_to(cr, -36, 42, -32, 44, -28, 44);
    cairo_line_to(cr, 28, 44);
    cairo_curve_to(cr, 32, 44, 36, 42, 34, 36);
    cairo_line_to(cr, 10, -12);
    cairo_line_to(cr, 10, -42);
    cairo_close_path(cr);
    Outlined(cr, Hex(0xe8f4ff));
    cairo_move_to(cr, -21, 12);
    cairo_line_to(cr, 21, 12);
    cairo_line_to(cr, 31, 36);
    cairo_curve_to(cr, 32, 40, 30, 41, 27, 41);
    cairo_line_to(cr, -27, 41);
    cairo_curve_to(cr, -30, 41, -32, 40, -31, 36);
    cairo_close_path(cr);
    SetColour(cr, liquid);
    cairo_fill(cr);
    Disc(cr, -6, 28, 4, Hex(0xffffff, 0.8), 0);
    Disc(cr, 8, 20, 3, Hex(0xffffff, 0.8), 0);
    Box(cr, -14, -48, 28, 8, 3, Hex(0x9aa6b8), 3);
}

// The arc covers 1.4 pi round the top of the cranium and leaves the bottom open; straight lines
// from its ends at 0.8 pi and 2.2 pi form the jaw, from x -20 to 20 at y 36.
void Skull(cairo_t* cr)
{
    cairo_arc(cr, 0, -8, 34, M_PI * 0.8, M_PI * 2.2);
    cairo_line_to(cr, 20, 36);
    cairo_line_to(cr, -20, 36);
    cairo_close_path(cr);
    Outlined(cr, Hex(0xf0f0e0));
    Disc(cr, -13, -6, 9, INK, 0);
    Disc(cr, 13, -6, 9, INK, 0);
    cairo_move_to(cr, 0, 6);
    cairo_line_to(cr, -5, 16);
    cairo_line_to(cr, 5, 16);
    cairo_close_path(cr);
    SetColour(cr, INK);
    cairo_fill(cr);
    for (int i = -1; i <= 1; ++i)
        Line(cr, i * 8, 26, i * 8, 36, 3, INK);
}

void Token(cairo_t* cr, double x, double y, double r)
{
    Disc(cr, x, y, r, Hex(0x7d45c8), std::max(2.0, r / 7));
    Star(cr, x, y, r * 0.6, Hex(0xf6c12e));
}

// Scales a torso and a head by s. For s 60 the torso is 48 by 42 with its top 6 below y, and the
// head has radius 19.2 and a centre 15 above y, so its bottom at y + 4.2 sits just above the
// torso.
void Person(cairo_t* cr, double x, double y, double s, const Rgba& coat)
{
    Torso(cr, x, y + s * 0.45, s * 0.8, s * 0.7, coat);
    Head(cr, x, y - s * 0.25, s * 0.32);
}

// A figure in mid-stride built from thick round-capped lines: head, trunk, a bent back leg, a bent
// front leg and two arms, all in one colour.
void Runner(cairo_t* cr, const Rgba& colour)
{
    Disc(cr, 6, -32, 11, colour);
    Line(cr, 2, -18, -6, 10, 10, colour);
    Line(cr, -6, 10, -24, 24, 9, colour);
    Line(cr, -24, 24, -30, 40, 9, colour);
    Line(cr, -6, 10, 14, 22, 9, colour);
    Line(cr, 14, 22, 10, 42, 9, colour);
    Line(cr, 0, -10, -22, -2, 8, colour);
    Line(cr, 0, -10, 22, -18, 8, colour);
}

// Two posts at opposite corners joined by a beam: a wide stroke under a narrower one in a second
// colour.
void Zapper(cairo_t* cr)
{
    Disc(cr, -30, -30, 10, Hex(0x9aa6b8));
    Disc(cr, 30, 30, 10, Hex(0x9aa6b8));
    Line(cr, -24, -24, 24, 24, 10, Hex(0xfff060));
    Line(cr, -24, -24, 24, 24, 4, Hex(0xffffff));
}

// A cockpit box with a window, then legs and arms as thick lines drawn after the body, so they
// overlap its edges.
void Mech(cairo_t* cr)
{
    Box(cr, -26, -40, 52, 44, 8, Hex(0x9aa6b8));
    Box(cr, -14, -32, 28, 18, 5, Hex(0x38d8f0), 3);
    Line(cr, -14, 6, -22, 44, 12, Hex(0x5a6478));
    Line(cr, 14, 6, 22, 44, 12, Hex(0x5a6478));
    Line(cr, -26, -20, -42, 8, 10, Hex(0x5a6478));
    Line(cr, 26, -20, 42, 8, 10, Hex(0x5a6478));
}

// The body disc is drawn under a vertical scale of 0.8, so it becomes an ellipse and its outline
// is also thinned top and bottom. The restore comes before the beak, eye and wing, which are drawn
// unscaled.
void Bird(cairo_t* cr)
{
    cairo_save(cr);
    cairo_scale(cr, 1.0, 0.8);
    Disc(cr, 0, 6, 34, Hex(0xf6c12e));
    cairo_restore(cr);
    cairo_move_to(cr, 30, 0);
    cairo_line_to(cr, 48, 6);
    cairo_line_to(cr, 30, 12);
    cairo_close_path(cr);
    Outlined(cr, Hex(0xf08a1c), 3);
    Disc(cr, 14, -6, 6, Hex(0xffffff), 2);
    Disc(cr, 15, -6, 3, INK, 0);
    cairo_move_to(cr, -20, 2);
    cairo_curve_to(cr, -10, -24, 8, -12, 4, 10);
    cairo_close_path(cr);
    Outlined(cr, Hex(0xd8a020), 3);
}

// A dragon's head in profile facing right: the lower jaw hanging open, the long snout, a
// horn swept back, an eye and three teeth; in gold for the golden dragon.
void DragonHead(cairo_t* cr, const Rgba& scales)
{
    // The open lower jaw and its teeth come first, so the head drawn next is painted over where
    // they meet; the snout reaches about x 51.5 and the horn sweeps back to (-58, -44).
    cairo_move_to(cr, -30, 8);
    cairo_line_to(cr, 38, 16);
    cairo_line_to(cr, 42, 26);
    cairo_line_to(cr, -22, 32);
    cairo_close_path(cr);
    Outlined(cr, Shade(scales, -0.25), 3);
    // Three teeth as small downward triangles at x 12, 22 and 32 along the jaw's top edge.
    for (int x : {12, 22, 32})
    {
        cairo_move_to(cr, x - 4, 12);
        cairo_line_to(cr, x + 4, 12);
        cairo_line_to(cr, x, 20);
        cairo_close_path(cr);
        Outlined(cr, Hex(0xf8f4e8), 1.5);
    }
    cairo_move_to(cr, -40, 20);
    cairo_curve_to(cr, -48, -22, -12, -32, 6, -20);
    cairo_line_to(cr, 44, -8);
    cairo_curve_to(cr, 54, -4, 54, 8, 44, 10);
    cairo_line_to(cr, -12, 12);
    cairo_close_path(cr);
    Outlined(cr, scales, 3);
    // The horn comes after the head, so it lies over the back of the skull.
    cairo_move_to(cr, -22, -22);
    cairo_curve_to(cr, -34, -38, -46, -44, -58, -44);
    cairo_curve_to(cr, -46, -32, -38, -22, -32, -10);
    cairo_close_path(cr);
    Outlined(cr, Hex(0xf4ecd8), 3);
    Disc(cr, -4, -10, 7, Hex(0xffffff), 2);
    Disc(cr, -2, -10, 3.5, INK, 0);
    Disc(cr, 42, -1, 2.5, INK, 0);
}

// The body, then the two wheels over its lower edge at y 18.
void Car(cairo_t* cr)
{
    cairo_move_to(cr, -44, 18);
    cairo_line_to(cr, -44, 0);
    cairo_line_to(cr, -24, -4);
    cairo_line_to(cr, -12, -22);
    cairo_line_to(cr, 18, -22);
    cairo_line_to(cr, 30, -4);
    cairo_line_to(cr, 44, 0);
    cairo_line_to(cr, 44, 18);
    cairo_close_path(cr);
    Outlined(cr, Hex(0xd23a2a));
    Disc(cr, -24, 20, 10, Hex(0x303848));
    Disc(cr, 24, 20, 10, Hex(0x303848));
}

// A cog of radius r: sixteen flat segments pi / 8 apart, each spanning a - pi / 16 to a + pi / 16,
// alternating between r and 0.78 r, which gives eight teeth. For r 42 the teeth reach 42 and the
// roots 32.76.
void Gear(cairo_t* cr, double r, const Rgba& colour)
{
    for (int i = 0; i < 16; ++i)
    {
        const double a = i * M_PI / 8, k = (i % 2) ? 0.78 : 1.0;
        const double a0 = a - M_PI / 16, a1 = a + M_PI / 16;
        (i ? cairo_line_to : cairo_move_to)(cr, std::cos(a0) * r * k, std::sin(a0) * r * k);
        cairo_line_to(cr, std::cos(a1) * r * k, std::sin(a1) * r * k);
    }
    cairo_close_path(cr);
    // The centre hole is a separate subpath traced the opposite way; under the even-odd rule its
    // inside counts as outside, so the fill leaves a hole of radius 0.35 r.
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, 0, 0, r * 0.35, 2 * M_PI, 0);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    Outlined(cr, colour);
    // The fill rule stays on the context, so it is set back to winding; anything drawn after Gear
    // on this context would otherwise fill even-odd.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

// The post goes first, so the warning triangle covers its top; the "!" is fitted to 40 units so it
// stays inside the triangle.
void Sign(cairo_t* cr)
{
    Line(cr, 0, 0, 0, 46, 6, Hex(0x8a93a3));
    cairo_move_to(cr, 0, -44);
    cairo_line_to(cr, 40, 14);
    cairo_line_to(cr, -40, 14);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Outlined(cr, Hex(0xf6c12e));
    Label(cr, "!", 0, -2, 40, INK, 40);
}

void Bell(cairo_t* cr)
{
    cairo_move_to(cr, -32, 26);
    cairo_curve_to(cr, -24, 18, -28, -36, 0, -36);
    cairo_curve_to(cr, 28, -36, 24, 18, 32, 26);
    cairo_close_path(cr);
    Outlined(cr, Hex(0xd23a2a));
    Disc(cr, 0, 32, 8, Hex(0xf6c12e), 3);
    Line(cr, -42, -20, -34, -30, 4, Hex(0xf6c12e));
    Line(cr, 42, -20, 34, -30, 4, Hex(0xf6c12e));
}

// Four leaves on the diagonals: a runs pi / 4, 3 pi / 4 and so on, and each leaf is drawn in its
// own turned frame pushed 20 units outward, with its point at local (0, 18) ending near the
// centre. The stem goes on last, over the leaves.
void Clover(cairo_t* cr)
{
    for (int i = 0; i < 4; ++i)
    {
        const double a = i * M_PI / 2 + M_PI / 4;
        cairo_save(cr);
        cairo_rotate(cr, a + M_PI / 2);
        cairo_translate(cr, 0, -20);
        cairo_move_to(cr, 0, 18);
        cairo_curve_to(cr, -30, -4, -14, -26, 0, -12);
        cairo_curve_to(cr, 14, -26, 30, -4, 0, 18);
        cairo_close_path(cr);
        Outlined(cr, Hex(0x3cc050));
        cairo_restore(cr);
    }
    Line(cr, 0, 10, 14, 46, 6, Hex(0x2a8a3a));
}

// The two handles are half circles stroked in INK first, the left one from pi / 2 to 3 pi / 2
// through the left side and the right one the other half, so the cup drawn next covers their inner
// ends. The stem and a darker base follow.
void Trophy(cairo_t* cr, const Rgba& metal)
{
    cairo_arc(cr, -26, -16, 12, M_PI / 2, 3 * M_PI / 2);
    SetColour(cr, INK);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    cairo_arc(cr, 26, -16, 12, -M_PI / 2, M_PI / 2);
    cairo_stroke(cr);
    cairo_move_to(cr, -28, -36);
    cairo_line_to(cr, 28, -36);
    cairo_curve_to(cr, 28, 0, 14, 10, 0, 12);
    cairo_curve_to(cr, -14, 10, -28, 0, -28, -36);
    cairo_close_path(cr);
    Outlined(cr, metal);
    Box(cr, -6, 10, 12, 16, 2, metal, 3);
    Box(cr, -22, 26, 44, 14, 3, Shade(metal, -0.3), 3);
}

// A box crossed by two darker strokes, and a small box over its top edge drawn last.
void Crate(cairo_t* cr, const Rgba& colour)
{
    Box(cr, -34, -30, 68, 64, 6, colour);
    cairo_move_to(cr, -34, 2);
    cairo_line_to(cr, 34, 2);
    cairo_move_to(cr, 0, -30);
    cairo_line_to(cr, 0, 34);
    SetColour(cr, Shade(colour, -0.5));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    Box(cr, -14, -40, 28, 14, 4, Hex(0xd23a2a), 3);
}

// Three windows 20 wide, starting at x -34, -11 and 12; each "7" is centred 10 units in, at its
// window's middle, and fitted to 18 so it stays inside.
void Reel(cairo_t* cr)
{
    Box(cr, -40, -30, 80, 60, 8, Hex(0x7d45c8));
    for (int i = 0; i < 3; ++i)
        Box(cr, -34 + i * 23, -20, 20, 40, 4, Hex(0xf4f6fa), 3);
    for (int i = 0; i < 3; ++i)
        Label(cr, "7", -24 + i * 23, 0, 24, Hex(0xd23a2a), 18);
}

// The pole first, then the wavy cloth from just right of it at x -22 out to x 38.
void Flag(cairo_t* cr, const Rgba& colour)
{
    Line(cr, -24, -44, -24, 46, 6, Hex(0x5a6478));
    cairo_move_to(cr, -22, -42);
    cairo_curve_to(cr, 0, -50, 14, -30, 38, -38);
    cairo_line_to(cr, 38, -2);
    cairo_curve_to(cr, 14, 6, 0, -14, -22, -6);
    cairo_close_path(cr);
    Outlined(cr, colour);
}

// Two arrowheads, one above the centre pointing up and one below pointing down, each outlined on
// its own.
void Arrows(cairo_t* cr, const Rgba& colour)
{
    ArrowPath(cr, 0, -22, 40, 0, -1);
    Outlined(cr, colour);
    ArrowPath(cr, 0, 22, 40, 0, 1);
    Outlined(cr, colour);
}

void PauseSign(cairo_t* cr)
{
    Disc(cr, 0, 0, 40, Hex(0x2f6fd0));
    Box(cr, -16, -20, 10, 40, 2, Hex(0xf4f6fa), 3);
    Box(cr, 6, -20, 10, 40, 2, Hex(0xf4f6fa), 3);
}

// A base box, a stick rising to the knob disc drawn over its top, and one button.
void Joystick(cairo_t* cr)
{
    Box(cr, -40, 12, 80, 30, 10, Hex(0x3a4a66));
    Line(cr, 0, 20, 8, -22, 8, Hex(0x5a6478));
    Disc(cr, 9, -28, 13, Hex(0xd23a2a));
    Disc(cr, -22, 26, 6, Hex(0xf6c12e), 2);
}

// The sack, then a handle arc over its top edge stroked in INK, and a coin of radius 14 on its
// front.
void Bag(cairo_t* cr)
{
    cairo_move_to(cr, -36, -16);
    cairo_line_to(cr, 36, -16);
    cairo_line_to(cr, 30, 40);
    cairo_line_to(cr, -30, 40);
    cairo_close_path(cr);
    Outlined(cr, Hex(0x2ea84a));
    cairo_arc(cr, 0, -16, 16, M_PI, 2 * M_PI);
    SetColour(cr, INK);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    Coin(cr, 0, 14, 14);
}

// Strokes the circle twice, a wide INK pass of 0.35 r under a narrower coloured one of 0.22 r, so
// the colour shows a dark edge; nothing is filled, so the middle stays clear.
void Ring(cairo_t* cr, double r, const Rgba& colour)
{
    cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
    SetColour(cr, INK);
    cairo_set_line_width(cr, r * 0.35);
    cairo_stroke_preserve(cr);
    SetColour(cr, colour);
    cairo_set_line_width(cr, r * 0.22);
    cairo_stroke(cr);
}

void Screen(cairo_t* cr, const Rgba& colour)
{
    Box(cr, -42, -32, 84, 60, 6, Hex(0x303848));
    Box(cr, -34, -24, 68, 44, 3, colour, 2);
    Line(cr, -16, 38, 16, 38, 6, Hex(0x303848));
}

// An open-ended spanner lying along x from the handle's end at -length / 2 to the jaw at
// length / 2, turned by the angle; the jaw's mouth opens away from the handle.
void Spanner(cairo_t* cr, double x, double y, double length, double angle, const Rgba& metal)
{
    // Everything below is drawn in a frame moved to x, y and turned by angle; the restore at the
    // end undoes both.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    // r is the jaw's radius and jaw the x of its centre, placed so the jaw's far edge lands
    // exactly on half. For length 96: half 48, r 19.2, jaw 28.8, and a mouth half-width of about
    // 7.3.
    const double half = length / 2, r = length * 0.2, jaw = half - r, mouth = r * 0.38;
    // The handle runs from -half to the jaw's centre, so the jaw disc covers its end.
    Box(cr, -half, -r * 0.32, length - r, r * 0.64, r * 0.32, metal, 3);
    // edge is the x offset where the mouth's straight sides meet the jaw circle, and open is the
    // angle of that point: for r 19.2, edge is about 17.8 and open about 0.39 radians.
    const double edge = std::sqrt(r * r - mouth * mouth), open = std::asin(mouth / r);
    cairo_move_to(cr, jaw + edge, mouth);
    cairo_line_to(cr, jaw - r * 0.15, mouth);
    cairo_line_to(cr, jaw - r * 0.15, -mouth);
    cairo_line_to(cr, jaw + edge, -mouth);
    // Runs backward from -open round the back of the jaw to open - 2 pi, the same direction as
    // open, which is where the path began, so the arc never crosses the mouth.
    cairo_arc_negative(cr, jaw, 0, r, -open, open - 2 * M_PI);
    cairo_close_path(cr);
    Outlined(cr, metal, 3);
    cairo_restore(cr);
}

// An arrow pointing up: a shaft under a wide head, its tip at y - h / 2.
void UpArrow(cairo_t* cr, double x, double y, double w, double h, const Rgba& fill)
{
    // For the upgrade icon, w 38 and h 58 at (22, 10): the tip is at y -19, the head's base at
    // about 8.8, and the shaft, about 16 wide, ends at 39.
    const double head = h * 0.48, shaft = w * 0.42;
    cairo_move_to(cr, x, y - h / 2);
    cairo_line_to(cr, x + w / 2, y - h / 2 + head);
    cairo_line_to(cr, x + shaft / 2, y - h / 2 + head);
    cairo_line_to(cr, x + shaft / 2, y + h / 2);
    cairo_line_to(cr, x - shaft / 2, y + h / 2);
    cairo_line_to(cr, x - shaft / 2, y - h / 2 + head);
    cairo_line_to(cr, x - w / 2, y - h / 2 + head);
    cairo_close_path(cr);
    Outlined(cr, fill);
}

// A cut gem seen from the side: a flat table on a crown over a pointed pavilion, its facets
// in lighter and darker shades of the colour.
void Gem(cairo_t* cr, double x, double y, double r, const Rgba& colour)
{
    // Heights as fractions of r. For r 44 the table is at y - 27.3, the girdle at y - 9.7 and the
    // tip at y + 41.8.
    const double top = y - r * 0.62, girdle = y - r * 0.22, tip = y + r * 0.95;
    // The table's corners and the girdle's points, left to right.
    const double table[2] = {x - r * 0.55, x + r * 0.55};
    const double edge[4] = {x - r, x - r * 0.4, x + r * 0.4, x + r};
    // Each facet lists up to four corners, of which n are used, and a shade amount; the first
    // three form the crown above the girdle, the last three the pavilion down to the tip.
    const struct
    {
        double points[4][2];
        int n;
        double shade;
    } facets[] = {
        {{{edge[0], girdle}, {table[0], top}, {edge[1], girdle}}, 3, 0.45},
        {{{table[0], top}, {table[1], top}, {edge[2], girdle}, {edge[1], girdle}}, 4, 0.7},
        {{{table[1], top}, {edge[3], girdle}, {edge[2], girdle}}, 3, 0.15},
        {{{edge[0], girdle}, {edge[1], girdle}, {x, tip}}, 3, 0},
        {{{edge[1], girdle}, {edge[2], girdle}, {x, tip}}, 3, 0.25},
        {{{edge[2], girdle}, {edge[3], girdle}, {x, tip}}, 3, -0.35},
    };
    // Each facet is filled and then edged with a thin darker line r / 24 wide, so neighbouring
    // facets show a seam.
    for (const auto& f : facets)
    {
        for (int i = 0; i < f.n; ++i)
            (i ? cairo_line_to : cairo_move_to)(cr, f.points[i][0], f.points[i][1]);
        cairo_close_path(cr);
        SetColour(cr, Shade(colour, f.shade));
        cairo_fill_preserve(cr);
        SetColour(cr, Shade(colour, -0.55));
        cairo_set_line_width(cr, r / 24);
        cairo_stroke(cr);
    }
    // The outline round the whole stone.
    cairo_move_to(cr, edge[0], girdle);
    // The silhouette goes on after all the facets, so its 4-unit INK stroke covers the outer
    // halves of their seams.
    cairo_line_to(cr, table[0], top);
    cairo_line_to(cr, table[1], top);
    cairo_line_to(cr, edge[3], girdle);
    cairo_line_to(cr, x, tip);
    cairo_close_path(cr);
    SetColour(cr, INK);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // A glint on the table.
    Line(cr, table[0] + r * 0.2, top + r * 0.14, x - r * 0.1, top + r * 0.14, r / 10, Hex(0xffffff, 0.85));
}

// A bone lying across the picture, knobbed at both ends.
void Bone(cairo_t* cr, double x, double y, double length, double angle)
{
    // Drawn in a frame moved to x, y and turned by angle, restored at the end.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    // The knob radius is 0.13 of the length: for 64, r is 8.32, the shaft 12.48 wide, and its INK
    // underlay 20.48.
    const double half = length / 2, r = length * 0.13;
    // The order makes the outline: a wide INK line under everything, the four knobs, then the pale
    // shaft 8 units narrower. That leaves 4 units of INK along each side, and the shaft paints
    // over the knobs' inner outlines.
    Line(cr, -half, 0, half, 0, r * 1.5 + 8, INK);
    for (double end : {-half, half})
    {
        Disc(cr, end, -r * 0.8, r, Hex(0xf4efe0), 3);
        Disc(cr, end, r * 0.8, r, Hex(0xf4efe0), 3);
    }
    Line(cr, -half, 0, half, 0, r * 1.5, Hex(0xf4efe0));
    cairo_restore(cr);
}

// A missile flying right: a red nose, a grey body and tail fins.
void Rocket(cairo_t* cr, double x, double y, double length, double angle, const Rgba& body)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    // r sets the fins and the body's thickness. For length 70, r is 11.2, the body runs from -23.8
    // to 17.08, and the nose curves from there to the tip at 35.
    const double half = length / 2, r = length * 0.16;
    // The fins are one notched shape behind the body, drawn first so the body box covers their
    // front.
    cairo_move_to(cr, -half + r, -r * 2);
    cairo_line_to(cr, -half, -r * 2);
    cairo_line_to(cr, -half + r * 1.4, 0);
    cairo_line_to(cr, -half, r * 2);
    cairo_line_to(cr, -half + r, r * 2);
    cairo_line_to(cr, -half + r * 2.6, 0);
    cairo_close_path(cr);
    Outlined(cr, Hex(0x5a6478), 3);
    Box(cr, -half + r, -r, length - r * 2.6, r * 2, r * 0.5, body, 3);
    cairo_move_to(cr, half - r * 1.6, -r);
    cairo_curve_to(cr, half - r * 0.6, -r, half, -r * 0.3, half, 0);
    cairo_curve_to(cr, half, r * 0.3, half - r * 0.6, r, half - r * 1.6, r);
    cairo_close_path(cr);
    Outlined(cr, Hex(0xd23a2a), 3);
    cairo_restore(cr);
}

// A red ring with a slash across it: "none of these".
void NoSign(cairo_t* cr, double r)
{
    // Ring and slash go into one path and are stroked twice, a wide INK pass under a narrower
    // coloured one, so both get the same dark edge.
    cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
    cairo_move_to(cr, -r * 0.7, -r * 0.7);
    cairo_line_to(cr, r * 0.7, r * 0.7);
    SetColour(cr, INK);
    cairo_set_line_width(cr, r * 0.3);
    cairo_stroke_preserve(cr);
    SetColour(cr, Hex(0xe02828));
    cairo_set_line_width(cr, r * 0.17);
    cairo_stroke(cr);
}

// A heavy boot with its toe to the right.
void Boot(cairo_t* cr, double x, double y, const Rgba& colour)
{
    // The shaft sits at the back from x - 22 to x + 6 and the toe curves out to x + 40; a darker
    // sole line is drawn over the bottom.
    cairo_move_to(cr, x - 22, y - 40);
    cairo_line_to(cr, x + 6, y - 40);
    cairo_line_to(cr, x + 6, y);
    cairo_curve_to(cr, x + 30, y + 2, x + 40, y + 8, x + 40, y + 20);
    cairo_line_to(cr, x + 40, y + 30);
    cairo_line_to(cr, x - 26, y + 30);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Outlined(cr, colour);
    Line(cr, x - 24, y + 24, x + 38, y + 24, 7, Shade(colour, -0.45));
}

// A spider: a round body, a head and four legs a side.
void Spider(cairo_t* cr, double x, double y, double r)
{
    // The legs come first so the body covers their inner ends. Each leg leaves at -0.55 + 0.37 i
    // radians, mirrored by side, bends up 0.5 r at the knee and ends 0.3 r lower at the foot.
    for (int side : {-1, 1})
        for (int i = 0; i < 4; ++i)
        {
            const double a = (-0.55 + i * 0.37), kx = side * std::cos(a), ky = std::sin(a);
            cairo_move_to(cr, x + kx * r * 0.6, y + ky * r * 0.6);
            cairo_line_to(cr, x + kx * r * 1.4, y + ky * r * 1.4 - r * 0.5);
            cairo_line_to(cr, x + kx * r * 1.9, y + ky * r * 1.9 + r * 0.3);
            SetColour(cr, INK);
            cairo_set_line_width(cr, r * 0.16);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr);
        }
    Disc(cr, x, y + r * 0.2, r * 0.75, Hex(0x303848), 3);
    Disc(cr, x, y - r * 0.7, r * 0.42, Hex(0x303848), 3);
    Disc(cr, x - r * 0.15, y - r * 0.75, r * 0.1, Hex(0xff4040), 0);
    Disc(cr, x + r * 0.15, y - r * 0.75, r * 0.1, Hex(0xff4040), 0);
}

// A magnifying glass whose lens is at (x, y).
void Magnifier(cairo_t* cr, double x, double y, double r)
{
    // The handle runs down-right from 0.7 r to 1.5 r, INK under a narrower coloured core. The lens
    // then covers its inner end with a translucent fill and a rim stroked twice.
    Line(cr, x + r * 0.7, y + r * 0.7, x + r * 1.5, y + r * 1.5, r * 0.4, INK);
    Line(cr, x + r * 0.75, y + r * 0.75, x + r * 1.45, y + r * 1.45, r * 0.22, Hex(0x8a6a40));
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    SetColour(cr, Hex(0xd8f4ff, 0.45));
    cairo_fill_preserve(cr);
    SetColour(cr, INK);
    cairo_set_line_width(cr, r * 0.28);
    cairo_stroke_preserve(cr);
    SetColour(cr, Hex(0xc8ced8));
    cairo_set_line_width(cr, r * 0.14);
    cairo_stroke(cr);
}

}  // namespace

// Draws the icon called name, centred on cx, cy, in an s by s square, and returns whether the name
// is known; an unknown name draws nothing and returns false. Every routine draws in the -50 to 50
// box, which the scale maps onto the square: for s 64 one unit is 0.64 pixels. Any name beginning
// with "vorizuv" counts as known, and the rest of the name picks the pack's kind.
bool Picture(cairo_t* cr, const std::string& name, double cx, double cy, double s)
{
    // The save and the restore at the end bound every change below, including transforms, line
    // width, cap, join and colour, so the caller's context comes back as it was for known and
    // unknown names alike.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s / 100, s / 100);
    // Round joins are the default for every picture; some routines set them again for their own
    // paths.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    bool known = true;
    const Rgba gold = Hex(0xf6c12e), silver = Hex(0xc8ced8), white = Hex(0xf4f6fa);
    if (name == "coin")
        Coin(cr, 0, 0, 40);
    else if (name == "coins")
    {
        Coin(cr, -16, 10, 26);
        Coin(cr, 16, 10, 26);
        Coin(cr, 0, -14, 26);
    }
    else if (name == "coinpile")
    {
        // Four bars rising 12 units each from y 26, overlapping since each is 14 tall, with a coin
        // drawn last on top.
        for (int i = 0; i < 4; ++i)
            Box(cr, -30, 26 - i * 12, 60, 14, 7, gold, 3);
        Coin(cr, 16, -22, 22);
    }
    else if (name == "star")
        Star(cr, 0, 2, 44, gold);
    else if (name == "heart")
        Heart(cr, 0, 4, 40, Hex(0xe83050));
    else if (name == "bolt")
        Bolt(cr, 0, 0, 44, Hex(0xfff060));
    else if (name == "bomb")
        Bomb(cr, -4, 8, 40);
    else if (name == "explosion")
        Burst(cr, 0, 0, 46, Hex(0xf08a1c), Hex(0xfff060), 8);
    else if (name == "explosion2")
        Burst(cr, 0, 0, 46, Hex(0xd23a2a), Hex(0xf08a1c), 6);
    else if (name == "explosion3")
    {
        Burst(cr, 0, 0, 46, Hex(0x7d45c8), Hex(0xf08cc0), 10);
        Bomb(cr, 0, 4, 16);
    }
    else if (name == "skip")
    {
        // Two right-pointing arrowheads 30 apart, each outlined on its own, so the second covers
        // the first's tip.
        ArrowPath(cr, -12, 0, 60, 1, 0);
        Outlined(cr, Hex(0x2ea84a));
        ArrowPath(cr, 18, 0, 60, 1, 0);
        Outlined(cr, Hex(0x2ea84a));
    }
    else if (name == "skip1500")
    {
        // The head start's arrows, three of them in gold over a speed trail: a longer boost.
        Line(cr, -44, -12, -30, -12, 5, white);
        Line(cr, -46, 0, -32, 0, 5, white);
        Line(cr, -44, 12, -30, 12, 5, white);
        // Three arrowheads 17 apart and 40 long, so each overlaps the next and the later ones lie
        // over the earlier.
        for (int i = 0; i < 3; ++i)
        {
            ArrowPath(cr, -16 + i * 17, 0, 40, 1, 0);
            Outlined(cr, Hex(0xf6c12e));
        }
    }
    else if (name == "revive")
    {
        // The two boxes over the heart form a cross and are drawn with no outline.
        Heart(cr, 0, -4, 36, Hex(0xe83050));
        Box(cr, -5, -22, 10, 28, 2, white, 0);
        Box(cr, -14, -13, 28, 10, 2, white, 0);
    }
    else if (name == "token" || name == "tokens")
        Token(cr, 0, 0, 40);
    else if (name == "lucky")
        Clover(cr);
    else if (name == "doublecoins")
    {
        Coin(cr, -10, -6, 30);
        // A fit width of 60 centred at x 20 keeps "x2" inside the box's right edge at 50.
        Label(cr, "x2", 20, 26, 40, Hex(0xf4f6fa), 60);
    }
    else if (name == "start500m")
    {
        Flag(cr, Hex(0x2ea84a));
        Label(cr, "500m", 6, 30, 30, white, 90);
    }
    else if (name == "coins100" || name == "coins500" || name == "coins1000")
    {
        if (name == "coins100")
            Coin(cr, 0, -12, 30);
        else if (name == "coins500")
        {
            Coin(cr, -14, -12, 26);
            Coin(cr, 14, -12, 26);
        }
        else
        {
            Coin(cr, -20, -6, 24);
            Coin(cr, 20, -6, 24);
            Coin(cr, 0, -22, 24);
        }
        // The label is the name with its first five characters, "coins", skipped, so "coins500"
        // shows "500".
        Label(cr, name.c_str() + 5, 0, 32, 30, white, 90);
    }
    else if (name == "flask")
        Flask(cr, Hex(0x40d070));
    else if (name == "skull")
        Skull(cr);
    else if (name == "magnet")
        Magnet(cr);
    else if (name == "flyingpig")
    {
        Pig(cr, 0, 6, 36);
        cairo_move_to(cr, 10, -28);
        cairo_curve_to(cr, 30, -60, 50, -30, 34, -20);
        cairo_close_path(cr);
        Outlined(cr, white, 3);
    }
    else if (name == "pig")
        Pig(cr, 0, 0, 40);
    else if (name == "robotdog")
        Dog(cr);
    else if (name == "tophat")
        TopHat(cr);
    else if (name == "suit" || name == "defaultbody")
    {
        // The two names share one torso and differ only in cloth colour, collar colour and the
        // last mark: a vertical line for "suit" and a small box for "defaultbody".
        const Rgba cloth = name == "suit" ? Hex(0x3a4a66) : Hex(0xe8ecf2);
        Torso(cr, 0, 6, 76, 80, cloth);
        cairo_move_to(cr, -10, -34);
        cairo_line_to(cr, 0, -10);
        cairo_line_to(cr, 10, -34);
        SetColour(cr, name == "defaultbody" ? Hex(0x9aa6b8) : white);
        cairo_fill(cr);
        if (name == "suit")
            Line(cr, 0, -20, 0, 10, 6, Hex(0xd23a2a));
        else
            Box(cr, 12, -4, 14, 16, 2, Hex(0x2f6fd0), 2);
    }
    else if (name == "defaulthead")
    {
        // The character's own brown lab hair over the face.
        Head(cr, 0, 6, 36);
        // The hair is one closed outline from ear to ear over the top of the head, with a zigzag
        // fringe cut back across the forehead; it is drawn after the face, so it covers the face's
        // upper part.
        cairo_move_to(cr, -38, 4);
        cairo_curve_to(cr, -44, -30, -20, -42, 0, -40);
        cairo_curve_to(cr, 20, -46, 44, -32, 38, 4);
        cairo_curve_to(cr, 30, -10, 24, -16, 14, -14);
        cairo_line_to(cr, 8, -24);
        cairo_line_to(cr, 0, -14);
        cairo_line_to(cr, -10, -24);
        cairo_line_to(cr, -16, -14);
        cairo_curve_to(cr, -26, -16, -32, -10, -38, 4);
        cairo_close_path(cr);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        Outlined(cr, Hex(0x7a4a22));
    }
    else if (name == "rubberbones")
    {
        Bone(cr, 0, -14, 64, -0.35);
        // The bounce it makes off the floor.
        cairo_move_to(cr, -40, 40);
        // Two arcs stroked as an open line with no fill, each ending on y 40.
        cairo_curve_to(cr, -30, 10, -16, 10, -8, 40);
        cairo_curve_to(cr, 0, 22, 10, 22, 16, 40);
        SetColour(cr, Hex(0xf4f6fa));
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
    }
    else if (name == "icyexterior")
    {
        // An ice block with two highlight strokes at its upper left, a crack at the lower right,
        // and a small star over the top right corner.
        Box(cr, -34, -34, 68, 68, 10, Hex(0xa8e8ff));
        Line(cr, -22, -22, -22, 6, 6, Hex(0xffffff, 0.9));
        Line(cr, -22, -22, 4, -22, 6, Hex(0xffffff, 0.9));
        Line(cr, 8, 8, 20, 22, 4, Hex(0x5ab0d8));
        Line(cr, 20, 22, 14, 30, 4, Hex(0x5ab0d8));
        Star(cr, 30, -30, 10, Hex(0xffffff));
    }
    else if (name == "spideysense")
    {
        Spider(cr, 0, 8, 22);
        for (int side : {-1, 1})
        {
            Line(cr, side * 30, -30, side * 40, -40, 5, Hex(0xfff060));
            Line(cr, side * 36, -18, side * 48, -22, 5, Hex(0xfff060));
        }
    }
    else if (name == "rewind")
    {
        // Like "skip", but smaller and with both arrowheads pointing left.
        ArrowPath(cr, -14, 0, 48, -1, 0);
        Outlined(cr, white);
        ArrowPath(cr, 18, 0, 48, -1, 0);
        Outlined(cr, white);
    }
    else if (name == "leadboots")
    {
        Boot(cr, -4, -2, Hex(0x5a6070));
        Label(cr, "Pb", -8, -22, 22, white, 30);
    }
    else if (name == "slowmissiles")
    {
        // A level rocket 70 long, with the shell drawn over its lower edge.
        Rocket(cr, 4, -6, 70, 0, Hex(0xc8ced8));
        // A snail's shell riding on it: the slow one.
        cairo_arc(cr, -2, 26, 14, 0, 2 * M_PI);
        Outlined(cr, Hex(0xf08a1c), 3);
        cairo_arc(cr, -2, 26, 6, 0, 2 * M_PI);
        SetColour(cr, INK);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    else if (name == "noscientists")
    {
        // A figure covered by a slash ring of radius 42 drawn last.
        Person(cr, 0, -2, 60, white);
        NoSign(cr, 42);
    }
    else if (name == "dudmissiles")
    {
        // A rocket turned 0.6 radians clockwise on screen, so its nose points down-right and the
        // puffs sit behind its tail.
        Rocket(cr, 6, 6, 64, 0.6, Hex(0x9aa6b8));
        // A puff where its flame should be.
        Disc(cr, -26, -22, 12, Hex(0xdadde4), 3);
        Disc(cr, -38, -32, 8, Hex(0xdadde4), 3);
    }
    else if (name == "identifyvehicles")
    {
        // The composed pictures draw each part under its own save, translate and scale, so that
        // part's -50 to 50 box shrinks into a region of this one. Here the car is at 0.6 size, and
        // the lens is drawn unscaled over it at the same centre.
        cairo_save(cr);
        cairo_translate(cr, -8, -6);
        cairo_scale(cr, 0.6, 0.6);
        Car(cr);
        cairo_restore(cr);
        Magnifier(cr, -8, -6, 30);
    }
    else if (name == "startinvehicle")
    {
        cairo_save(cr);
        cairo_translate(cr, 8, 14);
        cairo_scale(cr, 0.7, 0.7);
        Car(cr);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_translate(cr, -22, -18);
        cairo_scale(cr, 0.55, 0.55);
        Flag(cr, Hex(0x2ea84a));
        cairo_restore(cr);
    }
    else if (name == "slotguarantee")
    {
        cairo_save(cr);
        cairo_translate(cr, -4, -6);
        cairo_scale(cr, 0.85, 0.85);
        Reel(cr);
        cairo_restore(cr);
        // A badge overlapping the reel's lower right, with a tick made of two lines.
        Disc(cr, 28, 26, 16, Hex(0x3cd050), 3);
        Line(cr, 20, 26, 26, 32, 5, white);
        Line(cr, 26, 32, 36, 18, 5, white);
    }
    else if (name == "dudzappers")
    {
        // Zapper's two posts, but the beam is two short segments with a disc between them.
        Disc(cr, -30, -30, 10, Hex(0x9aa6b8));
        Disc(cr, 30, 30, 10, Hex(0x9aa6b8));
        // The beam dies out half way.
        Line(cr, -24, -24, -6, -6, 8, Hex(0x8a8a70));
        Line(cr, 6, 6, 24, 24, 8, Hex(0x8a8a70));
        Disc(cr, 0, 0, 7, Hex(0xc8ced8), 3);
    }
    else if (name == "boostmachine")
    {
        // The ring is squeezed to 0.7 of its width, and its strokes are made inside the scale, so
        // its sides come out thinner than its top and bottom.
        cairo_save(cr);
        cairo_scale(cr, 0.7, 1.0);
        Ring(cr, 34, Hex(0x38d8f0));
        cairo_restore(cr);
        ArrowPath(cr, 10, 0, 44, 1, 0);
        Outlined(cr, Hex(0xfff060));
    }
    else if (name.compare(0, 7, "vorizuv") == 0)
        Vorizuv(cr, name.substr(7));
    else if (name.compare(0, 4, "ride") == 0 &&
             (name == "ridemech" || name == "ridehog" || name == "rideteleporter" || name == "ridegravitysuit" ||
              name == "ridebird" || name == "ridedragon"))
    {
        // A ridden vehicle with its rider, as the run composes them, whole in the icon's square.
        const std::string kind = name.substr(4);
        // The ride painter's cell gets a default-constructed manifest entry.
        ManifestEntry one;
        // Moves the origin to the box's top-left corner, so a cell laid out from 0 to 100 covers
        // the whole picture box; the scale set above still applies.
        cairo_translate(cr, -50, -50);
        // The ride painter is found by name and called with the kind from the rest of the name,
        // such as "dragon" from "ridedragon". Only the six names tested above get here; any other
        // name starting with "ride" goes on down the chain and ends up unknown.
        FindPainter("ride")(PaintCell{cr, one, kind, 0, 0, 0, 100, 100});
    }
    else if (name == "bird")
        Bird(cr);
    else if (name == "mech")
        Mech(cr);
    else if (name == "golddragon")
    {
        // The head with three small stars round it.
        DragonHead(cr, Hex(0xf2c230));
        Star(cr, 34, -34, 9, Hex(0xfff6c0));
        Star(cr, -46, 40, 7, Hex(0xfff6c0));
        Star(cr, 52, 32, 6, Hex(0xfff6c0));
    }
    else if (name == "vehiclemagnet")
    {
        // The bird at 0.75 size, down and left of centre, and a magnet at 0.45 size in the upper
        // right.
        cairo_save(cr);
        cairo_translate(cr, -12, 12);
        cairo_scale(cr, 0.75, 0.75);
        Bird(cr);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_translate(cr, 30, -28);
        cairo_scale(cr, 0.45, 0.45);
        Magnet(cr);
        cairo_restore(cr);
    }
    else if (name == "coindoubler")
    {
        Coin(cr, -14, -10, 26);
        Coin(cr, 14, -10, 26);
        Label(cr, "x2", 0, 30, 34, white, 80);
    }
    else if (name == "question")
        Label(cr, "?", 0, 0, 80, Hex(0x8a93a3), 90);
    else if (name == "distance" || name == "distancetotal" || name == "distanceexact")
    {
        // The flag's colour tells the three distance names apart; "distanceexact" adds a target
        // ring with a dot, and "distancetotal" adds a label.
        Flag(cr, name == "distance" ? Hex(0x2f6fd0) : name == "distancetotal" ? Hex(0x2ea84a) : Hex(0xd23a2a));
        if (name == "distanceexact")
        {
            cairo_arc(cr, 20, 26, 14, 0, 2 * M_PI);
            SetColour(cr, INK);
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
            Disc(cr, 20, 26, 4, Hex(0xd23a2a), 0);
        }
        if (name == "distancetotal")
            Label(cr, "\xce\xa3", 16, 28, 30, white, 40);
    }
    else if (name == "spendcoins")
        Bag(cr);
    else if (name == "coinsdead")
    {
        // The skull is drawn over the coin, which sits left of and below the centre.
        Coin(cr, -10, 8, 30);
        Skull(cr);
    }
    else if (name == "matchingset")
    {
        // A hat above and a dark torso below, each at 0.55 size in its own frame.
        cairo_save(cr);
        cairo_translate(cr, 0, -22);
        cairo_scale(cr, 0.55, 0.55);
        TopHat(cr);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_translate(cr, 0, 24);
        cairo_scale(cr, 0.55, 0.55);
        Torso(cr, 0, 0, 76, 80, Hex(0x202028));
        cairo_restore(cr);
    }
    else if (name == "deathtotal")
    {
        // The skull is shrunk to 0.8, so its jaw ends near y 29 and the label at y 38 fits under
        // it.
        cairo_save(cr);
        cairo_scale(cr, 0.8, 0.8);
        Skull(cr);
        cairo_restore(cr);
        Label(cr, "x100", 0, 38, 22, white, 80);
    }
    else if (name == "workers" || name == "scientist")
        Person(cr, 0, -4, 60, white);
    else if (name == "crackling")
        Bolt(cr, 0, 0, 40, Hex(0x38d8f0));
    else if (name == "vehicleall" || name == "vehicle")
        Car(cr);
    else if (name == "hogdistance")
    {
        // A pig with a vertical line to its right at x 30.
        Pig(cr, -6, 6, 34);
        Line(cr, 30, -30, 30, 40, 5, INK);
    }
    else if (name == "legend")
        Trophy(cr, gold);
    else if (name == "slotslose" || name == "slots")
        Reel(cr);
    else if (name == "missions")
    {
        // A sheet with three rows, each a two-stroke tick on the left and a bar to its right.
        Box(cr, -32, -42, 64, 84, 6, white);
        for (int i = 0; i < 3; ++i)
        {
            Line(cr, -20, -24 + i * 22, -12, -16 + i * 22, 5, Hex(0x2ea84a));
            Line(cr, -12, -16 + i * 22, 0, -32 + i * 22, 5, Hex(0x2ea84a));
            Line(cr, 6, -22 + i * 22, 24, -22 + i * 22, 4, Hex(0x8a93a3));
        }
    }
    else if (name == "gadgetcombos")
    {
        // A magnet upper left and the robot dog lower right, both at 0.6 size.
        cairo_save(cr);
        cairo_translate(cr, -16, -10);
        cairo_scale(cr, 0.6, 0.6);
        Magnet(cr);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_translate(cr, 18, 16);
        cairo_scale(cr, 0.6, 0.6);
        Dog(cr);
        cairo_restore(cr);
    }
    else if (name == "closecall")
    {
        // The runner is drawn over the zapper's beam.
        Zapper(cr);
        Runner(cr, Hex(0xf08a1c));
    }
    else if (name == "zapper")
        Zapper(cr);
    else if (name == "alarm")
        Bell(cr);
    else if (name == "gravity")
        Arrows(cr, Hex(0x7d45c8));
    else if (name == "fly")
    {
        // The pack at 0.7 size with no kind, so it gets the default body and the flame, plus two
        // short lines at the lower sides.
        cairo_save(cr);
        cairo_scale(cr, 0.7, 0.7);
        Vorizuv(cr, "");
        cairo_restore(cr);
        Line(cr, -44, 40, -30, 20, 4, white);
        Line(cr, 44, 40, 30, 20, 4, white);
    }
    else if (name == "run")
        Runner(cr, Hex(0x2f6fd0));
    else if (name == "sign")
        Sign(cr);
    else if (name == "game")
        Joystick(cr);
    else if (name == "shop")
        Bag(cr);
    else if (name == "pause")
        PauseSign(cr);
    else if (name == "item")
        Crate(cr, Hex(0xc07a38));
    else if (name == "trophy")
        Trophy(cr, gold);
    else if (name == "leaderboard")
    {
        // Three podium blocks with their bottoms at y 36, 40, 66 and 28 tall, the tallest in the
        // middle.
        Box(cr, -40, -4, 24, 40, 3, silver);
        Box(cr, -12, -30, 24, 66, 3, gold);
        Box(cr, 16, 8, 24, 28, 3, Hex(0xc07a38));
    }
    else if (name == "achievements")
        Trophy(cr, gold);
    else if (name == "moregames")
        Joystick(cr);
    else if (name == "news")
    {
        // A page with a picture box; the first two text lines start beside the box at x 4, and the
        // last two run the full width from x -30.
        Box(cr, -40, -34, 80, 68, 6, white);
        Box(cr, -30, -24, 26, 22, 2, Hex(0x2f6fd0), 2);
        for (int i = 0; i < 4; ++i)
            Line(cr, i < 2 ? 4 : -30, -20 + i * 13, 30, -20 + i * 13, 4, Hex(0x8a93a3));
    }
    else if (name == "settings")
        Gear(cr, 42, silver);
    else if (name == "home")
    {
        // House outline with its roof peak at y -42, eaves at 44 either side and walls down to y
        // 38; the door is drawn over it.
        cairo_move_to(cr, 0, -42);
        cairo_line_to(cr, 44, 0);
        cairo_line_to(cr, 32, 0);
        cairo_line_to(cr, 32, 38);
        cairo_line_to(cr, -32, 38);
        cairo_line_to(cr, -32, 0);
        cairo_line_to(cr, -44, 0);
        cairo_close_path(cr);
        Outlined(cr, white);
        Box(cr, -9, 12, 18, 26, 2, Hex(0xc07a38), 3);
    }
    else if (name == "lock")
    {
        // The shackle is stroked first, INK under a thinner silver pass, so the body box drawn
        // next hides its ends.
        cairo_arc(cr, 0, -10, 22, M_PI, 2 * M_PI);
        SetColour(cr, INK);
        cairo_set_line_width(cr, 14);
        cairo_stroke_preserve(cr);
        SetColour(cr, silver);
        cairo_set_line_width(cr, 7);
        cairo_stroke(cr);
        Box(cr, -34, -10, 68, 52, 8, gold);
        Disc(cr, 0, 10, 7, INK, 0);
        Line(cr, 0, 12, 0, 28, 6, INK);
    }
    else if (name == "tick")
    {
        // A thick INK stroke under a narrower coloured one, both with round caps, so the tick gets
        // a dark edge.
        cairo_move_to(cr, -36, 2);
        cairo_line_to(cr, -10, 28);
        cairo_line_to(cr, 38, -26);
        SetColour(cr, INK);
        cairo_set_line_width(cr, 22);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke_preserve(cr);
        SetColour(cr, Hex(0x3cd050));
        cairo_set_line_width(cr, 12);
        cairo_stroke(cr);
    }
    else if (name == "note")
    {
        // Two heads, a stem rising from each, and a slanted beam joining the stem tops.
        Disc(cr, -18, 26, 13, white);
        Disc(cr, 22, 18, 13, white);
        Box(cr, -8, -36, 7, 62, 2, white, 3);
        Box(cr, 32, -44, 7, 62, 2, white, 3);
        cairo_move_to(cr, -8, -36);
        cairo_line_to(cr, 39, -44);
        cairo_line_to(cr, 39, -30);
        cairo_line_to(cr, -8, -22);
        cairo_close_path(cr);
        Outlined(cr, white, 3);
    }
    else if (name == "speaker")
    {
        // The cone outline, then two arcs of radius 16 and 32, each a quarter turn from -pi / 4 to
        // pi / 4 on the right.
        cairo_move_to(cr, -40, -14);
        cairo_line_to(cr, -22, -14);
        cairo_line_to(cr, 4, -36);
        cairo_line_to(cr, 4, 36);
        cairo_line_to(cr, -22, 14);
        cairo_line_to(cr, -40, 14);
        cairo_close_path(cr);
        Outlined(cr, white);
        for (int i = 1; i <= 2; ++i)
        {
            cairo_arc(cr, 4, 0, 16 * i, -M_PI / 4, M_PI / 4);
            SetColour(cr, white);
            cairo_set_line_width(cr, 6);
            cairo_stroke(cr);
        }
    }
    else if (name == "exit")
    {
        // A door box with an arrowhead pointing out past its right edge.
        Box(cr, -36, -40, 44, 80, 4, Hex(0xc07a38));
        ArrowPath(cr, 22, 0, 40, 1, 0);
        Outlined(cr, white);
    }
    else if (name == "ball")
    {
        // Flat red over most of the knob; the shine sits high on the left.
        cairo_arc(cr, 0, 0, 42, 0, 2 * M_PI);
        SetColour(cr, Hex(0xe02020));
        cairo_fill_preserve(cr);
        SetColour(cr, INK);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        cairo_arc(cr, -20, -20, 9, 0, 2 * M_PI);
        SetColour(cr, Rgba{1, 1, 1, 0.55});
        cairo_fill(cr);
    }
    else if (name == "ring")
        Ring(cr, 34, gold);
    else if (name == "screen")
        Screen(cr, Hex(0x2f6fd0));
    else if (name == "upgrade")
    {
        // The spanner turned -pi / 4, which on screen is counter-clockwise, so its handle runs
        // down-left and its jaw up-right; the arrow drawn next lies over it.
        Spanner(cr, -8, -2, 96, -M_PI / 4, silver);
        UpArrow(cr, 22, 10, 38, 58, Hex(0x3cd050));
    }
    else if (name == "gem")
        Gem(cr, 0, -2, 44, Hex(0xd0409a));
    else if (name == "gemcoins")
    {
        // Two coins first, and the gem drawn over them.
        Coin(cr, -26, 26, 18);
        Coin(cr, 28, 28, 16);
        Gem(cr, 0, -8, 38, Hex(0xd0409a));
    }
    else
        known = false;
    cairo_restore(cr);
    return known;
}

}  // namespace texgen
