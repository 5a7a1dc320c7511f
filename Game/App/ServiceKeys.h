#pragma once
// The online services' keys and tokens are settings of the installation, never part of
// the program: "servicekeys.txt" in the save folder, one "name=value" per line. A key
// that is not set answers the empty text.

// The value of the named key; the file is read on the first call.
const char* ServiceKey(const char* name);
// Adds the key to the file (a later line wins over an earlier one of the same name) and
// to what was read; false when the file cannot be written.
bool StoreServiceKey(const char* name, const char* value);
// Forgets what was read, so the next call reads the file again.
void ResetServiceKeys();
