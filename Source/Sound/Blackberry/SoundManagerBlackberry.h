#pragma once
// The OpenAL sound manager: 32 sound-effect voices, the table of loaded sounds and the
// music tracks.

#include <vector>

#include <AL/al.h>
#include <AL/alc.h>

#include "Source/Sound/SoundManager.h"
#include "Source/Types/AsciiString.h"
#include "Source/Types/Types.h"

namespace Ombrel
{

class File;
struct DecodedAudio;

struct BlackberrySound
{
    u32 hash;
    // Without a loop the single buffer; with one the intro buffer.
    union
    {
        u32 hwBufferId;
        u32 hwBufferId1;
    };
    // The loop part; 0 without a loop.
    u32 hwBufferId2;
    // Loop start in sample frames; 0 = no loop.
    int loopbackSample;
};

struct BlackberryVoice
{
    bool isFree;
    f32 volume;
    f32 pitch;
    // The usr field of the handle owning the voice.
    BlackberryVoice** parentManager;
    int hwid;
    // Plays an intro and must be switched to its loop part.
    bool loops;
    // A stopped voice is never switched to its loop part.
    bool orderedToStop;
    BlackberrySound* isnd;
};

struct BlackberryMusic
{
    u32 hash;
    u32 offset;
    u32 size;
    u32 loopbackSample;
    char flavour;
    std::vector<u32> m_buffers;
    u32 m_source;
    // Registered from a loose file.
    bool isIntialized;
    File* p_file;
    AsciiString fname;
    // Buffers at the front of m_buffers that play once before the rest loops; 0 when the
    // whole queue loops.
    u32 introBufferCount;
    // The intro is queued and the queue is not yet switched to looping.
    bool introPending;
};

static const int MAX_VOICES = 32;
static const int MAX_SOUNDS = 512;
static const int MAX_MUSIC_TRACKS = 32;
// Music is decoded into buffers of at most this many bytes.
static const u32 MUSIC_BUFFER_BYTES = 1048576;
// The loopback device's mix: 16-bit stereo at this rate (1/60 s is a whole 735 frames).
static const int GAME_CLOCK_MIX_FREQUENCY = 44100;

extern f32 SFXVolume;
extern f32 MusicVolume;
extern f32* Blackberry_SFXVolume;
extern f32* Blackberry_MusicVolume;
extern ALCdevice* pDevice;
extern ALCcontext* pContext;
extern bool s_isInterrupted;

// Finds the sound or loads it ("Sound/<name>.pcm", else "Sound/<name>.ogg", decoded and
// cached as ".pcm" in the file system cacheFS when it is not 0). Null when there is no
// usable file or the table of 512 sounds is full.
BlackberrySound* LoadSound(const char* name, u32 cacheFS);
BlackberrySound* FindSound(u32 hash);
int LoadedSoundCount();
// Deletes the buffers of every loaded sound and empties the table.
void ReleaseSounds();
// Deletes every track's buffers and source and empties the track table.
void ReleaseMusicTracks();

class SoundManagerBlackberry : public SoundManager
{
public:
    static SoundManagerBlackberry* GetInstanceBlackberry();

    // Loads the sound now (decoding it and writing its cache file when there is none), so
    // that its first play in the middle of a run has nothing left to do.
    virtual void PreLoadSound(const char* name);
    virtual void SFXPauseAll();
    virtual void SFXUnpauseAll();
    virtual void BeginInterruption();
    virtual void EndInterruption();
    virtual bool IsInterrupted() { return false; }

    // True when an OpenAL device and context are in use; false on a machine without
    // sound, where everything runs silently.
    static bool HasAudio();

    // Deletes every source and buffer, forgets the sounds and the tracks and closes the
    // device; Initialise may be called again afterwards.
    void ReleaseAudio();

    static BlackberryVoice* GetVoice(int index);
    static BlackberryMusic* GetMusicTrack(int index);
    static int GetMusicTrackCount();
    static u32 GetCurrentMusicSource();

    // While a handle is being started: the address of its usr field.
    BlackberryVoice** soundCreaterPtr;

private:
    friend class SoundManager;
    friend class OmbrelSound;

    SoundManagerBlackberry();

    void InitialisePlatform();
    // The loopback device and its context for mixing on the game's clock; false without them.
    bool OpenLoopbackDevice();
    // Mixes dt seconds of the loopback device (carrying the fraction of a sample frame).
    void MixGameTime(f32 dt);
    void UpdateVoices();
    void UpdateMusic();
    // Music archives and the description, during Initialise.
    void OpenMusicArchives();
    void RegisterMusicTracks();
    void ReleaseMusicFiles();

    bool m_initialised;
    double m_mixCarry;
};

// Decodes an Ogg Vorbis track into a track's buffers and source (buffers of at most 1 MiB
// in play order); false when it cannot be decoded, the track then has no source.
bool ReadOggMusicFileAndGenerateBuffers(BlackberryMusic& track, const char* fileName);
bool ReadOggMusicDataAndGenerateBuffers(BlackberryMusic& track, const void* data, u32 size);

// The split of a decoded track into OpenAL buffers: intro byte ranges first (none when the
// track has no loop start), then the looped part; the looped part always ends with the
// remainder after its last whole MiB, so a looped part that is an exact multiple of 1 MiB
// ends with an empty buffer.
struct MusicBufferPlan
{
    u32 introCount;
    std::vector<u32> begin;
    std::vector<u32> end;
};
MusicBufferPlan PlanMusicBuffers(u32 totalBytes, u32 introBytes);

// The music archive table ("MusicArciveFat.bin"): 12-byte entries, read whole.
struct MusicArchiveMember
{
    u32 offset;
    u32 size;
};
// Looks the file name up in the table and checks the member lies inside an archive of
// archiveSize bytes. False when it is missing or out of range.
bool FindMusicArchiveMember(const void* table, u32 tableSize, u32 archiveSize, const char* fileName,
                            MusicArchiveMember& out);

} // namespace Ombrel
