#pragma once
// Ogg Vorbis decoding through the library's file interface, reading an InStream.

#include <vorbis/vorbisfile.h>

#include "Source/Sound/AudioDecoderStream.h"

namespace Ombrel
{
namespace AudioDecoder
{

class OggTremorDecoderStream : public AudioDecoderStream
{
public:
    OggTremorDecoderStream();
    virtual ~OggTremorDecoderStream();

    // Opens the stream as Ogg Vorbis; false when it is not one.
    bool Init(InStream* stream, bool autoDelete);

    static AudioDecoderStream* Create(InStream* stream, bool autoDelete);
    // Registers Create unless it already is. The static registration alone is lost when
    // the linker drops this file from a static library, so users of the registry call it.
    static void EnsureRegistered();

    virtual s64 LengthPCM();
    virtual s32 LengthTime();
    virtual bool SeekPCM(s64 frame);
    virtual bool SeekPCMPage(s64 frame);
    virtual bool SeekTime(f64 seconds);
    virtual bool SeekTimePage(f64 seconds);
    virtual s64 TellPCM();
    virtual s32 TellTime();
    virtual s32 SampleRate();
    virtual s32 Channels();
    virtual s32 GetCommentCount();
    virtual const char* GetComment(s32 index);
    virtual s32 Read(void* buffer, s32 length);

    // In the library's order: read, seek, close, tell.
    static ov_callbacks s_tremorCallbacks;

private:
    OggTremorDecoderStream(const OggTremorDecoderStream&);
    OggTremorDecoderStream& operator=(const OggTremorDecoderStream&);

    OggVorbis_File m_file;
    InStream* m_stream;
    bool m_autoDeleteStream;
    bool m_opened;
};

} // namespace AudioDecoder
} // namespace Ombrel
