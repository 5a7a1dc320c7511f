// Texture work done on the CPU: DXT decode, pixel-format conversion, 2x downscale.
// Aims: a 1024 x 1024 DXT image decodes in under 10 ms; RGBA8888 converts to RGB565 at
// 500 Mpixel/s or more.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "Source/Texture/Compression/DXTC.h"
#include "Source/Texture/TextureSource.h"
#include "Source/Texture/Utils/TextureConverter.h"
#include "Source/Texture/Utils/TextureSourceScaler.h"
#include "bench/Interleaved.h"

using namespace Ombrel;
// The nested type names are shortened so that the format tables below stay readable.
typedef TextureInfo::PixelFormat PixelFormat;
typedef TextureInfo::ChannelDescription CD;

namespace
{

// The side of every image here except the 700-pixel source of the enlargements: 1024 x 1024 =
// 1,048,576 pixels, so each MP/s counter adds 1.048576 Mpixel per iteration.
const u32 SIDE = 1024;

// The seed is fixed at 42, so every call with the same n returns the same bytes in every run; the
// cast keeps the low 8 bits of each 32-bit draw.
std::vector<u8> RandomBytes(size_t n)
{
    std::mt19937 rng(42);
    std::vector<u8> v(n);
    for (u8& b : v)
        b = (u8)rng();
    return v;
}

// The whole vector is served as the only layer: GetLayer ignores layer and mip, which is enough
// for the one-layer, one-mip images built here.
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

// The source size comes from DXTImageBytes for the variant, and the output holds one u32 per pixel
// (4 MiB). Both are allocated before the loop, so only Decompress is timed.
void DecodeDXT(benchmark::State& state, u8 variant)
{
    const u32 bytes = TextureCompression::DXTImageBytes(SIDE, SIDE, variant);
    const std::vector<u8> src = RandomBytes(bytes);
    std::vector<u32> out(SIDE * SIDE);
    for (auto _ : state)
    {
        TextureCompression::DXTC::Decompress(src.data(), SIDE, SIDE, bytes, variant, out.data());
        // This stops the compiler from dropping the decode whose result is never read.
        benchmark::DoNotOptimize(out.data());
    }
    // kIsRate divides by the elapsed seconds. For example, 100 iterations in 0.5 s give 1.048576 x
    // 100 / 0.5, about 210 MP/s.
    state.counters["MP/s"] = benchmark::Counter((double)SIDE * SIDE * state.iterations() / 1e6,
                                                benchmark::Counter::kIsRate);
}

void BM_DecodeDXT1_1024(benchmark::State& state) { DecodeDXT(state, 1); }
void BM_DecodeDXT5_1024(benchmark::State& state) { DecodeDXT(state, 5); }

// Each format lists its channels' bit counts, and CD() marks an absent channel. Only the 16-bit
// layouts pass an explicit number format.
const PixelFormat kRGBA8888(0, 0, CD(8, CD::Red), CD(8, CD::Green), CD(8, CD::Blue), CD(8, CD::Alpha));
const PixelFormat kRGB888(0, 0, CD(8, CD::Red), CD(8, CD::Green), CD(8, CD::Blue), CD());
const PixelFormat kRGB565(0, 0, CD(5, CD::Red), CD(6, CD::Green), CD(5, CD::Blue), CD(),
                          TextureInfo::NumberFormat::MakeIntFormat(1, 2));
const PixelFormat kRGBA4444(0, 0, CD(4, CD::Red), CD(4, CD::Green), CD(4, CD::Blue), CD(4, CD::Alpha),
                            TextureInfo::NumberFormat::MakeIntFormat(1, 2));
const PixelFormat kRGBA5551(0, 0, CD(5, CD::Red), CD(5, CD::Green), CD(5, CD::Blue), CD(1, CD::Alpha),
                            TextureInfo::NumberFormat::MakeIntFormat(1, 2));

// A whole conversion through TryConvert, the result's allocation included. Aim: at least
// 500 Mpixel/s from RGBA8888 to RGB565.
void Convert(benchmark::State& state, const PixelFormat& from, const PixelFormat& to)
{
    BlockData src;
    src.format = TextureInfo::DataInfo(TextureInfo::TT_2D, from, SIDE, SIDE, 1, 1);
    // Bytes per pixel are the integer bits divided by 8: 4 for RGBA8888, 3 for RGB888 and 2 for
    // the 16-bit formats, so an RGB565 source is 2 MiB.
    src.bytes = RandomBytes(SIDE * SIDE * (from.GetBitsPerPixel() / 8));
    for (auto _ : state)
    {
        // Each result goes back through TryConvertCleanup within the same iteration, so no result
        // is kept from one iteration to the next.
        const TextureSource::Data* out = TextureConverter::TryConvert(&src, to);
        benchmark::DoNotOptimize(out);
        TextureConverter::TryConvertCleanup(out);
    }
    state.counters["MP/s"] = benchmark::Counter((double)SIDE * SIDE * state.iterations() / 1e6,
                                                benchmark::Counter::kIsRate);
}

void BM_ConvertRGBA8888ToRGB565_1024(benchmark::State& state) { Convert(state, kRGBA8888, kRGB565); }
void BM_ConvertRGBA8888ToRGBA4444_1024(benchmark::State& state) { Convert(state, kRGBA8888, kRGBA4444); }
void BM_ConvertRGBA8888ToRGBA5551_1024(benchmark::State& state) { Convert(state, kRGBA8888, kRGBA5551); }
void BM_ConvertRGBA8888ToRGB888_1024(benchmark::State& state) { Convert(state, kRGBA8888, kRGB888); }
void BM_ConvertRGB565ToRGBA8888_1024(benchmark::State& state) { Convert(state, kRGB565, kRGBA8888); }
void BM_ConvertRGBA4444ToRGBA8888_1024(benchmark::State& state) { Convert(state, kRGBA4444, kRGBA8888); }
void BM_ConvertRGBA5551ToRGBA8888_1024(benchmark::State& state) { Convert(state, kRGBA5551, kRGBA8888); }
void BM_ConvertRGB888ToRGBA8888_1024(benchmark::State& state) { Convert(state, kRGB888, kRGBA8888); }

// TryConvert beside the channel-by-channel path it takes for pairs without a direct loop
// (the swaps and RepackChannels into a ready buffer), alternately in the same run.
void BM_Ratio_ConvertRGBA8888ToRGB565_vs_General(benchmark::State& state)
{
    BlockData src;
    src.format = TextureInfo::DataInfo(TextureInfo::TT_2D, kRGBA8888, SIDE, SIDE, 1, 1);
    src.bytes = RandomBytes(SIDE * SIDE * 4);
    // The general path's destination (2 bytes per pixel) is allocated once, so unlike TryConvert
    // its timing includes no allocation.
    std::vector<u8> general(SIDE * SIDE * 2);
    // Each call covers 1.048576 Mpixel, reported as MP/s, and the second lambda is labelled
    // "general".
    BenchInterleaved::Run(
        state, (double)SIDE * SIDE / 1e6, "MP/s", "general",
        [&] {
            const TextureSource::Data* out = TextureConverter::TryConvert(&src, kRGB565);
            benchmark::DoNotOptimize(out);
            TextureConverter::TryConvertCleanup(out);
        },
        [&] {
            // The channels are repacked into 16-bit pixels first, and then those finished values
            // are byte-swapped according to RGB565's number format.
            RepackChannels(general.data(), (u32)general.size(), kRGB565.channelInfo, src.bytes.data(),
                           kRGBA8888.channelInfo, SIDE * SIDE);
            SwapBetweenBigEndian(general.data(), (u32)general.size(), kRGB565.numberFmt);
            benchmark::DoNotOptimize(general.data());
        });
}

// Resizing 8-bit RGBA, through the whole-byte channels (Rescale) and through the masks
// every other layout takes; MP/s of the larger image.
void Resize_RGBA8888(benchmark::State& state, u32 from, u32 to, bool byteChannels)
{
    const PixelFormat rgba(0, 0, CD(8, CD::Red), CD(8, CD::Green), CD(8, CD::Blue), CD(8, CD::Alpha));
    // The sides are narrowed to u16, which both 700 and 1024 fit.
    const TextureInfo::DataInfo info(TextureInfo::TT_2D, rgba, (u16)from, (u16)from, 1, 1);
    const std::vector<u8> src = RandomBytes(from * from * 4);
    std::vector<u8> dst((size_t)to * to * 4);
    TextureLayerScaler scaler;
    // Prepare runs once before the loop, so only the rescale itself is timed.
    scaler.Prepare(info, from, from, to, to);
    for (auto _ : state)
    {
        if (byteChannels)
            scaler.Rescale(src.data(), dst.data());
        else
            scaler.RescaleChannelByChannel(src.data(), dst.data());
        benchmark::DoNotOptimize(dst.data());
    }
    // The rate counts the larger side's pixels: 1024 x 1024 both for 1024 to 512 and for 700 to
    // 1024, not 700 x 700 = 490,000.
    const double side = from > to ? from : to;
    state.counters["MP/s"] = benchmark::Counter(side * side * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}

void BM_Downscale2x_RGBA8888_1024(benchmark::State& state)
{
    Resize_RGBA8888(state, SIDE, SIDE / 2, true);
}

void BM_Downscale2x_RGBA8888_1024_Masked(benchmark::State& state)
{
    Resize_RGBA8888(state, SIDE, SIDE / 2, false);
}

// The load-time case: a side short of a power of two enlarged to it.
void BM_EnlargeToPow2_RGBA8888_1024(benchmark::State& state)
{
    // 1024 is the next power of two above 700.
    Resize_RGBA8888(state, 700, SIDE, true);
}

void BM_EnlargeToPow2_RGBA8888_1024_Masked(benchmark::State& state)
{
    Resize_RGBA8888(state, 700, SIDE, false);
}

}  // namespace

BENCHMARK(BM_DecodeDXT1_1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeDXT5_1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertRGBA8888ToRGB565_1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertRGBA8888ToRGBA4444_1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertRGBA8888ToRGBA5551_1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertRGBA8888ToRGB888_1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertRGB565ToRGBA8888_1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertRGBA4444ToRGBA8888_1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertRGBA5551ToRGBA8888_1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertRGB888ToRGBA8888_1024)->Unit(benchmark::kMillisecond);
// This is the only benchmark on manual time; its time per iteration is the one set on the state
// during BenchInterleaved::Run.
BENCHMARK(BM_Ratio_ConvertRGBA8888ToRGB565_vs_General)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Downscale2x_RGBA8888_1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Downscale2x_RGBA8888_1024_Masked)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnlargeToPow2_RGBA8888_1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnlargeToPow2_RGBA8888_1024_Masked)->Unit(benchmark::kMillisecond);
