/*
 * Debug prints are discarded; only the printable-ASCII check does work.
 */
#include "Source/Debug/DebugOutput.h"

void OS_Printf(const char* format, ...)
{
}

void OS_PutString(const char* str)
{
}

bool OS_IsValidChar(char c)
{
    return c >= 32 && c <= 126;
}
