#pragma once
// The game's sound-effect player: effects are played by their position in the table
// "xml/SoundFiles.xml" on 64 voices of its own, each effect limited to its throttle count
// of voices (optionally stopping its oldest voice to make room), at most 64 table starts
// per frame. Voices are reclaimed once their sound has ended and is not paused.

#include <vector>

#include "Source/Types/AsciiString.h"
#include "Source/Types/Types.h"

namespace Ombrel
{
    class OmbrelSound;
}
class TiXmlElement;
class TiXmlNode;

class GameSound
{
public:
    enum
    {
        NUM_VOICES = 64,
        MAX_STARTS_PER_FRAME = 64,
        // The effect number of voices started by name through PlayEffectHook.
        HOOK_EFFECT = -11
    };

    struct XMLSFXInfo
    {
        XMLSFXInfo() : throttleCount(0), killOldest(false), preLoad(false), volume(0.0f) {}

        Ombrel::AsciiString filename;
        // Negative: no limit.
        s32 throttleCount;
        bool killOldest;
        bool preLoad;
        float volume;
    };

    struct Voice
    {
        Ombrel::OmbrelSound* sound;
        s32 effect;
        u32 startFrame;
        u8 free;
        u8 paused;
        u8 gamePaused;
    };

    GameSound();
    // Reads the table from path instead of the game's file.
    explicit GameSound(const char* tablePath);
    ~GameSound();

    void LoadXML(TiXmlNode* node);
    void ParseAttribs_ElementFile(TiXmlElement* element);
    void CacheSfx();
    void Update();

    // Null when nothing was started, also for a number outside the table.
    Ombrel::OmbrelSound* PlayEffect(int effect);
    // A random effect of first .. last; a reversed range starts nothing.
    Ombrel::OmbrelSound* PlayEffect(int first, int last);
    Ombrel::OmbrelSound* PlayEffect(Ombrel::AsciiString name);
    Ombrel::OmbrelSound* PlayEffectHook(Ombrel::AsciiString name);

    bool IsValid(Ombrel::OmbrelSound* sound, int effect);
    void Release(Ombrel::OmbrelSound* sound, int effect);
    void ReleaseHook(Ombrel::OmbrelSound* sound);
    int GetFirstValid(Ombrel::OmbrelSound* sound, int from, int to);
    int FindFree(int effect);
    bool IsPlaying(int effect);
    void KillEffect(int effect);
    void KillAll();

    void Pause();
    void Unpause();
    void PauseGameSounds();
    void UnpauseGameSounds();

    void SetDesiredMusicVol(float volume) { desiredMusicVolume = volume; }
    void UpdateMusicVolume(float step);

    int EffectCount() const { return static_cast<int>(effects.size()); }
    const XMLSFXInfo& Effect(int n) const { return effects[n]; }
    const Voice& GetVoice(int n) const { return voices[n]; }
    float CurrentMusicVolume() const { return currentMusicVolume; }
    float AppliedMusicVolume() const { return appliedMusicVolume; }
    u32 FrameCounter() const { return frameCounter; }
    static u32 SoundsPlayedThisFrame();

private:
    GameSound(const GameSound&);
    GameSound& operator=(const GameSound&);

    void Construct(const char* tablePath);
    static bool Interrupted();
    void FreeVoice(Voice& voice);
    Ombrel::OmbrelSound* StartOnVoice(int v, const char* filename, int effect, float volume);

    std::vector<XMLSFXInfo> effects;
    Voice voices[NUM_VOICES];
    float appliedMusicVolume;
    float desiredMusicVolume;
    float currentMusicVolume;
    u8 pendingUnpause;
    u8 pendingPause;
    u32 frameCounter;
};
