// Music tracks: listed in "xml/musicDesc.xml", decoded whole at start into queues of
// OpenAL buffers on a source per track; one track plays at a time. The tracks may also
// come from the music archive ("MusicArciveFat.bin" with "MusicArcive.bin").

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <AL/alut.h>

#include "Source/File/File.h"
#include "Source/File/ROFileArchive.h"
#include "Source/File/StringHash.h"
#include "Source/Sound/AudioDecoderStream.h"
#include "Source/Sound/Blackberry/SoundManagerBlackberry.h"
#include "Source/Sound/OggTremorDecoderStream.h"
#include "Source/TinyXML/XmlDocument.h"

namespace Ombrel
{

namespace
{

// Only the first NoBBMusicTracks slots are live; FindTrack, GetMusicTrack and the count all stop
// there.
BlackberryMusic musicTracks[MAX_MUSIC_TRACKS];
int NoBBMusicTracks = 0;

// The open archive is shared by every track found in it. Tracks compare their p_file against it,
// so ReleaseMusicFiles deletes it once rather than once per track.
File* theMusicFile = nullptr;
// The archive's whole entry table is read at OpenMusicArchives and searched by
// FindMusicArchiveMember. It is empty when no archive is open.
std::vector<u8> s_musicFat;
// These three name the track SongPlay last started and whether it is meant to be sounding.
// UpdateMusic acts only while s_musicPlaying is set.
ALuint currentMusicSource = 0;
BlackberryMusic* s_currentTrack = nullptr;
bool s_musicPlaying = false;

const char* const MUSIC_FAT_NAME = "MusicArciveFat.bin";
const char* const MUSIC_ARCHIVE_NAME = "MusicArcive.bin";
const char* const MUSIC_DESC_NAME = "xml/musicDesc.xml";

// Empties a slot without freeing anything, so callers release its OpenAL objects and files first.
void ResetTrack(BlackberryMusic& track)
{
    track.hash = 0;
    track.offset = 0;
    track.size = 0;
    track.loopbackSample = 0;
    track.flavour = 0;
    track.m_buffers.clear();
    track.m_source = 0;
    track.isIntialized = false;
    track.p_file = nullptr;
    track.fname = AsciiString();
    track.introBufferCount = 0;
    track.introPending = false;
}

// The source is stopped and its queue emptied before the deletes, because OpenAL will not delete
// buffers still queued on a source. On a slot with no source and no buffers, only the intro fields
// change.
void DeleteTrackBuffers(BlackberryMusic& track)
{
    if (track.m_source != 0)
    {
        alSourceStop(track.m_source);
        alSourcei(track.m_source, AL_BUFFER, 0);
        alDeleteSources(1, &track.m_source);
        track.m_source = 0;
    }
    if (!track.m_buffers.empty())
        alDeleteBuffers(ALsizei(track.m_buffers.size()), track.m_buffers.data());
    track.m_buffers.clear();
    track.introBufferCount = 0;
    track.introPending = false;
}

// Builds the buffers and the source of a decoded track; the words of the messages are the
// ones the platform has always printed.
bool IntializeBuffers(BlackberryMusic& track, const DecodedAudio& audio)
{
    const u32 total = u32(audio.samples.size());
    // The intro's length in bytes is the loop start in frames times the frame size. A stereo track
    // looping at frame 1000 has a 4000-byte intro.
    const MusicBufferPlan plan = PlanMusicBuffers(total, audio.loopStart * audio.FrameSize());
    const ALsizei count = ALsizei(plan.begin.size());

    // Clears any earlier error so that the check after alGenBuffers sees only its own.
    alGetError();
    track.m_buffers.assign(size_t(count), 0);
    alGenBuffers(count, track.m_buffers.data());
    ALenum error = alGetError();
    if (error != AL_NO_ERROR)
    {
        std::fprintf(stderr, "Cannot generate background buffers: %d\n", error);
        track.m_buffers.clear();
        return false;
    }
    alGenSources(1, &track.m_source);
    error = alGetError();
    if (error != AL_NO_ERROR)
    {
        std::fprintf(stderr, "Cannot generate background source: %d\n", error);
        alDeleteBuffers(count, track.m_buffers.data());
        track.m_buffers.clear();
        track.m_source = 0;
        return false;
    }
    // Buffers are filled and queued in plan order, so the intro buffers lead the queue and the
    // loop part follows. A failure at any step deletes the source and every buffer made.
    for (ALsizei i = 0; i < count; ++i)
    {
        alBufferData(track.m_buffers[size_t(i)], ALenum(audio.ALFormat()), audio.samples.data() + plan.begin[size_t(i)],
                     ALsizei(plan.end[size_t(i)] - plan.begin[size_t(i)]), audio.sampleRate);
        error = alGetError();
        if (error != AL_NO_ERROR)
        {
            std::fprintf(stderr, "Cannot copy raw background music into buffer: %d\n", error);
            DeleteTrackBuffers(track);
            return false;
        }
        alSourceQueueBuffers(track.m_source, 1, &track.m_buffers[size_t(i)]);
        error = alGetError();
        if (error != AL_NO_ERROR)
        {
            std::fprintf(stderr, "Cannot queue background buffer: %d\n", error);
            DeleteTrackBuffers(track);
            return false;
        }
    }
    track.introBufferCount = plan.introCount;
    // introPending tells UpdateMusic that the queue still holds the intro, which it must drop
    // after one playthrough.
    track.introPending = plan.introCount != 0;
    return true;
}

// The decoder is made with autoDelete false, so the stream stays the caller's to free. This
// returns false when decoding or any OpenAL step fails, and the track then has no source.
bool DecodeTrack(BlackberryMusic& track, AudioDecoderStream::OmbrelFileInStream* stream)
{
    alutGetError();
    // The Ogg factory must be in the list before CreateDecoderStream walks it.
    AudioDecoder::OggTremorDecoderStream::EnsureRegistered();
    AudioDecoderStream* decoder = AudioDecoders::CreateDecoderStream(stream, false);
    DecodedAudio audio;
    const bool decoded = DecodeWholeStream(decoder, audio);
    delete decoder;
    if (!decoded || !IntializeBuffers(track, audio))
        return false;
    // With an intro the queue loops only once the intro has played (see UpdateMusic).
    alSourcei(track.m_source, AL_LOOPING, track.introBufferCount == 0 ? AL_TRUE : AL_FALSE);
    alSourcef(track.m_source, AL_GAIN, 1.0f);
    alGetError();
    return true;
}

// Searches the live tracks one by one for the name hash. The first match wins, and the result is
// null when nothing matches.
BlackberryMusic* FindTrack(u32 hash)
{
    for (int i = 0; i < NoBBMusicTracks; ++i)
        if (musicTracks[i].hash == hash)
            return &musicTracks[i];
    return nullptr;
}

// The text of a child element; null when the child or its text is missing.
const char* ChildText(TiXmlElement* parent, const char* name)
{
    TiXmlElement* child = parent->FirstChildElement(name);
    return child != nullptr ? child->GetText() : nullptr;
}

void StopCurrentMusic()
{
    // Only the current source is stopped; other tracks' sources are left as they are.
    if (s_musicPlaying)
    {
        alSourceStop(currentMusicSource);
        s_musicPlaying = false;
    }
}

// Puts a track's whole queue back, intro first, so it starts from its beginning.
void RequeueTrack(BlackberryMusic& track)
{
    // Setting AL_BUFFER to 0 empties whatever is left of the queue, including what UpdateMusic
    // already unqueued, so the full list can be queued again. Looping stays off until UpdateMusic
    // drops the intro.
    alSourcei(track.m_source, AL_BUFFER, 0);
    alSourceQueueBuffers(track.m_source, ALsizei(track.m_buffers.size()), track.m_buffers.data());
    alSourcei(track.m_source, AL_LOOPING, AL_FALSE);
    track.introPending = true;
    alGetError();
}

} // namespace

// Splits the decoded bytes into ranges of at most B = MUSIC_BUFFER_BYTES: first the intro, then
// the loop part. Dropping the first introCount buffers therefore leaves a queue that loops from
// the loop start. Example with total 5B and intro 2.5B: the intro gives [0,B), [B,2B) and
// [2B,2.5B), so introCount is 3. The loop part of 2.5B gives loopCount 3, with ranges [2.5B,3.5B),
// [3.5B,4.5B) and [4.5B,5B).
MusicBufferPlan PlanMusicBuffers(u32 totalBytes, u32 introBytes)
{
    MusicBufferPlan plan;
    plan.introCount = 0;
    // A loop start past the end makes the whole track an intro.
    if (introBytes > totalBytes)
        introBytes = totalBytes;
    u32 pos = 0;
    if (introBytes != 0)
    {
        while (pos < introBytes)
        {
            const u32 end = introBytes - pos > MUSIC_BUFFER_BYTES ? pos + MUSIC_BUFFER_BYTES : introBytes;
            plan.begin.push_back(pos);
            plan.end.push_back(end);
            pos = end;
            ++plan.introCount;
        }
    }
    const u32 loopBytes = totalBytes - introBytes;
    // This counts the whole buffers in the loop part plus one, so that the last range takes the
    // remainder.
    const u32 loopCount = loopBytes / MUSIC_BUFFER_BYTES + 1;
    for (u32 i = 0; i < loopCount; ++i)
    {
        const u32 begin = introBytes + i * MUSIC_BUFFER_BYTES;
        const u32 end = (i + 1) * MUSIC_BUFFER_BYTES < loopBytes ? introBytes + (i + 1) * MUSIC_BUFFER_BYTES : totalBytes;
        plan.begin.push_back(begin);
        plan.end.push_back(end);
    }
    return plan;
}

// Finds the name's FileStringHash in the entry table and checks the member against the archive
// length. It returns false for a null table or name, or a table smaller than one entry. An unknown
// name, a negative field, or a member running past the end also give false. Example: offset 100
// and size 50 in a 120-byte archive sum to 150 > 120, so the member is refused.
bool FindMusicArchiveMember(const void* table, u32 tableSize, u32 archiveSize, const char* fileName,
                            MusicArchiveMember& out)
{
    if (table == nullptr || fileName == nullptr)
        return false;
    // Trailing bytes shorter than one entry are ignored.
    const u32 count = tableSize / sizeof(ROFileArchiveEntry);
    if (count == 0 || count > u32(INT_MAX))
        return false;
    // The table is copied so that its entries are aligned whatever the caller's buffer.
    std::vector<ROFileArchiveEntry> entries(count);
    std::memcpy(entries.data(), table, count * sizeof(ROFileArchiveEntry));
    const ROFileArchiveEntry* entry = ROFA_FindEntry(entries.data(), int(count), FileStringHash(fileName));
    if (entry == nullptr || entry->size < 0 || entry->offset < 0)
        return false;
    // Offset and size are summed in 64 bits, so a large pair cannot wrap around and pass the
    // check.
    if (u64(u32(entry->offset)) + u64(u32(entry->size)) > archiveSize)
        return false;
    out.offset = u32(entry->offset);
    out.size = u32(entry->size);
    return true;
}

bool ReadOggMusicDataAndGenerateBuffers(BlackberryMusic& track, const void* data, u32 size)
{
    AudioDecoderStream::OmbrelFileInStream stream(data, size);
    return DecodeTrack(track, &stream);
}

// The file is closed again whatever the decode gives. A file that will not open gives false with
// the track untouched.
bool ReadOggMusicFileAndGenerateBuffers(BlackberryMusic& track, const char* fileName)
{
    alutGetError();
    File file(fileName, File::READ, 0);
    if (!file.Open(nullptr))
        return false;
    AudioDecoderStream::OmbrelFileInStream stream(file);
    const bool decoded = DecodeTrack(track, &stream);
    file.Close();
    return decoded;
}

// This must run before RegisterMusicTracks, which looks each track up in the archive. Both files
// must exist. If the archive will not open, the table is dropped too, so a null theMusicFile means
// every track is looked for as a loose file.
void SoundManagerBlackberry::OpenMusicArchives()
{
    ReleaseMusicFiles();
    if (!File::Exists(MUSIC_FAT_NAME, 0) || !File::Exists(MUSIC_ARCHIVE_NAME, 0))
        return;
    File fat(MUSIC_FAT_NAME, File::READ, 0);
    if (!fat.Load(nullptr, 0))
        return;
    const u8* bytes = static_cast<const u8*>(fat.Data());
    s_musicFat.assign(bytes, bytes + fat.Size());
    fat.Unload();
    theMusicFile = new File(MUSIC_ARCHIVE_NAME, File::READ, 0);
    if (!theMusicFile->Open(nullptr))
    {
        delete theMusicFile;
        theMusicFile = nullptr;
        s_musicFat.clear();
    }
}

void SoundManagerBlackberry::RegisterMusicTracks()
{
    // Every slot and the playing state are cleared first, so a second registration starts from an
    // empty table.
    NoBBMusicTracks = 0;
    for (BlackberryMusic& track : musicTracks)
        ResetTrack(track);
    currentMusicSource = 0;
    s_currentTrack = nullptr;
    s_musicPlaying = false;

    XmlDocument doc(MUSIC_DESC_NAME);
    if (!doc.LoadFile(MUSIC_DESC_NAME, TIXML_ENCODING_UNKNOWN))
        return;
    TiXmlElement* music = doc.FirstChildElement("music");
    if (music == nullptr)
        return;
    for (TiXmlElement* element = music->FirstChildElement("track"); element != nullptr;
         element = element->NextSiblingElement("track"))
    {
        // The table holds 32 tracks; the rest of a longer description is ignored.
        if (NoBBMusicTracks >= MAX_MUSIC_TRACKS)
            break;
        const char* fileName = ChildText(element, "fileName");
        const char* flavourText = ChildText(element, "flavour");
        const char* name = ChildText(element, "name");
        const char* loopText = ChildText(element, "loopPoint");
        // An entry without all four parts cannot be played by name: skipped.
        if (fileName == nullptr || flavourText == nullptr || name == nullptr || loopText == nullptr)
            continue;
        // Only the first character of flavour counts. Flavours '2' and '3' are listed and found by
        // name but get no decoded audio here.
        const char flavour = flavourText[0];
        const bool decodable = flavour != '2' && flavour != '3';
        // A loop point that is not a number reads as 0.
        const u32 loopPoint = u32(std::strtoul(loopText, nullptr, 10));

        // The slot is filled in place and counted only at the end, so an entry skipped with
        // continue leaves it for the next entry.
        BlackberryMusic& track = musicTracks[NoBBMusicTracks];
        MusicArchiveMember member;
        if (theMusicFile != nullptr &&
            FindMusicArchiveMember(s_musicFat.data(), u32(s_musicFat.size()), theMusicFile->Size(), fileName, member))
        {
            track.p_file = theMusicFile;
            track.offset = member.offset;
            track.size = member.size;
            // Archive members are decoded like loose files so that they play too.
            if (decodable && HasAudio() && member.size != 0 &&
                member.size <= AudioDecoderStream::OmbrelFileInStream::MAX_LENGTH &&
                theMusicFile->Seek(FILESEEK_SET, s32(member.offset)))
            {
                // The member is read into a temporary buffer. A failed seek or read leaves the
                // track listed but without a source.
                std::vector<u8> bytes(member.size);
                if (theMusicFile->Read(bytes.data(), member.size))
                    ReadOggMusicDataAndGenerateBuffers(track, bytes.data(), member.size);
            }
        }
        else
        {
            // A missing loose file is skipped and takes no slot.
            if (!File::Exists(fileName, 0))
                continue;
            if (decodable)
            {
                if (HasAudio())
                    ReadOggMusicFileAndGenerateBuffers(track, fileName);
                // The loose file stays open as the track's p_file, with its size, until
                // ReleaseMusicFiles or ReleaseMusicTracks.
                track.p_file = new File(fileName, File::READ, 0);
                if (track.p_file->Open(nullptr))
                    track.size = track.p_file->Size();
            }
            // Every loose-file track is marked initialised, decodable or not. Archive tracks leave
            // the flag false.
            track.isIntialized = true;
            track.offset = 0;
        }
        track.fname = AsciiString(fileName);
        track.flavour = flavour;
        track.hash = StringHash(name);
        track.loopbackSample = loopPoint;
        ++NoBBMusicTracks;
    }
}

// Per-track files are deleted only when they are not the shared archive, which is deleted once
// below. Slots, buffers and sources stay in place.
void SoundManagerBlackberry::ReleaseMusicFiles()
{
    for (BlackberryMusic& track : musicTracks)
    {
        if (track.p_file != nullptr && track.p_file != theMusicFile)
            delete track.p_file;
        track.p_file = nullptr;
    }
    delete theMusicFile;
    theMusicFile = nullptr;
    s_musicFat.clear();
}

// A slot's OpenAL objects are deleted only while a context exists. The archive file is left to
// ReleaseMusicFiles.
void ReleaseMusicTracks()
{
    for (BlackberryMusic& track : musicTracks)
    {
        if (SoundManagerBlackberry::HasAudio())
            DeleteTrackBuffers(track);
        if (track.p_file != nullptr && track.p_file != theMusicFile)
            delete track.p_file;
        ResetTrack(track);
    }
    NoBBMusicTracks = 0;
    currentMusicSource = 0;
    s_currentTrack = nullptr;
    s_musicPlaying = false;
}

void SoundManagerBlackberry::UpdateMusic()
{
    if (!HasAudio() || !s_musicPlaying || s_currentTrack == nullptr || !s_currentTrack->introPending)
        return;
    BlackberryMusic& track = *s_currentTrack;
    ALint processed = 0;
    alGetSourcei(track.m_source, AL_BUFFERS_PROCESSED, &processed);
    // The intro has played once: drop it from the queue and loop the rest.
    if (processed >= ALint(track.introBufferCount))
    {
        std::vector<ALuint> done(track.introBufferCount);
        alSourceUnqueueBuffers(track.m_source, ALsizei(done.size()), done.data());
        alSourcei(track.m_source, AL_LOOPING, AL_TRUE);
        track.introPending = false;
        alGetError();
    }
}

BlackberryMusic* SoundManagerBlackberry::GetMusicTrack(int index)
{
    return index >= 0 && index < NoBBMusicTracks ? &musicTracks[index] : nullptr;
}

int SoundManagerBlackberry::GetMusicTrackCount()
{
    return NoBBMusicTracks;
}

u32 SoundManagerBlackberry::GetCurrentMusicSource()
{
    return currentMusicSource;
}

void SoundManager::SongPlay(const char* name)
{
    const u32 hash = name != nullptr ? StringHash(name) : 0;
    BlackberryMusic* track = FindTrack(hash);
    // The requested hash is recorded even when no track has it or there is no audio.
    m_songHash = hash;
    if (SoundManagerBlackberry::HasAudio())
        StopCurrentMusic();
    s_musicPlaying = false;
    if (track == nullptr)
        return;
    // A flavour '3' track plays the "Music_Dubstep" track in its place.
    if (track->flavour == '3')
    {
        track = FindTrack(StringHash("Music_Dubstep"));
        if (track == nullptr)
            return;
    }
    if (!SoundManagerBlackberry::HasAudio())
        return;
    currentMusicSource = track->m_source;
    s_currentTrack = track;
    // A track with an intro lost it from its queue on its last play, so the queue is rebuilt. A
    // track without an intro keeps its queue and restarts from its start.
    if (track->m_source != 0 && track->introBufferCount != 0)
        RequeueTrack(*track);
    alSourcePlay(currentMusicSource);
    alGetError();
    s_musicPlaying = true;
}

void SoundManager::SongStop()
{
    if (SoundManagerBlackberry::HasAudio())
        StopCurrentMusic();
    s_musicPlaying = false;
    m_songHash = 0;
}

void SoundManager::SongPause()
{
    if (!SoundManagerBlackberry::HasAudio())
        return;
    for (BlackberryMusic& track : musicTracks)
    {
        // Archive tracks are decoded too here, so every track with a source counts.
        if (track.m_source == 0)
            continue;
        ALint state = AL_STOPPED;
        alGetSourcei(track.m_source, AL_SOURCE_STATE, &state);
        // Only playing sources are paused, so that SongResume can find them by AL_PAUSED.
        if (state == AL_PLAYING)
            alSourcePause(track.m_source);
    }
    alGetError();
}

void SoundManager::SongResume()
{
    if (!SoundManagerBlackberry::HasAudio())
        return;
    for (BlackberryMusic& track : musicTracks)
    {
        if (track.m_source == 0)
            continue;
        ALint state = AL_STOPPED;
        alGetSourcei(track.m_source, AL_SOURCE_STATE, &state);
        // Only sources paused by SongPause restart; stopped ones stay stopped.
        if (state == AL_PAUSED)
            alSourcePlay(track.m_source);
    }
    alGetError();
}

void SoundManager::SongSwitchCrossFade(const char* name, f32 duration)
{
    m_crossFadeDuration = duration;
    m_crossFadeTimer = duration;
    // The fade length and timer are stored, but SongPlay switches the track at once.
    SongPlay(name);
}

void SoundManager::SetMusicVolume(f32 volume)
{
    MusicVolume = volume;
    if (!SoundManagerBlackberry::HasAudio())
        return;
    // Every track's source gets the gain, so a later track switch keeps the volume.
    for (BlackberryMusic& track : musicTracks)
        if (track.m_source != 0)
            alSourcef(track.m_source, AL_GAIN, volume);
    alGetError();
}

f32 SoundManager::GetMusicVolume() const
{
    // Before any track has started there is no source to ask: the stored volume.
    if (currentMusicSource == 0 || !SoundManagerBlackberry::HasAudio())
        return MusicVolume;
    // The stored volume is the starting value, and it is returned if the query writes nothing.
    ALfloat gain = MusicVolume;
    alGetSourcef(currentMusicSource, AL_GAIN, &gain);
    return gain;
}

} // namespace Ombrel
