/*
 * Plays sound effects from a table read from an XML file onto a fixed pool of voices. Each voice
 * owns one sound object for the whole life of the GameSound. PlayEffect picks a voice with
 * FindFree, which applies the entry's throttle count and its kill-oldest rule, then starts it with
 * StartOnVoice, within a cap on starts per frame. Update must run once per frame: it reaps voices
 * whose sound has stopped, resets the cap, and eases the music volume. Each voice carries two
 * separate pause layers, paused (Pause/Unpause) and gamePaused
 * (PauseGameSounds/UnpauseGameSounds). Requests made while the sound system reports an
 * interruption are kept in pending flags and replayed by Update.
 */
#include "Game/App/GameSound.h"

#include <cstdlib>
#include <cstring>
#include <tinyxml.h>

#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/Settings.h"
#include "Source/Sound/SoundManager.h"
#include "Source/TinyXML/XmlDocument.h"
#include "Source/TinyXML/XmlWalk.h"

namespace
{
// Table starts attempted since the last Update; failed attempts count too.
u32 g_soundsPlayedThisFrame = 0;

// The table the default constructor loads.
const char* const SOUND_TABLE_PATH = "xml/SoundFiles.xml";
}

// The counter lives at namespace scope, so every GameSound instance shares it.
u32 GameSound::SoundsPlayedThisFrame()
{
    return g_soundsPlayedThisFrame;
}

GameSound::GameSound()
{
    Construct(SOUND_TABLE_PATH);
}

GameSound::GameSound(const char* tablePath)
{
    Construct(tablePath);
}

// appliedMusicVolume starts at -1 so that the first UpdateMusicVolume always sends a volume. If
// the file fails to load, effects stays empty and every numbered PlayEffect starts nothing.
void GameSound::Construct(const char* tablePath)
{
    appliedMusicVolume = -1.0f;
    desiredMusicVolume = 1.0f;
    currentMusicVolume = 1.0f;
    pendingUnpause = 0;
    pendingPause = 0;
    frameCounter = 0;
    for (Voice& voice : voices)
    {
        voice.sound = Ombrel::SoundManager::CreateNewSound();
        voice.effect = -1;
        voice.startFrame = 0;
        voice.free = 1;
        voice.paused = 0;
        voice.gamePaused = 0;
    }
    Ombrel::XmlDocument* document = new Ombrel::XmlDocument(tablePath);
    if (document->LoadFile(TIXML_DEFAULT_ENCODING))
        LoadXML(document);
    delete document;
}

GameSound::~GameSound()
{
    for (Voice& voice : voices)
    {
        delete voice.sound;
        voice.sound = nullptr;
    }
    effects.clear();
}

bool GameSound::Interrupted()
{
    return Ombrel::SoundManager::GetInstance()->IsInterrupted();
}

void GameSound::LoadXML(TiXmlNode* node)
{
    // Each SoundFile element is handed to ParseAttribs_ElementFile. Effect numbers are the
    // positions of the sfx entries in reading order across all SoundFile elements, counting from
    // 0.
    Ombrel::ForEachElementNamed(node, "SoundFile",
                                [this](TiXmlElement* element) { ParseAttribs_ElementFile(element); });
}

void GameSound::ParseAttribs_ElementFile(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    // NextSiblingElement() with no name returns every following sibling element, so the name test
    // below skips those that are not sfx. A missing attribute gives an empty filename, a throttle
    // count of 0 or a volume of 0.
    for (TiXmlElement* e = element->FirstChildElement("sfx"); e; e = e->NextSiblingElement())
    {
        if (e->Value() == nullptr || std::strcmp(e->Value(), "sfx") != 0)
            continue;
        XMLSFXInfo info;
        const char* filename = e->Attribute("filename");
        info.filename = filename ? filename : "";
        const char* throttle = e->Attribute("throttleCount");
        info.throttleCount = throttle ? std::atoi(throttle) : 0;
        const char* volume = e->Attribute("volume");
        info.volume = volume ? static_cast<float>(std::atof(volume)) : 0.0f;
        const char* preLoad = e->Attribute("PreLoad");
        // PreLoad accepts two spellings, while KillOldest accepts only the lowercase one.
        info.preLoad = preLoad && (std::strcmp(preLoad, "true") == 0 || std::strcmp(preLoad, "TRUE") == 0);
        const char* killOldest = e->Attribute("KillOldest");
        info.killOldest = killOldest && std::strcmp(killOldest, "true") == 0;
        effects.push_back(info);
    }
}

// Preloads the filename of every entry in the table.
void GameSound::CacheSfx()
{
    for (const XMLSFXInfo& info : effects)
        Ombrel::SoundManager::GetInstance()->PreLoadSound(info.filename.c_str());
}

void GameSound::Update()
{
    // If the sound system is still interrupted, Update returns at once. The start cap, the frame
    // counter, voice reaping and the music fade then all wait for a later frame. When both flags
    // are set, the pause runs before the unpause.
    if (pendingUnpause || pendingPause)
    {
        if (Interrupted())
            return;
        if (pendingPause)
            Pause();
        if (pendingUnpause)
            Unpause();
        pendingPause = 0;
        pendingUnpause = 0;
    }
    g_soundsPlayedThisFrame = 0;
    ++frameCounter;
    // A busy voice that is paused at either layer is kept. Any other busy voice whose sound is
    // missing or no longer playing goes back to the free pool.
    for (Voice& voice : voices)
    {
        if (voice.free == 1 || voice.paused || voice.gamePaused)
            continue;
        if (voice.sound && voice.sound->IsPlaying())
            continue;
        voice.free = 1;
        voice.effect = -1;
    }
    UpdateMusicVolume(game_work.frameTime);
}

void GameSound::UpdateMusicVolume(float step)
{
    // The fade uses the frame time as its step. Muting multiplies by 0 but leaves
    // currentMusicVolume as it is, so enabling music again brings back the faded level. The sound
    // manager is called only when the value changes.
    MathHelper::LinearTransitionTo(currentMusicVolume, desiredMusicVolume, step);
    const float v = currentMusicVolume * (Settings::MUSIC_ENABLED ? 1.0f : 0.0f);
    if (v != appliedMusicVolume)
        Ombrel::SoundManager::GetInstance()->SetMusicVolume(v);
    appliedMusicVolume = v;
}

void GameSound::FreeVoice(Voice& voice)
{
    voice.free = 1;
    voice.paused = 0;
    voice.gamePaused = 0;
    voice.effect = -1;
}

int GameSound::FindFree(int effect)
{
    // The hook number bypasses the table. Because of the short-circuit on hook, effects is never
    // indexed with it.
    const bool hook = effect == HOOK_EFFECT;
    if (!hook && (effect < 0 || effect >= static_cast<int>(effects.size())))
        return -1;
    int inUse = 0;
    for (const Voice& voice : voices)
        if (voice.free != 1 && voice.effect == effect)
            ++inUse;
    // With throttleCount 2 and two busy voices of this effect, inUse is 2, which is not below 2,
    // so the kill-oldest path runs. A negative count means no limit. A count of 0 always reaches
    // the kill-oldest path with no voice of the effect busy, so such an effect never gets a voice.
    if (hook || inUse < effects[effect].throttleCount || effects[effect].throttleCount < 0)
    {
        for (int i = 0; i < NUM_VOICES; ++i)
            if (voices[i].free == 1)
                return i;
        return -1;
    }
    if (!effects[effect].killOldest)
        return -1;
    // The oldest is the lowest startFrame, and a tie keeps the lower index. The stolen voice is
    // stopped and freed, then returned so the caller can reuse it.
    int oldest = -1;
    for (int i = 0; i < NUM_VOICES; ++i)
    {
        if (voices[i].free == 1 || voices[i].effect != effect)
            continue;
        if (oldest < 0 || voices[i].startFrame < voices[oldest].startFrame)
            oldest = i;
    }
    if (oldest < 0)
        return -1;
    if (voices[oldest].sound)
        voices[oldest].sound->Stop(0.0f);
    FreeVoice(voices[oldest]);
    return oldest;
}

Ombrel::OmbrelSound* GameSound::StartOnVoice(int v, const char* filename, int effect, float volume)
{
    Voice& voice = voices[v];
    Ombrel::SoundManager::GetInstance()->SFXPlay(filename, 0, voice.sound, 64, -1);
    voice.free = 0;
    voice.paused = 0;
    voice.gamePaused = 0;
    voice.effect = effect;
    // startFrame records the frame counter at start, which is the order FindFree uses to pick the
    // voice to steal.
    voice.startFrame = frameCounter;
    if (voice.sound)
    {
        voice.sound->SetVolume(volume);
        voice.sound->SetPitch(0.0f);
    }
    return voice.sound;
}

Ombrel::OmbrelSound* GameSound::PlayEffect(int effect)
{
    // An interruption records a pending unpause and starts nothing.
    if (Interrupted())
    {
        pendingUnpause = 1;
        return nullptr;
    }
    // A call made while audio is disabled does not count against the per-frame cap.
    if (!Settings::AUDIO_ENABLED)
        return nullptr;
    if (g_soundsPlayedThisFrame >= MAX_STARTS_PER_FRAME)
        return nullptr;
    ++g_soundsPlayedThisFrame;
    // Numbers come from the callers' code, the table from a file: a number the table does
    // not have starts nothing.
    if (effect < 0 || effect >= static_cast<int>(effects.size()))
        return nullptr;
    const int v = FindFree(effect);
    // An entry with zero or no volume finds a voice but is never started on it.
    if (v == -1 || !(effects[effect].volume > 0.0f))
        return nullptr;
    return StartOnVoice(v, effects[effect].filename.c_str(), effect, effects[effect].volume);
}

Ombrel::OmbrelSound* GameSound::PlayEffect(int first, int last)
{
    if (Interrupted())
    {
        pendingUnpause = 1;
        return nullptr;
    }
    // A reversed range would wrap the unsigned span into a huge modulus.
    if (last < first)
        return nullptr;
    // For first 10 and last 12, span is 3 and offset is 0 to 2, so the effect is 10, 11 or 12.
    // Only the full int range makes span wrap to 0, and then the raw 32-bit draw is used as the
    // offset.
    const u32 span = static_cast<u32>(last) - static_cast<u32>(first) + 1u;
    const u32 offset = span == 0 ? mt.genrand_int32() : mt.genrand_int32() % span;
    return PlayEffect(static_cast<int>(static_cast<u32>(first) + offset));
}

Ombrel::OmbrelSound* GameSound::PlayEffect(Ombrel::AsciiString name)
{
    // Unlike the numbered overloads, an interruption here records no pending unpause. The first
    // entry whose filename CompareI reports as equal is played through the numbered overload,
    // which applies its own checks.
    if (Interrupted())
        return nullptr;
    for (size_t i = 0; i < effects.size(); ++i)
        if (effects[i].filename.CompareI(name) == 0)
            return PlayEffect(static_cast<int>(i));
    return nullptr;
}

Ombrel::OmbrelSound* GameSound::PlayEffectHook(Ombrel::AsciiString name)
{
    // A hook plays any file at volume 1.0, with no table entry, no throttle and no per-frame cap.
    // It only needs a free voice.
    if (!Settings::AUDIO_ENABLED || Interrupted())
        return nullptr;
    const int v = FindFree(HOOK_EFFECT);
    if (v == -1)
        return nullptr;
    return StartOnVoice(v, name.c_str(), HOOK_EFFECT, 1.0f);
}

// The first voice holding the handle decides. Freeing a voice resets its effect to -1, so a reaped
// or reused voice fails the check unless the same effect was started on it again. A handle that no
// voice holds gives false.
bool GameSound::IsValid(Ombrel::OmbrelSound* sound, int effect)
{
    for (const Voice& voice : voices)
        if (voice.sound == sound)
            return voice.effect == effect;
    return false;
}

// Only a voice whose handle and effect both match is stopped and freed.
void GameSound::Release(Ombrel::OmbrelSound* sound, int effect)
{
    for (Voice& voice : voices)
    {
        if (voice.sound != sound || voice.effect != effect)
            continue;
        if (voice.sound && voice.sound->IsPlaying())
            voice.sound->Stop(0.0f);
        voice.effect = -1;
        voice.free = 1;
        return;
    }
}

// Matches on the handle alone, whatever effect the voice is tagged with.
void GameSound::ReleaseHook(Ombrel::OmbrelSound* sound)
{
    if (sound == nullptr)
        return;
    for (Voice& voice : voices)
    {
        if (voice.sound != sound)
            continue;
        if (voice.sound->IsPlaying())
            voice.sound->Stop(0.0f);
        voice.effect = -1;
        voice.free = 1;
        return;
    }
}

// Returns the lowest effect in from..to for which the handle is valid. An empty range, where to is
// below from, returns -1.
int GameSound::GetFirstValid(Ombrel::OmbrelSound* sound, int from, int to)
{
    for (int e = from; e <= to && e >= from; ++e)
        if (IsValid(sound, e))
            return e;
    return -1;
}

// Only the first voice tagged with the effect is asked.
bool GameSound::IsPlaying(int effect)
{
    for (Voice& voice : voices)
        if (voice.sound && voice.effect == effect)
            return voice.sound->IsPlaying();
    return false;
}

// Stops and frees every busy voice of the effect, not just the first one found.
void GameSound::KillEffect(int effect)
{
    for (Voice& voice : voices)
    {
        if (voice.free == 1 || voice.sound == nullptr || voice.effect != effect)
            continue;
        voice.sound->Stop(0.0f);
        FreeVoice(voice);
    }
}

// Every voice is freed, and only the busy ones are stopped first.
void GameSound::KillAll()
{
    for (Voice& voice : voices)
    {
        if (voice.free != 1 && voice.sound)
            voice.sound->Stop(0.0f);
        FreeVoice(voice);
    }
}

// Voices already held at either layer are left alone, so Unpause resumes only what this call
// paused.
void GameSound::Pause()
{
    if (Interrupted())
    {
        pendingPause = 1;
        return;
    }
    for (Voice& voice : voices)
    {
        if (voice.free == 1 || voice.paused || voice.gamePaused)
            continue;
        if (voice.sound && voice.sound->IsPlaying())
        {
            voice.sound->Pause();
            voice.paused = 1;
        }
    }
}

void GameSound::Unpause()
{
    if (Interrupted())
    {
        pendingUnpause = 1;
        return;
    }
    for (Voice& voice : voices)
    {
        if (!voice.paused)
            continue;
        if (voice.sound)
            voice.sound->Resume();
        voice.paused = 0;
    }
}

// Every busy voice moves to the game layer. A voice that Pause had held loses its paused flag, so
// Unpause no longer resumes it and UnpauseGameSounds does. While interrupted, only the flags
// change and a pending pause is recorded.
void GameSound::PauseGameSounds()
{
    const bool interrupted = Interrupted();
    if (interrupted)
        pendingPause = 1;
    for (Voice& voice : voices)
    {
        if (voice.free == 1 || voice.gamePaused)
            continue;
        if (!interrupted && !voice.paused && voice.sound && voice.sound->IsPlaying())
            voice.sound->Pause();
        voice.paused = 0;
        voice.gamePaused = 1;
    }
}

// Resumes only the voices held at the game layer.
void GameSound::UnpauseGameSounds()
{
    if (Interrupted())
    {
        pendingUnpause = 1;
        return;
    }
    for (Voice& voice : voices)
    {
        if (!voice.gamePaused)
            continue;
        if (voice.sound)
            voice.sound->Resume();
        voice.gamePaused = 0;
    }
}
