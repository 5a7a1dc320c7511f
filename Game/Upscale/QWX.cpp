#include "Game/Upscale/QWX.h"

#include <cstddef>
#include <vector>

#include "Game/Upscale/HQ2x_QW.h"
#include "Game/Upscale/HQ4X_QW.h"

u32 QWX_RGBtoYUV[768];
fatcolourf_t QWX_yuvs[10];

namespace
{
// Single-precision product, widened before the rounding half is added.
u32 QWXTablePart(float value, float coefficient, bool addHalf)
{
    const float product = value * coefficient;
    return addHalf ? static_cast<u32>(static_cast<double>(product) + 0.5) : static_cast<u32>(product);
}
}

// Negative coefficients apply to (value - 255) so that every part is non-negative.
void QWX_Init()
{
    for (int i = 0; i < 256; ++i)
    {
        const float a = static_cast<float>(i);
        const float b = static_cast<float>(i - 255);
        QWX_RGBtoYUV[i] = QWXTablePart(a, 0.299f, false) << 16 | QWXTablePart(b, -0.169f, true) << 8 |
                          QWXTablePart(a, 0.5f, false);
        QWX_RGBtoYUV[256 + i] = QWXTablePart(a, 0.587f, false) << 16 | QWXTablePart(b, -0.331f, true) << 8 |
                                QWXTablePart(b, -0.419f, true);
        QWX_RGBtoYUV[512 + i] = QWXTablePart(a, 0.114f, false) << 16 | QWXTablePart(a, 0.5f, false) << 8 |
                                QWXTablePart(b, -0.081f, true);
    }
}

void QWX_Upscale(const u32* source, u32* destination, int width, int height, UPSCALE_TYPE type)
{
    // Offsets of the neighbours other than w5, in pattern bit order.
    static const int NEIGHBOUR_DX[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
    static const int NEIGHBOUR_DY[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
    static const int NEIGHBOUR_SLOT[8] = {1, 2, 3, 4, 6, 7, 8, 9};
    if (width <= 0 || height <= 0)
        return;
    // Each texel is converted once, into a ring of the three rows a block reads.
    std::vector<fatcolourf_t> ring(static_cast<size_t>(width) * 3);
    auto row = [&ring, width](int r) { return &ring[static_cast<size_t>(r % 3) * width]; };
    auto convert = [&row, source, width](int r) {
        const u32* in = source + static_cast<ptrdiff_t>(r) * width;
        fatcolourf_t* out = row(r);
        for (int x = 0; x < width; ++x)
            RGBA2YUVA(in[x], &out[x]);
    };
    convert(0);
    for (int y = 0; y < height; ++y)
    {
        if (y + 1 < height)
            convert(y + 1);
        const fatcolourf_t* rows[3] = {y > 0 ? row(y - 1) : nullptr, row(y), y + 1 < height ? row(y + 1) : nullptr};
        for (int x = 0; x < width; ++x)
        {
            fatcolourf_t& w5 = QWX_yuvs[5];
            w5 = rows[1][x];
            for (int k = 0; k < 8; ++k)
            {
                const int nx = x + NEIGHBOUR_DX[k];
                const fatcolourf_t* r = rows[1 + NEIGHBOUR_DY[k]];
                // Outside the image a neighbour is the centre itself, so it never differs.
                QWX_yuvs[NEIGHBOUR_SLOT[k]] = (r && nx >= 0 && nx < width) ? r[nx] : w5;
            }
            u32 pattern = 0;
            for (int k = 0; k < 8; ++k)
            {
                if (IsDifferent(QWX_yuvs[NEIGHBOUR_SLOT[k]], w5))
                    pattern |= 1u << k;
            }
            if (type == UPSCALE_2X)
                HQ2X_QW(destination, x, y, width, height, pattern);
            else if (type == UPSCALE_4X)
                HQ4X_QW(destination, x, y, width, height, pattern);
        }
    }
}
