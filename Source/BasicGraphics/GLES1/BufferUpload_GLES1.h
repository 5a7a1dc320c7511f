#pragma once
// The upload shared by vertex and index streams: the buffer grows to the exact size
// needed and shrinks only when the data needs less than half of it.

#include "Source/Types/Types.h"

namespace Ombrel
{

void _UpdateGLBuffer(u32 target, u32& bufferObject, u32& bufferSize, u32& dataSize, const void* data, u32 size);

} // namespace Ombrel
