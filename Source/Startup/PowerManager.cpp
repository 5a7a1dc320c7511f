/*
 * Hands out one function-local manager, built on the first call.
 */
#include "Source/Startup/PowerManager.h"

PowerManager& PowerManager::GetInstance()
{
    static PowerManager s_instance;
    return s_instance;
}
