#pragma once
// Captures of the game's logical 480 x 320 screen on the headless context (HeadlessGL.h):
// a 2D frame on black over the whole 1024 x 600 surface with the screen's centre as origin
// and y up, the surface read back, and the colour captured at a logical point.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Source/Containers/Matrix.h"
#include "Source/Display/Simple2DSystem.h"
#include "tests/Support/HeadlessGL.h"

namespace LogicalCapture
{
    const int WIDTH = 1024;
    const int HEIGHT = 600;

    inline void BeginFrame()
    {
        glViewport(0, 0, WIDTH, HEIGHT);
        glDisable(GL_DEPTH_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Ombrel::Simple2DSystem::StartFrame();
        Matrix44f ortho;
        Matrix44f::OrthoW(160.0f, -160.0f, -240.0f, 240.0f, -1.0f, 1000.0f, 1.0f, ortho);
        Ombrel::Simple2DSystem::SetGlobalTransform(0, ortho);
        Ombrel::Simple2DSystem::SetCurrGlobalTransform(0);
    }

    // Ends the 2D frame; RGBA rows bottom to top.
    inline std::vector<uint8_t> EndFrame()
    {
        Ombrel::Simple2DSystem::EndFrame(false);
        glFinish();
        return HeadlessGL::ReadPixels(0, 0, WIDTH, HEIGHT);
    }

    inline const uint8_t* At(const std::vector<uint8_t>& pixels, float x, float y)
    {
        const int px = static_cast<int>((x + 240.0f) / 480.0f * WIDTH);
        const int py = static_cast<int>((y + 160.0f) / 320.0f * HEIGHT);
        return &pixels[(static_cast<size_t>(py) * WIDTH + px) * 4];
    }

    // Within 2 of the colour on each channel.
    inline bool Is(const uint8_t* pixel, uint8_t r, uint8_t g, uint8_t b)
    {
        return std::abs(pixel[0] - r) <= 2 && std::abs(pixel[1] - g) <= 2 && std::abs(pixel[2] - b) <= 2;
    }
}
