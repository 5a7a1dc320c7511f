/*
 * Stubs the floating-point controls: setting does nothing, and the mode always reads Nearest.
 */
#include "Source/Startup/FPU.h"

namespace Ombrel
{
    namespace FPU
    {
        void RoundingModeSet(RoundingMode) {}

        RoundingMode RoundingModeGet()
        {
            return Nearest;
        }

        void EnableThrowOn(ThrowFlags) {}
        void DisableThrowOn(ThrowFlags) {}
    }
}
