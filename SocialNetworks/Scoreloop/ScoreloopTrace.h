#pragma once
// The Scoreloop provider's trace: lines to standard output, each flushed at once so that
// they interleave with other output in order; errors to standard error. The trace is off
// unless asked for (the launcher's --verbose): a player's terminal gets the errors only.

#include <cstdarg>
#include <cstdio>

namespace Ombrel
{
    inline void ScoreloopWriteLine(std::FILE* to, const char* format, va_list args)
    {
        std::vfprintf(to, format, args);
        std::fputc('\n', to);
        std::fflush(to);
    }

    inline bool& ScoreloopTraceEnabled()
    {
        static bool enabled = false;
        return enabled;
    }

    inline void ScoreloopTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
    inline void ScoreloopTrace(const char* format, ...)
    {
        if (!ScoreloopTraceEnabled())
            return;
        va_list args;
        va_start(args, format);
        ScoreloopWriteLine(stdout, format, args);
        va_end(args);
    }

    inline void ScoreloopError(const char* format, ...) __attribute__((format(printf, 1, 2)));
    inline void ScoreloopError(const char* format, ...)
    {
        va_list args;
        va_start(args, format);
        ScoreloopWriteLine(stderr, format, args);
        va_end(args);
    }
}
