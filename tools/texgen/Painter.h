#pragma once
// Painters draw a manifest texture as what it stands for (paint=<name>[:<param>]), one
// cell at a time, with cairo. Each painter registers itself by name from its own file
// under painters/; the generator looks it up when a manifest line names it.

#include <cairo.h>
#include <string>

#include "tools/texgen/TextureManifest.h"

namespace texgen
{

struct PaintCell
{
    cairo_t* cr;                // origin at the cell's top-left, clipped to the cell
    const ManifestEntry& entry;
    const std::string& param;   // the text after "paint=<name>:", empty when none
    unsigned index;             // row by row
    unsigned column, row;
    double w, h;                // the cell's size in texels
};

typedef void (*PaintFunction)(const PaintCell&);

bool RegisterPainter(const char* name, PaintFunction paint);
PaintFunction FindPainter(const std::string& name);

}  // namespace texgen

// Defines and registers a painter: TEXGEN_PAINTER(coin) { ... p.cr ... }
#define TEXGEN_PAINTER(name)                                                                        \
    static void Paint_##name(const texgen::PaintCell& p);                                           \
    static const bool s_painter_##name = texgen::RegisterPainter(#name, Paint_##name);              \
    static void Paint_##name(const texgen::PaintCell& p)
