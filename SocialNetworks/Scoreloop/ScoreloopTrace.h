#pragma once
// The Scoreloop provider's trace: lines to standard output, each flushed at once so that
// they interleave with other output in order; errors to standard error.

#include <cstdarg>
#include <cstdio>

namespace Ombrel
{
    inline void ScoreloopTrace(const char* format, ...)
    {
        va_list args;
        va_start(args, format);
        std::vfprintf(stdout, format, args);
        va_end(args);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }

    inline void ScoreloopError(const char* format, ...)
    {
        va_list args;
        va_start(args, format);
        std::vfprintf(stderr, format, args);
        va_end(args);
        std::fputc('\n', stderr);
        std::fflush(stderr);
    }
}
