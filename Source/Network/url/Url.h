#pragma once
// Percent-encoding of form values and queries, and its reverse.

#include <string>

namespace Ombrel
{

class Url
{
public:
    // Letters, digits and "*-._" stay, a space becomes "+", every other byte "%XX" (upper
    // case). "&" and "=" stay unless encodeSeparators. Replaces encodedUrl; returns its text.
    static const char* Encode(const char* decodedUrl, std::string& encodedUrl, bool encodeSeparators);

    // "+" becomes a space and "%XX" its byte; letters, digits and "*-._&=" stay; anything
    // else is dropped. Only upper-case hex digits count: others read as 0.
    static const char* Decode(const char* encodedUrl, std::string& decodedUrl);

private:
    Url();
};

} // namespace Ombrel
