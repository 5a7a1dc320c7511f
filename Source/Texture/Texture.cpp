/*
 * Stores the loader switch, false until set, and the text that Debug_ToString gives when a
 * subclass does not replace it.
 */
#include "Source/Texture/Texture.h"

namespace Ombrel
{

bool Texture::UseAlternativeTextureLoader = false;

AsciiString Texture::Debug_ToString()
{
    return AsciiString("<Texture base class>(Not overloaded!)");
}

}  // namespace Ombrel
