/*
 * Holds a whole file or a caller's buffer in memory as a seekable input stream, keeps a list of
 * decoder factories that are tried in registration order, and decodes a full stream into one
 * sample buffer. DecodeWholeStream checks the decoder's channel count, rate and length first, then
 * takes the loop start from a LOOPSAMPLES comment, and only then reads the data. ReadAudioStream
 * does the read, in repeated calls until the requested length is reached.
 */
#include "Source/Sound/AudioDecoderStream.h"

#include <AL/al.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "Source/File/File.h"

namespace Ombrel
{

// Any failure leaves an empty stream: no data, length 0, so every read returns nothing.
AudioDecoderStream::OmbrelFileInStream::OmbrelFileInStream(File& file)
    : m_data(nullptr), m_length(0), m_pos(0)
{
    const u32 size = file.Size();
    if (!file.IsOpen() || size == 0 || size > MAX_LENGTH)
        return;
    m_data = new u8[size];
    if (!file.Read(m_data, size))
    {
        delete[] m_data;
        m_data = nullptr;
        return;
    }
    // The length is set only after a successful read, so BytesReady can never count bytes that
    // were not loaded.
    m_length = s32(size);
}

AudioDecoderStream::OmbrelFileInStream::OmbrelFileInStream(const void* data, u32 length)
    : m_data(nullptr), m_length(0), m_pos(0)
{
    if (data == nullptr || length == 0 || length > MAX_LENGTH)
        return;
    // The bytes are copied, so the caller's buffer may be released once the constructor returns.
    m_data = new u8[length];
    std::memcpy(m_data, data, length);
    m_length = s32(length);
}

AudioDecoderStream::OmbrelFileInStream::~OmbrelFileInStream()
{
    delete[] m_data;
}

bool AudioDecoderStream::OmbrelFileInStream::CanSeek()
{
    return true;
}

bool AudioDecoderStream::OmbrelFileInStream::Seek(s32 offset, SeekReference reference)
{
    // The target is computed in 64 bits so that the position plus an offset cannot overflow; the
    // end itself is a valid position, and a rejected seek leaves the position unchanged.
    s64 target;
    switch (reference)
    {
    case Begin:
        target = offset;
        break;
    case Current:
        target = s64(m_pos) + offset;
        break;
    case End:
        target = s64(m_length) + offset;
        break;
    default:
        return false;
    }
    if (target < 0 || target > m_length)
        return false;
    m_pos = s32(target);
    return true;
}

s32 AudioDecoderStream::OmbrelFileInStream::GetPos()
{
    return m_pos;
}

s32 AudioDecoderStream::OmbrelFileInStream::BytesReady()
{
    return m_length - m_pos;
}

u32 AudioDecoderStream::OmbrelFileInStream::ReadBytes(void* destination, u32 itemSize, u32 itemCount)
{
    // An item size of 0 would divide by zero below; nothing can be read in such items.
    if (itemSize == 0 || itemCount == 0)
        return 0;
    const u64 ready = u64(BytesReady());
    // The product is taken in 64 bits, and only whole items are read: with 7 bytes left, 10 items
    // of 4 bytes become 1 item, 4 bytes copied and 3 left.
    if (u64(itemSize) * itemCount > ready)
        itemCount = u32(ready / itemSize);
    const u32 bytes = itemSize * itemCount;
    // An empty stream has no data pointer, so the copy is skipped when nothing is read.
    if (bytes != 0)
        std::memcpy(destination, m_data + m_pos, bytes);
    m_pos += s32(bytes);
    return itemCount;
}

namespace AudioDecoders
{

std::vector<CreateFunc>& GetCreateFuncsList()
{
    // The list is built on first use, so it exists whenever RegisterDecoder is first called.
    static std::vector<CreateFunc> s_list;
    return s_list;
}

void RegisterDecoder(CreateFunc func)
{
    GetCreateFuncsList().push_back(func);
}

AudioDecoderStream* CreateDecoderStream(AudioDecoderStream::InStream* stream, bool autoDelete)
{
    if (stream == nullptr)
        return nullptr;
    for (CreateFunc func : GetCreateFuncsList())
    {
        // The first factory to return a decoder wins; later ones are not asked.
        AudioDecoderStream* decoder = func(stream, autoDelete);
        if (decoder != nullptr)
            return decoder;
    }
    // When no factory accepts the stream and autoDelete is set, the stream is freed here.
    if (autoDelete)
        delete stream;
    return nullptr;
}

} // namespace AudioDecoders

s32 ReadAudioStream(AudioDecoderStream* decoder, s32 length, void* buffer)
{
    u8* out = static_cast<u8*>(buffer);
    s32 done = 0;
    while (done < length)
    {
        // Read may return fewer bytes than asked, so it is called again for the rest; 0 ends the
        // loop early and a negative result is passed on, dropping the count already read.
        const s32 got = decoder->Read(out + done, length - done);
        if (got < 0)
            return got;
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

s64 FindLoopSamples(AudioDecoderStream* decoder)
{
    const s32 count = decoder->GetCommentCount();
    for (s32 i = 0; i < count; ++i)
    {
        const char* comment = decoder->GetComment(i);
        // The first comment with this exact case-sensitive prefix decides; without one the loop
        // starts at 0, and a value outside int gives -1.
        if (comment != nullptr && std::strncmp(comment, "LOOPSAMPLES=", 12) == 0)
        {
            // As "%d" reads it: leading spaces, a sign, digits; nothing readable gives 0.
            char* end = nullptr;
            const long long value = std::strtoll(comment + 12, &end, 10);
            if (value < INT_MIN || value > INT_MAX)
                return -1;
            return value;
        }
    }
    return 0;
}

u32 DecodedAudio::ALFormat() const
{
    // Any channel count other than 1 or 2 gives format 0.
    return channels == 1 ? AL_FORMAT_MONO16 : channels == 2 ? AL_FORMAT_STEREO16 : 0;
}

bool DecodeWholeStream(AudioDecoderStream* decoder, DecodedAudio& out)
{
    // The samples are cleared first, and again on a short read, so every false result leaves them
    // empty.
    out.samples.clear();
    if (decoder == nullptr)
        return false;
    out.channels = decoder->Channels();
    out.sampleRate = decoder->SampleRate();
    if ((out.channels != 1 && out.channels != 2) || out.sampleRate <= 0)
        return false;
    const s64 frames = decoder->LengthPCM();
    // The byte total is computed in 64 bits before being compared with MAX_BYTES.
    if (frames <= 0 || u64(frames) * out.FrameSize() > DecodedAudio::MAX_BYTES)
        return false;
    const s64 loop = FindLoopSamples(decoder);
    // The loop start must lie inside the stream, at a frame before the last one.
    if (loop < 0 || loop >= frames)
        return false;
    out.frames = u32(frames);
    out.loopStart = u32(loop);

    const s32 bytes = s32(out.frames * out.FrameSize());
    out.samples.resize(size_t(bytes));
    // A damaged stream fails or ends short of the length its last page declares.
    if (ReadAudioStream(decoder, bytes, out.samples.data()) != bytes)
    {
        out.samples.clear();
        return false;
    }
    return true;
}

} // namespace Ombrel
