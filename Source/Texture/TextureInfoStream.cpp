/*
 * Decodes texture descriptions from a DataStreamReader field by field in a fixed order: a
 * PixelFormat is compression (2 bytes), then number format (2), then four channel slots (2 each).
 * A DataInfo adds the texture type (4 bytes), four 16-bit counts and the two 32-bit apparent
 * sizes. Packed bytes go through the structs' SetPackedBits, so each bit layout is defined in one
 * place.
 */
#include "Source/File/DataStreamReader.h"
#include "Source/Texture/TextureInfo.h"

namespace Ombrel
{

void Read(DataStreamReader& reader, TextureInfo::Compression& value)
{
    reader.Read(value.format);
    reader.Read(value.settings);
}

void Read(DataStreamReader& reader, TextureInfo::NumberFormat& value)
{
    u8 packed = 0;
    reader.Read(value.fractionBits);
    reader.Read(packed);
    value.SetPackedBits(packed);
}

void Read(DataStreamReader& reader, TextureInfo::ChannelDescription& value)
{
    u8 packed = 0;
    reader.Read(value.Bits);
    reader.Read(packed);
    value.SetPackedBits(packed);
}

void Read(DataStreamReader& reader, TextureInfo::ChannelDescription (&value)[TextureInfo::COLOUR_CHANNEL_COUNT])
{
    for (u32 i = 0; i < TextureInfo::COLOUR_CHANNEL_COUNT; ++i)
    {
        // Only this array read checks ReadError. For example, a failure on slot 1 keeps slot 0 and
        // clears slots 1 to 3.
        Read(reader, value[i]);
        if (reader.ReadError())
        {
            // The slot whose read failed and every later one are cleared.
            for (u32 j = i; j < TextureInfo::COLOUR_CHANNEL_COUNT; ++j)
                value[j].Clear();
            return;
        }
    }
}

void Read(DataStreamReader& reader, TextureInfo::TextureType& value)
{
    u32 type = 0;
    // The type is stored in 32 bits: 2 gives TT_Cube, and 7 gives TT_MAX.
    reader.Read(type);
    // The enumeration cannot hold other numbers: any of them reads as TT_MAX, no type.
    value = type < TextureInfo::TT_MAX ? (TextureInfo::TextureType)type : TextureInfo::TT_MAX;
}

void Read(DataStreamReader& reader, TextureInfo::PixelFormat& value)
{
    Read(reader, value.compression);
    Read(reader, value.numberFmt);
    Read(reader, value.channelInfo);
}

void Read(DataStreamReader& reader, TextureInfo::DataInfo& value)
{
    Read(reader, static_cast<TextureInfo::PixelFormat&>(value));
    Read(reader, value.type);
    reader.Read(value.width);
    reader.Read(value.height);
    reader.Read(value.layers);
    reader.Read(value.mipmaps);
    reader.Read(value.apparentWidth);
    reader.Read(value.apparentHeight);
}

}  // namespace Ombrel
