/*
 * Turns effect file bytes into an EffectGroup: LoadEffects checks the magic and token, each
 * EffectPtr Read makes an effect, and _ReadRecord reads its name, platform blocks and debug list.
 * Each block goes to _LoadPlatformData through a sub-reader bounded by its size, so only the
 * "iES1" block fills passes.
 */
#include "Source/BasicGraphics/Effect.h"

#include "Source/BasicGraphics/EffectGroup.h"
#include "Source/File/DataStreamReader.h"

namespace Ombrel
{

const u32 Effect::PlatformFourCC = MakeFourCC('i', 'E', 'S', '1');

namespace
{
    // The smallest platform block entry: a tag and a size.
    const u32 kPlatformEntryBytes = 8;

    ImmutableString ToName(const std::string& text)
    {
        return ImmutableString(text);
    }
}

// A property record is Name, ArraySize, Type; the type is read as a u32 and cast as it stands.
void Read(DataStreamReader& reader, EffectPropertyDefinition& value)
{
    std::string name;
    reader.Read(name);
    value.Name = ToName(name);
    reader.Read(value.ArraySize);
    u32 type = 0;
    reader.Read(type);
    value.Type = (EffectDataTypes::Type)type;
}

void Read(DataStreamReader& reader, VertexElementBase& value)
{
    std::string name;
    reader.Read(name);
    value.Name = ToName(name);
    reader.Read(value.ArraySize);
}

// Reads four element records into position, normal, colour and texture, in that order.
void Read(DataStreamReader& reader, Effect_GLES1::Pass& pass)
{
    reader >> pass.m_position >> pass.m_normal >> pass.m_colour >> pass.m_texture;
}

void Read(DataStreamReader& reader, Effect::DebugInfo& info)
{
    // Resets info first so nothing of an earlier value remains.
    info = Effect::DebugInfo();
    reader >> info.PlatformName >> info.Properties >> info.Elements;
}

void Read(DataStreamReader& reader, EffectPtr& effect)
{
    effect = new Effect();
    effect->_ReadRecord(reader);
}

void Effect::_LoadPlatformData(u32 platformFourCC, DataStreamReader& reader)
{
    if (platformFourCC != PlatformFourCC)
        return;
    reader >> m_passes;
}

void Effect::_ReadRecord(DataStreamReader& reader)
{
    reader >> m_name;
    u32 platformCount = 0;
    reader >> platformCount;
    // A count that cannot fit in what is left is damage, not a reason to loop.
    if (reader.ReadError() || platformCount > reader.RemainingLength() / kPlatformEntryBytes)
    {
        // Example: with 100 bytes left, any count above 12 (100 / 8) lands here; the skip goes one
        // byte beyond what remains.
        reader.SkipBytes(reader.RemainingLength() + 1);
        return;
    }
    for (u32 i = 0; i < platformCount; ++i)
    {
        u8 tagBytes[4] = {0, 0, 0, 0};
        // Single bytes keep the tag in file order whatever the token says, and MakeFourCC puts the
        // first in the low byte.
        reader >> tagBytes[0] >> tagBytes[1] >> tagBytes[2] >> tagBytes[3];
        u32 blockSize = 0;
        reader >> blockSize;
        if (reader.ReadError() || blockSize > reader.RemainingLength())
        {
            reader.SkipBytes(reader.RemainingLength() + 1);
            return;
        }
        const u32 tag = MakeFourCC((char)tagBytes[0], (char)tagBytes[1], (char)tagBytes[2], (char)tagBytes[3]);
        DataStreamReader block = reader.MakeSubReader(blockSize);
        _LoadPlatformData(tag, block);
        // The outer reader skips the block by its declared size, whatever the sub-reader consumed,
        // as with the 6084-byte "PCDX" block.
        reader.SkipBytes(blockSize);
    }
    reader >> m_debugData;
}

EffectGroupPtr Effect::LoadEffects(const void* data, u32 dataLength)
{
    // Shorter than the magic and the token: nothing to read.
    if (!data || dataLength < 8)
        return EffectGroupPtr();
    const u8* bytes = static_cast<const u8*>(data);
    EffectFileHeader header;
    for (int i = 0; i < 4; ++i)
        header.FourCC[i] = (char)bytes[i];
    if (!header.IsValid())
        return EffectGroupPtr();
    // The token is taken as a little-endian number whatever the host.
    header.Endian = (Endian::Endianness)((u32)bytes[4] | ((u32)bytes[5] << 8) | ((u32)bytes[6] << 16) |
                                         ((u32)bytes[7] << 24));
    // The reader starts after the 8-byte header; the length check above keeps dataLength - 8 from
    // wrapping.
    DataStreamReader reader(bytes + 8, dataLength - 8, header.Endian);
    std::vector<EffectPtr> effects;
    reader >> effects;
    if (effects.empty())
        return EffectGroupPtr();
    return EffectGroupPtr(new EffectGroup(effects.begin(), effects.end()));
}

} // namespace Ombrel
