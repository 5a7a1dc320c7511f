/*
 * Implements the float tuning entry. It writes through a reference to the caller's float, reads
 * its range, step and value from a setting element, writes them back, and steps the value within
 * that range.
 */
#include "Game/App/Configuration.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tinyxml.h>

Configuration::Configuration(const char* name)
{
    // Zeroing first means the copy of size - 1 always leaves a terminator, and a null name stays
    // empty.
    std::memset(m_name, 0, sizeof(m_name));
    std::memset(m_text, 0, sizeof(m_text));
    if (name)
        std::strncpy(m_name, name, sizeof(m_name) - 1);
}

Configuration_Float::Configuration_Float(const char* name, float& target)
    : Configuration(name), m_target(&target), m_min(0.0f), m_max(0.0f), m_step(0.0f), m_resetValue(0.0f)
{
}

void Configuration_Float::Change(int direction)
{
    // Only -1 steps down; any other value, 0 included, steps up. With step 1 and max 10, a value
    // of 9.5 becomes 10.5 and is clamped to 10.
    if (direction == -1)
    {
        *m_target -= m_step;
        if (*m_target < m_min)
            *m_target = m_min;
    }
    else
    {
        *m_target += m_step;
        if (*m_target > m_max)
            *m_target = m_max;
    }
}

const char* Configuration_Float::ToString()
{
    // "%f" gives six decimals, so 0.5 becomes "0.500000".
    std::snprintf(m_text, sizeof(m_text), "%f", static_cast<double>(*m_target));
    return m_text;
}

static float AttributeOr(TiXmlElement* e, const char* attribute, float fallback)
{
    const char* text = e->Attribute(attribute);
    // A present but non-numeric attribute reads as 0 through atof, not as the fallback.
    return text ? static_cast<float>(std::atof(text)) : fallback;
}

bool Configuration_Float::InitSetting(TiXmlElement* e)
{
    if (e == nullptr)
        return false;
    const char* name = e->Attribute("name");
    // Returning false lets the manager offer the element to the next entry.
    if (name == nullptr || std::strcmp(name, m_name) != 0)
        return false;
    m_min = AttributeOr(e, "min", 0.0f);
    m_max = AttributeOr(e, "max", 1000.0f);
    m_step = AttributeOr(e, "step", 1.0f);
    if (const char* value = e->Attribute("value"))
        *m_target = static_cast<float>(std::atof(value));
    // The reset value is the value after the file was applied, or the target's existing value when
    // there is no "value" attribute. Before any InitSetting it is 0.
    m_resetValue = *m_target;
    return true;
}

void Configuration_Float::WriteSetting(TiXmlElement* e)
{
    if (e == nullptr)
        return;
    char number[64];
    e->SetAttribute("name", m_name);
    std::snprintf(number, sizeof(number), "%f", static_cast<double>(m_min));
    e->SetAttribute("min", number);
    std::snprintf(number, sizeof(number), "%f", static_cast<double>(m_max));
    e->SetAttribute("max", number);
    std::snprintf(number, sizeof(number), "%f", static_cast<double>(m_step));
    e->SetAttribute("step", number);
    std::snprintf(number, sizeof(number), "%f", static_cast<double>(*m_target));
    e->SetAttribute("value", number);
}

void Configuration_Float::ResetValue()
{
    *m_target = m_resetValue;
}
