#pragma once
// The device table of the tablet platform: it starts the platform services library and
// records only the device language.

#include <string>

#include "Source/Startup/DeviceProperties.h"

namespace Ombrel
{
    class DeviceProperties_Blackberry : public DeviceProperties
    {
    public:
        DeviceProperties_Blackberry();
    };

    // The platform's language query; "it" when the query fails.
    void GetDeviceLanguage(std::string& language);
}
