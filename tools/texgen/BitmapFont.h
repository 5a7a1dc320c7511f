#pragma once
// A 5 x 7 bitmap font for the labels: digits, capitals and _ - . (lower case drawn as capitals).

namespace texgen
{

const int GLYPH_WIDTH = 5;
const int GLYPH_HEIGHT = 7;

// Seven rows of the glyph, bit 4 the leftmost column; null for characters without one.
const unsigned char* Glyph(char c);

}  // namespace texgen
