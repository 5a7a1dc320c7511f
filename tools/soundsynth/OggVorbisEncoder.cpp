/*
 * Turns interleaved 16-bit samples into one Ogg Vorbis byte stream in memory. Samples go to the
 * libvorbis encoder in 1024-frame chunks, each packet it produces enters an Ogg stream, and every
 * finished page is appended to the output, header then body. The three header packets are flushed
 * onto their own pages before any audio, and all library state is released before returning.
 */
#include "tools/soundsynth/OggVorbisEncoder.h"

#include <cstring>

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

namespace
{

void AppendPage(const ogg_page& page, std::vector<u8>& out)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

} // namespace

bool EncodeOggVorbis(const s16* samples, u32 frames, int channels, int rate, float quality,
                     const std::vector<std::string>& comments, std::vector<u8>& out)
{
    out.clear();
    if (channels < 1 || channels > 2 || rate <= 0)
        return false;

    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0)
    {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    for (const std::string& text : comments)
        vorbis_comment_add(&comment, text.c_str());

    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // A fixed serial number keeps the pack's files identical from build to build.
    ogg_stream_init(&stream, 0x536B7276);

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing rather than paging out puts the headers on pages of their own, so audio begins on a
    // fresh page.
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(page, out);

    const u32 chunk = 1024;
    u32 done = 0;
    bool finished = false;
    while (!finished)
    {
        // E.g. 2500 frames go in as 1024, 1024 and 452, then a pass with 0.
        const u32 count = frames - done < chunk ? frames - done : chunk;
        if (count == 0)
        {
            // Writing zero frames tells the encoder the input has ended, so it emits its last
            // packets and marks the end of the stream.
            vorbis_analysis_wrote(&dsp, 0);
        }
        else
        {
            float** buffer = vorbis_analysis_buffer(&dsp, int(count));
            for (u32 i = 0; i < count; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(done + i) * u32(channels) + u32(c)] / 32768.0f;
            vorbis_analysis_wrote(&dsp, int(count));
            done += count;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1)
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                {
                    AppendPage(page, out);
                    if (ogg_page_eos(&page))
                        finished = true;
                }
            }
        }
        if (count == 0)
            finished = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(page, out);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    // With valid arguments the headers alone produce output, so zero frames still succeed.
    return !out.empty();
}
