#pragma once
// Text test of the UI component types; only this much of them exists until they land.

namespace Ombrel
{

inline bool IsNullOrEmpty(const char* pString)
{
    return pString == nullptr || pString[0] == 0;
}

} // namespace Ombrel
