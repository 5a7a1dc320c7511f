// Name hashing and string-keyed map lookups. Aims: StringHash within 3x of std::hash over
// the same bytes for 16-byte names and 4 KiB, FileStringHash within 1.2x of StringHash;
// the "Ratio" rows time each pair alternately in the same run ("x_<name>" is their median
// time over ours).

#include "Source/File/StringHash.h"
#include "Source/Types/AsciiString.h"
#include "bench/Interleaved.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace
{

// The fixed seed makes each run produce the same names. The alphabet has 64 characters (26 + 26 +
// '_' + '/' + 10 digits).
std::vector<std::string> MakeNames(size_t count, size_t length, u32 seed)
{
    std::mt19937 rng(seed);
    const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_/0123456789";
    std::vector<std::string> names(count);
    for (std::string& name : names)
    {
        name.resize(length);
        for (char& c : name)
            c = alphabet[rng() % (sizeof(alphabet) - 1)];
    }
    return names;
}

void BM_StringHash16(benchmark::State& state)
{
    const std::vector<std::string> names = MakeNames(256, 16, 1);
    size_t i = 0;
    for (auto _ : state)
    {
        // The mask i & 255 cycles through the names without a division. This works only because
        // exactly 256 names were made, a power of two.
        const std::string& name = names[i++ & 255];
        benchmark::DoNotOptimize(StringHash(name.data(), 16));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 16);
}
BENCHMARK(BM_StringHash16);

void BM_StringHash16_ZeroTerminated(benchmark::State& state)
{
    const std::vector<std::string> names = MakeNames(256, 16, 1);
    size_t i = 0;
    // No length is passed here, which is the only difference from BM_StringHash16 over the same
    // names.
    for (auto _ : state)
        benchmark::DoNotOptimize(StringHash(names[i++ & 255].c_str()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 16);
}
BENCHMARK(BM_StringHash16_ZeroTerminated);

void BM_StdHash16(benchmark::State& state)
{
    const std::vector<std::string> names = MakeNames(256, 16, 1);
    std::hash<std::string_view> hasher;
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(hasher(std::string_view(names[i++ & 255])));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 16);
}
BENCHMARK(BM_StdHash16);

void BM_StringHash4K(benchmark::State& state)
{
    // Seed 2 gives the same 4,096-character block in each 4K benchmark, so StringHash, MemHash and
    // std::hash are timed over identical bytes.
    const std::string block = MakeNames(1, 4096, 2)[0];
    for (auto _ : state)
        benchmark::DoNotOptimize(StringHash(block.data(), 4096));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 4096);
}
BENCHMARK(BM_StringHash4K);

void BM_MemHash4K(benchmark::State& state)
{
    const std::string block = MakeNames(1, 4096, 2)[0];
    for (auto _ : state)
        benchmark::DoNotOptimize(MemHash(block.data(), 4096));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 4096);
}
BENCHMARK(BM_MemHash4K);

void BM_StdHash4K(benchmark::State& state)
{
    const std::string block = MakeNames(1, 4096, 2)[0];
    std::hash<std::string_view> hasher;
    for (auto _ : state)
        benchmark::DoNotOptimize(hasher(std::string_view(block)));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 4096);
}
BENCHMARK(BM_StdHash4K);

// Batches of 256 names per timing, so that the clock's own cost stays out of the figures:
// hash(name) on 16-byte names beside std::hash of the same bytes.
template <typename Hash>
void Names16BesideStdHash(benchmark::State& state, Hash hash)
{
    const std::vector<std::string> names = MakeNames(256, 16, 1);
    std::hash<std::string_view> hasher;
    u32 sink = 0;
    // The items per call are given in millions (256 names), so the rate reads in Mnames/s. Going
    // by the header, the counter x_std_hash is the second lambda's median time over the first's.
    BenchInterleaved::Run(
        state, 256.0 / 1e6, "Mnames/s", "std_hash",
        [&] {
            for (const std::string& name : names)
                sink += hash(name.data());
        },
        [&] {
            for (const std::string& name : names)
                sink += static_cast<u32>(hasher(std::string_view(name)));
        });
    // Passing sink after the run keeps the compiler from discarding both loops as dead code.
    benchmark::DoNotOptimize(sink);
}

void BM_Ratio_StringHash16_vs_StdHash(benchmark::State& state)
{
    Names16BesideStdHash(state, [](const char* name) { return StringHash(name, 16); });
}
BENCHMARK(BM_Ratio_StringHash16_vs_StdHash)->UseManualTime();

void BM_Ratio_StringHash4K_vs_StdHash(benchmark::State& state)
{
    const std::string block = MakeNames(1, 4096, 2)[0];
    std::hash<std::string_view> hasher;
    u32 sink = 0;
    // Each call hashes the block 16 times, 65,536 bytes, so 4096·16/1e6 turns calls into MB/s.
    BenchInterleaved::Run(
        state, 4096.0 * 16 / 1e6, "MB/s", "std_hash",
        [&] {
            for (int i = 0; i < 16; ++i)
                sink += StringHash(block.data(), 4096);
        },
        [&] {
            for (int i = 0; i < 16; ++i)
                sink += static_cast<u32>(hasher(std::string_view(block)));
        });
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_Ratio_StringHash4K_vs_StdHash)->UseManualTime();

// The same mixing with no byte mapping: how fast two mixes of 16 bytes can go.
void BM_Ratio_MemHash16_vs_StdHash(benchmark::State& state)
{
    Names16BesideStdHash(state, [](const char* name) { return MemHash(name, 16); });
}
BENCHMARK(BM_Ratio_MemHash16_vs_StdHash)->UseManualTime();

// A 16-byte path, zero-terminated, against StringHash given the length.
void BM_Ratio_FileStringHash16_vs_StringHash(benchmark::State& state)
{
    // Seed 3 gives a name set different from the 16-byte sets above. The same set is shared with
    // BM_FileStringHash16.
    const std::vector<std::string> names = MakeNames(256, 16, 3);
    u32 sink = 0;
    BenchInterleaved::Run(
        state, 256.0 / 1e6, "Mnames/s", "StringHash",
        [&] {
            for (const std::string& name : names)
                sink += FileStringHash(name.c_str());
        },
        [&] {
            for (const std::string& name : names)
                sink += StringHash(name.data(), 16);
        });
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_Ratio_FileStringHash16_vs_StringHash)->UseManualTime();

void BM_FileStringHash16(benchmark::State& state)
{
    const std::vector<std::string> names = MakeNames(256, 16, 3);
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(FileStringHash(names[i++ & 255].c_str()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 16);
}
BENCHMARK(BM_FileStringHash16);

// Map keyed by names of mixed lengths (8..24 characters), looked up with keys whose hash
// is already cached, as engine code holding AsciiString names does.
std::vector<std::string> MixedNames(size_t count)
{
    std::vector<std::string> names;
    // There are five lengths (8, 12, 16, 20, 24) with count / 5 names each: 100 gives 20 per
    // length, 5,000 gives 1,000. A count that is not a multiple of 5 rounds down. Seeding by
    // length makes each group's names differ.
    for (size_t length = 8; length <= 24; length += 4)
    {
        const std::vector<std::string> some = MakeNames(count / 5, length, static_cast<u32>(length));
        names.insert(names.end(), some.begin(), some.end());
    }
    return names;
}

void BM_AsciiStringMapFind(benchmark::State& state)
{
    const std::vector<std::string> names = MixedNames(static_cast<size_t>(state.range(0)));
    std::map<Ombrel::AsciiString, int> map;
    std::vector<Ombrel::AsciiString> keys;
    for (size_t i = 0; i < names.size(); ++i)
    {
        keys.emplace_back(names[i].c_str());
        // The hash is computed before the key is inserted or looked up, so the timed loop never
        // pays for it.
        keys.back().Hash();
        map[keys.back()] = static_cast<int>(i);
    }
    size_t i = 0;
    for (auto _ : state)
    {
        // Every key was inserted, so each lookup finds an entry. The modulo cycles through all
        // keys in insertion order.
        auto found = map.find(keys[i++ % keys.size()]);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_AsciiStringMapFind)->Arg(100)->Arg(5000);

void BM_StdStringMapFind(benchmark::State& state)
{
    const std::vector<std::string> names = MixedNames(static_cast<size_t>(state.range(0)));
    std::map<std::string, int> map;
    for (size_t i = 0; i < names.size(); ++i)
        map[names[i]] = static_cast<int>(i);
    size_t i = 0;
    for (auto _ : state)
    {
        // The same names in the same order as the AsciiString run, here compared as std::string
        // keys with no hash at hand.
        auto found = map.find(names[i++ % names.size()]);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_StdStringMapFind)->Arg(100)->Arg(5000);

// Building the map: every insertion hashes the new key once and compares cached hashes.
void BM_AsciiStringMapInsert(benchmark::State& state)
{
    const std::vector<std::string> names = MixedNames(1000);
    for (auto _ : state)
    {
        // The map is built and destroyed inside the loop, so node allocation and freeing are part
        // of each iteration's time.
        std::map<Ombrel::AsciiString, int> map;
        for (const std::string& name : names)
            map[Ombrel::AsciiString(name.c_str())] = 0;
        benchmark::DoNotOptimize(map);
    }
    // MixedNames(1000) yields 200 names for each of five lengths, so each iteration counts 1,000
    // items.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(names.size()));
}
BENCHMARK(BM_AsciiStringMapInsert);

} // namespace
