// The sound-effect player over the real sound manager, on OpenAL Soft's loopback device
// (nothing is mixed here, so a started sound plays until stopped): the table's reading,
// throttling and kill-oldest, the 64 starts of a frame, reclaiming, pausing, the music
// volume and the guarded effect numbers.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Source/File/StringHash.h"
#include "Source/Sound/SoundManager.h"
#include "tests/Source/Sound/SoundTestSupport.h"
#include "tests/Support/TextMutation.h"
#include "tools/soundsynth/SoundSynth.h"

using Ombrel::OmbrelSound;
using Ombrel::SoundManager;

namespace
{
// Sample rate of both synthesised tones written below.
const int RATE = 22050;
// Scratch folder made once by the environment; the table, both tones and every fuzzed table are
// written under its base folder.
std::string g_folder;

// Turns the text into bytes and writes it under base, where the players look for their tables.
void WriteText(const std::string& rel, const std::string& text)
{
    SoundTest::WriteBytes(g_folder + "/base/" + rel, std::vector<u8>(text.begin(), text.end()));
}

// Effects by number: 0 two voices refused past it, 1 two voices killing the oldest,
// 2 unlimited, 3 never (throttle 0), 4 silent (volume 0), 5 a short beep, 6 a missing file.
const char* const TABLE = "<?xml version='1.0'?>\n"
                          "<root><SoundFile>"
                          "<sfx filename='long' throttleCount='2' volume='1' KillOldest='false'/>"
                          "<sfx filename='long' throttleCount='2' volume='0.5' KillOldest='true' PreLoad='TRUE'/>"
                          "<comment_element/>"
                          "<sfx filename='Long' throttleCount='-1' volume='1'/>"
                          "</SoundFile><!-- numbered on -->"
                          "<group><SoundFile>"
                          "<sfx filename='long' throttleCount='0' volume='1' KillOldest='true'/>"
                          "<sfx filename='long' throttleCount='4' volume='0'/>"
                          "<sfx filename='beep' throttleCount='4' volume='1' PreLoad='True' KillOldest='TRUE'/>"
                          "<sfx filename='missing' volume='1'/>"
                          "</SoundFile></group></root>\n";

// Runs once before any test, so the table and tones exist before each fixture constructs its
// GameSound; the fixture's table test shows the default player reading this table as seven
// effects.
class GameSoundEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        g_folder = SoundTest::MakeScratchFolder("gamesound");
        SoundTest::MixWithoutDither(g_folder);
        SoundTest::RegisterFileSystems(g_folder);
        // Effects 0 to 4 all name this long tone, so whatever starts them keeps playing until
        // stopped.
        SoundTest::WriteBytes(g_folder + "/base/sound/long.pcm",
                              SoundSynth::MakePCMFile(SoundTest::Tone(1, RATE, 20.0f, 440.0f), 16, 0));
        // The short beep, named only by effect 5 and by the hook test.
        SoundTest::WriteBytes(g_folder + "/base/sound/beep.pcm",
                              SoundSynth::MakePCMFile(SoundTest::Tone(1, RATE, 0.05f, 660.0f), 16, 0));
        WriteText("xml/soundfiles.xml", TABLE);
        // One manager instance serves every test; fixtures only create and delete players over it.
        SoundManager::GetInstance()->Initialise("Sound", 0x80000, StringHash("cache"));
    }
};

::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new GameSoundEnvironment());

struct SfxPlayer : public ::testing::Test
{
    void SetUp() override
    {
        // Both switches and the frame time are reset here because the audio-off and music tests
        // change these globals.
        Settings::AUDIO_ENABLED = true;
        Settings::MUSIC_ENABLED = true;
        game_work.frameTime = 1.0f / 60.0f;
        // Each test gets a fresh player, so voices and pause marks never carry over from another
        // test.
        sound = new GameSound();
        // A new frame: the per-frame count is shared by every player.
        Frame();
    }
    void TearDown() override
    {
        // Voices are stopped before the player is deleted, and the manager update below then
        // returns their engine voices before the next test.
        sound->KillAll();
        delete sound;
        // Stopped sources give their engine voices back at the manager's next update.
        SoundManager::GetInstance()->Update(game_work.frameTime);
    }
    // One frame as the game runs it: the sound manager's update, then the player's.
    void Frame()
    {
        SoundManager::GetInstance()->Update(game_work.frameTime);
        // The player's update is where finished voices are reclaimed and the per-frame start count
        // falls back to 0, as the reclaim and sixty-four tests show.
        sound->Update();
    }
    // Counts only taken voices, so a freed slot whose effect number lingers is not counted.
    int VoicesOf(int effect)
    {
        int n = 0;
        for (int i = 0; i < GameSound::NUM_VOICES; ++i)
            if (!sound->GetVoice(i).free && sound->GetVoice(i).effect == effect)
                ++n;
        return n;
    }
    GameSound* sound;
};
} // namespace

TEST_F(SfxPlayer, TableIsNumberedDepthFirstWithItsFlags)
{
    // The comment element and the XML comment add no effects: three from the first list, then four
    // from the group's list.
    ASSERT_EQ(sound->EffectCount(), 7);
    EXPECT_STREQ(sound->Effect(2).filename.c_str(), "Long");
    EXPECT_STREQ(sound->Effect(3).filename.c_str(), "long");
    EXPECT_EQ(sound->Effect(2).throttleCount, -1);
    // Effect 6 has no throttleCount attribute and reads as 0.
    EXPECT_EQ(sound->Effect(6).throttleCount, 0);
    EXPECT_FLOAT_EQ(sound->Effect(1).volume, 0.5f);
    EXPECT_TRUE(sound->Effect(1).killOldest);
    EXPECT_FALSE(sound->Effect(5).killOldest) << "KillOldest accepts only \"true\"";
    EXPECT_TRUE(sound->Effect(1).preLoad);
    EXPECT_FALSE(sound->Effect(5).preLoad) << "PreLoad accepts \"true\" and \"TRUE\" only";
    for (int i = 0; i < GameSound::NUM_VOICES; ++i)
    {
        EXPECT_EQ(sound->GetVoice(i).effect, -1);
        EXPECT_EQ(sound->GetVoice(i).free, 1);
        // Every voice already holds a sound object before anything has played.
        EXPECT_NE(sound->GetVoice(i).sound, nullptr);
    }
}

TEST_F(SfxPlayer, AMissingTableLeavesItEmptyAndStartsNothing)
{
    // A table that cannot be read gives zero effects, and both the single and the range form then
    // start nothing.
    GameSound empty("xml/no_such_table.xml");
    EXPECT_EQ(empty.EffectCount(), 0);
    EXPECT_EQ(empty.PlayEffect(0), nullptr);
    EXPECT_EQ(empty.PlayEffect(0, 5), nullptr);
}

TEST_F(SfxPlayer, ThrottleRefusesOrStopsTheOldest)
{
    OmbrelSound* a = sound->PlayEffect(0);
    OmbrelSound* b = sound->PlayEffect(0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Effect 0 allows two voices without KillOldest, so the third start is refused and the two
    // voices stay.
    EXPECT_EQ(sound->PlayEffect(0), nullptr);
    EXPECT_EQ(VoicesOf(0), 2);

    OmbrelSound* first = sound->PlayEffect(1);
    // The frame between them makes first start a frame before second, leaving the tie to the next
    // test.
    Frame();
    OmbrelSound* second = sound->PlayEffect(1);
    OmbrelSound* third = sound->PlayEffect(1);
    EXPECT_EQ(third, first) << "the voice started first is stopped and reused";
    EXPECT_TRUE(sound->IsValid(second, 1));
    EXPECT_EQ(VoicesOf(1), 2);
    // The reused voice now plays effect 1's file.
    EXPECT_STREQ(third->Name(), "long");
}

TEST_F(SfxPlayer, KillOldestOnATieTakesTheLowestVoice)
{
    // Both start in the same frame; the lower voice, taken by first, is the one stopped.
    OmbrelSound* first = sound->PlayEffect(1);
    OmbrelSound* second = sound->PlayEffect(1);
    EXPECT_EQ(sound->PlayEffect(1), first);
    EXPECT_TRUE(sound->IsValid(second, 1));
}

TEST_F(SfxPlayer, SixtyFourStartsAFrameCountingFailedOnes)
{
    struct Case
    {
        int silentFirst;
        int started;
    } cases[] = {{0, 64}, {10, 54}};
    for (const Case& c : cases)
    {
        // Each case starts with no voices taken and the per-frame count cleared.
        sound->KillAll();
        Frame();
        for (int i = 0; i < c.silentFirst; ++i)
            EXPECT_EQ(sound->PlayEffect(4), nullptr) << "volume 0 never plays";
        int started = 0;
        // Seventy attempts always go past the cap of 64.
        for (int i = 0; i < 70; ++i)
            started += sound->PlayEffect(2) != nullptr;
        EXPECT_EQ(started, c.started);
        EXPECT_EQ(GameSound::SoundsPlayedThisFrame(), 64u);
    }
    Frame();
    EXPECT_EQ(GameSound::SoundsPlayedThisFrame(), 0u);
}

TEST_F(SfxPlayer, ThrottleZeroNeverPlaysAndNegativeNeverLimits)
{
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(sound->PlayEffect(3), nullptr);
    // Clears whatever the refused throttle-0 calls added to the per-frame count, leaving the full
    // 64 for the loop.
    Frame();
    for (int i = 0; i < GameSound::NUM_VOICES; ++i)
        ASSERT_NE(sound->PlayEffect(2), nullptr) << i;
    // Every voice is taken: even an unlimited effect finds none.
    EXPECT_EQ(sound->PlayEffect(2), nullptr);
    EXPECT_EQ(VoicesOf(2), GameSound::NUM_VOICES);
}

TEST_F(SfxPlayer, EffectNumbersAndRangesOutsideTheTableStartNothing)
{
    struct Range
    {
        int first, last;
    } refused[] = {{7, 7}, {-1, -1}, {5, 2}, {100, 200}, {0x7FFFFFFF, 0x7FFFFFFF}, {-0x7FFFFFFF - 1, -5}};
    for (const Range& r : refused)
        EXPECT_EQ(sound->PlayEffect(r.first, r.last), nullptr) << r.first << ".." << r.last;
    EXPECT_EQ(sound->PlayEffect(7), nullptr);
    EXPECT_EQ(sound->PlayEffect(-11), nullptr);
    EXPECT_EQ(sound->PlayEffect(1000000), nullptr);

    std::set<int> picked;
    for (int i = 0; i < 40; ++i)
    {
        // Killing every voice keeps effect 1's two-voice throttle from steering the pick toward
        // effect 2.
        sound->KillAll();
        OmbrelSound* s = sound->PlayEffect(1, 2);
        ASSERT_NE(s, nullptr);
        // -1 marks a voice valid for neither effect, which would break the expected set.
        picked.insert(sound->IsValid(s, 1) ? 1 : sound->IsValid(s, 2) ? 2 : -1);
        Frame();
    }
    EXPECT_EQ(picked, (std::set<int>{1, 2}));
}

TEST_F(SfxPlayer, ByNameIgnoringCaseAndByHook)
{
    // "LONG" matches effect 0, the first entry whose name equals it ignoring case.
    OmbrelSound* s = sound->PlayEffect(Ombrel::AsciiString("LONG"));
    EXPECT_TRUE(sound->IsValid(s, 0));
    EXPECT_EQ(sound->PlayEffect(Ombrel::AsciiString("nothing")), nullptr);

    OmbrelSound* hook = sound->PlayEffectHook(Ombrel::AsciiString("beep"));
    ASSERT_NE(hook, nullptr);
    // A hook voice is checked against HOOK_EFFECT rather than any table number.
    EXPECT_TRUE(sound->IsValid(hook, GameSound::HOOK_EFFECT));
    sound->ReleaseHook(hook);
    EXPECT_FALSE(sound->IsValid(hook, GameSound::HOOK_EFFECT));
    // Releasing a null hook must be accepted without effect.
    sound->ReleaseHook(nullptr);
}

TEST_F(SfxPlayer, AudioSwitchedOffStartsNothing)
{
    Settings::AUDIO_ENABLED = false;
    EXPECT_EQ(sound->PlayEffect(0), nullptr);
    EXPECT_EQ(sound->PlayEffectHook(Ombrel::AsciiString("beep")), nullptr);
    // Unlike the silent effect's refused starts, nothing here adds to the per-frame count.
    EXPECT_EQ(GameSound::SoundsPlayedThisFrame(), 0u);
}

TEST_F(SfxPlayer, FinishedVoicesAreReclaimedUnlessPaused)
{
    OmbrelSound* playing = sound->PlayEffect(0);
    OmbrelSound* ended = sound->PlayEffect(2);
    OmbrelSound* marked = sound->PlayEffect(2);
    // Stopped before the game pause, so this voice is kept only because the pause still marks it.
    ended->Stop(0.0f);
    sound->PauseGameSounds();
    marked->Stop(0.0f);
    Frame();
    EXPECT_TRUE(sound->IsValid(playing, 0));
    EXPECT_TRUE(sound->IsValid(marked, 2)) << "a game-paused voice is kept while not playing";
    EXPECT_TRUE(sound->IsValid(ended, 2)) << "marked by the game pause before it was reclaimed";

    sound->UnpauseGameSounds();
    EXPECT_TRUE(playing->IsPlaying());
    Frame();
    // Once the game pause is lifted, the stopped voice is reclaimed at the next frame while the
    // playing one stays.
    EXPECT_FALSE(sound->IsValid(marked, 2));
    EXPECT_TRUE(sound->IsValid(playing, 0));

    // Reclaimed and restarted for another effect: the old owner's check fails.
    OmbrelSound* beep = sound->PlayEffect(5);
    beep->Stop(0.0f);
    Frame();
    OmbrelSound* reused = sound->PlayEffect(1);
    // The reclaimed voice is the one the next start takes, so the old handle now points at effect
    // 1.
    EXPECT_EQ(reused, beep);
    EXPECT_FALSE(sound->IsValid(beep, 5));
}

TEST_F(SfxPlayer, PauseAndUnpauseOnlyTouchPlayingVoices)
{
    OmbrelSound* a = sound->PlayEffect(0);
    ASSERT_TRUE(a->IsPlaying());
    sound->Pause();
    EXPECT_TRUE(a->IsPaused());
    EXPECT_EQ(sound->GetVoice(0).paused, 1);
    Frame();
    EXPECT_TRUE(sound->IsValid(a, 0));
    sound->PauseGameSounds();
    // The game pause moves voice 0's mark from paused to gamePaused.
    EXPECT_EQ(sound->GetVoice(0).paused, 0);
    EXPECT_EQ(sound->GetVoice(0).gamePaused, 1);
    sound->UnpauseGameSounds();
    EXPECT_TRUE(a->IsPlaying());

    sound->Pause();
    sound->Release(a, 0);
    EXPECT_FALSE(sound->IsValid(a, 0));
    EXPECT_EQ(sound->GetVoice(0).paused, 1) << "a released voice keeps its pause mark";
}

TEST_F(SfxPlayer, KillEffectAndIsPlaying)
{
    sound->PlayEffect(0);
    sound->PlayEffect(2);
    EXPECT_TRUE(sound->IsPlaying(0));
    sound->KillEffect(0);
    EXPECT_FALSE(sound->IsPlaying(0));
    EXPECT_EQ(VoicesOf(0), 0);
    EXPECT_EQ(VoicesOf(2), 1);
    // Voice 0 was freed by the kill, so voice 1 holds effect 2, the first number in 0..6 it is
    // valid for.
    EXPECT_EQ(sound->GetFirstValid(sound->GetVoice(1).sound, 0, 6), 2);
    // A reversed range finds no effect.
    EXPECT_EQ(sound->GetFirstValid(sound->GetVoice(1).sound, 3, 1), -1);
}

TEST_F(SfxPlayer, MusicVolumeMovesByTheFrameTimeAndFollowsTheSwitch)
{
    EXPECT_FLOAT_EQ(sound->AppliedMusicVolume(), 1.0f);
    sound->SetDesiredMusicVol(0.0f);
    game_work.frameTime = 0.25f;
    // Each frame moves the volume by the frame time toward the desired 0: 1 - 0.25 = 0.75, down to
    // 0, where it stops.
    const float expected[] = {0.75f, 0.5f, 0.25f, 0.0f, 0.0f};
    for (float v : expected)
    {
        Frame();
        EXPECT_FLOAT_EQ(sound->CurrentMusicVolume(), v);
        EXPECT_FLOAT_EQ(SoundManager::GetInstance()->GetMusicVolume(), v);
    }
    sound->SetDesiredMusicVol(1.0f);
    Settings::MUSIC_ENABLED = false;
    Frame();
    // With music switched off the current volume still climbs toward 1 by 0.25, but 0 is what is
    // applied.
    EXPECT_FLOAT_EQ(sound->CurrentMusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(sound->AppliedMusicVolume(), 0.0f);
    SoundManager::GetInstance()->SetMusicVolume(0.6f);
    Frame();
    // The manager's volume was changed from outside, and the player leaves it because its own
    // applied value did not change.
    EXPECT_FLOAT_EQ(SoundManager::GetInstance()->GetMusicVolume(), 0.6f) << "unchanged value is not re-applied";
}

// The table is outside input: mutated documents load or fail cleanly.
TEST_F(SfxPlayer, FuzzMutatedTables)
{
    const std::string seed = TABLE;
    const char alphabet[] = "<>/='\" sfxSoundFilefilenamethrottleCountvolume-0123456789.true";
    for (unsigned s = 1; s <= 3; ++s)
    {
        // Three fixed seeds keep the 600 mutated tables the same on every run.
        std::mt19937 rng(s);
        for (int round = 0; round < 200; ++round)
        {
            const std::string text = TextMutation::Mutate(seed, rng, alphabet, 8, 30);
            WriteText("xml/fuzz.xml", text);
            GameSound fuzzed("xml/fuzz.xml");
            // Plays from -1 to one past the last effect, then the whole range 0..count; the test
            // passes only if loading and playing do not crash.
            for (int e = -1; e <= fuzzed.EffectCount(); ++e)
                fuzzed.PlayEffect(e);
            fuzzed.PlayEffect(0, fuzzed.EffectCount());
            fuzzed.KillAll();
            fuzzed.Update();
        }
    }
}
