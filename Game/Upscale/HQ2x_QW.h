#pragma once
// The 2x rules: each source texel becomes a 2x2 block (outputs 0 top-left, 1 top-right,
// 2 bottom-left, 3 bottom-right).

#include <array>

#include "Source/Types/Types.h"

typedef void (*QWX_KernelFunction)();

// The kernel of each pattern; a kernel reads QWX_yuvs and writes the block.
extern const std::array<QWX_KernelFunction, 256> kernel2xs;

// Points the block's outputs at source texel (x, y)'s place in the destination, whose rows
// are 2 * width long, and runs the pattern's kernel. height is not used.
void HQ2X_QW(u32* destination, int x, int y, int width, int height, u32 pattern);
