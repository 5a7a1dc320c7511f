/*
 * Keeps the keys of servicekeys.txt in a map that ReadKeys fills on the first lookup.
 * StoreServiceKey appends a line to the file and then updates the map. ResetServiceKeys empties
 * the map so that the next lookup reads the file again.
 */
#include "Game/App/ServiceKeys.h"

#include <cstring>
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
        // The map is marked as read before loading. A missing or unreadable file therefore leaves
        // the map empty, and the file is not tried again until ResetServiceKeys.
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
            // Skips blank lines, '#' comments, lines without '=' and lines with an empty name. A
            // value may be empty, and "a=b=c" gives the name "a" with the value "b=c".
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
    // The returned pointer refers to the map's string. It stays valid until that key is stored
    // again or the keys are reset.
    return it == s_keys.end() ? "" : it->second.c_str();
}

bool StoreServiceKey(const char* name, const char* value)
{
    // A name containing '=' or a value containing a line break would not read back as one line, so
    // both are refused.
    if (name == nullptr || name[0] == 0 || value == nullptr || std::strchr(name, '=') || std::strpbrk(value, "\r\n"))
        return false;
    std::string text;
    {
        Ombrel::File file("servicekeys.txt", Ombrel::File::READ, StringHash("save"));
        if (file.Load(nullptr, 0) && file.Data() != nullptr)
            text.assign(static_cast<const char*>(file.Data()), file.Size());
    }
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    text += std::string(name) + "=" + value + "\n";
    Ombrel::File file("servicekeys.txt", Ombrel::File::WRITE | Ombrel::File::CREATE | Ombrel::File::TRUNCATE,
                      StringHash("save"));
    if (!file.Open(nullptr))
        return false;
    const bool written = file.Write(text.data(), static_cast<u32>(text.size()));
    if (!file.Close() || !written)
        return false;
    // When nothing has been read yet, the file (which now holds the new line) is read first, so
    // the map holds every key and not just this one.
    if (!s_read)
        ReadKeys();
    s_keys[name] = value;
    return true;
}

void ResetServiceKeys()
{
    s_read = false;
    s_keys.clear();
}
