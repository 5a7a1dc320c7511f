#pragma once
// Right-to-left reordering of one paragraph from logical to display order.

// Reorders text in place and returns how many characters stay valid: the length of the
// first paragraph, its separator included. The classes come from the lowest 7 bits of
// each character (the bidirectional algorithm's ASCII test mapping).
int BIDI_Process(wchar_t* text, int count);
