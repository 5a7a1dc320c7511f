#include "Game/App/ServiceKeys.h"

#include <map>
#include <string>

#include "Source/File/File.h"
#include "Source/File/StringHash.h"

namespace
{
    bool s_read = false;
    std::map<std::string, std::string> s_keys;

    void ReadKeys()
    {
        s_read = true;
        s_keys.clear();
        Ombrel::File file("servicekeys.txt", Ombrel::File::READ, StringHash("save"));
        if (!file.Load(nullptr, 0) || file.Data() == nullptr)
            return;
        const char* text = static_cast<const char*>(file.Data());
        const std::string all(text, text + file.Size());
        size_t start = 0;
        while (start < all.size())
        {
            size_t end = all.find('\n', start);
            if (end == std::string::npos)
                end = all.size();
            std::string line = all.substr(start, end - start);
            start = end + 1;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const size_t equals = line.find('=');
            if (line.empty() || line[0] == '#' || equals == std::string::npos || equals == 0)
                continue;
            s_keys[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
}

const char* ServiceKey(const char* name)
{
    if (!s_read)
        ReadKeys();
    std::map<std::string, std::string>::const_iterator it = s_keys.find(name != nullptr ? name : "");
    return it == s_keys.end() ? "" : it->second.c_str();
}

void ResetServiceKeys()
{
    s_read = false;
    s_keys.clear();
}
