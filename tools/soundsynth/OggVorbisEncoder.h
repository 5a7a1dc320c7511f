#pragma once
// Ogg Vorbis encoding of 16-bit samples for the asset pack (and the tests and benchmarks
// that need Ogg files).

#include <string>
#include <vector>

#include "Source/Types/Types.h"

// Encodes interleaved signed 16-bit samples at a variable bit rate (quality -0.1 to 1.0);
// each comment is written as given, e.g. "LOOPSAMPLES=4410".
bool EncodeOggVorbis(const s16* samples, u32 frames, int channels, int rate, float quality,
                     const std::vector<std::string>& comments, std::vector<u8>& out);
