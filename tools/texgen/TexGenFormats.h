#pragma once
// The pixel format each manifest format is stored in, as the engine's readers report it.

#include <string>

#include "Source/Texture/TextureInfo.h"
#include "tools/texgen/TextureManifest.h"

namespace texgen
{

// False for a format the file kind cannot hold.
inline bool StoredFormat(const ManifestEntry& e, Ombrel::TextureInfo::PixelFormat& out)
{
    typedef Ombrel::TextureInfo::PixelFormat PF;
    typedef Ombrel::TextureInfo::ChannelDescription CD;
    typedef Ombrel::TextureInfo::NumberFormat NF;
    const std::string& f = e.format;
    if (f == "dxt1")
        out = PF::PF_DXT1;
    else if (f == "dxt3")
        out = PF::PF_DXT3;
    else if (f == "dxt5")
        out = PF::PF_DXT5;
    else if (e.IsDDS() && f == "rgba8888")
        // Read back from its masks: alpha in the top byte of a little-endian word.
        out = PF(0, 0, CD(8, CD::Alpha), CD(8, CD::Blue), CD(8, CD::Green), CD(8, CD::Red), NF::MakeIntFormat(1, 4));
    else if (f == "rgb565")
        out = PF(0, 0, CD(5, CD::Red), CD(6, CD::Green), CD(5, CD::Blue), CD(), NF::MakeIntFormat(1, 2));
    else if (e.IsDDS())
        return false;
    else if (f == "rgba8888")
        out = PF(0, 0, CD(8, CD::Red), CD(8, CD::Green), CD(8, CD::Blue), CD(8, CD::Alpha));
    else if (f == "rgb888")
        out = PF(0, 0, CD(8, CD::Red), CD(8, CD::Green), CD(8, CD::Blue), CD());
    else if (f == "rgba4444")
        out = PF(0, 0, CD(4, CD::Red), CD(4, CD::Green), CD(4, CD::Blue), CD(4, CD::Alpha), NF::MakeIntFormat(1, 2));
    else if (f == "rgba5551")
        out = PF(0, 0, CD(5, CD::Red), CD(5, CD::Green), CD(5, CD::Blue), CD(1, CD::Alpha), NF::MakeIntFormat(1, 2));
    else if (f == "l8")
        out = PF(0, 0, CD(8, CD::Luminance), CD(), CD(), CD());
    else if (f == "la88")
        out = PF(0, 0, CD(8, CD::Luminance), CD(8, CD::Alpha), CD(), CD());
    else
        return false;
    return true;
}

}  // namespace texgen
