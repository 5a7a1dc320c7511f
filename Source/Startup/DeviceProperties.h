#pragma once
// The engine's table of facts about the device, filled once by the platform layer.

#include <map>

#include "Source/Types/AsciiString.h"

namespace Ombrel
{
    // DEVICE_PROPERTY_FIRST, DEVICE_PROPERTY_COUNT and PROPERTIES_MAX are bounds, not keys.
    enum DevicePropertyName
    {
        DEVICE_PROPERTY_FIRST = 0,
        DEVICE_ID = 0,
        DEVICE_NAME = 1,
        MODEL_NUMBER = 2,
        OS_VERSION = 3,
        MAC_ADDRESS = 4,
        ANDROID_ID = 5,
        UUID = 6,
        ACCOUNT_EMAILS = 7,
        GOOGLE_ACCOUNT = 8,
        TOUCH_SCREEN_CAPS = 9,
        DEVICE_PROPERTY_COUNT = 10,
        LANGUAGE = 11,
        PACKAGE_NAME = 12,
        PACKAGE_VERSION = 13,
        DEVICE_MODEL = 14,
        DEVICE_MANUFACTURER = 15,
        COUNTRY = 16,
        WIFI_CAPS = 17,
        SOCIAL_PREFERRED_PROVIDER = 18,
        PROPERTIES_MAX = 19,
    };

    class DeviceProperties
    {
    public:
        static bool IsInitialized();
        // Replaces the current table with a new one from the platform's factory.
        static void Init();
        static void Destroy();
        // Null before Init.
        static DeviceProperties* GetInstance();
        static DeviceProperties* CreateInstance();

        bool HasProperty(DevicePropertyName name) const;
        void SetProperty(DevicePropertyName name, const AsciiString& value);
        // Null when the table lacks the name.
        const char* GetProperty(DevicePropertyName name) const;

    protected:
        DeviceProperties() {}

    private:
        DeviceProperties(const DeviceProperties&) = delete;
        DeviceProperties& operator=(const DeviceProperties&) = delete;

        std::map<DevicePropertyName, AsciiString> m_props;

        static DeviceProperties* m_instance;
    };
}
