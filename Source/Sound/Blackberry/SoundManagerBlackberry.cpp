/*
 * Owns the OpenAL device and context, the pool of voices that play sound effects, and the
 * OmbrelSound handles bound to those voices. Initialise opens the music archive, opens a device
 * (the default one, or a loopback device mixed on the game clock), registers the music and gives
 * each voice a source. Update advances the loopback mix, frees stopped voices and moves music past
 * its intro. A handle learns its voice through soundCreaterPtr during SFXPlay, and the voice
 * clears the handle through parentManager when it stops. ReleaseAudio undoes Initialise: sources
 * first, then buffers, then the context and device.
 */
#include "Source/Sound/Blackberry/SoundManagerBlackberry.h"

#include <AL/alext.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Source/Debug/DebugOutput.h"
#include "Source/Sound/OggTremorDecoderStream.h"

namespace Ombrel
{

// A voice's gain is SFXVolume times that voice's own volume.
f32 SFXVolume = 1.0f;
f32 MusicVolume = 1.0f;
f32* Blackberry_SFXVolume = &SFXVolume;
f32* Blackberry_MusicVolume = &MusicVolume;
ALCdevice* pDevice = nullptr;
ALCcontext* pContext = nullptr;
// This is set between BeginInterruption and EndInterruption. While it is set, MixGameTime renders
// nothing.
bool s_isInterrupted = false;

namespace
{

BlackberryVoice voices[MAX_VOICES];

// InitialisePlatform reads this only when it opens a device, so it must be set before Initialise.
bool s_mixOnGameClock = false;
// Looked up at run time: a combined source may include alext.h without its prototypes.
LPALCRENDERSAMPLESSOFT s_renderSamples = nullptr;

// A context on the open device, made current; on failure the device is closed too.
bool StartContext(const ALCint* attributes)
{
    pContext = alcCreateContext(pDevice, attributes);
    if (pContext != nullptr && alcMakeContextCurrent(pContext) == ALC_FALSE)
    {
        alcDestroyContext(pContext);
        pContext = nullptr;
    }
    if (pContext == nullptr)
    {
        alcCloseDevice(pDevice);
        pDevice = nullptr;
    }
    return pContext != nullptr;
}

// hwid -1 marks a voice with no OpenAL source; SFXPlay drops a sound that lands on such a voice.
void ResetVoice(BlackberryVoice& voice)
{
    voice.isFree = true;
    voice.volume = 1.0f;
    voice.pitch = 1.0f;
    voice.parentManager = nullptr;
    voice.hwid = -1;
    voice.loops = false;
    voice.orderedToStop = false;
    voice.isnd = nullptr;
}

// Runs at static initialisation, so the pool reads as free before Initialise.
struct VoiceTableInit
{
    VoiceTableInit()
    {
        for (BlackberryVoice& voice : voices)
            ResetVoice(voice);
    }
};
VoiceTableInit s_voiceTableInit;

// Clears the handle's voice pointer through parentManager, so the handle's next SyncState reads
// STOPPED.
void FreeStoppedVoice(BlackberryVoice& voice)
{
    if (voice.parentManager != nullptr)
    {
        *voice.parentManager = nullptr;
        voice.parentManager = nullptr;
    }
    voice.isFree = true;
}

// Starts from AL_STOPPED, so a query that writes nothing reads as stopped.
ALint SourceState(int source)
{
    ALint state = AL_STOPPED;
    alGetSourcei(ALuint(source), AL_SOURCE_STATE, &state);
    return state;
}

} // namespace

SoundManagerBlackberry::SoundManagerBlackberry() : soundCreaterPtr(nullptr), m_initialised(false), m_mixCarry(0.0) {}

void SoundManager::MixOnGameClock(bool on)
{
    s_mixOnGameClock = on;
}

bool SoundManager::MixesOnGameClock()
{
    return s_mixOnGameClock;
}

SoundManagerBlackberry* SoundManagerBlackberry::GetInstanceBlackberry()
{
    static SoundManagerBlackberry s_instance;
    return &s_instance;
}

// A null context means sound is off, and most playback calls then return early.
bool SoundManagerBlackberry::HasAudio()
{
    return pContext != nullptr;
}

BlackberryVoice* SoundManagerBlackberry::GetVoice(int index)
{
    return index >= 0 && index < MAX_VOICES ? &voices[index] : nullptr;
}

bool SoundManager::Initialise(const char* projectPath, int size, u32 cacheFileSystem)
{
    SoundManagerBlackberry* self = static_cast<SoundManagerBlackberry*>(this);
    // Only tests start the manager twice; the earlier device and tables go first.
    if (self->m_initialised)
        self->ReleaseAudio();
    self->m_initialised = true;
    m_songLoaded = false;
    m_songHash = 0;
    m_crossFadeDuration = 0.0f;
    m_crossFadeTimer = 0.0f;
    m_cache_file_sys = cacheFileSystem;
    AudioDecoder::OggTremorDecoderStream::EnsureRegistered();

    // The archive is opened first because RegisterMusicTracks looks each track up in it.
    self->OpenMusicArchives();
    self->InitialisePlatform();
    // Tracks are decoded into OpenAL buffers, so the context must be current first.
    self->RegisterMusicTracks();

    if (SoundManagerBlackberry::HasAudio())
    {
        for (BlackberryVoice& voice : voices)
        {
            ALuint source = 0;
            alGenSources(1, &source);
            // A voice whose source could not be made keeps hwid -1.
            voice.hwid = alGetError() == AL_NO_ERROR ? int(source) : -1;
            voice.isFree = true;
        }
    }
    return true;
}

// Does nothing while a context exists. With the game clock on, only the loopback device is tried.
// Any failure leaves pDevice and pContext null.
void SoundManagerBlackberry::InitialisePlatform()
{
    if (pContext != nullptr)
        return;
    m_mixCarry = 0.0;
    if (s_mixOnGameClock)
        OpenLoopbackDevice();
    else if ((pDevice = alcOpenDevice(nullptr)) != nullptr)
        StartContext(nullptr);
    // Headless machines have no sound device: the game runs on without sound.
    static bool s_reported = false;
    if (pContext == nullptr && !s_reported)
    {
        s_reported = true;
        std::fprintf(stderr, "No audio device could be opened: sound is off\n");
    }
}

// Fetches the three loopback entry points, opens the device, checks the stereo 16-bit format at
// the mix rate, then starts the context. Any failing step returns false with no device left open.
bool SoundManagerBlackberry::OpenLoopbackDevice()
{
    const auto open =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    const auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    s_renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (open == nullptr || supported == nullptr || s_renderSamples == nullptr)
        return false;
    pDevice = open(nullptr);
    if (pDevice == nullptr)
        return false;
    if (!supported(pDevice, GAME_CLOCK_MIX_FREQUENCY, ALC_STEREO_SOFT, ALC_SHORT_SOFT))
    {
        alcCloseDevice(pDevice);
        pDevice = nullptr;
        return false;
    }
    // No HRTF or limiter: nothing of the mix depends on the machine.
    const ALCint format[] = {ALC_FREQUENCY,           GAME_CLOCK_MIX_FREQUENCY,
                             ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                             ALC_FORMAT_TYPE_SOFT,     ALC_SHORT_SOFT,
                             ALC_HRTF_SOFT,            ALC_FALSE,
                             ALC_OUTPUT_LIMITER_SOFT,  ALC_FALSE,
                             0};
    return StartContext(format);
}

void SoundManagerBlackberry::MixGameTime(f32 dt)
{
    if (!s_mixOnGameClock || s_renderSamples == nullptr || !HasAudio() || s_isInterrupted)
        return;
    // A negative, non-finite or stalled step mixes nothing, and at most a second is mixed.
    if (!(dt > 0.0f))
        return;
    // Fractions of a frame carry over between calls. Example: a carry of 0.3 plus 800.5 new frames
    // gives 800.8. That renders 800 frames and keeps 0.8 for the next call, so no time is lost.
    m_mixCarry += double(dt < 1.0f ? dt : 1.0f) * GAME_CLOCK_MIX_FREQUENCY;
    u32 frames = u32(m_mixCarry);
    m_mixCarry -= frames;
    // Nothing listens to the mix: it is made for the voices' progress only.
    static std::vector<s16> s_scratch(2 * 1024);
    while (frames > 0)
    {
        const u32 count = frames < 1024 ? frames : 1024;
        s_renderSamples(pDevice, s_scratch.data(), ALCsizei(count));
        frames -= count;
    }
}

void SoundManager::Destroy()
{
    SoundManagerBlackberry* self = static_cast<SoundManagerBlackberry*>(this);
    self->ReleaseMusicFiles();
    ReleaseAll();
    // The sources, buffers, context and device too: a device still open at exit is
    // reported by OpenAL, and nothing plays after the game's shutdown.
    self->ReleaseAudio();
}

void SoundManager::Update(f32 dt)
{
    SoundManagerBlackberry* self = static_cast<SoundManagerBlackberry*>(this);
    // The mix runs first, so that voices and music then see source states that match the elapsed
    // game time.
    self->MixGameTime(dt);
    self->UpdateVoices();
    self->UpdateMusic();
}

// Frees voices whose source has stopped. For a voice with an intro and a loop queued, once the
// intro buffer is processed it is unqueued and the remaining loop buffer loops. Clearing loops
// makes this happen only once.
void SoundManagerBlackberry::UpdateVoices()
{
    if (!HasAudio())
        return;
    for (BlackberryVoice& voice : voices)
    {
        if (voice.isFree)
            continue;
        if (SourceState(voice.hwid) == AL_STOPPED)
        {
            FreeStoppedVoice(voice);
            continue;
        }
        if (!voice.orderedToStop && voice.loops)
        {
            ALint processed = 0;
            alGetSourcei(ALuint(voice.hwid), AL_BUFFERS_PROCESSED, &processed);
            if (processed == 1)
            {
                ALuint buffer = 0;
                alSourceUnqueueBuffers(ALuint(voice.hwid), 1, &buffer);
                alSourcei(ALuint(voice.hwid), AL_LOOPING, AL_TRUE);
                voice.loops = false;
            }
        }
    }
}

void SoundManagerBlackberry::PreLoadSound(const char* name)
{
    // Without a device the buffers could not be filled; the sound then never plays.
    if (HasAudio() && name != nullptr)
        LoadSound(name, m_cache_file_sys);
}

void SoundManager::SFXPlay(const char* name, u32 flags, OmbrelSound* handle, u8 note, s32 pitch)
{
    SoundManagerBlackberry* self = static_cast<SoundManagerBlackberry*>(this);
    alGetError();
    // A handle plays through OmbrelSound::Play, which calls back here with a null handle and
    // soundCreaterPtr set.
    if (handle != nullptr)
    {
        handle->Load(name);
        handle->Play();
        return;
    }
    if (!SoundManagerBlackberry::HasAudio() || name == nullptr)
        return;

    BlackberrySound* sound = LoadSound(name, m_cache_file_sys);
    BlackberryVoice* voice = nullptr;
    for (BlackberryVoice& candidate : voices)
    {
        if (candidate.isFree)
        {
            voice = &candidate;
            break;
        }
    }
    // A busy voice is never taken over.
    if (voice == nullptr || sound == nullptr || voice->hwid < 0)
        return;

    const ALuint source = ALuint(voice->hwid);
    // A source that queued an intro and a loop part keeps the rest of its queue until
    // its buffer is reset.
    alSourcei(source, AL_BUFFER, 0);
    alSourcei(source, AL_LOOPING, AL_FALSE);
    alGetError();
    // loopbackSample picks the layout. At 0 the single buffer plays once. At 1 the loop buffer
    // alone loops. Above 1 the intro and loop are queued, and UpdateVoices starts the looping
    // later.
    voice->loops = sound->loopbackSample > 1;
    voice->isnd = sound;
    if (sound->loopbackSample == 1)
    {
        alSourcei(source, AL_BUFFER, ALint(sound->hwBufferId2));
        alSourcei(source, AL_LOOPING, AL_TRUE);
        alGetError();
    }
    else if (sound->loopbackSample > 1)
    {
        const ALuint queue[2] = {sound->hwBufferId1, sound->hwBufferId2};
        alSourceQueueBuffers(source, 2, queue);
    }
    else
    {
        alSourcei(source, AL_BUFFER, ALint(sound->hwBufferId));
    }

    voice->volume = 1.0f;
    voice->orderedToStop = false;
    voice->isFree = false;
    // Links voice and handle both ways when the call comes from OmbrelSound::Play.
    voice->parentManager = self->soundCreaterPtr;
    if (voice->parentManager != nullptr)
        *voice->parentManager = voice;

    alSourcef(source, AL_GAIN, SFXVolume * voice->volume);
    alGetError();
    alSourcePlay(source);
    alGetError();
}

void SoundManagerBlackberry::SFXPauseAll()
{
    if (!HasAudio())
        return;
    for (BlackberryVoice& voice : voices)
    {
        if (voice.isFree)
            continue;
        // Stopped voices are freed rather than paused, so SFXUnpauseAll does not start them again.
        if (SourceState(voice.hwid) == AL_STOPPED)
        {
            FreeStoppedVoice(voice);
            voice.loops = false;
        }
        else
        {
            alSourcePause(ALuint(voice.hwid));
        }
    }
}

void SoundManagerBlackberry::SFXUnpauseAll()
{
    if (!HasAudio())
        return;
    for (BlackberryVoice& voice : voices)
        if (!voice.isFree)
            alSourcePlay(ALuint(voice.hwid));
}

void SoundManager::SetSFXVolume(f32 volume)
{
    SFXVolume = volume;
    if (!SoundManagerBlackberry::HasAudio())
        return;
    for (BlackberryVoice& voice : voices)
        if (voice.hwid >= 0)
            alSourcef(ALuint(voice.hwid), AL_GAIN, SFXVolume * voice.volume);
}

f32 SoundManager::GetSFXVolume() const
{
    return SFXVolume;
}

void SoundManagerBlackberry::BeginInterruption()
{
    OS_Printf("Trying to start the Audio Session Interuption\n");
    if (!s_isInterrupted)
    {
        OS_Printf("Did start the Audio Session Interuption\n");
        s_isInterrupted = true;
        alcMakeContextCurrent(nullptr);
        if (pContext != nullptr)
            alcSuspendContext(pContext);
    }
}

void SoundManagerBlackberry::EndInterruption()
{
    OS_Printf("Trying to stop the Audio Session Interuption\n");
    if (s_isInterrupted)
    {
        OS_Printf("Did stop the Audio Session Interuption\n");
        s_isInterrupted = false;
        if (pContext != nullptr)
        {
            alcMakeContextCurrent(pContext);
            alcProcessContext(pContext);
        }
    }
}

// Stops and deletes the voice sources so that no buffer is still attached, and clears every
// handle's voice pointer. Track and sound buffers are deleted while the context is still current,
// then the context and device go. Initialise may run again afterwards.
void SoundManagerBlackberry::ReleaseAudio()
{
    ReleaseMusicFiles();
    if (HasAudio())
    {
        for (BlackberryVoice& voice : voices)
        {
            if (voice.hwid >= 0)
            {
                ALuint source = ALuint(voice.hwid);
                alSourceStop(source);
                alSourcei(source, AL_BUFFER, 0);
                alDeleteSources(1, &source);
            }
        }
    }
    for (BlackberryVoice& voice : voices)
    {
        if (voice.parentManager != nullptr)
            *voice.parentManager = nullptr;
        ResetVoice(voice);
    }
    ReleaseMusicTracks();
    ReleaseSounds();
    if (pContext != nullptr)
    {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(pContext);
        pContext = nullptr;
    }
    if (pDevice != nullptr)
    {
        alcCloseDevice(pDevice);
        pDevice = nullptr;
    }
    s_isInterrupted = false;
    m_initialised = false;
}

// Handles.

OmbrelSound::OmbrelSound() : m_hash_name(nullptr), usr(nullptr), state(STOPPED) {}

OmbrelSound::~OmbrelSound()
{
    Destroy();
}

// The voice clears usr when its source stops or audio is released. A null usr therefore means
// stopped, whatever state held.
void OmbrelSound::SyncState()
{
    if (usr == nullptr)
        state = STOPPED;
}

void OmbrelSound::Load(const char* name)
{
    // Loading again first drops the old name and stops any voice.
    if (m_hash_name != nullptr)
        Destroy();
    if (name != nullptr)
    {
        const size_t length = std::strlen(name);
        m_hash_name = new char[length + 1];
        std::memcpy(m_hash_name, name, length + 1);
    }
}

void OmbrelSound::Destroy()
{
    delete[] m_hash_name;
    m_hash_name = nullptr;
    Stop(0.0f);
}

void OmbrelSound::Play()
{
    SyncState();
    if (state != STOPPED)
        return;
    SoundManagerBlackberry* manager = SoundManagerBlackberry::GetInstanceBlackberry();
    // During SFXPlay, soundCreaterPtr points at usr so the chosen voice is written into it. usr
    // stays null and state STOPPED when no voice was free or the sound did not load.
    manager->soundCreaterPtr = &usr;
    manager->SFXPlay(m_hash_name, 0, nullptr, 64, -1);
    manager->soundCreaterPtr = nullptr;
    if (usr != nullptr)
        state = PLAYING;
}

void OmbrelSound::Pause()
{
    SyncState();
    if (state != PLAYING)
        return;
    alSourcePause(ALuint(usr->hwid));
    state = PAUSED;
}

void OmbrelSound::Resume()
{
    SyncState();
    if (state != PAUSED)
        return;
    alSourcePlay(ALuint(usr->hwid));
    state = PLAYING;
}

void OmbrelSound::Stop(f32 fadeOut)
{
    SyncState();
    if (usr == nullptr)
        return;
    alSourceStop(ALuint(usr->hwid));
    usr->loops = false;
    usr->parentManager = nullptr;
    // orderedToStop keeps UpdateVoices from switching this voice to looping. UpdateVoices frees
    // the voice once its source reports stopped.
    usr->orderedToStop = true;
    usr = nullptr;
    state = STOPPED;
}

void OmbrelSound::SetPitch(f32 value)
{
    SyncState();
    if (usr == nullptr)
        return;
    // The value is in octaves: 1 gives pitch 2.0, -1 gives 0.5 and 0 gives 1.0.
    usr->pitch = std::pow(2.0f, value);
    alSourcef(ALuint(usr->hwid), AL_PITCH, usr->pitch);
}

void OmbrelSound::SetVolume(f32 value)
{
    SyncState();
    if (usr == nullptr)
        return;
    // The volume is kept on the voice so that SetSFXVolume can rescale it.
    usr->volume = value;
    alSourcef(ALuint(usr->hwid), AL_GAIN, SFXVolume * value);
}

bool OmbrelSound::IsPlaying()
{
    SyncState();
    return state == PLAYING;
}

bool OmbrelSound::IsPaused()
{
    SyncState();
    return state == PAUSED;
}

} // namespace Ombrel
