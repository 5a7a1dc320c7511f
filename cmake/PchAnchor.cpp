// Gives the engine and game libraries' shared precompiled header a target to be built for.
#include <vector>
