#pragma once
// PNG reading and writing for frame captures and the tests that look at them.

#include <cstdint>
#include <string>
#include <vector>

namespace StandIn
{
    struct RgbaImage
    {
        int width = 0;
        int height = 0;
        // Rows top to bottom, four bytes per pixel.
        std::vector<uint8_t> pixels;

        const uint8_t* Pixel(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    };

    bool WritePng(const std::string& path, const RgbaImage& image);
    // False for a missing, damaged or oversized file; the image is then left empty. The
    // image's buffer is reused, so read a run of frames into one image.
    bool ReadPng(const std::string& path, RgbaImage& image);
}
