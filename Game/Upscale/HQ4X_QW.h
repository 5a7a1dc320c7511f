#pragma once
// The 4x rules: each source texel becomes a 4x4 block, outputs 0 ... 15 row by row, built
// quadrant by quadrant from sixteen quadrant rules stated for the top-left quadrant.

#include <array>

#include "Game/Upscale/HQ2x_QW.h"
#include "Source/Types/Types.h"

// The kernel of each pattern; a kernel reads QWX_yuvs and writes the block.
extern const std::array<QWX_KernelFunction, 256> kernel4xs;

// Points the block's outputs at source texel (x, y)'s place in the destination, whose rows
// are 4 * width long, and runs the pattern's kernel. height is not used.
void HQ4X_QW(u32* destination, int x, int y, int width, int height, u32 pattern);
