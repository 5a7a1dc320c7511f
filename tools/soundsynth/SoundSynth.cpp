/*
 * Synthesises sounds into a float Buffer of interleaved samples and packages them for the asset
 * pack. AddNote and AddNoise mix into the buffer additively, so calls stack; Normalise then scales
 * the peak, and ToPCM16 clamps and quantises. MakePCMFile and MakeOggFile wrap that PCM in the
 * engine's header or in Ogg Vorbis, MakeMusicArchive joins files into a data blob with a table
 * sorted by hash, and WriteFile saves bytes.
 */
#include "tools/soundsynth/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Source/File/StringHash.h"
#include "Source/Sound/PCMSoundFileHeader.h"
#include "tools/soundsynth/OggVorbisEncoder.h"

namespace SoundSynth
{

namespace
{

const f32 TWO_PI = 6.28318530718f;

f32 Oscillator(Wave wave, f32 phase)
{
    // Phase counts cycles; only its fractional part picks the point in the wave.
    const f32 t = phase - std::floor(phase);
    switch (wave)
    {
    case SINE:
        return std::sin(TWO_PI * t);
    case TRIANGLE:
        // Rises from -1 at t = 0 to 1 at t = 0.5 and falls back to -1.
        return t < 0.5f ? 4.0f * t - 1.0f : 3.0f - 4.0f * t;
    case SQUARE:
        return t < 0.5f ? 0.6f : -0.6f;
    case SAW:
    default:
        return 0.7f * (2.0f * t - 1.0f);
    }
}

f32 EnvelopeLevel(const Envelope& envelope, f32 t, f32 length)
{
    f32 level = 1.0f;
    if (envelope.attack > 0.0f && t < envelope.attack)
        level = t / envelope.attack;
    const f32 untilEnd = length - t;
    // E.g. with release 0.1 and length 0.5, t = 0.45 leaves 0.05, giving level 0.5; the lower of
    // the attack and release ramps wins.
    if (envelope.release > 0.0f && untilEnd < envelope.release)
        level = std::min(level, std::max(0.0f, untilEnd / envelope.release));
    return level;
}

void PutLE32(std::vector<u8>& out, u32 v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(u8(v >> (8 * i)));
}

} // namespace

Buffer::Buffer(int channelCount, int sampleRate, f32 seconds) : channels(channelCount), rate(sampleRate)
{
    // Frames are rounded to nearest: 0.25 s at 22050 Hz gives 5512.5 + 0.5, so 5513 frames.
    samples.assign(size_t(seconds * f32(sampleRate) + 0.5f) * size_t(channelCount), 0.0f);
}

f32 NoteFrequency(int midiNote)
{
    // Equal temperament from note 69 at 440 Hz: note 81 gives 880 Hz, note 60 about 261.6 Hz.
    return 440.0f * std::pow(2.0f, f32(midiNote - 69) / 12.0f);
}

void AddNote(Buffer& buffer, f32 start, f32 length, f32 frequency, f32 level, Wave wave, Envelope envelope, f32 pan,
             f32 endFrequency)
{
    const u32 frames = buffer.Frames();
    const u32 first = u32(std::max(0.0f, start) * f32(buffer.rate));
    const u32 count = u32(length * f32(buffer.rate));
    // Equal-power pan from -1 to 1: pan 0 gives both sides about 0.707; a mono buffer takes the
    // full level and ignores right.
    const f32 left = buffer.channels == 2 ? std::sqrt(0.5f * (1.0f - pan)) : 1.0f;
    const f32 right = std::sqrt(0.5f * (1.0f + pan));
    f32 phase = 0.0f;
    for (u32 i = 0; i < count && first + i < frames; ++i)
    {
        const f32 t = f32(i) / f32(buffer.rate);
        const f32 f = endFrequency > 0.0f ? frequency + (endFrequency - frequency) * (t / length) : frequency;
        // The phase is accumulated per sample, so a sweep towards endFrequency stays continuous; a
        // length of 0 gives no samples, so t / length is never reached.
        phase += f / f32(buffer.rate);
        const f32 v = level * EnvelopeLevel(envelope, t, length) * Oscillator(wave, phase);
        const size_t at = size_t(first + i) * size_t(buffer.channels);
        buffer.samples[at] += v * left;
        if (buffer.channels == 2)
            buffer.samples[at + 1] += v * right;
    }
}

void AddNoise(Buffer& buffer, f32 start, f32 length, f32 level, f32 cutoffStart, f32 cutoffEnd, Envelope envelope,
              u32 seed)
{
    const u32 frames = buffer.Frames();
    const u32 first = u32(std::max(0.0f, start) * f32(buffer.rate));
    const u32 count = u32(length * f32(buffer.rate));
    // A zero state would stay zero under xorshift, so seed 0 is replaced.
    u32 state = seed != 0 ? seed : 0x9E3779B9u;
    f32 low = 0.0f;
    for (u32 i = 0; i < count && first + i < frames; ++i)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Maps the 32-bit state to [-1, 1).
        const f32 white = f32(state) / 2147483648.0f - 1.0f;
        const f32 t = f32(i) / f32(buffer.rate);
        const f32 cutoff = cutoffStart + (cutoffEnd - cutoffStart) * (t / length);
        // One-pole low-pass: a 1000 Hz cutoff at 44100 Hz gives alpha about 0.142; alpha is capped
        // at 1, where the white noise passes unchanged.
        const f32 alpha = std::min(1.0f, TWO_PI * cutoff / f32(buffer.rate));
        low += alpha * (white - low);
        const f32 v = level * EnvelopeLevel(envelope, t, length) * low;
        const size_t at = size_t(first + i) * size_t(buffer.channels);
        for (int c = 0; c < buffer.channels; ++c)
            buffer.samples[at + size_t(c)] += v;
    }
}

void Normalise(Buffer& buffer, f32 level)
{
    f32 peak = 0.0f;
    for (f32 v : buffer.samples)
        peak = std::max(peak, std::fabs(v));
    // A silent buffer is left as it is.
    if (peak <= 0.0f)
        return;
    const f32 scale = level / peak;
    for (f32& v : buffer.samples)
        v *= scale;
}

std::vector<s16> ToPCM16(const Buffer& buffer)
{
    std::vector<s16> out(buffer.samples.size());
    for (size_t i = 0; i < out.size(); ++i)
    {
        const f32 v = std::max(-1.0f, std::min(1.0f, buffer.samples[i]));
        // Clamped first, so 1.0 gives 32767 and -1.0 gives -32767.
        out[i] = s16(std::lrint(v * 32767.0f));
    }
    return out;
}

std::vector<u8> MakePCMFile(const Buffer& buffer, int bitDepth, u32 loopStart)
{
    Ombrel::PCMSoundFileHeader header;
    header.channels = buffer.channels;
    header.freq = u32(buffer.rate);
    header.bitDepth = u32(bitDepth);
    header.sampleCount = buffer.Frames();
    header.loopbackSample = loopStart;
    std::vector<u8> out(Ombrel::PCMSoundFileHeader::SIZE);
    header.Write(out.data());
    const std::vector<s16> pcm = ToPCM16(buffer);
    for (s16 v : pcm)
    {
        if (bitDepth == 8)
        {
            // 8-bit samples are unsigned: the high byte offset by 128, so 0 becomes 128 and -32767
            // becomes 0.
            out.push_back(u8((v >> 8) + 128));
        }
        else
        {
            out.push_back(u8(u16(v)));
            out.push_back(u8(u16(v) >> 8));
        }
    }
    return out;
}

bool MakeOggFile(const Buffer& buffer, u32 loopStart, f32 quality, std::vector<u8>& out)
{
    std::vector<std::string> comments;
    comments.push_back("ENCODER=soundsynth");
    // LOOPSAMPLES is added only for a nonzero loop start.
    if (loopStart != 0)
        comments.push_back("LOOPSAMPLES=" + std::to_string(loopStart));
    const std::vector<s16> pcm = ToPCM16(buffer);
    return EncodeOggVorbis(pcm.data(), buffer.Frames(), buffer.channels, buffer.rate, quality, comments, out);
}

void MakeMusicArchive(const std::vector<ArchiveMember>& members, std::vector<u8>& fat, std::vector<u8>& data)
{
    struct Entry
    {
        u32 hash;
        u32 size;
        u32 offset;
    };
    std::vector<Entry> entries;
    data.clear();
    for (const ArchiveMember& member : members)
    {
        // Offset is the blob's size before appending, so members lie back to back in the given
        // order.
        entries.push_back({FileStringHash(member.path.c_str()), u32(member.data.size()), u32(data.size())});
        data.insert(data.end(), member.data.begin(), member.data.end());
    }
    // Looked up by bisection over the unsigned hashes.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.hash < b.hash; });
    fat.clear();
    for (const Entry& entry : entries)
    {
        PutLE32(fat, entry.hash);
        PutLE32(fat, entry.size);
        PutLE32(fat, entry.offset);
    }
}

bool WriteFile(const std::string& path, const std::vector<u8>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    // An empty byte list still creates an empty file.
    const bool written = bytes.empty() || std::fwrite(bytes.data(), bytes.size(), 1, file) == 1;
    return std::fclose(file) == 0 && written;
}

} // namespace SoundSynth
