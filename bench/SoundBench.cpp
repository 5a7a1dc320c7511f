// Ogg Vorbis decoding speed: seconds of audio decoded per second of CPU, on a synthesised
// 60-second stereo 44.1 kHz track.

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

#include "Source/Sound/AudioDecoderStream.h"
#include "Source/Sound/OggTremorDecoderStream.h"
#include "tools/soundsynth/SoundSynth.h"

using namespace Ombrel;

namespace
{

const std::vector<u8>& SixtySecondTrack()
{
    static std::vector<u8> ogg;
    if (ogg.empty())
    {
        SoundSynth::Buffer track(2, 44100, 60.0f);
        // The 30 bars of 2 seconds each fill the 60-second buffer exactly: bar b starts at 2·b
        // seconds, so bar 29 starts at 58 s and ends at 60 s.
        for (int bar = 0; bar < 30; ++bar)
        {
            // The root steps by 2 over a cycle of four bars: bar 0 gives 57, bar 1 gives 59, bar 2
            // gives 61, bar 3 gives 63, and bar 4 returns to 57. Each bar adds root, root + 4 and
            // root + 7. The last argument is -0.5 for n = 0 and 0.0 for both 4 and 7, since both
            // leave remainder 1.
            const int root = 57 + (bar % 4) * 2;
            for (int n : {0, 4, 7})
                SoundSynth::AddNote(track, 2.0f * f32(bar), 2.0f, SoundSynth::NoteFrequency(root + n), 0.15f,
                                    SoundSynth::TRIANGLE, {0.1f, 0.3f}, -0.5f + 0.5f * f32(n % 3));
            SoundSynth::AddNoise(track, 2.0f * f32(bar), 0.1f, 0.2f, 6000.0f, 2000.0f, {0.001f, 0.09f}, u32(bar + 1));
        }
        SoundSynth::MakeOggFile(track, 0, 0.4f, ogg);
    }
    return ogg;
}

void BM_DecodeSixtySecondOgg(benchmark::State& state)
{
    const std::vector<u8>& ogg = SixtySecondTrack();
    AudioDecoder::OggTremorDecoderStream::EnsureRegistered();
    double audioSeconds = 0.0;
    // std::clock counts process CPU time, not wall time. The span covers the whole loop, including
    // each pass's stream and decoder construction.
    const std::clock_t cpuStart = std::clock();
    for (auto _ : state)
    {
        // A fresh stream and decoder are built in each pass, so every iteration decodes the track
        // from its first byte.
        AudioDecoderStream::OmbrelFileInStream stream(ogg.data(), u32(ogg.size()));
        std::unique_ptr<AudioDecoderStream> decoder(AudioDecoders::CreateDecoderStream(&stream, false));
        DecodedAudio audio;
        if (!DecodeWholeStream(decoder.get(), audio))
        {
            state.SkipWithError("decoding failed");
            return;
        }
        benchmark::DoNotOptimize(audio.samples.data());
        audioSeconds += f64(audio.frames) / audio.sampleRate;
    }
    const double cpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    // The guard keeps the ratio at 0 rather than dividing by zero when clock's resolution records
    // no CPU time.
    state.counters["audio_s_per_cpu_s"] = cpuSeconds > 0.0 ? audioSeconds / cpuSeconds : 0.0;
    state.counters["ogg_bytes"] = double(ogg.size());
}

} // namespace

BENCHMARK(BM_DecodeSixtySecondOgg)->Unit(benchmark::kMillisecond);
