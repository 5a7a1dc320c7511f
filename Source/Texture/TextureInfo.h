#pragma once
// The vocabulary of the texture subsystem: how a pixel is stored (PixelFormat), what a
// whole texture holds (DataInfo), and the per-texture drawing settings (TextureInfo).

#include <cstddef>

#include "Source/Types/Rectangle.h"
#include "Source/Types/Types.h"

namespace Ombrel
{

class DataStreamReader;

// Number of set bits of a 32-bit value.
u32 COUNT_BITS(u32 value);

class TextureInfo
{
public:
    enum TextureType
    {
        TT_2D = 0,
        TT_3D = 1,
        TT_Cube = 2,
        TT_MAX = 3
    };

    enum TextureBlendMode
    {
        TB_None = 0,
        TB_Blended = 1,
        TB_Additive = 2,
        TB_Premultiplied = 3
    };

    enum TextureWrapMode
    {
        TW_Repeat = 0,
        TW_Clamp = 1
    };

    // Every pixel format has exactly four channel slots.
    static constexpr u32 COLOUR_CHANNEL_COUNT = 4;

    struct Compression
    {
        enum Method
        {
            Raw = 0,
            DXT = 1,
            PVR = 2,
            ETC = 3,
            Palette = 4
        };

        enum SettingsConsts
        {
            Palette_MIN_INDEX_BITS = 1,
            Palette_MAX_INDEX_BITS = 16,
            Palette_MAX_ALPHA_BITS = 8
        };

        u8 format;
        // DXT: variant 1, 3 or 5; PVR: 2 or 4 bits per pixel; Palette: index bits + 16 x alpha bits.
        u8 settings;

        template <u8 IndexBits, u8 AlphaBits>
        void SetPalette()
        {
            static_assert(IndexBits >= Palette_MIN_INDEX_BITS && IndexBits <= Palette_MAX_INDEX_BITS, "index bits");
            static_assert(AlphaBits <= Palette_MAX_ALPHA_BITS, "alpha bits");
            format = Palette;
            settings = (u8)(IndexBits + 16 * AlphaBits);
        }

        static int Compare(const Compression& a, const Compression& b);
        bool operator==(const Compression& o) const { return Compare(*this, o) == 0; }
        bool operator!=(const Compression& o) const { return Compare(*this, o) != 0; }

        static const Compression CMP_RAW;
    };

    // Pixel data is a run of units of (endianGroupSize + 1) x (endianNumGroups + 1) bytes.
    // Canonical order is big-endian: reversing the groups of each unit turns stored data
    // into canonical order and back. A single group is already canonical.
    struct NumberFormat
    {
        u8 fractionBits;
        u8 floatingPoint : 1;
        u8 endianGroupSize : 3;
        u8 endianNumGroups : 4;

        NumberFormat() : fractionBits(0), floatingPoint(0), endianGroupSize(0), endianNumGroups(0) {}

        static NumberFormat MakeIntFormat(u32 bytesPerGroup, u32 numGroups);
        u8 GetNumGroups() const { return (u8)(endianNumGroups + 1); }
        u32 GetGroupSize() const { return (u32)endianGroupSize + 1; }

        // The packed byte: floatingPoint in bit 7, group size in bits 4-6, groups in 0-3.
        u8 PackedBits() const { return (u8)((floatingPoint << 7) | (endianGroupSize << 4) | endianNumGroups); }
        void SetPackedBits(u8 bits)
        {
            floatingPoint = (bits >> 7) & 1;
            endianGroupSize = (bits >> 4) & 7;
            endianNumGroups = bits & 0xF;
        }

        static int Compare(const NumberFormat& a, const NumberFormat& b);
        bool operator==(const NumberFormat& o) const { return Compare(*this, o) == 0; }
    };

    struct ChannelDescription
    {
        enum ChannelType
        {
            None = 0,
            Alpha = 1,
            Red = 2,
            Green = 3,
            Blue = 4,
            Luminance = 5,
            ChannelType_Count = 6
        };

        u8 Bits;
        u8 Type : 7;
        u8 Signed : 1;

        ChannelDescription() : Bits(0), Type(None), Signed(0) {}
        ChannelDescription(u8 bits, ChannelType type, bool isSigned = false) { Set(bits, type, isSigned); }

        void Set(u8 bits, ChannelType type, bool isSigned)
        {
            Bits = bits;
            Type = (u8)type & 0x7F;
            Signed = isSigned ? 1 : 0;
        }
        void Clear() { Set(0, None, false); }

        // The packed byte: Type in bits 0-6, Signed in bit 7.
        u8 PackedBits() const { return (u8)((Type & 0x7F) | (Signed << 7)); }
        void SetPackedBits(u8 bits)
        {
            Type = bits & 0x7F;
            Signed = (bits >> 7) & 1;
        }

        static int Compare(const ChannelDescription& a, const ChannelDescription& b);
        static int Compare(const ChannelDescription (&a)[COLOUR_CHANNEL_COUNT],
                           const ChannelDescription (&b)[COLOUR_CHANNEL_COUNT]);
    };

    struct PixelFormat
    {
        Compression compression;
        NumberFormat numberFmt;
        // Canonical order: channel 0 holds the most significant bits; an empty slot takes no room.
        ChannelDescription channelInfo[COLOUR_CHANNEL_COUNT];

        PixelFormat() : compression(Compression::CMP_RAW) {}
        PixelFormat(u8 method, u8 settings, const ChannelDescription& c0, const ChannelDescription& c1,
                    const ChannelDescription& c2, const ChannelDescription& c3,
                    NumberFormat fmt = NumberFormat());

        u32 GetBitsPerPixel() const;
        bool HasChannel(ChannelDescription::ChannelType type) const;
        bool IsBigEndian() const { return numberFmt.endianNumGroups == 0; }
        bool IsCompressed() const { return compression.format != Compression::Raw; }

        static int Compare(const PixelFormat& a, const PixelFormat& b);
        bool operator<(const PixelFormat& o) const { return Compare(*this, o) < 0; }
        bool operator==(const PixelFormat& o) const { return Compare(*this, o) == 0; }
        bool operator!=(const PixelFormat& o) const { return Compare(*this, o) != 0; }

        // Cost of converting one layout into another; lower is better.
        static u32 GetConversionRanking(const ChannelDescription& from, const ChannelDescription& to);
        static u32 GetConversionRanking(const ChannelDescription* from, const ChannelDescription* to, u32 count);
        template <size_t N>
        static u32 GetConversionRanking(const ChannelDescription (&from)[N], const ChannelDescription (&to)[N])
        {
            return GetConversionRanking(from, to, (u32)N);
        }

        static const PixelFormat PF_NONE;
        static const PixelFormat PF_DXT1;
        static const PixelFormat PF_DXT3;
        static const PixelFormat PF_DXT5;
        static const PixelFormat PF_PVR2;
        static const PixelFormat PF_PVR2_ALPHA;
        static const PixelFormat PF_PVR4;
        static const PixelFormat PF_PVR4_ALPHA;
    };

    struct DataInfo : public PixelFormat
    {
        TextureType type;
        u16 width;
        u16 height;
        u16 layers;
        u16 mipmaps;
        // Meaningful texels inside the stored image; all zero means the whole image.
        OmbrelRectangleT<long> texelBounds;
        u32 apparentWidth;
        u32 apparentHeight;

        DataInfo();
        DataInfo(TextureType type, const PixelFormat& format, u16 width, u16 height, u16 layers, u16 mipmaps);
        DataInfo(TextureType type, const PixelFormat& format, u16 width, u16 height, u16 layers, u16 mipmaps,
                 u32 apparentWidth, u32 apparentHeight);

        DataInfo& operator=(const PixelFormat& format)
        {
            static_cast<PixelFormat&>(*this) = format;
            return *this;
        }

        OmbrelRectangleT<long> GetTexelBounds() const;
    };

    TextureInfo() : m_blendMode(TB_Blended), m_bTextureWrapModesDirty(false),
                     m_textureWrapModeS(TW_Clamp), m_textureWrapModeT(TW_Clamp) {}

    u32 GetWidth() const { return m_basicInfo.apparentWidth; }
    u32 GetHeight() const { return m_basicInfo.apparentHeight; }
    u32 GetRealWidth() const { return m_basicInfo.width; }
    u32 GetRealHeight() const { return m_basicInfo.height; }
    OmbrelRectangleT<long> GetTexelBounds() const { return m_basicInfo.GetTexelBounds(); }

    bool HasAlpha() const { return m_blendMode != TB_None; }
    void ForceNoAlpha() { m_blendMode = TB_None; }
    TextureBlendMode GetBlendMode() const { return m_blendMode; }
    void SetBlendMode(TextureBlendMode mode) { m_blendMode = mode; }

    TextureType GetType() const { return m_basicInfo.type; }
    const PixelFormat& GetFormat() const { return m_basicInfo; }
    void SetWidth(u32 width) { m_basicInfo.apparentWidth = width; }
    void SetHeight(u32 height) { m_basicInfo.apparentHeight = height; }
    u32 GetLayerCount() const { return m_basicInfo.layers; }
    u32 GetMipmapLevels() const { return m_basicInfo.mipmaps; }
    void SetTextureWrapModeS(TextureWrapMode mode)
    {
        m_textureWrapModeS = mode;
        m_bTextureWrapModesDirty = true;
    }
    void SetTextureWrapModeT(TextureWrapMode mode)
    {
        m_textureWrapModeT = mode;
        m_bTextureWrapModesDirty = true;
    }

    DataInfo m_basicInfo;
    TextureBlendMode m_blendMode;
    bool m_bTextureWrapModesDirty;
    TextureWrapMode m_textureWrapModeS;
    TextureWrapMode m_textureWrapModeT;
};

// Stream forms (multi-byte values in the stream's declared order). PixelFormat is
// 12 bytes; DataInfo is 32 bytes and leaves texelBounds as it was. The reader's
// operator >> reaches these through Read.
void Read(DataStreamReader& reader, TextureInfo::Compression& value);
void Read(DataStreamReader& reader, TextureInfo::NumberFormat& value);
void Read(DataStreamReader& reader, TextureInfo::ChannelDescription& value);
void Read(DataStreamReader& reader, TextureInfo::ChannelDescription (&value)[TextureInfo::COLOUR_CHANNEL_COUNT]);
void Read(DataStreamReader& reader, TextureInfo::TextureType& value);
void Read(DataStreamReader& reader, TextureInfo::PixelFormat& value);
void Read(DataStreamReader& reader, TextureInfo::DataInfo& value);

}  // namespace Ombrel
