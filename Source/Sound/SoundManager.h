#pragma once
// The engine's single entry to audio: sound-effect voices played through sound handles,
// and the music tracks. The game initialises it once, calls Update every frame and plays
// effects through handles it creates with CreateNewSound.

#include <list>

#include "Source/Types/Types.h"

namespace Ombrel
{

struct BlackberryVoice;

// A sound handle, created by the manager and owned by its caller.
class OmbrelSound
{
public:
    enum State
    {
        STOPPED = 0,
        PAUSED = 1,
        PLAYING = 2
    };

    OmbrelSound();
    // Does what Destroy does.
    virtual ~OmbrelSound();

    // Stops the handle when it already has a name, then keeps a copy of this one.
    void Load(const char* name);
    // Frees the name and stops.
    void Destroy();
    // Starts the named sound on a free voice unless the handle is playing or paused.
    void Play();
    void Pause();
    void Resume();
    // Stops and releases the voice at once; the fade-out time is not used.
    void Stop(f32 fadeOut);
    // Pitch factor 2^value.
    void SetPitch(f32 value);
    // The handle's own volume; the voice's gain is the effect volume times it.
    void SetVolume(f32 value);
    bool IsPlaying();
    bool IsPaused();
    bool IsReady() const { return true; }

    const char* Name() const { return m_hash_name; }

    char* m_hash_name;
    // The voice now playing this handle; cleared by the manager when the voice ends.
    BlackberryVoice* usr;
    u32 state;

private:
    OmbrelSound(const OmbrelSound&);
    OmbrelSound& operator=(const OmbrelSound&);

    // A handle whose voice has ended reads as stopped.
    void SyncState();
};

class OmbrelSound_Blackberry : public OmbrelSound
{
};

class SoundManager
{
public:
    static SoundManager* GetInstance();

    // Before Initialise: with `on`, sound is mixed on the game's clock instead of played in
    // real time: a loopback device is mixed for each Update's dt, so a voice's state and end
    // follow the frames the game ran (a pinned frame clock then gives the same run every
    // time). Off, the default: the real device plays, and voices end by its own progress.
    static void MixOnGameClock(bool on);
    static bool MixesOnGameClock();

    // The path and the size are accepted and not used; cacheFileSystem is the name hash
    // of the file system decoded sounds are cached in (0: no cache). Always true.
    bool Initialise(const char* projectPath, int size, u32 cacheFileSystem);
    // Releases the music files and every handle in the list.
    void Destroy();
    // Once per frame: frees finished voices, switches intros to their loop parts.
    void Update(f32 dt);

    // Flags, note and pitch are not used (callers pass 0, 64 and -1).
    void SFXPlay(const char* name, u32 flags, OmbrelSound* handle, u8 note, s32 pitch);
    // Effects by index do not exist on this platform.
    void SFXPlay(s32 index, u32 flags, OmbrelSound* handle, u8 note, s32 addedPitch);

    static OmbrelSound* CreateNewSound();
    void Release(OmbrelSound* sound);
    void ReleaseAll();

    virtual void PreLoadSound(const char* name) {}
    virtual void PreLoadSoundEx(const char* name, bool loop) {}
    virtual void SFXPauseAll() {}
    virtual void SFXUnpauseAll() {}
    virtual void BeginInterruption() {}
    virtual void EndInterruption() {}
    virtual bool IsInterrupted() { return false; }

    void SetSFXVolume(f32 volume);
    f32 GetSFXVolume() const;
    void MuteSound(bool mute) {}

    // Music (one track at a time, chosen by name).
    void SongPlay(const char* name);
    void SongStop();
    void SongPause();
    void SongResume();
    // Switches at once; the duration is only recorded.
    void SongSwitchCrossFade(const char* name, f32 duration);
    void SetMusicVolume(f32 volume);
    f32 GetMusicVolume() const;
    u32 GetCurrentSong() const { return m_songHash; }

    f32 GetCrossFadeDuration() const { return m_crossFadeDuration; }
    f32 GetCrossFadeTimer() const { return m_crossFadeTimer; }
    u32 GetCacheFileSystem() const { return m_cache_file_sys; }

protected:
    SoundManager();
    ~SoundManager();

    // Handles owned by the manager; nothing adds to it on this platform.
    std::list<OmbrelSound*> m_list;
    u32 m_songHash;
    bool m_songLoaded;
    f32 m_crossFadeDuration;
    f32 m_crossFadeTimer;
    u32 m_cache_file_sys;

private:
    SoundManager(const SoundManager&);
    SoundManager& operator=(const SoundManager&);
};

} // namespace Ombrel
