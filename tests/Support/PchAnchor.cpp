// Gives the shared precompiled GoogleTest header a target to be built for.
#include <gtest/gtest.h>
