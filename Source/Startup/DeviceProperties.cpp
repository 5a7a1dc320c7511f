/*
 * Holds one process-wide table behind a static pointer: Init replaces it through the platform
 * factory, Destroy frees it, and each name maps to one text.
 */
#include "Source/Startup/DeviceProperties.h"

namespace Ombrel
{
    DeviceProperties* DeviceProperties::m_instance = nullptr;

    bool DeviceProperties::IsInitialized()
    {
        return m_instance != nullptr;
    }

    void DeviceProperties::Init()
    {
        delete m_instance;
        // Nulled before the factory runs, so IsInitialized reads false while the new table is
        // built.
        m_instance = nullptr;
        m_instance = CreateInstance();
    }

    void DeviceProperties::Destroy()
    {
        delete m_instance;
        m_instance = nullptr;
    }

    DeviceProperties* DeviceProperties::GetInstance()
    {
        return m_instance;
    }

    bool DeviceProperties::HasProperty(DevicePropertyName name) const
    {
        return m_props.find(name) != m_props.end();
    }

    void DeviceProperties::SetProperty(DevicePropertyName name, const AsciiString& value)
    {
        // Setting a name again replaces its value.
        m_props[name] = value;
    }

    const char* DeviceProperties::GetProperty(DevicePropertyName name) const
    {
        auto it = m_props.find(name);
        return it == m_props.end() ? nullptr : it->second.c_str();
    }
}
