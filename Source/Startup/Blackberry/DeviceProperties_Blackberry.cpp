/*
 * Builds this platform's device-property table, which starts the platform services and stores the
 * locale's language, and turns the device PIN into identifier text.
 */
#include "Source/Startup/Blackberry/DeviceProperties_Blackberry.h"

#include <cstdio>

#include "PlatformStandIn/bps/bps.h"
#include "PlatformStandIn/bps/deviceinfo.h"
#include "PlatformStandIn/bps/locale.h"
#include "Source/Startup/OpenUDIDWrapper.h"

namespace Ombrel
{
    // The factory that DeviceProperties::Init calls.
    DeviceProperties* DeviceProperties::CreateInstance()
    {
        return new DeviceProperties_Blackberry();
    }

    DeviceProperties_Blackberry::DeviceProperties_Blackberry()
    {
        // Started before any platform query below.
        bps_initialize();
        std::string language;
        GetDeviceLanguage(language);
        SetProperty(LANGUAGE, AsciiString(language.c_str()));
    }

    void GetDeviceLanguage(std::string& language)
    {
        char* lang = nullptr;
        char* country = nullptr;
        // A failed query falls back to Italian, not English; the game relies on it.
        if (locale_get(&lang, &country) != BPS_SUCCESS)
            language = "it";
        else
            language = lang ? lang : "";
        // Freed on both paths; after a failed query both are still null.
        bps_free(lang);
        bps_free(country);
    }
}

bool OpenUDIDWrapper::TryGetUDID(std::string& result)
{
    deviceinfo_identifying_data_t* data = nullptr;
    if (deviceinfo_get_identifying_data(&data) != BPS_SUCCESS || !data)
        return false;
    char pin[16];
    // The int form of the PIN fits in 12 bytes with sign and terminator.
    std::snprintf(pin, sizeof pin, "%d", static_cast<int>(data->pin));
    result += pin;
    deviceinfo_free_identifying_data(&data);
    return true;
}
