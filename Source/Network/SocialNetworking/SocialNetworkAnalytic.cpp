/*
 * Builds one analytics record and walks its parameters through a caller-held map iterator, first
 * then next.
 */
#include "Source/Network/SocialNetworking/SocialNetworkAnalytic.h"

#include <cstdio>

namespace Ombrel
{
    // A null value becomes the empty event name.
    SocialNetworkAnalytic::SocialNetworkAnalytic(const char* value, SocialNetworkAnalyticType type)
        : m_type(type), m_value(value ? value : "")
    {
    }

    void SocialNetworkAnalytic::AddParameter(const char* parameterName, const char* value)
    {
        // A pair with a null name or a null value is dropped without notice.
        if (parameterName && value)
            m_parameters[parameterName] = value;
    }

    void SocialNetworkAnalytic::AddParameter(const char* parameterName, s32 value)
    {
        // Sixteen bytes hold the longest 32-bit text, -2147483648, with its terminator.
        char text[16];
        std::snprintf(text, sizeof text, "%i", static_cast<int>(value));
        AddParameter(parameterName, text);
    }

    const char* SocialNetworkAnalytic::At(iterator& it, const char** value) const
    {
        if (it == m_parameters.end())
            return nullptr;
        if (value)
            *value = it->second.c_str();
        return it->first.c_str();
    }

    const char* SocialNetworkAnalytic::GetFirstParameter(iterator& it, const char** value) const
    {
        // Resets the caller's iterator, so a walk can restart at any time; an empty record answers
        // null at once.
        it = m_parameters.begin();
        return At(it, value);
    }

    const char* SocialNetworkAnalytic::GetNextParameter(iterator& it, const char** value) const
    {
        // Past the end stays at the end rather than stepping beyond it.
        if (it != m_parameters.end())
            ++it;
        return At(it, value);
    }
}
