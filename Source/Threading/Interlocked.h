#pragma once
// Entry to the interlocked operations: the variant this build uses.

#include "Source/Threading/Android/Interlocked.h"
