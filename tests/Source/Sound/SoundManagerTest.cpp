/*
 * These tests drive the OpenAL-backed manager and render its output through LoopbackAudio. A
 * global environment builds one scratch folder of effects and music, some valid and some empty,
 * damaged or not Ogg, and then starts the manager once. All tests share that manager, so sounds
 * one test loads stay loaded for the rest. Time passes only when a test calls MixFor, and the
 * manager notices finished or switched sounds only on Update, so tests alternate the two. Tests
 * that fill a table restore the shared state through RestartSoundManagerAfterwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Source/File/StringHash.h"
#include "Source/Sound/Blackberry/SoundManagerBlackberry.h"
#include "Source/Sound/PCMSoundFileHeader.h"
#include "tests/Source/Sound/SoundTestSupport.h"
#include "tests/Support/LoopbackAudio.h"

using namespace Ombrel;

namespace
{

// Every synthesised asset uses this rate, and the expected byte counts follow from it. For
// example, 0.05 s mono 16-bit is round(0.05 × 22050) = 1103 frames, or 2206 bytes.
const int RATE = 22050;
// Set once by the environment's SetUp; Base and Cache build their paths under it.
std::string g_folder;

std::string Base(const std::string& rel)
{
    return g_folder + "/base/" + rel;
}

std::string Cache(const std::string& rel)
{
    return g_folder + "/cache/" + rel;
}

std::string TrackXml(const char* file, const char* flavour, const char* name, const char* loop)
{
    return std::string("<track><fileName>") + file + "</fileName><flavour>" + flavour + "</flavour><name>" + name +
           "</name><loopPoint>" + loop + "</loopPoint></track>\n";
}

void WriteText(const std::string& path, const std::string& text)
{
    SoundTest::WriteBytes(path, std::vector<u8>(text.begin(), text.end()));
}

// Mixes the given time's worth of sound, with no update of the manager meanwhile.
void MixFor(int ms)
{
    ASSERT_TRUE(LoopbackAudio::RenderAudio(LoopbackAudio::FramesIn(ms)));
}

SoundManagerBlackberry* Manager()
{
    return SoundManagerBlackberry::GetInstanceBlackberry();
}

int VoiceIndex(const OmbrelSound* sound)
{
    // Finds the voice's position by subtracting voice 0's address, treating the voices as one
    // array. A handle holding no voice gives -1.
    return sound->usr == nullptr ? -1 : int(sound->usr - SoundManagerBlackberry::GetVoice(0));
}

ALint BufferBytes(u32 buffer)
{
    ALint size = -1;
    alGetBufferi(buffer, AL_SIZE, &size);
    return size;
}

// The manager as every test expects it: the description's tracks registered and no sound
// loaded yet.
void StartSoundManager()
{
    // Music_Missing has no file, and the last entry has neither flavour nor loop point; the Music
    // tests expect both to be left out, leaving four tracks. Music_Dubstep loops from frame 4410.
    WriteText(Base("xml/musicdesc.xml"),
              "<music>\n" + TrackXml("music/menu.ogg", "1", "Music_Menu", "0") +
                  TrackXml("music/shop.ogg", "1", "Music_Shop", "0") +
                  TrackXml("music/flav3.ogg", "3", "Music_Flav3", "0") +
                  TrackXml("music/dub.ogg", "1", "Music_Dubstep", "4410") +
                  TrackXml("music/missing.ogg", "1", "Music_Missing", "0") +
                  "<track><fileName>music/menu.ogg</fileName><name>Music_NoFlavour</name></track>\n</music>\n");
    // Initialise reads the description just written, so this order fixes the track table.
    SoundManager::GetInstance()->Initialise("Sound/Win32Project/Win/Vashtorn", 0x80000, StringHash("cache"));
}

// Tests that fill the tables start the manager again when they end, however they end: the
// environment is set up once however often the tests are repeated.
struct RestartSoundManagerAfterwards
{
    // Runs as the test returns, including an early return from a failed ASSERT.
    ~RestartSoundManagerAfterwards() { StartSoundManager(); }
};

class SoundEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        g_folder = SoundTest::MakeScratchFolder("manager");
        SoundTest::MixWithoutDither(g_folder);
        SoundTest::RegisterFileSystems(g_folder);

        using SoundTest::Tone;
        using SoundTest::WriteBytes;
        WriteBytes(Base("sound/beep.pcm"), SoundSynth::MakePCMFile(Tone(1, RATE, 0.05f, 440.0f), 16, 0));
        WriteBytes(Base("sound/long.pcm"), SoundSynth::MakePCMFile(Tone(2, RATE, 2.0f, 440.0f), 16, 0));
        // 1000/RATE seconds of stereo is exactly 1000 frames, so the buffer must be 1000 × 2 × 2 =
        // 4000 bytes.
        WriteBytes(Base("sound/stereo1000.pcm"),
                   SoundSynth::MakePCMFile(SoundSynth::Buffer(2, RATE, 1000.0f / RATE), 16, 0));
        // Loop start 1 takes the single-buffer looping path; looped.ogg's loop at 4410 takes the
        // intro-then-loop path.
        WriteBytes(Base("sound/loopone.pcm"), SoundSynth::MakePCMFile(Tone(1, RATE, 0.05f, 440.0f), 16, 1));
        WriteBytes(Base("sound/looped.ogg"),
                   SoundTest::OggOf(SoundTest::TwoTones(1, RATE, 0.2f, 440.0f, 0.1f, 880.0f), 4410));
        WriteBytes(Base("sound/plain.ogg"), SoundTest::OggOf(Tone(1, RATE, 0.1f, 660.0f), 0));
        // A zero-byte .pcm with a valid Ogg of the same name makes the loader decode the Ogg.
        WriteBytes(Base("sound/empty.pcm"), {});
        WriteBytes(Base("sound/empty.ogg"), SoundTest::OggOf(Tone(2, RATE, 0.1f, 550.0f), 0));
        std::vector<u8> damaged = SoundSynth::MakePCMFile(Tone(1, RATE, 0.05f, 440.0f), 16, 0);
        // Halving the file leaves a header that claims more data than the file holds. "damaged"
        // has no Ogg to fall back on; "damagedwithogg" has one.
        damaged.resize(damaged.size() / 2);
        WriteBytes(Base("sound/damaged.pcm"), damaged);
        WriteBytes(Base("sound/damagedwithogg.pcm"), damaged);
        WriteBytes(Base("sound/damagedwithogg.ogg"), SoundTest::OggOf(Tone(1, RATE, 0.1f, 330.0f), 0));
        // A hundred bytes of 7 carry no Ogg structure, so the decode must fail.
        WriteBytes(Base("sound/notogg.ogg"), std::vector<u8>(100, 7));

        // Music: two loose tracks, one in the archive, a flavour-'3' track, one whose
        // file is missing and one incomplete entry.
        WriteBytes(Base("music/menu.ogg"), SoundTest::OggOf(Tone(2, RATE, 0.5f, 440.0f), 0));
        WriteBytes(Base("music/dub.ogg"),
                   SoundTest::OggOf(SoundTest::TwoTones(2, RATE, 0.2f, 330.0f, 0.3f, 660.0f), 4410));
        WriteBytes(Base("music/flav3.ogg"), SoundTest::OggOf(Tone(1, RATE, 0.1f, 440.0f), 0));
        std::vector<u8> fat, data;
        SoundSynth::MakeMusicArchive({{"music/shop.ogg", SoundTest::OggOf(Tone(2, RATE, 0.5f, 520.0f), 0)}}, fat,
                                     data);
        WriteBytes(Base("musicarcivefat.bin"), fat);
        WriteBytes(Base("musicarcive.bin"), data);
        StartSoundManager();
    }
};

::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new SoundEnvironment());

} // namespace

TEST(SoundManager, OpensTheDeviceAndGeneratesThirtyTwoVoices)
{
    ASSERT_TRUE(SoundManagerBlackberry::HasAudio());
    for (int i = 0; i < MAX_VOICES; ++i)
    {
        EXPECT_GE(SoundManagerBlackberry::GetVoice(i)->hwid, 0) << i;
        EXPECT_TRUE(alIsSource(ALuint(SoundManagerBlackberry::GetVoice(i)->hwid))) << i;
    }
    // One past the last voice index returns null.
    EXPECT_EQ(SoundManagerBlackberry::GetVoice(MAX_VOICES), nullptr);
    EXPECT_EQ(Manager()->GetCacheFileSystem(), StringHash("cache"));
    EXPECT_FALSE(Manager()->IsInterrupted());
}

TEST(SoundTable, LoadsOncePerNameWhateverItsCase)
{
    // Other tests load these sounds too.
    StartSoundManager();
    const int before = LoadedSoundCount();
    BlackberrySound* beep = LoadSound("beep", 0);
    ASSERT_NE(beep, nullptr);
    EXPECT_EQ(beep->hash, StringHash("beep"));
    EXPECT_EQ(beep->loopbackSample, 0);
    // 0.05 s at 22050 Hz is 1103 frames of 2 bytes each, 2206 bytes.
    EXPECT_EQ(BufferBytes(beep->hwBufferId), ALint(0.05f * RATE + 0.5f) * 2);
    // Names are compared by hash regardless of case, so "BEEP" and "Beep" find the same entry and
    // the count rises by one only.
    EXPECT_EQ(LoadSound("BEEP", 0), beep);
    EXPECT_EQ(FindSound(StringHash("Beep")), beep);
    EXPECT_EQ(LoadedSoundCount(), before + 1);

    BlackberrySound* stereo = LoadSound("stereo1000", 0);
    ASSERT_NE(stereo, nullptr);
    EXPECT_EQ(BufferBytes(stereo->hwBufferId), 4000);

    EXPECT_EQ(LoadSound("nothing_by_this_name", StringHash("cache")), nullptr);
    EXPECT_EQ(LoadSound("notogg", StringHash("cache")), nullptr);
    // Failed loads add no entry, so only beep and stereo1000 were added.
    EXPECT_EQ(LoadedSoundCount(), before + 2);
}

TEST(SoundTable, DecodedOggIsSplitAtItsLoopStartAndCached)
{
    BlackberrySound* looped = LoadSound("looped", StringHash("cache"));
    ASSERT_NE(looped, nullptr);
    EXPECT_EQ(looped->loopbackSample, 4410);
    // TwoTones lasts 0.2 + 0.1 s, which is 6615 frames. The intro buffer holds 4410 frames (8820
    // bytes) and the loop buffer the remaining 2205 frames (4410 bytes).
    const u32 frames = u32(0.3f * RATE + 0.5f);
    EXPECT_EQ(BufferBytes(looped->hwBufferId1), 4410 * 2);
    EXPECT_EQ(BufferBytes(looped->hwBufferId2), ALint(frames - 4410) * 2);

    // The decoded Ogg is written back to the cache as a .pcm of 20 + 6615 × 2 = 13250 bytes,
    // carrying the loop sample in its header.
    const std::vector<u8> cached = SoundTest::ReadBytes(Cache("sound/looped.pcm"));
    PCMSoundLayout layout;
    ASSERT_EQ(ReadPCMSoundFile(cached.data(), u32(cached.size()), layout), PCM_OK);
    EXPECT_EQ(layout.header.channels, 1);
    EXPECT_EQ(layout.header.freq, u32(RATE));
    EXPECT_EQ(layout.header.bitDepth, 16u);
    EXPECT_EQ(layout.header.sampleCount, frames);
    EXPECT_EQ(layout.header.loopbackSample, 4410u);
    EXPECT_EQ(cached.size(), 20u + frames * 2);
}

TEST(SoundTable, EmptyOrDamagedPCMFallsBackToTheOgg)
{
    BlackberrySound* empty = LoadSound("empty", StringHash("cache"));
    ASSERT_NE(empty, nullptr);
    // empty.ogg is 0.1 s stereo, 2205 frames × 4 bytes, so the cached file is 20 + 8820 = 8840
    // bytes.
    EXPECT_EQ(SoundTest::ReadBytes(Cache("sound/empty.pcm")).size(), 20u + u32(0.1f * RATE + 0.5f) * 4);

    EXPECT_EQ(LoadSound("damaged", StringHash("cache")), nullptr);
    EXPECT_NE(LoadSound("damagedwithogg", StringHash("cache")), nullptr);
}

TEST(SoundTable, NoCacheFileWithoutACacheFileSystem)
{
    // A cache file system of 0 means none, so the Ogg is decoded but nothing is written.
    ASSERT_NE(LoadSound("plain", 0), nullptr);
    EXPECT_FALSE(std::filesystem::exists(Cache("sound/plain.pcm")));
}

class Voices : public ::testing::Test
{
protected:
    // Full SFX volume keeps gains predictable. There are 34 handles, two more than the 32 voices
    // this fixture's tests fill.
    void SetUp() override
    {
        Manager()->SetSFXVolume(1.0f);
        for (auto& h : handles)
            h.reset(SoundManager::CreateNewSound());
    }
    void TearDown() override
    {
        // After the handles are released, mixing 30 ms and updating gives the manager a chance to
        // reclaim their voices before the next test.
        for (auto& h : handles)
            h.reset();
        MixFor(30);
        Manager()->Update(0.0f);
    }
    std::unique_ptr<OmbrelSound> handles[34];
};

TEST_F(Voices, LowestFreeVoiceIsTakenAndNoneIsStolen)
{
    for (int i = 0; i < 32; ++i)
    {
        // "long" lasts 2 s, so every voice is still busy when the 33rd play is asked for.
        Manager()->SFXPlay("long", 0, handles[i].get(), 64, -1);
        ASSERT_TRUE(handles[i]->IsPlaying()) << i;
        EXPECT_EQ(VoiceIndex(handles[i].get()), i);
    }
    // With every voice taken the play is refused rather than stealing a voice, and the handle
    // stays empty.
    Manager()->SFXPlay("long", 0, handles[32].get(), 64, -1);
    EXPECT_FALSE(handles[32]->IsPlaying());
    EXPECT_EQ(handles[32]->usr, nullptr);

    // Voices 5 and 9 are given back (freed by the next update); the next two plays take
    // 5, then 9.
    handles[9]->Stop(0.0f);
    handles[5]->Stop(0.0f);
    Manager()->Update(0.0f);
    Manager()->SFXPlay("long", 0, handles[32].get(), 64, -1);
    Manager()->SFXPlay("long", 0, handles[33].get(), 64, -1);
    EXPECT_EQ(VoiceIndex(handles[32].get()), 5);
    EXPECT_EQ(VoiceIndex(handles[33].get()), 9);
    for (int i = 0; i < 32; ++i)
    {
        if (i != 5 && i != 9)
        {
            EXPECT_TRUE(handles[i]->IsPlaying()) << i;
        }
    }
}

TEST_F(Voices, PitchAndGain)
{
    OmbrelSound& sound = *handles[0];
    Manager()->SFXPlay("long", 0, &sound, 64, -1);
    ASSERT_NE(sound.usr, nullptr);
    const ALuint source = ALuint(sound.usr->hwid);
    struct
    {
        f32 value;
        f32 pitch;
    } pitches[] = {{0.0f, 1.0f}, {1.0f, 2.0f}, {-1.0f, 0.5f}};
    for (const auto& p : pitches)
    {
        sound.SetPitch(p.value);
        ALfloat pitch = 0.0f;
        alGetSourcef(source, AL_PITCH, &pitch);
        EXPECT_FLOAT_EQ(pitch, p.pitch);
        EXPECT_FLOAT_EQ(sound.usr->pitch, p.pitch);
    }

    ALfloat gain = 0.0f;
    // The source gain is SFX volume × handle volume, 0.5 × 0.5 = 0.25. Changing the SFX volume
    // reapplies it to playing sources, giving 1 × 0.5.
    Manager()->SetSFXVolume(0.5f);
    sound.SetVolume(0.5f);
    alGetSourcef(source, AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.25f);
    Manager()->SetSFXVolume(1.0f);
    alGetSourcef(source, AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.5f);
}

TEST_F(Voices, PauseResumeStopAndTheEndOfASound)
{
    OmbrelSound& sound = *handles[0];
    sound.Load("long");
    sound.Play();
    ASSERT_TRUE(sound.IsPlaying());
    BlackberryVoice* voice = sound.usr;
    sound.Pause();
    EXPECT_TRUE(sound.IsPaused());
    ALint state = 0;
    alGetSourcei(ALuint(voice->hwid), AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PAUSED);
    // Play on a paused handle does nothing; Resume continues it.
    sound.Play();
    EXPECT_TRUE(sound.IsPaused());
    EXPECT_EQ(sound.usr, voice);
    sound.Resume();
    EXPECT_TRUE(sound.IsPlaying());
    alGetSourcei(ALuint(voice->hwid), AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PLAYING);

    // Pausing all effects keeps the handle's own state.
    Manager()->SFXPauseAll();
    alGetSourcei(ALuint(voice->hwid), AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PAUSED);
    EXPECT_TRUE(sound.IsPlaying());
    Manager()->SFXUnpauseAll();
    alGetSourcei(ALuint(voice->hwid), AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PLAYING);

    // Stop only marks the voice; it stays taken until the next Update frees it.
    sound.Stop(0.0f);
    EXPECT_FALSE(sound.IsPlaying());
    EXPECT_TRUE(voice->orderedToStop);
    EXPECT_FALSE(voice->isFree);
    Manager()->Update(0.0f);
    EXPECT_TRUE(voice->isFree);

    // A short sound ends by itself: its handle reads stopped after the next update.
    OmbrelSound& beep = *handles[1];
    Manager()->SFXPlay("beep", 0, &beep, 64, -1);
    ASSERT_TRUE(beep.IsPlaying());
    // After 40 ms of a 50 ms sound it still plays. Another 210 ms is well past its end, so Update
    // frees the voice and clears the handle's usr.
    MixFor(40);
    Manager()->Update(0.0f);
    EXPECT_TRUE(beep.IsPlaying()) << "40 ms into a 50 ms sound";
    MixFor(210);
    Manager()->Update(0.0f);
    EXPECT_FALSE(beep.IsPlaying());
    EXPECT_EQ(beep.usr, nullptr);
}

TEST_F(Voices, LoopStartsSelectHowTheSourceLoops)
{
    // Loop start 1: the loop buffer alone, looping.
    Manager()->SFXPlay("loopone", 0, handles[0].get(), 64, -1);
    BlackberryVoice* one = handles[0]->usr;
    ASSERT_NE(one, nullptr);
    ALint looping = 0, queued = 0;
    alGetSourcei(ALuint(one->hwid), AL_LOOPING, &looping);
    alGetSourcei(ALuint(one->hwid), AL_BUFFERS_QUEUED, &queued);
    EXPECT_EQ(looping, AL_TRUE);
    EXPECT_EQ(queued, 1);
    // With a single looping buffer the source loops by itself, so loops stays false and Update has
    // nothing to switch.
    EXPECT_FALSE(one->loops);

    // Loop start above 1: intro and loop queued, switched once the intro has played.
    Manager()->SFXPlay("looped", 0, handles[1].get(), 64, -1);
    BlackberryVoice* split = handles[1]->usr;
    ASSERT_NE(split, nullptr);
    alGetSourcei(ALuint(split->hwid), AL_LOOPING, &looping);
    alGetSourcei(ALuint(split->hwid), AL_BUFFERS_QUEUED, &queued);
    EXPECT_EQ(looping, AL_FALSE);
    EXPECT_EQ(queued, 2);
    EXPECT_TRUE(split->loops);
    // The intro is 4410 frames, 200 ms. After 260 ms it has played out, so Update unqueues it and
    // turns looping on.
    MixFor(260);
    Manager()->Update(0.0f);
    alGetSourcei(ALuint(split->hwid), AL_LOOPING, &looping);
    alGetSourcei(ALuint(split->hwid), AL_BUFFERS_QUEUED, &queued);
    EXPECT_EQ(looping, AL_TRUE);
    EXPECT_EQ(queued, 1);
    // Still going well past its own length.
    MixFor(300);
    Manager()->Update(0.0f);
    EXPECT_TRUE(handles[0]->IsPlaying());
    EXPECT_TRUE(handles[1]->IsPlaying());

    // The same voice, once free, plays a sound without a loop from its own buffer.
    const int voiceIndex = VoiceIndex(handles[1].get());
    handles[1]->Stop(0.0f);
    Manager()->Update(0.0f);
    // The stopped voice is the lowest free one, so the first beep takes it. Its queue must hold
    // only the beep's buffer, not the old intro and loop.
    Manager()->SFXPlay("beep", 0, handles[2].get(), 64, -1);
    Manager()->SFXPlay("beep", 0, handles[3].get(), 64, -1);
    EXPECT_EQ(VoiceIndex(handles[2].get()), voiceIndex);
    alGetSourcei(ALuint(handles[2]->usr->hwid), AL_BUFFERS_QUEUED, &queued);
    EXPECT_EQ(queued, 1);
}

TEST(Music, TracksAreRegisteredFromTheDescriptionAndTheArchive)
{
    // Six entries are described; the missing file and the incomplete entry are dropped.
    ASSERT_EQ(SoundManagerBlackberry::GetMusicTrackCount(), 4);
    BlackberryMusic* menu = SoundManagerBlackberry::GetMusicTrack(0);
    BlackberryMusic* shop = SoundManagerBlackberry::GetMusicTrack(1);
    BlackberryMusic* flav3 = SoundManagerBlackberry::GetMusicTrack(2);
    BlackberryMusic* dub = SoundManagerBlackberry::GetMusicTrack(3);
    EXPECT_EQ(menu->hash, StringHash("music_menu"));
    EXPECT_TRUE(menu->isIntialized);
    EXPECT_NE(menu->m_source, 0u);
    // Menu is 0.5 s stereo, 11025 frames × 4 = 44100 bytes. That is under 1 MiB, so it needs one
    // buffer.
    EXPECT_EQ(menu->m_buffers.size(), 1u);
    EXPECT_EQ(menu->size, SoundTest::ReadBytes(Base("music/menu.ogg")).size());

    // The archive's only member is not decoded at start; it spans the whole archive from offset 0.
    EXPECT_FALSE(shop->isIntialized);
    EXPECT_EQ(shop->offset, 0u);
    EXPECT_EQ(shop->size, SoundTest::ReadBytes(Base("musicarcive.bin")).size());
    EXPECT_NE(shop->m_source, 0u);

    EXPECT_EQ(flav3->flavour, '3');
    // A flavour-'3' track gets no source of its own.
    EXPECT_EQ(flav3->m_source, 0u);

    EXPECT_EQ(dub->loopbackSample, 4410u);
    // An intro of 4410 frames and its looped rest give one intro buffer and two buffers in all.
    EXPECT_EQ(dub->introBufferCount, 1u);
    EXPECT_EQ(dub->m_buffers.size(), 2u);
}

TEST(Music, SongPlayStopAndTheCurrentSong)
{
    SoundManager* sound = SoundManager::GetInstance();
    sound->SongPlay("Music_Menu");
    EXPECT_EQ(sound->GetCurrentSong(), StringHash("Music_Menu"));
    const u32 menuSource = SoundManagerBlackberry::GetMusicTrack(0)->m_source;
    EXPECT_EQ(SoundManagerBlackberry::GetCurrentMusicSource(), menuSource);
    ALint state = 0;
    alGetSourcei(menuSource, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PLAYING);

    // A flavour-'3' track plays "Music_Dubstep" instead.
    sound->SongPlay("music_flav3");
    EXPECT_EQ(sound->GetCurrentSong(), StringHash("Music_Flav3"));
    EXPECT_EQ(SoundManagerBlackberry::GetCurrentMusicSource(), SoundManagerBlackberry::GetMusicTrack(3)->m_source);
    alGetSourcei(menuSource, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_STOPPED);

    // A crossfade starts its timer at the full duration and makes the new track's source current
    // at once.
    sound->SongSwitchCrossFade("Music_Shop", 2.0f);
    EXPECT_FLOAT_EQ(sound->GetCrossFadeDuration(), 2.0f);
    EXPECT_FLOAT_EQ(sound->GetCrossFadeTimer(), 2.0f);
    EXPECT_EQ(SoundManagerBlackberry::GetCurrentMusicSource(), SoundManagerBlackberry::GetMusicTrack(1)->m_source);

    // Unknown tracks still become the current song, and play nothing.
    sound->SongPlay("Music_Missing");
    EXPECT_EQ(sound->GetCurrentSong(), StringHash("Music_Missing"));
    // Asking for an unknown track still stops the one that was playing.
    alGetSourcei(SoundManagerBlackberry::GetMusicTrack(1)->m_source, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_STOPPED);

    sound->SongPlay("Music_Menu");
    sound->SongStop();
    // SongStop resets the current song to 0.
    EXPECT_EQ(sound->GetCurrentSong(), 0u);
    alGetSourcei(menuSource, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_STOPPED);
}

TEST(Music, PauseResumeAndVolume)
{
    SoundManager* sound = SoundManager::GetInstance();
    sound->SongPlay("Music_Menu");
    const u32 source = SoundManagerBlackberry::GetMusicTrack(0)->m_source;
    MixFor(100);
    sound->SongPause();
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PAUSED);
    ALfloat pausedAt = 0.0f, resumedAt = 0.0f;
    alGetSourcef(source, AL_SEC_OFFSET, &pausedAt);
    EXPECT_GT(pausedAt, 0.0f);
    // Paused, it keeps its place however long the mix runs.
    MixFor(100);
    alGetSourcef(source, AL_SEC_OFFSET, &resumedAt);
    EXPECT_FLOAT_EQ(resumedAt, pausedAt);
    sound->SongResume();
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PLAYING);
    alGetSourcef(source, AL_SEC_OFFSET, &resumedAt);
    EXPECT_GE(resumedAt, pausedAt);
    MixFor(50);
    alGetSourcef(source, AL_SEC_OFFSET, &resumedAt);
    EXPECT_GT(resumedAt, pausedAt);

    // The volume goes to every track's source; tracks without one (source 0) are skipped.
    sound->SetMusicVolume(0.0f);
    EXPECT_FLOAT_EQ(sound->GetMusicVolume(), 0.0f);
    for (int i = 0; i < SoundManagerBlackberry::GetMusicTrackCount(); ++i)
    {
        const u32 s = SoundManagerBlackberry::GetMusicTrack(i)->m_source;
        if (s == 0)
            continue;
        ALfloat gain = 1.0f;
        alGetSourcef(s, AL_GAIN, &gain);
        EXPECT_FLOAT_EQ(gain, 0.0f);
    }
    sound->SetMusicVolume(1.0f);
    sound->SongStop();
}

TEST(Music, AnIntroPlaysOnceAndTheRestLoops)
{
    SoundManager* sound = SoundManager::GetInstance();
    sound->SongPlay("Music_Dubstep");
    BlackberryMusic* dub = SoundManagerBlackberry::GetMusicTrack(3);
    ALint queued = 0, looping = 1;
    alGetSourcei(dub->m_source, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(dub->m_source, AL_LOOPING, &looping);
    EXPECT_EQ(queued, 2);
    EXPECT_EQ(looping, AL_FALSE);
    // The 0.2 s intro has played after 300 ms, so Update leaves only the looping buffer queued.
    MixFor(300);
    sound->Update(0.0f);
    alGetSourcei(dub->m_source, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(dub->m_source, AL_LOOPING, &looping);
    EXPECT_EQ(queued, 1);
    EXPECT_EQ(looping, AL_TRUE);
    // Started again, it starts from its intro.
    sound->SongPlay("Music_Dubstep");
    alGetSourcei(dub->m_source, AL_BUFFERS_QUEUED, &queued);
    EXPECT_EQ(queued, 2);
    sound->SongStop();
}

TEST(Music, ThirtyTwoTracksAtMost)
{
    RestartSoundManagerAfterwards restart;
    std::string xml = "<music>\n";
    for (int i = 0; i < 40; ++i)
        xml += TrackXml("music/flav3.ogg", "2", ("Track" + std::to_string(i)).c_str(), "0");
    WriteText(Base("xml/musicdesc.xml"), xml + "</music>\n");
    // Initialising again with forty entries keeps only the first MAX_MUSIC_TRACKS. Track31 is the
    // last one kept.
    SoundManager::GetInstance()->Initialise("Sound/Win32Project/Win/Vashtorn", 0x80000, StringHash("cache"));
    EXPECT_EQ(SoundManagerBlackberry::GetMusicTrackCount(), MAX_MUSIC_TRACKS);
    EXPECT_EQ(SoundManagerBlackberry::GetMusicTrack(31)->hash, StringHash("Track31"));
    // A track past the limit still becomes the current song, though nothing plays.
    SoundManager::GetInstance()->SongPlay("Track39");
    EXPECT_EQ(SoundManager::GetInstance()->GetCurrentSong(), StringHash("Track39"));
}

TEST(SoundTableLimit, FiveHundredAndTwelveSoundsAtMost)
{
    RestartSoundManagerAfterwards restart;
    const std::vector<u8> tiny = SoundSynth::MakePCMFile(SoundTest::Tone(1, RATE, 0.001f, 0.0f), 16, 0);
    int loaded = LoadedSoundCount();
    // Counting starts from what earlier tests left loaded, and the loop stops once the table
    // reaches MAX_SOUNDS.
    for (int i = 0; loaded < MAX_SOUNDS; ++i, ++loaded)
    {
        const std::string name = "tiny" + std::to_string(i);
        SoundTest::WriteBytes(Base("sound/" + name + ".pcm"), tiny);
        ASSERT_NE(LoadSound(name.c_str(), 0), nullptr) << i;
    }
    SoundTest::WriteBytes(Base("sound/onetoomany.pcm"), tiny);
    // A full table refuses a new name, yet a name already loaded is still found.
    EXPECT_EQ(LoadSound("onetoomany", 0), nullptr);
    EXPECT_EQ(LoadedSoundCount(), MAX_SOUNDS);
    EXPECT_NE(LoadSound("tiny0", 0), nullptr);
}
