/*
 * Returns the single hub, built on first use and kept until exit.
 */
#include "Source/AppEvents/AppEvents.h"

namespace Ombrel
{
    AppEvents& AppEvents::GetInstance()
    {
        static AppEvents s_instance;
        return s_instance;
    }
}
