// Texture work done on the CPU: DXT decode, pixel-format conversion, 2x downscale.
// Aim: a 1024 x 1024 DXT image decodes in under 10 ms.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "Source/Texture/Compression/DXTC.h"
#include "Source/Texture/TextureSource.h"
#include "Source/Texture/Utils/TextureConverter.h"
#include "Source/Texture/Utils/TextureSourceScaler.h"

using namespace Ombrel;
typedef TextureInfo::PixelFormat PixelFormat;
typedef TextureInfo::ChannelDescription CD;

namespace
{

const u32 SIDE = 1024;

std::vector<u8> RandomBytes(size_t n)
{
    std::mt19937 rng(42);
    std::vector<u8> v(n);
    for (u8& b : v)
        b = (u8)rng();
    return v;
}

class BlockData : public TextureSource::Data
{
public:
    std::vector<u8> bytes;
    const void* GetLayer(u32 layer, u32 mip, u32& size) const override
    {
        size = (u32)bytes.size();
        return bytes.data();
    }
};

void DecodeDXT(benchmark::State& state, u8 variant)
{
    const u32 bytes = TextureCompression::DXTImageBytes(SIDE, SIDE, variant);
    const std::vector<u8> src = RandomBytes(bytes);
    std::vector<u32> out(SIDE * SIDE);
    for (auto _ : state)
    {
        TextureCompression::DXTC::Decompress(src.data(), SIDE, SIDE, bytes, variant, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["MP/s"] = benchmark::Counter((double)SIDE * SIDE * state.iterations() / 1e6,
                                                benchmark::Counter::kIsRate);
}

void BM_DecodeDXT1_1024(benchmark::State& state) { DecodeDXT(state, 1); }
void BM_DecodeDXT5_1024(benchmark::State& state) { DecodeDXT(state, 5); }

void BM_ConvertRGBA8888ToRGB565_1024(benchmark::State& state)
{
    const PixelFormat rgba(0, 0, CD(8, CD::Red), CD(8, CD::Green), CD(8, CD::Blue), CD(8, CD::Alpha));
    const PixelFormat rgb565(0, 0, CD(5, CD::Red), CD(6, CD::Green), CD(5, CD::Blue), CD(),
                             TextureInfo::NumberFormat::MakeIntFormat(1, 2));
    BlockData src;
    src.format = TextureInfo::DataInfo(TextureInfo::TT_2D, rgba, SIDE, SIDE, 1, 1);
    src.bytes = RandomBytes(SIDE * SIDE * 4);
    for (auto _ : state)
    {
        const TextureSource::Data* out = TextureConverter::TryConvert(&src, rgb565);
        benchmark::DoNotOptimize(out);
        TextureConverter::TryConvertCleanup(out);
    }
    state.counters["MP/s"] = benchmark::Counter((double)SIDE * SIDE * state.iterations() / 1e6,
                                                benchmark::Counter::kIsRate);
}

void BM_Downscale2x_RGBA8888_1024(benchmark::State& state)
{
    const PixelFormat rgba(0, 0, CD(8, CD::Red), CD(8, CD::Green), CD(8, CD::Blue), CD(8, CD::Alpha));
    const TextureInfo::DataInfo info(TextureInfo::TT_2D, rgba, SIDE, SIDE, 1, 1);
    const std::vector<u8> src = RandomBytes(SIDE * SIDE * 4);
    std::vector<u8> dst(SIDE / 2 * SIDE / 2 * 4);
    TextureLayerScaler scaler;
    scaler.Prepare(info, SIDE, SIDE, SIDE / 2, SIDE / 2);
    for (auto _ : state)
    {
        scaler.Rescale(src.data(), dst.data());
        benchmark::DoNotOptimize(dst.data());
    }
    state.counters["MP/s"] = benchmark::Counter((double)SIDE * SIDE * state.iterations() / 1e6,
                                                benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_DecodeDXT1_1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeDXT5_1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertRGBA8888ToRGB565_1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Downscale2x_RGBA8888_1024)->Unit(benchmark::kMillisecond);
