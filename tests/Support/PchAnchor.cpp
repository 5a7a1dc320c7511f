// Gives the tests' shared precompiled header a target to be built for.
#include <gtest/gtest.h>
