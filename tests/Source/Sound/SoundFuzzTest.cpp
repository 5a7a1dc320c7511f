// Bounded random mutation of the readers of outside sound data: ".pcm" files, the music
// archive table and Ogg streams. Fixed seeds, so every run replays the same inputs.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "Source/File/StringHash.h"
#include "Source/Sound/AudioDecoderStream.h"
#include "Source/Sound/Blackberry/SoundManagerBlackberry.h"
#include "Source/Sound/OggTremorDecoderStream.h"
#include "Source/Sound/PCMSoundFileHeader.h"
#include "tests/Source/Sound/SoundTestSupport.h"

using namespace Ombrel;

namespace
{

// Applies 1 to 8 random edits. Each edit overwrites a byte, flips one bit, shortens the input,
// inserts a byte, or sets an aligned 32-bit word to an extreme value. Every case accepts an empty
// input.
void Mutate(std::vector<u8>& bytes, std::mt19937& rng)
{
    const int edits = 1 + int(rng() % 8);
    for (int e = 0; e < edits; ++e)
    {
        switch (rng() % 5)
        {
        case 0:
            if (!bytes.empty())
                bytes[rng() % bytes.size()] = u8(rng());
            break;
        case 1:
            if (!bytes.empty())
                bytes[rng() % bytes.size()] ^= u8(1u << (rng() % 8));
            break;
        case 2:
            // rng() % size is always below the current size, so the input gets strictly shorter
            // and may become empty.
            bytes.resize(bytes.empty() ? 0 : rng() % bytes.size());
            break;
        case 3:
            bytes.insert(bytes.begin() + long(bytes.empty() ? 0 : rng() % bytes.size()), u8(rng()));
            break;
        default:
            // A 32-bit field set to an extreme value.
            if (bytes.size() >= 4)
            {
                // Only 4-byte-aligned offsets are chosen, so a whole header field is replaced at
                // once. 0x80000000 and 0xFFFFFFFF make size products overflow 32 bits.
                const size_t at = (rng() % (bytes.size() / 4)) * 4;
                const u32 extremes[] = {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0x10000u};
                const u32 v = extremes[rng() % 6];
                for (int i = 0; i < 4; ++i)
                    bytes[at + size_t(i)] = u8(v >> (8 * i));
            }
            break;
        }
    }
}

} // namespace

TEST(SoundFuzz, PCMReaderNeverReadsOutsideItsInput)
{
    const SoundSynth::Buffer tone = SoundTest::Tone(2, 22050, 0.02f, 440.0f);
    // There are three seeds: no loop, a loop at frame 100, and 8-bit with a loop at frame 5. The
    // iteration number modulo 3 cycles through them.
    const std::vector<u8> seeds[] = {SoundSynth::MakePCMFile(tone, 16, 0), SoundSynth::MakePCMFile(tone, 16, 100),
                                     SoundSynth::MakePCMFile(tone, 8, 5)};
    std::mt19937 rng(0x5EED01);
    for (int iteration = 0; iteration < 20000; ++iteration)
    {
        std::vector<u8> bytes = seeds[iteration % 3];
        Mutate(bytes, rng);
        PCMSoundLayout layout;
        // Refusal is always an acceptable outcome; only accepted inputs are checked further.
        if (ReadPCMSoundFile(bytes.data(), u32(bytes.size()), layout) != PCM_OK)
            continue;
        // An accepted file's parts lie inside it and match its header.
        const u8* end = bytes.data() + bytes.size();
        ASSERT_LE(layout.intro + layout.introBytes, end);
        if (layout.loop != nullptr)
        {
            ASSERT_LE(layout.loop + layout.loopBytes, end);
        }
        // Widening to u64 keeps the sum from wrapping, which could otherwise hide a mismatch with
        // the header.
        ASSERT_EQ(u64(layout.introBytes) + layout.loopBytes, layout.header.ExactStreamSize());
    }
}

TEST(SoundFuzz, ArchiveTableLookupsStayInsideTheArchive)
{
    std::vector<SoundSynth::ArchiveMember> members;
    const char* names[] = {"music/a.ogg", "music/b.ogg", "music/c.ogg", "music/d.ogg"};
    for (int i = 0; i < 4; ++i)
        members.push_back({names[i], std::vector<u8>(size_t(100 * (i + 1)), u8(i))});
    std::vector<u8> fat, data;
    SoundSynth::MakeMusicArchive(members, fat, data);

    MusicArchiveMember member;
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_TRUE(FindMusicArchiveMember(fat.data(), u32(fat.size()), u32(data.size()), names[i], member));
        EXPECT_EQ(member.size, u32(100 * (i + 1)));
        EXPECT_EQ(data[member.offset], u8(i));
    }
    EXPECT_FALSE(FindMusicArchiveMember(fat.data(), u32(fat.size()), u32(data.size()), "music/e.ogg", member));
    // A table of length zero yields no member.
    EXPECT_FALSE(FindMusicArchiveMember(fat.data(), 0, u32(data.size()), names[0], member));
    // The path is hashed as a file name: case and separators do not matter.
    EXPECT_TRUE(FindMusicArchiveMember(fat.data(), u32(fat.size()), u32(data.size()), "MUSIC\\A.OGG", member));

    std::mt19937 rng(0x5EED02);
    for (int iteration = 0; iteration < 20000; ++iteration)
    {
        // Only the table is damaged. The data length passed in stays the real one, so every lookup
        // that succeeds is bounded by the actual archive size.
        std::vector<u8> table = fat;
        Mutate(table, rng);
        for (const char* name : names)
        {
            if (FindMusicArchiveMember(table.data(), u32(table.size()), u32(data.size()), name, member))
            {
                ASSERT_LE(u64(member.offset) + member.size, data.size());
            }
        }
    }
}

TEST(SoundFuzz, OggDecoderSurvivesDamagedStreams)
{
    const SoundSynth::Buffer tone = SoundTest::TwoTones(1, 22050, 0.05f, 440.0f, 0.05f, 660.0f);
    // The seed is two tones with the loop starting at frame 1102.
    const std::vector<u8> seed = SoundTest::OggOf(tone, 1102);
    // Registration has to happen before CreateDecoderStream, so that an Ogg decoder can be chosen
    // for the stream.
    AudioDecoder::OggTremorDecoderStream::EnsureRegistered();
    std::mt19937 rng(0x5EED03);
    for (int iteration = 0; iteration < 3000; ++iteration)
    {
        std::vector<u8> bytes = seed;
        Mutate(bytes, rng);
        AudioDecoderStream::OmbrelFileInStream stream(bytes.data(), u32(bytes.size()));
        std::unique_ptr<AudioDecoderStream> decoder(AudioDecoders::CreateDecoderStream(&stream, false));
        // Damaged headers may leave no decoder, which is accepted.
        if (!decoder)
            continue;
        DecodedAudio audio;
        if (DecodeWholeStream(decoder.get(), audio))
        {
            // A decoded result must be self-consistent: its byte count equals frames × frame size,
            // its loop start lies inside it, and it stays within the decoder's byte limit.
            ASSERT_EQ(audio.samples.size(), size_t(audio.frames) * audio.FrameSize());
            ASSERT_LT(audio.loopStart, audio.frames);
            ASSERT_LE(audio.samples.size(), size_t(DecodedAudio::MAX_BYTES));
        }
    }
}
