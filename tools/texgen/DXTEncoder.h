#pragma once
// A small range-fit DXT encoder for the generated textures: each block's colours span
// the bounding box of its pixels; every pixel takes the nearest palette entry as the
// engine's decoder expands it.

#include <vector>

namespace texgen
{

// rgba: width x height pixels, bytes r, g, b, a. variant 1, 3 or 5. Returns the blocks
// row by row; edge blocks repeat the last row and column.
std::vector<unsigned char> EncodeDXT(const unsigned char* rgba, unsigned width, unsigned height, int variant);

}  // namespace texgen
