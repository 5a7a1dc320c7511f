#pragma once
// Procedural sounds for the asset pack: notes, chords, noise and sweeps mixed into
// floating-point buffers, then written as ".pcm" (20-byte header) or Ogg Vorbis files,
// and the music archive pair.

#include <string>
#include <vector>

#include "Source/Types/Types.h"

namespace SoundSynth
{

// Interleaved samples in -1..1.
struct Buffer
{
    int channels;
    int rate;
    std::vector<float> samples;

    Buffer(int channelCount, int sampleRate, f32 seconds);
    u32 Frames() const { return u32(samples.size() / size_t(channels)); }
};

enum Wave
{
    SINE,
    TRIANGLE,
    SQUARE,
    SAW
};

// Attack and release in seconds; the note holds at full level in between.
struct Envelope
{
    f32 attack;
    f32 release;
};

f32 NoteFrequency(int midiNote);

// Adds a note from start (seconds) lasting length seconds; pan -1 left .. 1 right; the
// frequency glides linearly to endFrequency (0: no glide).
void AddNote(Buffer& buffer, f32 start, f32 length, f32 frequency, f32 level, Wave wave, Envelope envelope,
             f32 pan = 0.0f, f32 endFrequency = 0.0f);
// Low-passed noise; cutoff in Hz glides from cutoffStart to cutoffEnd.
void AddNoise(Buffer& buffer, f32 start, f32 length, f32 level, f32 cutoffStart, f32 cutoffEnd, Envelope envelope,
              u32 seed);
// Scales the buffer so its peak is at level.
void Normalise(Buffer& buffer, f32 level);

std::vector<s16> ToPCM16(const Buffer& buffer);

// The ".pcm" file image: header and samples (16-bit, or 8-bit unsigned when bitDepth is 8).
std::vector<u8> MakePCMFile(const Buffer& buffer, int bitDepth, u32 loopStart);
// Ogg Vorbis; a loop start other than 0 is written as the comment "LOOPSAMPLES=<n>".
bool MakeOggFile(const Buffer& buffer, u32 loopStart, f32 quality, std::vector<u8>& out);

struct ArchiveMember
{
    std::string path; // as the description names it
    std::vector<u8> data;
};
// The archive table (12-byte entries sorted by the path's FileStringHash) and the data
// file holding the members one after another.
void MakeMusicArchive(const std::vector<ArchiveMember>& members, std::vector<u8>& fat, std::vector<u8>& data);

bool WriteFile(const std::string& path, const std::vector<u8>& bytes);

} // namespace SoundSynth
