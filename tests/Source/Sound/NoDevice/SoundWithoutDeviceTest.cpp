// A machine without a sound device: the game runs on silently and says so once.

#include <gtest/gtest.h>

#include "Source/File/StringHash.h"
#include "Source/Sound/Blackberry/SoundManagerBlackberry.h"
#include "tests/Source/Sound/SoundTestSupport.h"

using namespace Ombrel;

TEST(SoundWithoutDevice, RunsSilentlyAndSaysSoOnce)
{
    // The configuration file names a driver that does not exist, so OpenAL Soft finds no backend
    // and no device can be opened; ALSOFT_CONF must be set before Initialise first opens the
    // device.
    const std::string folder = SoundTest::MakeScratchFolder("nodevice");
    FILE* conf = std::fopen((folder + "/alsoft.conf").c_str(), "w");
    std::fprintf(conf, "[general]\ndrivers = nosuchdriver\n");
    std::fclose(conf);
    setenv("ALSOFT_CONF", (folder + "/alsoft.conf").c_str(), 1);
    SoundTest::RegisterFileSystems(folder);
    SoundTest::WriteBytes(folder + "/base/sound/beep.pcm",
                          SoundSynth::MakePCMFile(SoundTest::Tone(1, 22050, 0.05f, 440.0f), 16, 0));
    SoundTest::WriteBytes(folder + "/base/music/menu.ogg", SoundTest::OggOf(SoundTest::Tone(2, 22050, 0.2f, 440.0f), 0));
    const std::string xml = "<music><track><fileName>music/menu.ogg</fileName><flavour>1</flavour>"
                            "<name>Music_Menu</name><loopPoint>0</loopPoint></track></music>";
    SoundTest::WriteBytes(folder + "/base/xml/musicdesc.xml", std::vector<u8>(xml.begin(), xml.end()));

    SoundManager* sound = SoundManager::GetInstance();
    // Standard error is captured across two Initialise calls. Both still return true, but the
    // notice must appear exactly once, so a second failed open prints nothing.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(sound->Initialise("Sound/Win32Project/Win/Vashtorn", 0x80000, StringHash("cache")));
    EXPECT_TRUE(sound->Initialise("Sound/Win32Project/Win/Vashtorn", 0x80000, StringHash("cache")));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(SoundManagerBlackberry::HasAudio());
    EXPECT_EQ(said, "No audio device could be opened: sound is off\n");

    // Everything still answers; nothing plays.
    EXPECT_EQ(SoundManagerBlackberry::GetMusicTrackCount(), 1);
    // With no device the handle is given no voice, so IsPlaying stays false. A play with a null
    // handle must be accepted just the same.
    std::unique_ptr<OmbrelSound> handle(SoundManager::CreateNewSound());
    sound->SFXPlay("beep", 0, handle.get(), 64, -1);
    EXPECT_FALSE(handle->IsPlaying());
    sound->SFXPlay("beep", 0, nullptr, 64, -1);
    handle->SetPitch(1.0f);
    handle->Pause();
    sound->SFXPauseAll();
    sound->SFXUnpauseAll();
    sound->SetSFXVolume(0.5f);
    sound->SongPlay("Music_Menu");
    // The requested song is still recorded as current although nothing is heard.
    EXPECT_EQ(sound->GetCurrentSong(), StringHash("Music_Menu"));
    sound->SongPause();
    sound->SongResume();
    sound->SetMusicVolume(0.0f);
    EXPECT_FLOAT_EQ(sound->GetMusicVolume(), 0.0f);
    sound->Update(0.016f);
    sound->SongStop();
    // Destroy on a manager that never opened a device must also return quietly.
    sound->Destroy();
}
