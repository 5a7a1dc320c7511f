#pragma once
// The engine's debug-print entry points. On this platform the prints go nowhere.

void OS_Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void OS_PutString(const char* str);

// Printable ASCII: 32 (space) to 126 ('~').
bool OS_IsValidChar(char c);
