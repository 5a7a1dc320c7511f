/*
 * Prints the address, or a placeholder for null, and reports failure.
 */
#include "Source/Network/WebPage/Web.h"

#include <cstdio>

namespace Ombrel
{
namespace Web
{
    bool OpenUrl(Url url)
    {
        std::printf("web: not opening %s\n", url ? url : "(no address)");
        return false;
    }
} // namespace Web
} // namespace Ombrel
