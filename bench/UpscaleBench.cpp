// The pixel-art magnifier at 2x and 4x on a 512 x 512 image, in source texels per second,
// beside FFmpeg's hqx filter at n = 2 and 4 on the same image, one thread each, in the
// same run. Aim: at least FFmpeg's rate. The table at the end gives both rates and their
// ratio, then the texels the two make differently on an image where they agree by
// construction (pure colours, alphas the difference test never separates, a uniform
// frame so the edge rules do not matter): it should say 0.
//
// The words are "bgra" to FFmpeg, which is what the magnifier calls alpha, hi, mid, lo.
// FFmpeg is linked into this program only; the game never uses it.

#include "Game/Upscale/QWX.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{

const int kSide = 512;

// Pixel art: runs of a small palette in blocks of 1 to 4 texels, so every kernel turns up.
const std::vector<u32>& ArtImage()
{
    static const std::vector<u32> image = [] {
        const u32 palette[8] = {0xFF000000, 0xFFFFFFFF, 0xFFE03020, 0xFF20C040,
                                0xFF2040E0, 0xFFF0D030, 0x80808080, 0x00000000};
        std::mt19937 rng(64);
        std::vector<u32> texels(kSide * kSide);
        for (int y = 0; y < kSide; y += 2)
            for (int x = 0; x < kSide;)
            {
                const u32 colour = palette[rng() % 8];
                const int run = 1 + static_cast<int>(rng() % 4);
                for (int i = 0; i < run && x < kSide; ++i, ++x)
                {
                    texels[y * kSide + x] = colour;
                    // The second row of the pair repeats the first now and then.
                    texels[(y + 1) * kSide + x] = (rng() % 3) ? colour : palette[rng() % 8];
                }
            }
        return texels;
    }();
    return image;
}

// Black, white, red, green and blue with alphas 64 ... 192, inside a one-texel black frame
// of alpha 128.
std::vector<u32> AgreeingImage()
{
    const u32 colours[5] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF};
    std::mt19937 rng(5);
    std::vector<u32> texels(kSide * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            const bool frame = x == 0 || y == 0 || x == kSide - 1 || y == kSide - 1;
            const u32 alpha = frame ? 128 : 64 + rng() % 129;
            texels[y * kSide + x] = alpha << 24 | (frame ? 0 : colours[rng() % 5]);
        }
    return texels;
}

void Initialise()
{
    static const bool done = [] {
        QWX_Init();
        return true;
    }();
    (void)done;
}

// A graph buffer -> hqx -> buffersink on one thread for 512 x 512 "bgra" frames.
class Hqx
{
public:
    explicit Hqx(int n)
    {
        m_graph = avfilter_graph_alloc();
        m_graph->nb_threads = 1;
        char source[128];
        std::snprintf(source, sizeof source, "video_size=%dx%d:pix_fmt=bgra:time_base=1/25:pixel_aspect=1/1",
                      kSide, kSide);
        const std::string scale = "n=" + std::to_string(n);
        AVFilterContext* hqx = nullptr;
        m_ok = avfilter_graph_create_filter(&m_source, avfilter_get_by_name("buffer"), "in", source, nullptr,
                                            m_graph) >= 0 &&
               avfilter_graph_create_filter(&hqx, avfilter_get_by_name("hqx"), "hqx", scale.c_str(), nullptr,
                                            m_graph) >= 0 &&
               avfilter_graph_create_filter(&m_sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                            m_graph) >= 0 &&
               avfilter_link(m_source, 0, hqx, 0) >= 0 && avfilter_link(hqx, 0, m_sink, 0) >= 0 &&
               avfilter_graph_config(m_graph, nullptr) >= 0;
        m_in = av_frame_alloc();
        m_out = av_frame_alloc();
        m_in->width = kSide;
        m_in->height = kSide;
        m_in->format = AV_PIX_FMT_BGRA;
        m_ok = m_ok && av_frame_get_buffer(m_in, 0) >= 0;
    }
    ~Hqx()
    {
        av_frame_free(&m_in);
        av_frame_free(&m_out);
        avfilter_graph_free(&m_graph);
    }
    bool Ok() const { return m_ok; }

    void SetImage(const std::vector<u32>& texels)
    {
        for (int y = 0; y < kSide; ++y)
            std::memcpy(m_in->data[0] + y * m_in->linesize[0], &texels[y * kSide], kSide * 4);
    }

    // Runs one frame through; the result stays in the output frame until the next call.
    bool Filter()
    {
        av_frame_unref(m_out);
        m_in->pts = m_pts++;
        return av_buffersrc_add_frame_flags(m_source, m_in, AV_BUFFERSRC_FLAG_KEEP_REF) >= 0 &&
               av_buffersink_get_frame(m_sink, m_out) >= 0;
    }

    std::vector<u32> Result() const
    {
        std::vector<u32> texels(static_cast<size_t>(m_out->width) * m_out->height);
        for (int y = 0; y < m_out->height; ++y)
            std::memcpy(&texels[static_cast<size_t>(y) * m_out->width], m_out->data[0] + y * m_out->linesize[0],
                        m_out->width * 4);
        return texels;
    }

private:
    AVFilterGraph* m_graph = nullptr;
    AVFilterContext* m_source = nullptr;
    AVFilterContext* m_sink = nullptr;
    AVFrame* m_in = nullptr;
    AVFrame* m_out = nullptr;
    int64_t m_pts = 0;
    bool m_ok = false;
};

void SetTexelRate(benchmark::State& state)
{
    state.counters["texels/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSide * kSide, benchmark::Counter::kIsRate);
}

void BM_QWX_Upscale(benchmark::State& state)
{
    Initialise();
    const int n = static_cast<int>(state.range(0));
    const std::vector<u32>& source = ArtImage();
    std::vector<u32> destination(static_cast<size_t>(kSide) * kSide * n * n);
    for (auto _ : state)
    {
        QWX_Upscale(source.data(), destination.data(), kSide, kSide, n == 2 ? UPSCALE_2X : UPSCALE_4X);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    SetTexelRate(state);
}
BENCHMARK(BM_QWX_Upscale)->Arg(2)->Arg(4);

void BM_FFmpeg_hqx(benchmark::State& state)
{
    Hqx hqx(static_cast<int>(state.range(0)));
    if (!hqx.Ok())
    {
        state.SkipWithError("cannot build the FFmpeg filter graph");
        return;
    }
    hqx.SetImage(ArtImage());
    for (auto _ : state)
    {
        if (!hqx.Filter())
        {
            state.SkipWithError("the FFmpeg filter failed");
            return;
        }
    }
    SetTexelRate(state);
}
BENCHMARK(BM_FFmpeg_hqx)->Arg(2)->Arg(4);

// Rates by benchmark name ("BM_QWX_Upscale/2" ...).
class RateReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            const auto found = run.counters.find("texels/s");
            if (run.run_type == Run::RT_Iteration && found != run.counters.end() && !run.error_occurred)
                rates[run.benchmark_name()] = found->second.value;
        }
    }
    std::map<std::string, double> rates;
};

// Texels of the magnifier's result that differ from FFmpeg's on the agreeing image; -1
// when FFmpeg could not run.
long DifferingTexels(int n)
{
    Initialise();
    const std::vector<u32> image = AgreeingImage();
    std::vector<u32> ours(image.size() * n * n);
    QWX_Upscale(image.data(), ours.data(), kSide, kSide, n == 2 ? UPSCALE_2X : UPSCALE_4X);
    Hqx hqx(n);
    if (!hqx.Ok())
        return -1;
    hqx.SetImage(image);
    if (!hqx.Filter())
        return -1;
    const std::vector<u32> theirs = hqx.Result();
    if (theirs.size() != ours.size())
        return -1;
    long differing = 0;
    for (size_t i = 0; i < ours.size(); ++i)
        differing += ours[i] != theirs[i];
    return differing;
}

void PrintTable(const std::map<std::string, double>& rates)
{
    std::printf("\n%-4s %20s %20s %7s %18s\n", "n", "ours, Mtexel/s", "FFmpeg hqx, Mtexel/s", "ratio",
                "differing texels");
    for (int n : {2, 4})
    {
        const auto ours = rates.find("BM_QWX_Upscale/" + std::to_string(n));
        const auto theirs = rates.find("BM_FFmpeg_hqx/" + std::to_string(n));
        std::printf("%-4d", n);
        if (ours != rates.end())
            std::printf(" %20.1f", ours->second / 1e6);
        else
            std::printf(" %20s", "-");
        if (theirs != rates.end())
            std::printf(" %20.1f", theirs->second / 1e6);
        else
            std::printf(" %20s", "-");
        if (ours != rates.end() && theirs != rates.end() && theirs->second > 0)
            std::printf(" %7.2f", ours->second / theirs->second);
        else
            std::printf(" %7s", "-");
        std::printf(" %18ld\n", DifferingTexels(n));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintTable(reporter.rates);
    benchmark::Shutdown();
    return 0;
}
