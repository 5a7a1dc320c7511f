/*
 * Tests the in-memory byte stream that the decoders read from, and the Ogg Vorbis decoder on
 * streams encoded here from a synthetic mono 22050 Hz tone. Each decoder test encodes a tone with
 * chosen comments, wraps the bytes in a memory stream and gets a decoder from the registry.
 * DecodeWholeStream and FindLoopSamples then read the samples and the loop point. The decoder is
 * built on the caller's stream, so each test declares the stream before the decoder, and the
 * decoder is destroyed first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Source/Sound/AudioDecoderStream.h"
#include "Source/Sound/OggTremorDecoderStream.h"
#include "tests/Source/Sound/SoundTestSupport.h"
#include "tools/soundsynth/OggVorbisEncoder.h"

using namespace Ombrel;
typedef AudioDecoderStream::OmbrelFileInStream MemoryStream;

namespace
{

// Passing false leaves the stream with the caller. The refusal test passes true with a heap stream
// instead.
std::unique_ptr<AudioDecoderStream> Decoder(MemoryStream& stream)
{
    AudioDecoder::OggTremorDecoderStream::EnsureRegistered();
    return std::unique_ptr<AudioDecoderStream>(AudioDecoders::CreateDecoderStream(&stream, false));
}

// The default of 2205 frames is 0.1 s. The encoder is given the tone's own frame count, and the
// comments become the stream's Vorbis comments.
std::vector<u8> EncodeWithComments(const std::vector<std::string>& comments, u32 frames = 2205)
{
    const SoundSynth::Buffer tone = SoundTest::Tone(1, 22050, f32(frames) / 22050.0f, 440.0f);
    const std::vector<s16> pcm = SoundSynth::ToPCM16(tone);
    std::vector<u8> ogg;
    EncodeOggVorbis(pcm.data(), tone.Frames(), 1, 22050, 0.2f, comments, ogg);
    return ogg;
}

} // namespace

TEST(AudioMemoryStream, SeeksReadsAndStopsAtTheEnd)
{
    const u8 bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    MemoryStream stream(bytes, 10);
    u8 out[16] = {};
    EXPECT_TRUE(stream.CanSeek());
    // Two 4-byte items fit in the 10 bytes, so the position moves to 8.
    EXPECT_EQ(stream.ReadBytes(out, 4, 2), 2u);
    EXPECT_EQ(stream.GetPos(), 8);
    // Two bytes remain: not one whole 4-byte item.
    EXPECT_EQ(stream.ReadBytes(out, 4, 1), 0u);
    // Only the last two bytes remain, so out[0] and out[1] get 8 and 9.
    EXPECT_EQ(stream.ReadBytes(out, 1, 5), 2u);
    EXPECT_EQ(out[1], 9);

    // 3 back from the end of 10 bytes is 7, and +2 then gives 9. A further +2, a position before
    // the start and an unknown reference all fail and leave the position at 9.
    EXPECT_TRUE(stream.Seek(-3, MemoryStream::End));
    EXPECT_EQ(stream.GetPos(), 7);
    EXPECT_TRUE(stream.Seek(2, MemoryStream::Current));
    EXPECT_EQ(stream.GetPos(), 9);
    EXPECT_FALSE(stream.Seek(2, MemoryStream::Current));
    EXPECT_FALSE(stream.Seek(-1, MemoryStream::Begin));
    EXPECT_FALSE(stream.Seek(0, MemoryStream::SeekReference(3)));
    EXPECT_EQ(stream.GetPos(), 9);

    // Seeking exactly to the end is allowed; it just leaves nothing to read.
    EXPECT_TRUE(stream.Seek(0, MemoryStream::End));
    EXPECT_EQ(stream.BytesReady(), 0);
    EXPECT_EQ(stream.ReadBytes(out, 1, 1), 0u);
    // An item size of 0 reads nothing rather than dividing by it.
    EXPECT_TRUE(stream.Seek(0, MemoryStream::Begin));
    EXPECT_EQ(stream.ReadBytes(out, 0, 5), 0u);
}

TEST(OggDecoder, DecodesWhatWasEncoded)
{
    const std::vector<u8> ogg = EncodeWithComments({"ARTIST=nobody"}, 4410);
    MemoryStream stream(ogg.data(), u32(ogg.size()));
    std::unique_ptr<AudioDecoderStream> decoder = Decoder(stream);
    ASSERT_TRUE(decoder);
    EXPECT_EQ(decoder->Channels(), 1);
    EXPECT_EQ(decoder->SampleRate(), 22050);
    EXPECT_EQ(decoder->LengthPCM(), 4410);
    EXPECT_EQ(decoder->GetCommentCount(), 1);
    EXPECT_STREQ(decoder->GetComment(0), "ARTIST=nobody");
    EXPECT_EQ(decoder->GetComment(1), nullptr);
    EXPECT_EQ(decoder->GetComment(-1), nullptr);

    DecodedAudio audio;
    ASSERT_TRUE(DecodeWholeStream(decoder.get(), audio));
    EXPECT_EQ(audio.frames, 4410u);
    EXPECT_EQ(audio.samples.size(), 8820u);
    EXPECT_EQ(audio.loopStart, 0u);
    // A 440 Hz tone at half level: well above silence.
    int peak = 0;
    // 8820 bytes for 4410 mono frames: each sample is a little-endian byte pair, rebuilt here as a
    // signed value.
    for (size_t i = 0; i + 1 < audio.samples.size(); i += 2)
        peak = std::max(peak, std::abs(int(s16(u16(audio.samples[i]) | (u16(audio.samples[i + 1]) << 8)))));
    EXPECT_GT(peak, 10000);
}

TEST(OggDecoder, LoopStartIsTheFirstCommentThatBeginsWithLoopSamples)
{
    // Only an exact, case-sensitive prefix at the very start counts, and the first match wins.
    // Anything else, including a value that is not a number, gives 0.
    struct Case
    {
        std::vector<std::string> comments;
        s64 loop;
    } cases[] = {
        {{"LOOPSAMPLES=441"}, 441},
        {{"TITLE=x", "LOOPSAMPLES=100", "LOOPSAMPLES=200"}, 100},
        {{" LOOPSAMPLES=100"}, 0},
        {{"loopsamples=100"}, 0},
        {{"LOOPSAMPLES=abc"}, 0},
        {{}, 0},
    };
    for (const Case& c : cases)
    {
        const std::vector<u8> ogg = EncodeWithComments(c.comments);
        MemoryStream stream(ogg.data(), u32(ogg.size()));
        std::unique_ptr<AudioDecoderStream> decoder = Decoder(stream);
        ASSERT_TRUE(decoder);
        EXPECT_EQ(FindLoopSamples(decoder.get()), c.loop) << (c.comments.empty() ? "" : c.comments[0]);
    }
}

TEST(OggDecoder, UnusableStreamsAreRefused)
{
    // Not Ogg at all: no decoder accepts it, and the stream is deleted when asked to be.
    const u8 junk[64] = {1, 2, 3};
    MemoryStream junkStream(junk, sizeof(junk));
    EXPECT_FALSE(Decoder(junkStream));
    EXPECT_EQ(AudioDecoders::CreateDecoderStream(new MemoryStream(junk, sizeof(junk)), true), nullptr);

    // A loop start at or beyond the length, or negative.
    for (const char* comment : {"LOOPSAMPLES=2205", "LOOPSAMPLES=99999", "LOOPSAMPLES=-5"})
    {
        // With the default 2205 frames, a loop start of 2205 equals the length and is refused like
        // one beyond it.
        const std::vector<u8> ogg = EncodeWithComments({comment});
        MemoryStream stream(ogg.data(), u32(ogg.size()));
        std::unique_ptr<AudioDecoderStream> decoder = Decoder(stream);
        ASSERT_TRUE(decoder);
        DecodedAudio audio;
        EXPECT_FALSE(DecodeWholeStream(decoder.get(), audio)) << comment;
        EXPECT_TRUE(audio.samples.empty());
    }
}

TEST(OggDecoder, DamagedStreamsFailCleanly)
{
    const std::vector<u8> ogg = EncodeWithComments({}, 6 * 22050);
    // Audio pages corrupted in the middle of the stream, and near its end.
    for (int from : {2, 3})
    {
        std::vector<u8> corrupted = ogg;
        // Every 13th byte is flipped, from 2/5 to 3/5 of the file or from 3/5 to 4/5.
        for (size_t i = corrupted.size() * size_t(from) / 5; i < corrupted.size() * size_t(from + 1) / 5; i += 13)
            corrupted[i] ^= 0x5A;
        MemoryStream stream(corrupted.data(), u32(corrupted.size()));
        std::unique_ptr<AudioDecoderStream> decoder = Decoder(stream);
        DecodedAudio audio;
        // Either creating the decoder or decoding may fail. Both count, but no samples may be left
        // behind.
        EXPECT_FALSE(decoder && DecodeWholeStream(decoder.get(), audio)) << from;
        EXPECT_TRUE(audio.samples.empty());
    }
    // A stream cut short declares the length of its last whole page and decodes to it.
    std::vector<u8> cut(ogg.begin(), ogg.begin() + long(ogg.size() * 2 / 3));
    {
        MemoryStream stream(cut.data(), u32(cut.size()));
        std::unique_ptr<AudioDecoderStream> decoder = Decoder(stream);
        ASSERT_TRUE(decoder);
        DecodedAudio audio;
        // Decoding the cut stream may fail. When it succeeds, the frames fall short of six seconds
        // and the sample bytes match them.
        if (DecodeWholeStream(decoder.get(), audio))
        {
            EXPECT_LT(audio.frames, 6u * 22050u);
            EXPECT_EQ(audio.samples.size(), size_t(audio.frames) * audio.FrameSize());
        }
    }
}
