#pragma once
// The raw sound file ("Sound/<name>.pcm"): a 20-byte little-endian header followed by
// interleaved samples (16-bit signed little-endian, or 8-bit unsigned). The decoded-sound
// cache writes the same format, always 16-bit.
//
//   0  s32 channels        1 or 2
//   4  u32 freq            Hz
//   8  u32 bitDepth        8 or 16
//  12  u32 sampleCount     sample frames
//  16  u32 loopbackSample  loop start in frames, 0 = no loop

#include "Source/Types/Types.h"

namespace Ombrel
{

struct PCMSoundFileHeader
{
    static const u32 SIZE = 20;

    s32 channels;
    u32 freq;
    u32 bitDepth;
    u32 sampleCount;
    u32 loopbackSample;

    // sampleCount x bitDepth x channels / 8, truncated to 32 bits as the format defines
    // it; FitsIn tells whether the exact value is trustworthy.
    u32 TotalStreamSize() const;
    // The exact sample-data size (no 32-bit wrap); 0 for a negative channel count.
    u64 ExactStreamSize() const;
    // Bytes of one sample frame; 0 when the channel count or bit depth is unusable.
    u32 FrameSize() const;

    // The OpenAL buffer format (AL_FORMAT_MONO8 ... AL_FORMAT_STEREO16), 0 for none.
    u32 ALFormat() const;

    // Reads the 20 header bytes (little-endian whatever the host).
    static bool Parse(const void* data, u32 size, PCMSoundFileHeader& out);
    void Write(u8 out[SIZE]) const;
};

// Why a ".pcm" file cannot be played.
enum PCMSoundFileCheck
{
    PCM_OK = 0,
    PCM_TRUNCATED_HEADER,
    PCM_BAD_FORMAT,     // channels not 1 or 2, bit depth not 8 or 16
    PCM_BAD_FREQUENCY,  // 0 Hz
    PCM_SIZE_OVERFLOW,  // the sample data size does not fit 32 bits
    PCM_TRUNCATED_DATA, // fewer sample bytes than the header claims
    PCM_BAD_LOOP        // loop start at or beyond the sample count
};

// Checks a header against the number of bytes that follow it in the file. Only a file
// that passes is turned into buffers, so a hostile header never causes a large read.
PCMSoundFileCheck CheckPCMSoundFile(const PCMSoundFileHeader& header, u64 bytesAfterHeader);

// A ".pcm" file held in memory, checked and split at its loop start.
struct PCMSoundLayout
{
    PCMSoundFileHeader header;
    const u8* intro; // whole sound when there is no loop
    u32 introBytes;
    const u8* loop; // null when there is no loop
    u32 loopBytes;
};

PCMSoundFileCheck ReadPCMSoundFile(const void* data, u32 size, PCMSoundLayout& out);

} // namespace Ombrel
