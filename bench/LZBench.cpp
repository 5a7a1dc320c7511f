// Throughput of the engine's LZ form on a 1 MiB block of mixed text and binary data,
// with the system zlib beside it when the build found one.

#include "Source/Math/LZ.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#ifdef OMBREL_HAVE_ZLIB
#include <zlib.h>
#endif

namespace
{

const size_t kBlockSize = 1u << 20;

// Words of a data file, runs of one byte, and stretches of noise.
const std::vector<u8>& MixedBlock()
{
    static std::vector<u8> block = [] {
        static const char* words[] = {"<coin x=\"", "\" y=\"", "\"/>\n", "zapper ", "missile ",
                                      "laser ", "scientist ", "vehicle ", "pacing "};
        std::mt19937 rng(1234);
        std::vector<u8> b;
        b.reserve(kBlockSize);
        while (b.size() < kBlockSize)
        {
            const unsigned k = rng() % 16;
            if (k < 9)
                b.insert(b.end(), words[k], words[k] + std::strlen(words[k]));
            else if (k < 11)
                b.insert(b.end(), 4 + rng() % 30, (u8)rng());
            else if (k < 13)
                for (int i = 0; i < 4; ++i)
                    b.push_back((u8)('0' + rng() % 10));
            else
                for (int i = 0; i < 12; ++i)
                    b.push_back((u8)rng());
        }
        b.resize(kBlockSize);
        return b;
    }();
    return block;
}

void SetBytes(benchmark::State& state, size_t compressed)
{
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kBlockSize);
    state.counters["ratio"] = (double)compressed / (double)kBlockSize;
}

void BM_CompressLZ(benchmark::State& state)
{
    const std::vector<u8>& in = MixedBlock();
    std::vector<u8> out(in.size() + 4);
    u32 result = 0;
    for (auto _ : state)
    {
        result = Math::CompressLZ(in.data(), (u32)in.size(), out.data());
        benchmark::DoNotOptimize(result);
    }
    SetBytes(state, result);
}
BENCHMARK(BM_CompressLZ)->Unit(benchmark::kMillisecond);

void BM_UncompressLZ8(benchmark::State& state)
{
    const std::vector<u8>& in = MixedBlock();
    std::vector<u8> packed(in.size() + 4);
    const u32 result = Math::CompressLZ(in.data(), (u32)in.size(), packed.data());
    std::vector<u8> out(in.size());
    for (auto _ : state)
    {
        const bool ok = Math::UncompressLZ8(packed.data(), (result + 3) & ~3u, out.data(),
                                            (u32)out.size());
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
    }
    if (out != in)
        state.SkipWithError("round trip differs");
    SetBytes(state, result);
}
BENCHMARK(BM_UncompressLZ8)->Unit(benchmark::kMillisecond);

#ifdef OMBREL_HAVE_ZLIB
// zlib at its fastest level and at its default, for scale.
void BM_ZlibCompress(benchmark::State& state)
{
    const std::vector<u8>& in = MixedBlock();
    std::vector<u8> out(compressBound(in.size()));
    uLongf outLen = 0;
    for (auto _ : state)
    {
        outLen = out.size();
        compress2(out.data(), &outLen, in.data(), in.size(), (int)state.range(0));
        benchmark::DoNotOptimize(outLen);
    }
    SetBytes(state, outLen);
}
BENCHMARK(BM_ZlibCompress)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_ZlibUncompress(benchmark::State& state)
{
    const std::vector<u8>& in = MixedBlock();
    std::vector<u8> packed(compressBound(in.size()));
    uLongf packedLen = packed.size();
    compress2(packed.data(), &packedLen, in.data(), in.size(), 6);
    std::vector<u8> out(in.size());
    for (auto _ : state)
    {
        uLongf outLen = out.size();
        uncompress(out.data(), &outLen, packed.data(), packedLen);
        benchmark::DoNotOptimize(outLen);
    }
    SetBytes(state, packedLen);
}
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond);
#endif

} // namespace
