/*
 * These tests check the ".pcm" reader. They cover the header's byte layout, the OpenAL format and
 * stream size a header implies, and how a file is split at its loop sample. They also check which
 * malformed inputs are refused and with which check code. PCMFile builds every input, and its
 * header need not agree with the data length it appends; the refusal cases rely on that mismatch.
 * The last test checks how PlanMusicBuffers cuts a music stream, and its intro, into buffers.
 */
#include <gtest/gtest.h>

#include <AL/al.h>

#include <cstring>
#include <vector>

#include "Source/Sound/Blackberry/SoundManagerBlackberry.h"
#include "Source/Sound/PCMSoundFileHeader.h"

using namespace Ombrel;

namespace
{

// Writes the five header fields and then dataBytes of filler. The filler is i*7 truncated to a
// byte, so neighbouring bytes differ and a misplaced slice shows up.
std::vector<u8> PCMFile(s32 channels, u32 freq, u32 bitDepth, u32 sampleCount, u32 loop, size_t dataBytes)
{
    PCMSoundFileHeader header = {channels, freq, bitDepth, sampleCount, loop};
    std::vector<u8> file(PCMSoundFileHeader::SIZE + dataBytes);
    header.Write(file.data());
    for (size_t i = 0; i < dataBytes; ++i)
        file[PCMSoundFileHeader::SIZE + i] = u8(i * 7);
    return file;
}

} // namespace

TEST(PCMSoundFileHeader, HeaderIsLittleEndianTwentyBytes)
{
    const std::vector<u8> file = PCMFile(2, 22050, 16, 1000, 10, 0);
    // These are five little-endian 32-bit fields. For example, 22050 = 0x5622 gives 0x22 0x56, and
    // 1000 = 0x03E8 gives 0xE8 0x03.
    const u8 expected[20] = {2, 0, 0, 0, 0x22, 0x56, 0, 0, 16, 0, 0, 0, 0xE8, 0x03, 0, 0, 10, 0, 0, 0};
    ASSERT_EQ(file.size(), 20u);
    EXPECT_EQ(0, std::memcmp(file.data(), expected, 20));

    PCMSoundFileHeader back;
    ASSERT_TRUE(PCMSoundFileHeader::Parse(file.data(), u32(file.size()), back));
    EXPECT_EQ(back.channels, 2);
    EXPECT_EQ(back.freq, 22050u);
    EXPECT_EQ(back.bitDepth, 16u);
    EXPECT_EQ(back.sampleCount, 1000u);
    EXPECT_EQ(back.loopbackSample, 10u);
    // Nineteen bytes is one short of the header, so Parse fails.
    EXPECT_FALSE(PCMSoundFileHeader::Parse(file.data(), 19, back));
}

TEST(PCMSoundFileHeader, StreamSizeAndFormat)
{
    struct Case
    {
        s32 channels;
        u32 bitDepth;
        u32 format;
        u32 bytesFor1000;
    } cases[] = {
        {1, 8, AL_FORMAT_MONO8, 1000},   {1, 16, AL_FORMAT_MONO16, 2000}, {2, 8, AL_FORMAT_STEREO8, 2000},
        {2, 16, AL_FORMAT_STEREO16, 4000}, {3, 16, 0, 6000},             {2, 24, 0, 6000},
    };
    // The size is sampleCount × channels × bitDepth/8; for 2 channels of 16 bits that is 1000 × 2
    // × 2 = 4000. Layouts with no OpenAL format still get a size (3×16 and 2×24 both give 6000)
    // but format 0.
    for (const Case& c : cases)
    {
        PCMSoundFileHeader header = {c.channels, 44100, c.bitDepth, 1000, 0};
        EXPECT_EQ(header.ALFormat(), c.format) << c.channels << "x" << c.bitDepth;
        EXPECT_EQ(header.TotalStreamSize(), c.bytesFor1000) << c.channels << "x" << c.bitDepth;
    }
}

TEST(PCMSoundFileHeader, LayoutSplitsAtTheLoopStart)
{
    PCMSoundLayout layout;
    std::vector<u8> whole = PCMFile(2, 22050, 16, 1000, 0, 4000);
    ASSERT_EQ(ReadPCMSoundFile(whole.data(), u32(whole.size()), layout), PCM_OK);
    EXPECT_EQ(layout.introBytes, 4000u);
    EXPECT_EQ(layout.loop, nullptr);

    // Mono 16-bit with the loop at frame 250 gives an intro of 250 × 2 = 500 bytes and a loop of
    // the remaining 750 frames, 1500 bytes. With loop 0 the whole file is intro and loop stays
    // null.
    std::vector<u8> looped = PCMFile(1, 22050, 16, 1000, 250, 2000);
    ASSERT_EQ(ReadPCMSoundFile(looped.data(), u32(looped.size()), layout), PCM_OK);
    EXPECT_EQ(layout.intro, looped.data() + 20);
    EXPECT_EQ(layout.introBytes, 500u);
    EXPECT_EQ(layout.loop, looped.data() + 20 + 500);
    EXPECT_EQ(layout.loopBytes, 1500u);
}

TEST(PCMSoundFileHeader, HostileHeadersAreRefused)
{
    struct Case
    {
        const char* what;
        std::vector<u8> file;
        PCMSoundFileCheck expected;
    } cases[] = {
        {"truncated header", std::vector<u8>(12, 0), PCM_TRUNCATED_HEADER},
        {"five channels", PCMFile(5, 22050, 16, 10, 0, 100), PCM_BAD_FORMAT},
        {"negative channels", PCMFile(-2, 22050, 16, 10, 0, 100), PCM_BAD_FORMAT},
        {"12-bit", PCMFile(1, 22050, 12, 10, 0, 100), PCM_BAD_FORMAT},
        {"0 Hz", PCMFile(1, 0, 16, 10, 0, 100), PCM_BAD_FREQUENCY},
        // 0x80000000 frames x 16 bits x 2 channels / 8 wraps to 0 in 32 bits.
        {"size product overflows", PCMFile(2, 22050, 16, 0x80000000u, 0, 16), PCM_SIZE_OVERFLOW},
        {"claims more than it holds", PCMFile(2, 22050, 16, 1000, 0, 3999), PCM_TRUNCATED_DATA},
        {"loop beyond the samples", PCMFile(1, 22050, 16, 100, 101, 200), PCM_BAD_LOOP},
        {"loop at the last frame + 1", PCMFile(1, 22050, 16, 100, 100, 200), PCM_BAD_LOOP},
    };
    // Each case breaks one rule. The loop sample must be below sampleCount, so 100 is refused in a
    // 100-frame file. The 3999-byte case falls one byte short of the 4000 its header claims.
    for (const Case& c : cases)
    {
        PCMSoundLayout layout;
        EXPECT_EQ(ReadPCMSoundFile(c.file.data(), u32(c.file.size()), layout), c.expected) << c.what;
    }
}

// No buffer exceeds 1 MiB. A span that is an exact multiple of 1 MiB, including zero, gets a
// trailing empty buffer. With an intro, the intro and the looped rest are planned separately. For
// example, 3 MiB with an intro of 1 MiB+4 gives intro buffers of 1 MiB and 4, then 1 MiB and 1
// MiB−4. No empty buffer follows, since neither span is an exact multiple.
TEST(MusicBufferPlan, BuffersOfAtMostOneMiBWithAnEmptyOneAfterAnExactMultiple)
{
    struct Case
    {
        u32 total;
        u32 intro;
        std::vector<u32> sizes;
        u32 introCount;
    } cases[] = {
        {2u << 20, 0, {1u << 20, 1u << 20, 0}, 0},
        {(2u << 20) + (1u << 19), 0, {1u << 20, 1u << 20, 1u << 19}, 0},
        {1000, 0, {1000}, 0},
        {0, 0, {0}, 0},
        // With a loop start the intro has its own buffers and the looped part follows.
        {(1u << 20) + 3000, 3000, {3000, 1u << 20, 0}, 1},
        {(3u << 20), (1u << 20) + 4, {1u << 20, 4, 1u << 20, (1u << 20) - 4}, 2},
    };
    for (const Case& c : cases)
    {
        const MusicBufferPlan plan = PlanMusicBuffers(c.total, c.intro);
        ASSERT_EQ(plan.begin.size(), c.sizes.size()) << c.total;
        EXPECT_EQ(plan.introCount, c.introCount) << c.total;
        // The buffers must tile [0, total) with no gaps: each begins where the previous one ended,
        // and the last ends at total.
        u32 expectedBegin = 0;
        for (size_t i = 0; i < c.sizes.size(); ++i)
        {
            EXPECT_EQ(plan.begin[i], expectedBegin) << c.total << " buffer " << i;
            EXPECT_EQ(plan.end[i] - plan.begin[i], c.sizes[i]) << c.total << " buffer " << i;
            expectedBegin = plan.end[i];
        }
        EXPECT_EQ(expectedBegin, c.total);
    }
}
