/*
 * Declares rounding-mode and trap controls for the floating-point unit; each throw flag is a
 * distinct bit, so flags combine with bitwise or, as DivisionByZero | Overflow gives 6.
 */
#pragma once
// The floating-point control word. This platform leaves it alone.

namespace Ombrel
{
    namespace FPU
    {
        enum RoundingMode
        {
            Nearest = 0,
            Zero = 1,
            PInf = 2,
            NInf = 3,
        };

        enum ThrowFlags
        {
            InvalidOperation = 1,
            DivisionByZero = 2,
            Overflow = 4,
            Underflow = 8,
            InexactOperation = 16,
        };

        void RoundingModeSet(RoundingMode mode);
        RoundingMode RoundingModeGet();
        void EnableThrowOn(ThrowFlags flags);
        void DisableThrowOn(ThrowFlags flags);
    }
}
