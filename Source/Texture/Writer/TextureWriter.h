#pragma once
// Writes any texture source out as a file.

#include "Source/Texture/TextureSource.h"

namespace Ombrel
{

class File;

namespace TextureWriter
{

// Writes the source as a Tex3 file into an open file. False when the file cannot be
// written or the source gives no data; write errors after that are not reported.
bool WriteTex3Format(File& file, const SmartPtr<TextureSource>& source);

}  // namespace TextureWriter
}  // namespace Ombrel
