#pragma once
// True when the text pointer is null or the text is empty.

namespace Ombrel
{

inline bool IsNullOrEmpty(const char* pString)
{
    return pString == nullptr || pString[0] == 0;
}

} // namespace Ombrel
