// End to end: an effect and a looping music track played through the sound manager, with
// OpenAL Soft mixing into memory on demand (tests/Support/LoopbackAudio.h), which is then
// examined.

#include <gtest/gtest.h>

#include <cmath>

#include "Source/File/StringHash.h"
#include "Source/Sound/Blackberry/SoundManagerBlackberry.h"
#include "tests/Source/Sound/SoundTestSupport.h"
#include "tests/Support/LoopbackAudio.h"

using namespace Ombrel;

namespace
{

const int RATE = 22050;
// 20 ms analysis windows of the mix.
const int WINDOW = LoopbackAudio::FREQUENCY / 50;
const u32 INTRO_FRAMES = 3300; // 440 Hz, about 0.15 s
const u32 LOOP_FRAMES = 2200;  // 880 Hz, about 0.1 s
const f32 EFFECT_SECONDS = 0.25f;

enum Kind
{
    QUIET,
    LOW, // about 440 Hz
    HIGH // about 880 Hz
};

struct Segment
{
    Kind kind;
    int windows;
};

std::vector<s16> g_left;
std::vector<Segment> g_segments;

const int CAPTURE_MS = 150 + 500 + 800 + 150;

// The game's loop in time: the sound manager updated every 5 ms of the mix.
void PumpFor(int ms)
{
    LoopbackAudio::RenderAudio(LoopbackAudio::FramesIn(ms), LoopbackAudio::FramesIn(5));
}

Kind Classify(const s16* samples)
{
    double energy = 0.0;
    int crossings = 0;
    for (int i = 0; i < WINDOW; ++i)
    {
        energy += double(samples[i]) * samples[i];
        if (i > 0 && (samples[i - 1] < 0) != (samples[i] < 0))
            ++crossings;
    }
    if (std::sqrt(energy / WINDOW) < 500.0)
        return QUIET;
    // 440 Hz crosses zero about 17.6 times in 20 ms, 880 Hz about 35.2 times.
    return crossings < 26 ? LOW : HIGH;
}

class SoundCapture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const std::string folder = SoundTest::MakeScratchFolder("capture");
        SoundTest::MixWithoutDither(folder);
        SoundTest::RegisterFileSystems(folder);

        SoundTest::WriteBytes(folder + "/base/sound/blip.pcm",
                              SoundSynth::MakePCMFile(SoundTest::Tone(1, RATE, EFFECT_SECONDS, 440.0f), 16, 0));
        const SoundSynth::Buffer track = SoundTest::TwoTones(2, RATE, f32(INTRO_FRAMES) / RATE, 440.0f,
                                                             f32(LOOP_FRAMES) / RATE, 880.0f);
        SoundTest::WriteBytes(folder + "/base/music/loop.ogg", SoundTest::OggOf(track, INTRO_FRAMES));
        const std::string xml = "<music><track><fileName>music/loop.ogg</fileName><flavour>1</flavour>"
                                "<name>Music_Level</name><loopPoint>3300</loopPoint></track></music>";
        SoundTest::WriteBytes(folder + "/base/xml/musicdesc.xml", std::vector<u8>(xml.begin(), xml.end()));

        SoundManager* sound = SoundManager::GetInstance();
        sound->Initialise("Sound/Win32Project/Win/Vashtorn", 0x80000, StringHash("cache"));
        if (!SoundManagerBlackberry::HasAudio())
            return;
        LoopbackAudio::ClearCaptured();
        std::unique_ptr<OmbrelSound> effect(SoundManager::CreateNewSound());
        PumpFor(150);
        sound->SFXPlay("blip", 0, effect.get(), 64, -1);
        PumpFor(500);
        sound->SongPlay("Music_Level");
        PumpFor(800);
        sound->SongStop();
        PumpFor(150);
        effect.reset();
        // Its music files refer to the file systems that the next set-up (on a repeat)
        // replaces: they go first. The mix stays in memory.
        SoundManagerBlackberry::GetInstanceBlackberry()->ReleaseAudio();
        EXPECT_FALSE(LoopbackAudio::IsOpen());

        g_left = LoopbackAudio::CapturedLeft();
        g_segments.clear();
        for (size_t at = 0; at + WINDOW <= g_left.size(); at += WINDOW)
        {
            const Kind kind = Classify(&g_left[at]);
            if (!g_segments.empty() && g_segments.back().kind == kind)
                ++g_segments.back().windows;
            else
                g_segments.push_back({kind, 1});
        }
        // Windows that straddle a change of tone may read either way: fold single windows
        // into their neighbours.
        std::vector<Segment> folded;
        for (const Segment& s : g_segments)
        {
            if (!folded.empty() && (folded.back().kind == s.kind || s.windows == 1))
                folded.back().windows += s.windows;
            else
                folded.push_back(s);
        }
        g_segments = folded;
    }
};

} // namespace

TEST_F(SoundCapture, CapturedSomethingAudible)
{
    ASSERT_TRUE(SoundManagerBlackberry::HasAudio() || !g_left.empty());
    ASSERT_EQ(g_left.size(), size_t(LoopbackAudio::FramesIn(CAPTURE_MS)));
    int peak = 0;
    for (s16 v : g_left)
        peak = std::max(peak, std::abs(int(v)));
    EXPECT_GT(peak, 4000);
}

TEST_F(SoundCapture, EffectPlaysOnceForItsLength)
{
    // Silence, the effect (440 Hz), silence, then the music.
    ASSERT_GE(g_segments.size(), 4u);
    EXPECT_EQ(g_segments[0].kind, QUIET);
    EXPECT_EQ(g_segments[1].kind, LOW);
    const f32 seconds = f32(g_segments[1].windows) / 50.0f;
    EXPECT_NEAR(seconds, EFFECT_SECONDS, 0.045f);
    EXPECT_EQ(g_segments[2].kind, QUIET);
    EXPECT_GE(g_segments[2].windows, 10);
}

TEST_F(SoundCapture, MusicPlaysItsIntroOnceThenRepeatsFromTheLoopPoint)
{
    ASSERT_GE(g_segments.size(), 5u);
    // The intro (440 Hz) once, then only the loop part (880 Hz) until the music stops,
    // well past the track's own length.
    EXPECT_EQ(g_segments[3].kind, LOW);
    EXPECT_NEAR(f32(g_segments[3].windows) / 50.0f, f32(INTRO_FRAMES) / RATE, 0.045f);
    EXPECT_EQ(g_segments[4].kind, HIGH);
    const f32 looped = f32(g_segments[4].windows) / 50.0f;
    EXPECT_GT(looped, 3.0f * f32(LOOP_FRAMES) / RATE);
    EXPECT_NEAR(looped, 0.8f - f32(INTRO_FRAMES) / RATE, 0.045f);
    // Nothing but silence afterwards: the intro never came back.
    for (size_t i = 5; i < g_segments.size(); ++i)
        EXPECT_EQ(g_segments[i].kind, QUIET) << i;
}
