#pragma once
// The online services' keys and tokens are settings of the installation, never part of
// the program: "servicekeys.txt" in the save folder, one "name=value" per line. A key
// that is not set answers the empty text.

// The value of the named key; the file is read on the first call.
const char* ServiceKey(const char* name);
// Forgets what was read, so the next call reads the file again.
void ResetServiceKeys();
