// Keyframe events of type "sound" heard through the sound manager, mixed on demand into
// memory (tests/Support/LoopbackAudio.h).

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Source/File/StringHash.h"
#include "Source/Sound/Blackberry/SoundManagerBlackberry.h"
#include "Source/UserInterface/Component.h"
#include "Source/UserInterface/UserInterfaceManager.h"
#include "tests/Source/Sound/SoundTestSupport.h"
#include "tests/Support/LoopbackAudio.h"

using namespace Ombrel;

namespace
{

class KeyframeSound : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const std::string folder = SoundTest::MakeScratchFolder("keyframe");
        SoundTest::MixWithoutDither(folder);
        SoundTest::RegisterFileSystems(folder);
        SoundTest::WriteBytes(folder + "/base/sound/blip.pcm",
                              SoundSynth::MakePCMFile(SoundTest::Tone(1, 22050, 0.1f, 440.0f), 16, 0));
        SoundManager::GetInstance()->Initialise("", 0x80000, StringHash("cache"));
    }
    static void TearDownTestSuite() { SoundManagerBlackberry::GetInstanceBlackberry()->ReleaseAudio(); }

    // The loudest sample of the next 50 ms of the mix.
    static int PeakOfNextMix()
    {
        LoopbackAudio::ClearCaptured();
        LoopbackAudio::RenderAudio(LoopbackAudio::FramesIn(50), LoopbackAudio::FramesIn(5));
        int peak = 0;
        // Only the left channel is checked.
        for (s16 v : LoopbackAudio::CapturedLeft())
            peak = std::max(peak, std::abs(int(v)));
        return peak;
    }
};

struct KeyframeSoundLog
{
    std::vector<std::string> heard;
    void On(Component*, const AsciiString& type, const AsciiString& param)
    {
        heard.push_back(std::string(type.c_str()) + ":" + param.c_str());
    }
};

TEST_F(KeyframeSound, OnlyAnUnmutedLowerCaseSoundEventPlays)
{
    ASSERT_TRUE(SoundManagerBlackberry::HasAudio());
    struct
    {
        const char* type;
        bool muted;
        bool audible;
    } cases[] = {{"sound", false, true}, {"Sound", false, false}, {"sound", true, false}};
    UserInterfaceManager* ui = UserInterfaceManager::GetInstance();
    for (const auto& k : cases)
    {
        // Whatever an earlier case started has ended.
        LoopbackAudio::RenderAudio(LoopbackAudio::FramesIn(200), LoopbackAudio::FramesIn(5));
        // Below 100 counts as silence before the case starts.
        ASSERT_LT(PeakOfNextMix(), 100);

        KeyframeSoundLog log;
        // The log listens on both the manager and the component, so each event is expected to be
        // logged twice.
        ui->OnKeyFrameEventTriggered.RegisterCallee(&log, &KeyframeSoundLog::On);
        ui->SetSfxMuted(k.muted);
        Component c;
        c.OnKeyFrameEventTriggered.RegisterCallee(&log, &KeyframeSoundLog::On);
        c.AddEmptyAnimationKeyframe("click", 1.0f);
        // An event at 0 s fires during the first 0.016 s update; "blip" is its param.
        c.AddKeyframeEvent("click", 0.0f, k.type, "blip");
        c.PlayAnimation("click", false);
        c.UpdateAnimations(0.016f, false, false);
        const int peak = PeakOfNextMix();
        // Unmuted and unregistered before the checks, so the next case starts unmuted and the
        // manager holds no callee for a log that is about to go out of scope.
        ui->SetSfxMuted(false);
        ui->OnKeyFrameEventTriggered.UnRegisterCallee(&log, &KeyframeSoundLog::On);

        const std::string heard = std::string(k.type) + ":blip";
        EXPECT_EQ(log.heard, (std::vector<std::string>{heard, heard})) << k.type << " muted " << k.muted;
        // An audible blip must peak above 4000; a silent case must stay below 100.
        if (k.audible)
            EXPECT_GT(peak, 4000) << k.type << " muted " << k.muted;
        else
            EXPECT_LT(peak, 100) << k.type << " muted " << k.muted;
    }
}

} // namespace
