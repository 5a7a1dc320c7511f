// Loading one data file as text (the XML library's parser) and as binary XML, in the
// same run. The binary form exists to make loading cheap; the ratio is the point.

#include <benchmark/benchmark.h>

#include <string>

#include "Source/TinyXML/BinaryXml.h"
#include "Source/TinyXML/XmlDocument.h"

namespace
{

// Builds the level as XML text: one root holding 200 rooms, each with 20 coins and one zapper.
// Coin x steps by 16 (0 to 304) and y is the room number mod 7 times 32, so room 9 puts its coins
// at y 64.
std::string MakeLevelText()
{
    std::string text = "<?xml version=\"1.0\"?>\n<level name=\"lab\">\n";
    for (int room = 0; room < 200; ++room)
    {
        text += "  <room id=\"" + std::to_string(room) + "\" width=\"480\" height=\"320\">\n";
        for (int coin = 0; coin < 20; ++coin)
            text += "    <coin x=\"" + std::to_string(coin * 16) + "\" y=\"" + std::to_string(room % 7 * 32) +
                    "\" value=\"1\"/>\n";
        text += "    <zapper angle=\"45\" length=\"120\">rotating</zapper>\n  </room>\n";
    }
    return text + "</level>\n";
}

// Write callback for WriteBinary: userData must point to a std::string, and each chunk of size
// bytes is appended in the order it arrives.
void Append(const void* data, unsigned int size, void* userData)
{
    static_cast<std::string*>(userData)->append(static_cast<const char*>(data), size);
}

// A function-local static, so the text is built once on first use and every benchmark reads the
// same string.
const std::string& LevelText()
{
    static const std::string text = MakeLevelText();
    return text;
}

const std::string& LevelBinary()
{
    // The binary form is made once, by parsing the text and writing it back through Append, so
    // both load benchmarks read the same document.
    static const std::string binary = [] {
        Ombrel::XmlDocument document;
        document.LoadFileFromMemory(LevelText().data(), (int)LevelText().size());
        std::string out;
        Ombrel::WriteBinary(document, Append, &out);
        return out;
    }();
    return binary;
}

void BM_LoadText(benchmark::State& state)
{
    const std::string& text = LevelText();
    for (auto _ : state)
    {
        Ombrel::XmlDocument document;
        benchmark::DoNotOptimize(document.LoadFileFromMemory(text.data(), (int)text.size()));
    }
    // Bytes processed counts the input's own size, so text and binary rates per byte are not
    // comparable; the time per iteration carries the ratio.
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_LoadText);

void BM_LoadBinary(benchmark::State& state)
{
    const std::string& binary = LevelBinary();
    for (auto _ : state)
    {
        Ombrel::XmlDocument document;
        // The same load call as the text benchmark, given the binary bytes.
        benchmark::DoNotOptimize(document.LoadFileFromMemory(binary.data(), (int)binary.size()));
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)binary.size());
}
BENCHMARK(BM_LoadBinary);

void BM_WriteBinary(benchmark::State& state)
{
    Ombrel::XmlDocument document;
    // Parsed once, outside the loop, so only the writing is timed, each time into a fresh string.
    document.LoadFileFromMemory(LevelText().data(), (int)LevelText().size());
    for (auto _ : state)
    {
        std::string out;
        Ombrel::WriteBinary(document, Append, &out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_WriteBinary);

} // namespace
