#pragma once
// Decoded audio: the decoder stream interface, the byte source a decoder reads, an
// in-memory byte source over an engine file, and the registry of decoder factories.

#include <vector>

#include "Source/Types/Types.h"

namespace Ombrel
{

class File;

class AudioDecoderStream
{
public:
    // The byte source a decoder reads. A decoder that owns its stream deletes it
    // through this type, hence the virtual destructor.
    class InStream
    {
    public:
        virtual ~InStream() {}

        enum SeekReference
        {
            Begin = 0,
            Current = 1,
            End = 2
        };

        virtual bool CanSeek() = 0;
        virtual bool Seek(s32 offset, SeekReference reference) = 0;
        virtual s32 GetPos() = 0;
        virtual s32 BytesReady() = 0;
        // Returns the number of whole items copied.
        virtual u32 ReadBytes(void* destination, u32 itemSize, u32 itemCount) = 0;
    };

    // A whole file held in memory.
    class OmbrelFileInStream : public InStream
    {
    public:
        // The largest encoded file taken into memory.
        static const u32 MAX_LENGTH = 256u * 1024u * 1024u;

        // Reads the open file's whole size; an unreadable or oversized file gives an
        // empty stream.
        explicit OmbrelFileInStream(File& file);
        // A copy of the bytes (used for members of an archive).
        OmbrelFileInStream(const void* data, u32 length);
        ~OmbrelFileInStream();

        virtual bool CanSeek();
        virtual bool Seek(s32 offset, SeekReference reference);
        virtual s32 GetPos();
        virtual s32 BytesReady();
        virtual u32 ReadBytes(void* destination, u32 itemSize, u32 itemCount);

        s32 Length() const { return m_length; }

    private:
        OmbrelFileInStream(const OmbrelFileInStream&);
        OmbrelFileInStream& operator=(const OmbrelFileInStream&);

        u8* m_data;
        s32 m_length;
        s32 m_pos;
    };

    virtual ~AudioDecoderStream() {}

    // Whole stream in sample frames; negative when the decoder cannot tell.
    virtual s64 LengthPCM() = 0;
    // Whole seconds.
    virtual s32 LengthTime() = 0;
    virtual bool SeekPCM(s64 frame) = 0;
    virtual bool SeekPCMPage(s64 frame) = 0;
    virtual bool SeekTime(f64 seconds) = 0;
    virtual bool SeekTimePage(f64 seconds) = 0;
    virtual s64 TellPCM() = 0;
    virtual s32 TellTime() = 0;
    virtual s32 SampleRate() = 0;
    virtual s32 Channels() = 0;
    virtual s32 GetCommentCount() = 0;
    // Null when the index is out of range.
    virtual const char* GetComment(s32 index) = 0;
    // Interleaved signed 16-bit little-endian samples; bytes written, 0 at the end,
    // negative on a decoding error.
    virtual s32 Read(void* buffer, s32 length) = 0;
};

namespace AudioDecoders
{

typedef AudioDecoderStream* (*CreateFunc)(AudioDecoderStream::InStream* stream, bool autoDelete);

std::vector<CreateFunc>& GetCreateFuncsList();
void RegisterDecoder(CreateFunc func);
// The first factory that accepts the stream wins. When none does and autoDelete is set,
// the stream is deleted.
AudioDecoderStream* CreateDecoderStream(AudioDecoderStream::InStream* stream, bool autoDelete);

} // namespace AudioDecoders

// Reads exactly length bytes unless the stream ends or fails first. Returns the bytes
// read, or the decoder's negative result when decoding failed.
s32 ReadAudioStream(AudioDecoderStream* decoder, s32 length, void* buffer);

// The loop start a stream's comments give ("LOOPSAMPLES=<frames>", the first such
// comment only, compared over exactly its 12 bytes); 0 when there is none.
s64 FindLoopSamples(AudioDecoderStream* decoder);

// A whole decoded stream: channel count, rate, frames and loop start checked, and the
// samples read completely. False for anything unusable or damaged.
struct DecodedAudio
{
    // The most decoded bytes one sound or track may take (a stereo 44.1 kHz track of
    // about twelve minutes).
    static const u32 MAX_BYTES = 128u * 1024u * 1024u;

    s32 channels;
    s32 sampleRate;
    u32 frames;
    u32 loopStart;
    std::vector<u8> samples;

    u32 FrameSize() const { return u32(channels) * 2; }
    u32 ALFormat() const;
};

bool DecodeWholeStream(AudioDecoderStream* decoder, DecodedAudio& out);

} // namespace Ombrel
