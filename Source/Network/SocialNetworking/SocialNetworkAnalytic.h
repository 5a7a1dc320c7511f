#pragma once
// One analytics record: an event name, its kind and named parameters, built on the stack
// for one submission.

#include <map>
#include <string>

#include "Source/Network/SocialNetworking/SocialNetworkTypes.h"
#include "Source/Types/Types.h"

namespace Ombrel
{
    class SocialNetworkAnalytic
    {
    public:
        typedef std::map<std::string, std::string>::const_iterator iterator;

        SocialNetworkAnalytic(const char* value, SocialNetworkAnalyticType type);

        SocialNetworkAnalyticType GetType() const { return m_type; }
        const char* GetValue() const { return m_value.c_str(); }

        // A later value of the same name replaces the earlier one.
        void AddParameter(const char* parameterName, const char* value);
        void AddParameter(const char* parameterName, s32 value);

        // Parameters come in ascending name order. Each answers the parameter's name, or
        // null past the last (leaving *value alone); value may be null.
        const char* GetFirstParameter(iterator& it, const char** value) const;
        const char* GetNextParameter(iterator& it, const char** value) const;

    private:
        const char* At(iterator& it, const char** value) const;

        SocialNetworkAnalyticType m_type;
        std::string m_value;
        std::map<std::string, std::string> m_parameters;
    };
}
