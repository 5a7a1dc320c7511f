#pragma once
// The device identifier the online client sends: the device PIN as decimal text.

#include <string>

class OpenUDIDWrapper
{
public:
    // Appends the PIN to result; false, with result unchanged, when the platform cannot
    // give it.
    static bool TryGetUDID(std::string& result);
};
