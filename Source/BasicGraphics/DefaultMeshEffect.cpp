#include "Source/BasicGraphics/EmbededResource.h"

// The default mesh effect file, little-endian, 6259 bytes:
//      0  "EFCT", token 01 02 03 04
//      8  effect count 1
//     12  name "RigidBody" (length 9)
//     25  platform count 2
//     29  "PCDX", size 6084, then the Direct3D 9 block (never read here; left zero)
//   6121  "iES1", size 74, then the block:
//           pass count 1; one pass of (name, ArraySize) records:
//           "Position" 3, "Normal" 3, "Diffuse" 4, "TexCoord0" 2, "" 0
//   6203  debug list count 2
//   6207  "PC-DX9" (length 6), 0 property definitions, 0 elements
//   6225  "iPhone (OpenGL ES 1.1)" (length 22), 0 property definitions, 0 elements
// Built at compile time from that description so the offsets above can be checked.

namespace Ombrel
{
namespace EmbededResource
{

namespace
{
    const u32 kFileSize = 6259;
    const u32 kDirect3DBlockSize = 6084;

    struct FileBytes
    {
        u8 data[kFileSize];
    };

    struct Writer
    {
        FileBytes bytes;
        u32 pos;

        constexpr Writer() : bytes(), pos(0) {}

        constexpr void Raw(const char* text, u32 length)
        {
            for (u32 i = 0; i < length; ++i)
                bytes.data[pos++] = (u8)text[i];
        }
        constexpr void U32(u32 value)
        {
            for (u32 i = 0; i < 4; ++i)
                bytes.data[pos++] = (u8)(value >> (8 * i));
        }
        constexpr void String(const char* text)
        {
            u32 length = 0;
            while (text[length])
                ++length;
            U32(length);
            Raw(text, length);
        }
        constexpr void Element(const char* name, u32 arraySize)
        {
            String(name);
            U32(arraySize);
        }
        constexpr void Zeros(u32 count)
        {
            for (u32 i = 0; i < count; ++i)
                bytes.data[pos++] = 0;
        }
    };

    constexpr FileBytes Build()
    {
        Writer w;
        w.Raw("EFCT", 4);
        w.Raw("\x01\x02\x03\x04", 4);
        w.U32(1);
        w.String("RigidBody");
        w.U32(2);
        w.Raw("PCDX", 4);
        w.U32(kDirect3DBlockSize);
        w.Zeros(kDirect3DBlockSize);
        w.Raw("iES1", 4);
        w.U32(74);
        w.U32(1);
        w.Element("Position", 3);
        w.Element("Normal", 3);
        w.Element("Diffuse", 4);
        w.Element("TexCoord0", 2);
        w.Element("", 0);
        w.U32(2);
        w.String("PC-DX9");
        w.U32(0);
        w.U32(0);
        w.String("iPhone (OpenGL ES 1.1)");
        w.U32(0);
        w.U32(0);
        // Writing past the array would already have stopped the build; this catches short.
        return w.pos == kFileSize ? w.bytes : throw "default mesh effect is not 6259 bytes";
    }

    constexpr FileBytes s_defaultMeshEffect = Build();
}

const u8 (&DefaultMeshEffect)[6259] = s_defaultMeshEffect.data;
const u32 DefaultMeshEffectSize = kFileSize;

} // namespace EmbededResource
} // namespace Ombrel
