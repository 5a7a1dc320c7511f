// The engine's LZ beside LZ4, LZO1X-1 and zlib level 1 on the built asset pack and on a
// text corpus (the tree's own sources, 8 MiB), each pair timed alternately in the same
// run. Aims: compression at least as fast as zlib level 1, decompression at least as
// fast as LZO1X-1. The "x_<name>" counter is their median time over ours.

#include "Source/Math/LZ.h"

#include "bench/Interleaved.h"

#include <benchmark/benchmark.h>
#include <lz4.h>
#include <lzo/lzo1x.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

typedef std::vector<u8> Bytes;

// The engine's block holds at most 16 MiB - 1.
const size_t kCorpusLimit = Math::LZ_MAX_UNCOMPRESSED_SIZE;

// Collects the regular files under root that pass wanted and sorts them, because directory order
// is unspecified. It then appends whole files until limit is reached and trims to exactly limit.
// Errors are reported through the error_code rather than thrown, so a missing root gives an empty
// result, and the benchmarks skip on that.
Bytes Concatenate(const std::string& root, bool (*wanted)(const std::filesystem::path&), size_t limit)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; it != end; it.increment(error))
        if (it->is_regular_file(error) && wanted(it->path()))
            files.push_back(it->path());
    std::sort(files.begin(), files.end());
    Bytes all;
    for (const fs::path& path : files)
    {
        std::ifstream in(path, std::ios::binary);
        all.insert(all.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // The file that crosses the limit is read whole and cut back below.
        if (all.size() >= limit)
            break;
    }
    if (all.size() > limit)
        all.resize(limit);
    return all;
}

bool AnyFile(const std::filesystem::path&)
{
    return true;
}

// Matches by exact, case-sensitive extension, so ".CPP" is left out.
bool SourceFile(const std::filesystem::path& path)
{
    const std::string ext = path.extension().string();
    return ext == ".cpp" || ext == ".h" || ext == ".txt" || ext == ".md" || ext == ".py" || ext == ".xml";
}

const Bytes& AssetPack()
{
    // Built once, on first use, and shared by every pack row.
    static const Bytes pack = Concatenate(OMBREL_BINARY_DIR "/assetpack", &AnyFile, kCorpusLimit);
    return pack;
}

// 8 MiB of the tree's text, repeated when the tree is smaller (a repeat lies far outside
// the 4 KiB window).
const Bytes& Text()
{
    static const Bytes text = [] {
        Bytes once;
        for (const char* dir : {"/Source", "/Game", "/tests", "/tools", "/assets"})
        {
            // Each folder may give up to 8 MiB, so once can reach 40 MiB before the final trim.
            const Bytes part = Concatenate(std::string(OMBREL_SOURCE_DIR) + dir, &SourceFile, 8u << 20);
            once.insert(once.end(), part.begin(), part.end());
        }
        Bytes t;
        // Repeats the text until it reaches 8 MiB; 3 MiB of sources, for example, is appended
        // three times to 9 MiB and trimmed. The empty check stops an endless loop when no sources
        // are found; the result then stays empty and the rows skip.
        while (!once.empty() && t.size() < (8u << 20))
            t.insert(t.end(), once.begin(), once.end());
        t.resize(std::min<size_t>(t.size(), 8u << 20));
        return t;
    }();
    return text;
}

enum Reference
{
    kLZ4,
    kLZO,
    kZlib1
};

const char* Name(Reference r)
{
    return r == kLZ4 ? "lz4" : r == kLZO ? "lzo1x_1" : "zlib1";
}

// Output capacity for each library's worst case. For LZO, an 8 MiB input gives 8388608 + 524288 +
// 67 bytes.
size_t CompressBound(Reference r, size_t n)
{
    switch (r)
    {
    case kLZ4: return (size_t)LZ4_compressBound((int)n);
    case kLZO: return n + n / 16 + 64 + 3;
    default: return compressBound((uLong)n);
    }
}

// Returns the compressed length the library reports; LZ4 reports 0 when it fails.
size_t ReferenceCompress(Reference r, const Bytes& in, Bytes& out)
{
    switch (r)
    {
    case kLZ4:
        return (size_t)LZ4_compress_default((const char*)in.data(), (char*)out.data(), (int)in.size(), (int)out.size());
    case kLZO:
    {
        // The LZO work memory is allocated once and reused by every call.
        static std::vector<unsigned char> work(LZO1X_1_MEM_COMPRESS);
        lzo_uint outLen = out.size();
        lzo1x_1_compress(in.data(), in.size(), out.data(), &outLen, work.data());
        return outLen;
    }
    default:
    {
        uLongf outLen = out.size();
        compress2(out.data(), &outLen, in.data(), in.size(), 1);
        return outLen;
    }
    }
}

// True only when the output fills out exactly, that is, when it has the original length.
bool ReferenceUncompress(Reference r, const Bytes& packed, size_t packedSize, Bytes& out)
{
    switch (r)
    {
    case kLZ4:
        return LZ4_decompress_safe((const char*)packed.data(), (char*)out.data(), (int)packedSize, (int)out.size()) ==
               (int)out.size();
    case kLZO:
    {
        lzo_uint outLen = out.size();
        return lzo1x_decompress_safe(packed.data(), packedSize, out.data(), &outLen, nullptr) == LZO_E_OK &&
               outLen == out.size();
    }
    default:
    {
        uLongf outLen = out.size();
        return uncompress(out.data(), &outLen, packed.data(), packedSize) == Z_OK && outLen == out.size();
    }
    }
}

void BM_Compress(benchmark::State& state, const Bytes& (*corpus)(), Reference r)
{
    const Bytes& in = corpus();
    // lzo_init must succeed before any LZO call. It is checked for every row, so a failed LZO
    // set-up skips the LZ4 and zlib rows too.
    if (in.empty() || lzo_init() != LZO_E_OK)
    {
        state.SkipWithError("no corpus (build the asset pack) or no LZO");
        return;
    }
    Bytes ours(in.size() + 4), theirs(CompressBound(r, in.size()));
    u32 oursSize = 0;
    size_t theirSize = 0;
    // Units are millions of bytes, so the rate counters are MB/s.
    BenchInterleaved::Run(
        state, (double)in.size() / 1e6, "MB/s", Name(r),
        [&] { oursSize = Math::CompressLZ(in.data(), (u32)in.size(), ours.data()); },
        [&] { theirSize = ReferenceCompress(r, in, theirs); });
    // Compressed size over input size, taken from the last iteration; lower means smaller output.
    state.counters["size_ratio"] = (double)oursSize / (double)in.size();
    state.counters[std::string(Name(r)) + "_size_ratio"] = (double)theirSize / (double)in.size();
}

void BM_Uncompress(benchmark::State& state, const Bytes& (*corpus)(), Reference r)
{
    const Bytes& in = corpus();
    if (in.empty() || lzo_init() != LZO_E_OK)
    {
        state.SkipWithError("no corpus (build the asset pack) or no LZO");
        return;
    }
    Bytes ours(in.size() + 4), theirs(CompressBound(r, in.size()));
    // Both sides are compressed once, outside timing, to give the inputs to be decompressed.
    const u32 oursSize = Math::CompressLZ(in.data(), (u32)in.size(), ours.data());
    const size_t theirSize = ReferenceCompress(r, in, theirs);
    // A zero length is taken as a failed compression.
    if (oursSize == 0 || theirSize == 0)
    {
        state.SkipWithError("the corpus does not compress");
        return;
    }
    Bytes oursOut(in.size()), theirOut(in.size());
    bool ok = true;
    BenchInterleaved::Run(
        state, (double)in.size() / 1e6, "MB/s", Name(r),
        [&] { ok &= Math::UncompressLZ8(ours.data(), (oursSize + 3) & ~3u, oursOut.data(), (u32)oursOut.size()); },
        [&] { ok &= ReferenceUncompress(r, theirs, theirSize, theirOut); });
    // Both outputs are checked against the input only after timing.
    if (!ok || oursOut != in || theirOut != in)
        state.SkipWithError("round trip differs");
}

const Bytes& (*const kPack)() = &AssetPack;
const Bytes& (*const kText)() = &Text;

} // namespace

// Manual time is the per-iteration time that Run sets, which is ours alone.
BENCHMARK_CAPTURE(BM_Compress, pack_vs_lz4, kPack, kLZ4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Compress, pack_vs_lzo1x_1, kPack, kLZO)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Compress, pack_vs_zlib1, kPack, kZlib1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Compress, text_vs_lz4, kText, kLZ4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Compress, text_vs_lzo1x_1, kText, kLZO)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Compress, text_vs_zlib1, kText, kZlib1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Uncompress, pack_vs_lz4, kPack, kLZ4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Uncompress, pack_vs_lzo1x_1, kPack, kLZO)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Uncompress, pack_vs_zlib1, kPack, kZlib1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Uncompress, text_vs_lz4, kText, kLZ4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Uncompress, text_vs_lzo1x_1, kText, kLZO)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Uncompress, text_vs_zlib1, kText, kZlib1)->UseManualTime()->Unit(benchmark::kMillisecond);
