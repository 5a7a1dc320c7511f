/*
 * Reads, writes and checks the 20-byte little-endian header of ".pcm" sounds, and splits a checked
 * file held in memory into its intro and loop byte ranges. CheckPCMSoundFile must pass before
 * ReadPCMSoundFile computes any offsets, so those products stay within the data.
 */
#include "Source/Sound/PCMSoundFileHeader.h"

#include <AL/al.h>

#include <cstring>

namespace Ombrel
{

namespace
{

u32 ReadLE32(const u8* p)
{
    // For example, the bytes 01 02 00 00 give 513.
    return u32(p[0]) | (u32(p[1]) << 8) | (u32(p[2]) << 16) | (u32(p[3]) << 24);
}

void WriteLE32(u8* p, u32 v)
{
    p[0] = u8(v);
    p[1] = u8(v >> 8);
    p[2] = u8(v >> 16);
    p[3] = u8(v >> 24);
}

} // namespace

u32 PCMSoundFileHeader::TotalStreamSize() const
{
    // The arithmetic is all u32, so for example 44100 frames of 16-bit stereo give 44100 x 16 x 2
    // / 8 = 176400.
    return u32(sampleCount * bitDepth * u32(channels) / 8);
}

u64 PCMSoundFileHeader::ExactStreamSize() const
{
    if (channels < 0)
        return 0;
    // Widening to 64 bits before multiplying keeps a large sampleCount from wrapping.
    return u64(sampleCount) * u64(bitDepth) * u64(u32(channels)) / 8;
}

u32 PCMSoundFileHeader::FrameSize() const
{
    // A supported format gives 1 to 4 bytes, for example 16-bit stereo is 16 x 2 / 8 = 4.
    if (ALFormat() == 0)
        return 0;
    return bitDepth * u32(channels) / 8;
}

u32 PCMSoundFileHeader::ALFormat() const
{
    if (channels == 1 && bitDepth == 8)
        return AL_FORMAT_MONO8;
    if (channels == 1 && bitDepth == 16)
        return AL_FORMAT_MONO16;
    if (channels == 2 && bitDepth == 8)
        return AL_FORMAT_STEREO8;
    if (channels == 2 && bitDepth == 16)
        return AL_FORMAT_STEREO16;
    return 0;
}

bool PCMSoundFileHeader::Parse(const void* data, u32 size, PCMSoundFileHeader& out)
{
    // Only the length is checked here, and the field values are left to CheckPCMSoundFile.
    if (data == nullptr || size < SIZE)
        return false;
    const u8* p = static_cast<const u8*>(data);
    out.channels = s32(ReadLE32(p));
    out.freq = ReadLE32(p + 4);
    out.bitDepth = ReadLE32(p + 8);
    out.sampleCount = ReadLE32(p + 12);
    out.loopbackSample = ReadLE32(p + 16);
    return true;
}

void PCMSoundFileHeader::Write(u8 out[SIZE]) const
{
    WriteLE32(out, u32(channels));
    WriteLE32(out + 4, freq);
    WriteLE32(out + 8, bitDepth);
    WriteLE32(out + 12, sampleCount);
    WriteLE32(out + 16, loopbackSample);
}

PCMSoundFileCheck CheckPCMSoundFile(const PCMSoundFileHeader& header, u64 bytesAfterHeader)
{
    // The first failing test decides the reported reason, and the size is compared in 64 bits
    // before it is held against the bytes present.
    if (header.ALFormat() == 0)
        return PCM_BAD_FORMAT;
    if (header.freq == 0)
        return PCM_BAD_FREQUENCY;
    const u64 exact = header.ExactStreamSize();
    if (exact > 0xFFFFFFFFull)
        return PCM_SIZE_OVERFLOW;
    if (exact > bytesAfterHeader)
        return PCM_TRUNCATED_DATA;
    // A loop start equal to sampleCount would leave an empty loop, so it is rejected.
    if (header.loopbackSample != 0 && header.loopbackSample >= header.sampleCount)
        return PCM_BAD_LOOP;
    return PCM_OK;
}

PCMSoundFileCheck ReadPCMSoundFile(const void* data, u32 size, PCMSoundLayout& out)
{
    // Zeroing leaves loop null and loopBytes 0 when there is no loop or the check fails.
    std::memset(&out, 0, sizeof(out));
    if (!PCMSoundFileHeader::Parse(data, size, out.header))
        return PCM_TRUNCATED_HEADER;
    // Parse has already guaranteed that size is at least SIZE, so the subtraction cannot wrap.
    const PCMSoundFileCheck check = CheckPCMSoundFile(out.header, size - PCMSoundFileHeader::SIZE);
    if (check != PCM_OK)
        return check;

    const u8* samples = static_cast<const u8*>(data) + PCMSoundFileHeader::SIZE;
    const u32 frame = out.header.FrameSize();
    out.intro = samples;
    if (out.header.loopbackSample != 0)
    {
        // With 16-bit stereo (frame 4), 1000 frames and a loop start of 250, introBytes is 1000
        // and the loop starts 1000 bytes in with 3000 bytes.
        out.introBytes = out.header.loopbackSample * frame;
        out.loop = samples + out.introBytes;
        out.loopBytes = (out.header.sampleCount - out.header.loopbackSample) * frame;
    }
    else
    {
        out.introBytes = out.header.TotalStreamSize();
    }
    return PCM_OK;
}

} // namespace Ombrel
