/*
 * Wraps an InStream as Ogg Vorbis input for the vorbisfile library and serves decoded 16-bit PCM,
 * lengths, seeks and comments through the AudioDecoderStream interface. The four callbacks below
 * forward the library's I/O to the InStream, and Create opens a decoder through Init and returns
 * it only when the stream parses as Vorbis. A static object adds Create to the AudioDecoders
 * registry at start-up, and EnsureRegistered adds it again only when it is missing.
 */
#include "Source/Sound/OggTremorDecoderStream.h"

#include <climits>
#include <cstring>

namespace Ombrel
{
namespace AudioDecoder
{

namespace
{

typedef AudioDecoderStream::InStream InStream;

size_t ReadCallback(void* ptr, size_t size, size_t nmemb, void* datasource)
{
    // Counts that do not fit the u32 parameters of ReadBytes are refused by reporting no bytes
    // read.
    if (size > 0xFFFFFFFFu || nmemb > 0xFFFFFFFFu)
        return 0;
    return static_cast<InStream*>(datasource)->ReadBytes(ptr, u32(size), u32(nmemb));
}

int SeekCallback(void* datasource, ogg_int64_t offset, int whence)
{
    InStream* stream = static_cast<InStream*>(datasource);
    // A result of -1 tells the library that the stream cannot seek at all, while -2 reports a
    // single failed seek.
    if (!stream->CanSeek())
        return -1;
    // The streams are held in memory and shorter than 2 GiB: a wider offset is damage.
    if (offset < INT_MIN || offset > INT_MAX)
        return -2;
    if (whence != InStream::Begin && whence != InStream::Current && whence != InStream::End)
        return -2;
    // whence is cast straight to SeekReference, so only values equal to InStream's three
    // references get through.
    return stream->Seek(s32(offset), InStream::SeekReference(whence)) ? 0 : -2;
}

int CloseCallback(void*)
{
    // The stream belongs to whoever created the decoder.
    return 0;
}

long TellCallback(void* datasource)
{
    return static_cast<InStream*>(datasource)->GetPos();
}

struct Registration
{
    // This runs during static initialisation, and because EnsureRegistered checks the list first,
    // a later explicit call leaves only one entry.
    Registration() { OggTremorDecoderStream::EnsureRegistered(); }
};

Registration s_registration;

} // namespace

ov_callbacks OggTremorDecoderStream::s_tremorCallbacks = {&ReadCallback, &SeekCallback, &CloseCallback,
                                                          &TellCallback};

OggTremorDecoderStream::OggTremorDecoderStream() : m_stream(nullptr), m_autoDeleteStream(false), m_opened(false)
{
    // The state is zeroed so the destructor's ov_clear sees a blank state even when Init never
    // ran.
    std::memset(&m_file, 0, sizeof(m_file));
}

OggTremorDecoderStream::~OggTremorDecoderStream()
{
    // The library's clear is safe on a state that a failed open left behind.
    ov_clear(&m_file);
    if (m_autoDeleteStream)
        delete m_stream;
}

bool OggTremorDecoderStream::Init(InStream* stream, bool autoDelete)
{
    if (stream == nullptr)
        return false;
    // ov_test_callbacks only checks that the data is Vorbis, and ov_test_open then finishes the
    // open, so they must run in this order.
    if (ov_test_callbacks(stream, &m_file, nullptr, 0, s_tremorCallbacks) != 0)
        return false;
    if (ov_test_open(&m_file) != 0)
        return false;
    // The stream and its ownership are recorded only after a successful open, so a failed Init
    // never deletes the caller's stream.
    m_opened = true;
    m_stream = stream;
    m_autoDeleteStream = autoDelete;
    return true;
}

AudioDecoderStream* OggTremorDecoderStream::Create(InStream* stream, bool autoDelete)
{
    OggTremorDecoderStream* decoder = new OggTremorDecoderStream();
    if (!decoder->Init(stream, autoDelete))
    {
        // This deletes only the decoder, and the stream stays with the caller because Init did not
        // take it.
        delete decoder;
        return nullptr;
    }
    return decoder;
}

void OggTremorDecoderStream::EnsureRegistered()
{
    // This is a linear search of the registry by function pointer.
    for (AudioDecoders::CreateFunc func : AudioDecoders::GetCreateFuncsList())
        if (func == &OggTremorDecoderStream::Create)
            return;
    AudioDecoders::RegisterDecoder(&OggTremorDecoderStream::Create);
}

s64 OggTremorDecoderStream::LengthPCM()
{
    // Passing -1 asks for the total of every logical stream in the file.
    return ov_pcm_total(&m_file, -1);
}

s32 OggTremorDecoderStream::LengthTime()
{
    return s32(ov_time_total(&m_file, -1));
}

bool OggTremorDecoderStream::SeekPCM(s64 frame)
{
    return ov_pcm_seek(&m_file, frame) == 0;
}

bool OggTremorDecoderStream::SeekPCMPage(s64 frame)
{
    // The page variant lands on a page boundary near the frame rather than on the exact frame.
    return ov_pcm_seek_page(&m_file, frame) == 0;
}

bool OggTremorDecoderStream::SeekTime(f64 seconds)
{
    return ov_time_seek(&m_file, seconds) == 0;
}

bool OggTremorDecoderStream::SeekTimePage(f64 seconds)
{
    return ov_time_seek_page(&m_file, seconds) == 0;
}

s64 OggTremorDecoderStream::TellPCM()
{
    return ov_pcm_tell(&m_file);
}

s32 OggTremorDecoderStream::TellTime()
{
    return s32(ov_time_tell(&m_file));
}

s32 OggTremorDecoderStream::SampleRate()
{
    vorbis_info* info = ov_info(&m_file, -1);
    // A rate too large for s32 reads as 0 rather than wrapping.
    return info != nullptr && info->rate <= INT_MAX ? s32(info->rate) : 0;
}

s32 OggTremorDecoderStream::Channels()
{
    vorbis_info* info = ov_info(&m_file, -1);
    return info != nullptr ? info->channels : 0;
}

s32 OggTremorDecoderStream::GetCommentCount()
{
    vorbis_comment* comment = ov_comment(&m_file, -1);
    return comment != nullptr ? comment->comments : 0;
}

const char* OggTremorDecoderStream::GetComment(s32 index)
{
    vorbis_comment* comment = ov_comment(&m_file, -1);
    if (comment == nullptr || index < 0 || index >= comment->comments)
        return nullptr;
    return comment->user_comments[index];
}

s32 OggTremorDecoderStream::Read(void* buffer, s32 length)
{
    int bitstream = 0;
    // The arguments 0, 2 and 1 request little-endian, 16-bit, signed samples. The result is the
    // number of bytes written, 0 at the end and negative on error. The index of the logical stream
    // is not used.
    return s32(ov_read(&m_file, static_cast<char*>(buffer), length, 0, 2, 1, &bitstream));
}

} // namespace AudioDecoder
} // namespace Ombrel
