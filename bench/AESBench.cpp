// AES-128 (ECB, CBC both ways, CTR) and Base64 over 16 KiB buffers, beside OpenSSL in the
// same run. Aims: every cipher mode at least as fast as OpenSSL's own table code, Base64
// within 3 times of EVP_EncodeBlock / EVP_DecodeBlock.
//
// OpenSSL picks its AES code once, when the library loads, from OPENSSL_ia32cap. So the
// program measures OpenSSL twice: as it loaded here (with AES-NI where the processor has it),
// and in a second run of itself whose OPENSSL_ia32cap masks AES-NI and SSSE3, which leaves
// its plain table code. The table at the end gives our speed and the ratios to both.

#include "Source/Security/QWEncryption/AESLib/AESLib.h"
#include "Source/Security/base64/Base64.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{

// 16384 bytes is a whole number of 16-byte AES blocks. The OpenSSL runs need this because their
// padding is turned off. The same constant also sets how many bytes each iteration is credited
// with.
const size_t kBufferSize = 16 * 1024;
// Only whether this variable exists is checked, so any value sends the program down the child path
// that prints bare lines for its parent.
const char kChildVariable[] = "OMBREL_AES_BENCH_TABLES";
// AES-NI is bit 57 (ECX bit 25 of CPUID 1), SSSE3 bit 41 (ECX bit 9).
const char kTableCodeMask[] = "~0x200020000000000";

// Built on the first call and shared by every benchmark. The fixed seed makes the parent and the
// table-code child work on identical bytes. The cast keeps the low 8 bits of each generator
// output.
const std::vector<unsigned char>& RandomBlock()
{
    static const std::vector<unsigned char> block = [] {
        std::mt19937 rng(128);
        std::vector<unsigned char> b(kBufferSize);
        for (unsigned char& c : b)
            c = (unsigned char)rng();
        return b;
    }();
    return block;
}

// One fixed 16-byte key, the length AES-128 takes, given to both libraries so they do the same
// work.
const unsigned char kBenchKey[16] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                                     0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};
// Given as the starting vector in every mode to both libraries. CBC and CTR begin their chaining
// from it.
const unsigned char kBenchVector[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

void SetBufferBytes(benchmark::State& state)
{
    // The int64 casts keep the product from overflowing int. For example, 1000 iterations are
    // credited with 16,384,000 bytes, and the library turns that into the bytes_per_second counter
    // that Collect reads.
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kBufferSize);
}

// The key is set once, outside the timed loop, so only the mode function is timed. `in` is a copy
// of the shared block and the output goes to a separate buffer, so the input never changes between
// iterations. ClobberMemory keeps the writes to `out` from being optimised away.
void OmbrelMode(benchmark::State& state, int blockMode, AESLib::AesModeFunction function)
{
    AESLib::AesCtx context;
    AESLib::AesSetKey(&context, blockMode, kBenchKey, kBenchVector);
    std::vector<unsigned char> in = RandomBlock();
    std::vector<unsigned char> out(kBufferSize);
    for (auto _ : state)
    {
        function(&context, out.data(), in.data(), (int)kBufferSize);
        benchmark::ClobberMemory();
    }
    SetBufferBytes(state);
}

void OpenSslMode(benchmark::State& state, const EVP_CIPHER* cipher, bool encrypt)
{
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    // The context is set up once and reused, so CBC and CTR keep chaining across iterations, as
    // OpenSSL does over successive update calls. With padding off, each update returns all 16384
    // bytes and holds none back.
    EVP_CipherInit_ex(context, cipher, nullptr, kBenchKey, kBenchVector, encrypt ? 1 : 0);
    EVP_CIPHER_CTX_set_padding(context, 0);
    const std::vector<unsigned char>& in = RandomBlock();
    // EVP_CipherUpdate may write up to one block more than its input, so the 32 spare bytes keep
    // the output buffer large enough.
    std::vector<unsigned char> out(kBufferSize + 32);
    for (auto _ : state)
    {
        int written = 0;
        EVP_CipherUpdate(context, out.data(), &written, in.data(), (int)kBufferSize);
        benchmark::DoNotOptimize(written);
        benchmark::ClobberMemory();
    }
    EVP_CIPHER_CTX_free(context);
    SetBufferBytes(state);
}

// The captured names join into keys such as "OmbrelMode/ECB_encrypt". PrintRatios looks these keys
// up, so renaming a benchmark empties its row in the table.
BENCHMARK_CAPTURE(OmbrelMode, ECB_encrypt, AESLib::BLOCKMODE_ECB, AESLib::AesEncryptECB);
BENCHMARK_CAPTURE(OmbrelMode, ECB_decrypt, AESLib::BLOCKMODE_ECB, AESLib::AesDecryptECB);
BENCHMARK_CAPTURE(OmbrelMode, CBC_encrypt, AESLib::BLOCKMODE_CBC, AESLib::AesEncryptCBC);
BENCHMARK_CAPTURE(OmbrelMode, CBC_decrypt, AESLib::BLOCKMODE_CBC, AESLib::AesDecryptCBC);
BENCHMARK_CAPTURE(OmbrelMode, CTR, AESLib::BLOCKMODE_CRT, AESLib::AesEncryptCRT);
BENCHMARK_CAPTURE(OpenSslMode, ECB_encrypt, EVP_aes_128_ecb(), true);
BENCHMARK_CAPTURE(OpenSslMode, ECB_decrypt, EVP_aes_128_ecb(), false);
BENCHMARK_CAPTURE(OpenSslMode, CBC_encrypt, EVP_aes_128_cbc(), true);
BENCHMARK_CAPTURE(OpenSslMode, CBC_decrypt, EVP_aes_128_cbc(), false);
BENCHMARK_CAPTURE(OpenSslMode, CTR, EVP_aes_128_ctr(), true);

// Encodes the shared block once, so the decode benchmarks start from valid text. The buffer size
// comes from the library's own size function.
std::vector<char> EncodedBlock()
{
    std::vector<char> text((size_t)Ombrel::Base64::GetRequiredEncodeBufferSize(kBufferSize));
    Ombrel::Base64::Encode(RandomBlock().data(), kBufferSize, text.data(), text.size());
    return text;
}

// Encode rewrites `text` in place with the same result each time. Decode writes into a buffer as
// long as the text, which is more than the 16384 bytes it yields. Both directions are credited
// with 16384 raw bytes, so decode speed is counted in decoded bytes, not text bytes.
void OmbrelBase64(benchmark::State& state, bool encode)
{
    const std::vector<unsigned char>& bytes = RandomBlock();
    std::vector<char> text = EncodedBlock();
    std::vector<unsigned char> decoded(text.size());
    for (auto _ : state)
    {
        if (encode)
            benchmark::DoNotOptimize(Ombrel::Base64::Encode(bytes.data(), kBufferSize, text.data(), text.size()));
        else
            benchmark::DoNotOptimize(Ombrel::Base64::Decode(text.data(), decoded.data(), decoded.size()));
        benchmark::ClobberMemory();
    }
    SetBufferBytes(state);
}

void OpenSslBase64(benchmark::State& state, bool encode)
{
    const std::vector<unsigned char>& bytes = RandomBlock();
    std::vector<char> text = EncodedBlock();
    std::vector<unsigned char> decoded(text.size());
    for (auto _ : state)
    {
        // For 16384 bytes, EVP_EncodeBlock writes 4 × ceil(16384 / 3) = 21848 characters plus a
        // terminating zero. The decode length passes every byte of the buffer except the last.
        if (encode)
            benchmark::DoNotOptimize(
                EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(), (int)kBufferSize));
        else
            benchmark::DoNotOptimize(EVP_DecodeBlock(decoded.data(), reinterpret_cast<unsigned char*>(text.data()),
                                                     (int)text.size() - 1));
        benchmark::ClobberMemory();
    }
    SetBufferBytes(state);
}

BENCHMARK_CAPTURE(OmbrelBase64, Base64_encode, true);
BENCHMARK_CAPTURE(OmbrelBase64, Base64_decode, false);
BENCHMARK_CAPTURE(OpenSslBase64, Base64_encode, true);
BENCHMARK_CAPTURE(OpenSslBase64, Base64_decode, false);

// Keeps the bytes per second of every run, by name.
typedef std::map<std::string, double> Speeds;

// Only per-iteration runs are kept, so aggregate rows from repetitions never replace a speed. Each
// entry is overwritten by name, so with repetitions the last one reported wins. Runs without the
// counter are skipped.
void Collect(const std::vector<benchmark::BenchmarkReporter::Run>& runs, Speeds& speeds)
{
    for (const benchmark::BenchmarkReporter::Run& run : runs)
    {
        const auto found = run.counters.find("bytes_per_second");
        if (run.run_type == benchmark::BenchmarkReporter::Run::RT_Iteration && found != run.counters.end())
            speeds[run.benchmark_name()] = found->second.value;
    }
}

class CollectingReporter : public benchmark::ConsoleReporter
{
public:
    // Collects first and then prints exactly as the console reporter would. The speeds stay in the
    // member until the ratio table is printed after all benchmarks finish.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        Collect(runs, speeds);
        ConsoleReporter::ReportRuns(runs);
    }
    Speeds speeds;
};

// The table-code run's report: one "name bytes-per-second" line a benchmark.
class LineReporter : public benchmark::BenchmarkReporter
{
public:
    // Returning true lets the run go on without printing a context header, so stdout carries only
    // lines the parent parses.
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        Speeds speeds;
        Collect(runs, speeds);
        // The parent reads each line with %255s and %lf, so names must hold no spaces; the names
        // registered here have none. %.0f prints whole bytes per second.
        for (const auto& s : speeds)
            std::printf("%s %.0f\n", s.first.c_str(), s.second);
        std::fflush(stdout);
    }
};

// Starts this same executable with the child variable set and the capability mask applied. The
// filter matches only OpenSslMode, so OpenSslBase64 is not rerun and the Base64 rows show "-" in
// the table column. None of the parent's own flags are passed to the child.
Speeds RunTableCode(const std::string& self)
{
    Speeds speeds;
    const std::string command = std::string(kChildVariable) + "=1 OPENSSL_ia32cap='" + kTableCodeMask + "' '" + self +
                                "' --benchmark_filter='^OpenSslMode/'";
    FILE* pipe = popen(command.c_str(), "r");
    // If the child cannot start, the empty map makes every table-code column print "-".
    if (!pipe)
        return speeds;
    char name[256];
    double speed;
    // Reading stops at end of output or at the first line that does not match. pclose waits for
    // the child, so it finishes before the parent's own benchmarks start and the two never compete
    // for the processor.
    while (std::fscanf(pipe, "%255s %lf", name, &speed) == 2)
        speeds[name] = speed;
    pclose(pipe);
    return speeds;
}

void PrintRatios(const Speeds& here, const Speeds& tables)
{
    const char* rows[][3] = {
        {"AES-128 ECB encrypt", "OmbrelMode/ECB_encrypt", "OpenSslMode/ECB_encrypt"},
        {"AES-128 ECB decrypt", "OmbrelMode/ECB_decrypt", "OpenSslMode/ECB_decrypt"},
        {"AES-128 CBC encrypt", "OmbrelMode/CBC_encrypt", "OpenSslMode/CBC_encrypt"},
        {"AES-128 CBC decrypt", "OmbrelMode/CBC_decrypt", "OpenSslMode/CBC_decrypt"},
        {"AES-128 CTR", "OmbrelMode/CTR", "OpenSslMode/CTR"},
        {"Base64 encode", "OmbrelBase64/Base64_encode", "OpenSslBase64/Base64_encode"},
        {"Base64 decode", "OmbrelBase64/Base64_decode", "OpenSslBase64/Base64_decode"},
    };
    // Converts bytes per second to MB/s, and gives 0 for a name that did not run.
    auto find = [](const Speeds& speeds, const char* name) {
        const auto it = speeds.find(name);
        return it == speeds.end() ? 0.0 : it->second / 1e6;
    };
    std::printf("\n%-22s %10s %16s %7s %16s %7s\n", "16 KiB, MB/s", "ours", "OpenSSL tables", "ratio",
                "OpenSSL AES-NI", "ratio");
    for (const auto& row : rows)
    {
        const double ours = find(here, row[1]);
        const double table = find(tables, row[2]);
        const double native = find(here, row[2]);
        // A row is dropped when our own benchmark did not run, for example when --benchmark_filter
        // leaves it out.
        if (ours == 0.0)
            continue;
        // A ratio above 1 means ours is faster: 400 MB/s against 200 gives 2.00. The AES rows aim
        // for at least 1.00 against the table code. Base64 aims for at least 0.33.
        std::printf("%-22s %10.1f", row[0], ours);
        if (table > 0.0)
            std::printf(" %16.1f %7.2f", table, ours / table);
        else
            std::printf(" %16s %7s", "-", "-");
        if (native > 0.0)
            std::printf(" %16.1f %7.2f\n", native, ours / native);
        else
            std::printf(" %16s %7s\n", "-", "-");
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Initialize removes the flags it recognises from argv, so anything left over is unknown and
    // ends the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The child only measures and prints lines, then exits; it never starts another child.
    if (std::getenv(kChildVariable))
    {
        LineReporter lines;
        benchmark::RunSpecifiedBenchmarks(&lines);
        return 0;
    }
    char self[4096];
    // readlink does not add a terminator and returns -1 on failure, so one byte is kept free for
    // the terminator. On failure the run goes on without the table-code column.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    Speeds tables;
    if (length > 0)
    {
        self[length] = '\0';
        tables = RunTableCode(self);
    }
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatios(reporter.speeds, tables);
    benchmark::Shutdown();
    return 0;
}
