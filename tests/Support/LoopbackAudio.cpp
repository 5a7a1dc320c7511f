// The link-time wraps behind tests/Support/LoopbackAudio.h. The loopback entry points are
// looked up at run time: in a combined (unity) source, alext.h may already have been
// included without its prototypes.

#include "tests/Support/LoopbackAudio.h"

#include <AL/alc.h>
#include <AL/alext.h>

#include "Source/Sound/SoundManager.h"

namespace
{

ALCdevice* g_loopbackDevice = nullptr;
LPALCRENDERSAMPLESSOFT g_loopbackRender = nullptr;
std::vector<s16> g_loopbackCaptured;

} // namespace

extern "C" {

ALCdevice* __real_alcOpenDevice(const ALCchar* name);
ALCcontext* __real_alcCreateContext(ALCdevice* device, const ALCint* attributes);
ALCboolean __real_alcCloseDevice(ALCdevice* device);

// Whatever device is asked for, the loopback device is opened in its place; one at a time,
// as the engine opens it.
ALCdevice* __wrap_alcOpenDevice(const ALCchar*)
{
    if (g_loopbackDevice != nullptr)
        return nullptr;
    const auto open =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    const auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    g_loopbackRender = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (open == nullptr || supported == nullptr || g_loopbackRender == nullptr)
        return nullptr;
    ALCdevice* device = open(nullptr);
    if (device == nullptr)
        return nullptr;
    if (!supported(device, LoopbackAudio::FREQUENCY, ALC_STEREO_SOFT, ALC_SHORT_SOFT))
    {
        __real_alcCloseDevice(device);
        return nullptr;
    }
    g_loopbackDevice = device;
    g_loopbackCaptured.clear();
    return device;
}

// The loopback device takes its format from the context; the engine's own attributes
// (none today) are not passed on. No HRTF or limiter: the mix is the plain sum.
ALCcontext* __wrap_alcCreateContext(ALCdevice* device, const ALCint* attributes)
{
    if (device == nullptr || device != g_loopbackDevice)
        return __real_alcCreateContext(device, attributes);
    const ALCint format[] = {ALC_FREQUENCY,
                             LoopbackAudio::FREQUENCY,
                             ALC_FORMAT_CHANNELS_SOFT,
                             ALC_STEREO_SOFT,
                             ALC_FORMAT_TYPE_SOFT,
                             ALC_SHORT_SOFT,
                             ALC_HRTF_SOFT,
                             ALC_FALSE,
                             ALC_OUTPUT_LIMITER_SOFT,
                             ALC_FALSE,
                             0};
    return __real_alcCreateContext(device, format);
}

ALCboolean __wrap_alcCloseDevice(ALCdevice* device)
{
    if (device != nullptr && device == g_loopbackDevice)
        g_loopbackDevice = nullptr;
    return __real_alcCloseDevice(device);
}

} // extern "C"

namespace LoopbackAudio
{

bool IsOpen()
{
    return g_loopbackDevice != nullptr;
}

bool RenderAudio(u32 frames, u32 updateFrames)
{
    if (g_loopbackDevice == nullptr)
        return false;
    const u32 step = updateFrames > 0 ? updateFrames : frames;
    for (u32 done = 0; done < frames;)
    {
        const u32 count = frames - done < step ? frames - done : step;
        if (updateFrames > 0)
            Ombrel::SoundManager::GetInstance()->Update(f32(count) / f32(FREQUENCY));
        const size_t at = g_loopbackCaptured.size();
        g_loopbackCaptured.resize(at + size_t(count) * CHANNELS);
        g_loopbackRender(g_loopbackDevice, &g_loopbackCaptured[at], ALCsizei(count));
        done += count;
    }
    return true;
}

const std::vector<s16>& Captured()
{
    return g_loopbackCaptured;
}

std::vector<s16> CapturedLeft()
{
    std::vector<s16> left;
    left.reserve(g_loopbackCaptured.size() / CHANNELS);
    for (size_t i = 0; i < g_loopbackCaptured.size(); i += CHANNELS)
        left.push_back(g_loopbackCaptured[i]);
    return left;
}

void ClearCaptured()
{
    g_loopbackCaptured.clear();
}

} // namespace LoopbackAudio
