#pragma once
// The engine's request to show a web page.

namespace Ombrel
{
namespace Web
{
    // A web address as zero-terminated text.
    typedef const char* Url;

    // This platform shows no web pages: logs the address and answers false.
    bool OpenUrl(Url url);
} // namespace Web
} // namespace Ombrel
