// The table of loaded sounds: every sound played once stays in OpenAL buffers for the rest
// of the run. Sounds load from "Sound/<name>.pcm", or are decoded from "Sound/<name>.ogg"
// and written back as ".pcm" into the cache file system for later runs.

#include <cstring>
#include <vector>

#include "Source/File/File.h"
#include "Source/File/StringFunctions.h"
#include "Source/File/StringHash.h"
#include "Source/Sound/AudioDecoderStream.h"
#include "Source/Sound/Blackberry/SoundManagerBlackberry.h"
#include "Source/Sound/OggTremorDecoderStream.h"
#include "Source/Sound/PCMSoundFileHeader.h"

namespace Ombrel
{

namespace
{

// Sounds are kept in load order. Only the first NoBBSounds entries are live, and none is removed
// until ReleaseSounds empties the whole table.
BlackberrySound sounds[MAX_SOUNDS];
int NoBBSounds = 0;

const int NAME_BUFFER = 512;

BlackberrySound* AppendSound(u32 hash, int loopbackSample)
{
    // Once the table is full further sounds are refused rather than written past it.
    if (NoBBSounds >= MAX_SOUNDS)
        return nullptr;
    BlackberrySound* entry = &sounds[NoBBSounds++];
    entry->hash = hash;
    entry->hwBufferId = 0;
    entry->hwBufferId2 = 0;
    entry->loopbackSample = loopbackSample;
    return entry;
}

// A sound with a loop part gets two buffers, the intro in hwBufferId1 and the loop in hwBufferId2.
// A sound without one gets a single buffer in hwBufferId. Errors are cleared, not checked.
void FillBuffers(BlackberrySound* entry, u32 format, u32 freq, const u8* intro, u32 introBytes, const u8* loop,
                 u32 loopBytes)
{
    if (loop != nullptr)
    {
        ALuint buffers[2] = {0, 0};
        alGenBuffers(2, buffers);
        entry->hwBufferId1 = buffers[0];
        entry->hwBufferId2 = buffers[1];
        alBufferData(buffers[0], ALenum(format), intro, ALsizei(introBytes), ALsizei(freq));
        alBufferData(buffers[1], ALenum(format), loop, ALsizei(loopBytes), ALsizei(freq));
    }
    else
    {
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        entry->hwBufferId = buffer;
        alBufferData(buffer, ALenum(format), intro, ALsizei(introBytes), ALsizei(freq));
    }
    alGetError();
}

// A ".pcm" sound; null when the file is unusable (the caller then tries the ".ogg").
BlackberrySound* LoadPCMSound(File& file, u32 hash)
{
    // The header is read and checked against the rest of the file's size before the data is read.
    const u32 size = file.Size();
    u8 headerBytes[PCMSoundFileHeader::SIZE];
    if (size < PCMSoundFileHeader::SIZE || !file.Read(headerBytes, PCMSoundFileHeader::SIZE))
        return nullptr;
    PCMSoundFileHeader header;
    PCMSoundFileHeader::Parse(headerBytes, PCMSoundFileHeader::SIZE, header);
    // Checked before anything is allocated, so a hostile header never drives a large read.
    if (CheckPCMSoundFile(header, size - PCMSoundFileHeader::SIZE) != PCM_OK)
        return nullptr;

    // Only the stream size the header declares is read. The header is copied in front so that
    // ReadPCMSoundFile sees the bytes as laid out in the file.
    std::vector<u8> data(PCMSoundFileHeader::SIZE + size_t(header.ExactStreamSize()));
    std::memcpy(data.data(), headerBytes, PCMSoundFileHeader::SIZE);
    if (data.size() > PCMSoundFileHeader::SIZE &&
        !file.Read(data.data() + PCMSoundFileHeader::SIZE, u32(data.size() - PCMSoundFileHeader::SIZE)))
        return nullptr;
    PCMSoundLayout layout;
    if (ReadPCMSoundFile(data.data(), u32(data.size()), layout) != PCM_OK)
        return nullptr;

    BlackberrySound* entry = AppendSound(hash, int(header.loopbackSample));
    if (entry == nullptr)
        return nullptr;
    FillBuffers(entry, header.ALFormat(), header.freq, layout.intro, layout.introBytes, layout.loop,
                layout.loopBytes);
    return entry;
}

// A cacheFS of 0 means there is no cache, and a cache file that will not open is skipped. Either
// way the sound still loads from the decoded data.
void WriteCacheFile(const char* cachePath, u32 cacheFS, const DecodedAudio& audio)
{
    if (cacheFS == 0)
        return;
    File cache(cachePath, File::WRITE | File::CREATE | File::TRUNCATE, cacheFS);
    if (!cache.Open(nullptr))
        return;
    PCMSoundFileHeader header;
    header.channels = audio.channels;
    header.freq = u32(audio.sampleRate);
    header.bitDepth = 16;
    header.sampleCount = audio.frames;
    header.loopbackSample = audio.loopStart;
    u8 headerBytes[PCMSoundFileHeader::SIZE];
    header.Write(headerBytes);
    cache.Write(headerBytes, PCMSoundFileHeader::SIZE);
    if (!audio.samples.empty())
        cache.Write(audio.samples.data(), u32(audio.samples.size()));
    cache.Close();
}

BlackberrySound* LoadOggSound(const char* name, u32 hash, u32 cacheFS)
{
    char path[NAME_BUFFER];
    OS_SPrintf(path, NAME_BUFFER, "Sound/%s.ogg", name);
    File oggFile(path, File::READ, 0);
    if (!oggFile.Open(nullptr))
        return nullptr;
    // A full table is refused before decoding, so no work is spent on a sound that could not be
    // stored.
    if (NoBBSounds >= MAX_SOUNDS)
        return nullptr;

    AudioDecoderStream::OmbrelFileInStream* stream = new AudioDecoderStream::OmbrelFileInStream(oggFile);
    AudioDecoder::OggTremorDecoderStream::EnsureRegistered();
    AudioDecoderStream* decoder = AudioDecoders::CreateDecoderStream(stream, false);
    DecodedAudio audio;
    const bool decoded = DecodeWholeStream(decoder, audio);
    delete decoder;
    oggFile.Close();
    // The decoder was made with autoDelete false, so the stream is deleted here, after the
    // decoder.
    delete stream;
    // Nothing is cached or appended for a stream that failed to decode.
    if (!decoded)
        return nullptr;

    char cachePath[NAME_BUFFER];
    OS_SPrintf(cachePath, NAME_BUFFER, "Sound/%s.pcm", name);
    WriteCacheFile(cachePath, cacheFS, audio);

    BlackberrySound* entry = AppendSound(hash, int(audio.loopStart));
    const u32 frame = audio.FrameSize();
    const u8* samples = audio.samples.data();
    // The loop start is turned into bytes by the frame size. Example: stereo, loopStart 1000 and
    // 5000 frames give a 4000-byte intro and a 16000-byte loop part.
    if (audio.loopStart != 0)
        FillBuffers(entry, audio.ALFormat(), u32(audio.sampleRate), samples, audio.loopStart * frame,
                    samples + audio.loopStart * frame, (audio.frames - audio.loopStart) * frame);
    else
        FillBuffers(entry, audio.ALFormat(), u32(audio.sampleRate), samples, audio.frames * frame, nullptr, 0);
    return entry;
}

} // namespace

// Searches the loaded sounds one by one for the name hash; the first match wins.
BlackberrySound* FindSound(u32 hash)
{
    for (int i = 0; i < NoBBSounds; ++i)
        if (sounds[i].hash == hash)
            return &sounds[i];
    return nullptr;
}

int LoadedSoundCount()
{
    return NoBBSounds;
}

// A known hash returns the loaded entry, so each name is loaded at most once per run. The result
// is null for a null name, a full table, or no usable ".pcm" or ".ogg".
BlackberrySound* LoadSound(const char* name, u32 cacheFS)
{
    if (name == nullptr)
        return nullptr;
    const u32 hash = StringHash(name);
    if (BlackberrySound* found = FindSound(hash))
        return found;

    char path[NAME_BUFFER];
    OS_SPrintf(path, NAME_BUFFER, "Sound/%s.pcm", name);
    {
        File pcmFile(path, File::READ, 0);
        if (pcmFile.Open(nullptr) && pcmFile.Size() != 0)
        {
            if (BlackberrySound* entry = LoadPCMSound(pcmFile, hash))
                return entry;
        }
    }
    // No ".pcm", an empty one, or one that is damaged: decode the ".ogg" (and rewrite
    // the cache).
    return LoadOggSound(name, hash, cacheFS);
}

// Buffers are deleted only while a context exists: two when the sound has a loop buffer, otherwise
// one. The table is emptied either way.
void ReleaseSounds()
{
    for (int i = 0; i < NoBBSounds; ++i)
    {
        ALuint buffers[2] = {sounds[i].hwBufferId1, sounds[i].hwBufferId2};
        if (SoundManagerBlackberry::HasAudio())
            alDeleteBuffers(sounds[i].hwBufferId2 != 0 ? 2 : 1, buffers);
    }
    NoBBSounds = 0;
    alGetError();
}

} // namespace Ombrel
