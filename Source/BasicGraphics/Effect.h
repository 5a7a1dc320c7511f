#pragma once
// A named way of drawing geometry, loaded from an effect file.
//
// Effect file layout. Every number is a u32 in the byte order the token declares; a
// string is a u32 byte count and the bytes, unterminated; a list is a u32 count and the
// elements.
//   0  "EFCT"
//   4  token: 01 02 03 04 for little-endian data, 04 03 02 01 for big-endian
//   8  list of effects:
//        name (string), platform count,
//        platform blocks: 4-byte tag (raw, never swapped), u32 size, size bytes,
//        debug list: platform name (string), property list, element list
// A property record is Name, ArraySize, Type (the size before the type); an element
// record is Name, ArraySize. Only the "iES1" block is read here: a list of passes of five
// element records each. Every other block is skipped by its size.

#include <string>
#include <vector>

#include "Source/BasicGraphics/EffectPropertyDefinition.h"
#include "Source/BasicGraphics/GLES1/Effect_GLES1.h"
#include "Source/File/Endian.h"
#include "Source/Types/ReferenceCounter.h"

namespace Ombrel
{

class DataStreamReader;
class Effect;
class EffectGroup;

typedef SmartPtr<Effect> EffectPtr;
typedef SmartPtr<EffectGroup> EffectGroupPtr;

struct EffectFileHeader
{
    char FourCC[4];
    Endian::Endianness Endian;

    bool IsValid() const
    {
        return FourCC[0] == 'E' && FourCC[1] == 'F' && FourCC[2] == 'C' && FourCC[3] == 'T';
    }
};

class Effect : public Effect_GLES1
{
public:
    // A per-platform summary kept in the file for inspection only.
    struct DebugInfo
    {
        std::string PlatformName;
        std::vector<EffectPropertyDefinition> Properties;
        std::vector<VertexElementBase> Elements;
    };

    // The platform tag of this platform's block.
    static const u32 PlatformFourCC;

    Effect() {}

    // The group of the file's effects, sorted by name; empty for a damaged file or one
    // without effects.
    static EffectGroupPtr LoadEffects(const void* data, u32 dataLength);

    // Effects are made only by LoadEffects.
    bool Load(const char*) { return false; }

    const std::string& Name() const { return m_name; }
    const std::vector<EffectPropertyDefinition_GLES1>& Properties() const { return m_dummyPropertyList; }
    const std::vector<DebugInfo>& DebugData() const { return m_debugData; }

    // Reads one platform block; only this platform's tag changes the effect.
    void _LoadPlatformData(u32 platformFourCC, DataStreamReader& reader);

    // Reads one effect record.
    void _ReadRecord(DataStreamReader& reader);

private:
    std::vector<DebugInfo> m_debugData;
    std::string m_name;
};

// A tag's four characters as a number, first character in the low byte.
constexpr u32 MakeFourCC(char a, char b, char c, char d)
{
    return (u32)(u8)a | ((u32)(u8)b << 8) | ((u32)(u8)c << 16) | ((u32)(u8)d << 24);
}

struct EffectLessThanCompare
{
    bool operator()(const EffectPtr& a, const EffectPtr& b) const { return a->Name() < b->Name(); }
};

inline bool operator<(const EffectPtr& a, const EffectPtr& b)
{
    return a->Name() < b->Name();
}
inline bool operator<(const EffectPtr& a, const std::string& name)
{
    return a->Name() < name;
}
inline bool operator<(const std::string& name, const EffectPtr& a)
{
    return name < a->Name();
}

void Read(DataStreamReader& reader, Effect::DebugInfo& info);
// Creates the effect and reads its record.
void Read(DataStreamReader& reader, EffectPtr& effect);

} // namespace Ombrel
