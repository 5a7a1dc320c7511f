#pragma once
// Maps the engine's pixel formats to GL format/type pairs: seven uncompressed entries
// always, and the compressed formats the running GL offers.

#include "Source/Texture/OpenGL/RebuildableSingleton.h"
#include "Source/Texture/TextureInfo.h"
#include "Source/Types/Types.h"

namespace Ombrel
{
namespace QNX6
{

class GLFormatFinder
{
public:
    struct PixelFormatMapping
    {
        // The internal and pixel format of an uncompressed upload, or the compressed format.
        s32 glFormat;
        // 0 for compressed entries.
        s32 glType;
        // The engine format the entry takes without conversion.
        TextureInfo::PixelFormat ombrelFormat;
    };

    struct OptionalFormatMapping
    {
        bool isSupported;
        PixelFormatMapping mapping;
    };

    // Built from the current context on first use.
    static GLFormatFinder& GetInstance();
    // Builds the table again from the current context (a new context may offer other formats).
    static void Rebuild();

    // An exact match, else the uncompressed entry of the lowest conversion ranking
    // (ties to the earlier entry); null when nothing fits.
    const PixelFormatMapping* FindBestFormat(const TextureInfo::PixelFormat& format) const;
    // The uncompressed entry of the lowest conversion ranking only.
    const PixelFormatMapping* FindBestRawFormat(const TextureInfo::PixelFormat& format) const;
    const PixelFormatMapping* GetFormatAt(s32 index) const;
    u32 GetMappingCount() const { return m_mappingCount; }

    ~GLFormatFinder();

private:
    GLFormatFinder();
    GLFormatFinder(const GLFormatFinder&);
    GLFormatFinder& operator=(const GLFormatFinder&);

    friend class OpenGL::RebuildableSingleton<GLFormatFinder>;

    u32 m_mappingCount;
    // Sorted ascending by ombrelFormat.
    PixelFormatMapping* m_mappings;
};

}  // namespace QNX6
}  // namespace Ombrel
