#pragma once
// Random edits of a document's bytes, shared by the XML readers' fuzz tests.

#include <random>
#include <string>

// Kind 0 replaces a byte with a random one, kind 1 cuts the end off, any other kind
// inserts the byte given.
inline void EditXmlBytes(std::string& data, std::mt19937& random, unsigned kind, char inserted)
{
    switch (kind)
    {
    case 0:
        if (!data.empty())
            data[random() % data.size()] = (char)random();
        break;
    case 1:
        data.resize(random() % (data.size() + 1));
        break;
    default:
        data.insert(data.begin() + (long)(random() % (data.size() + 1)), inserted);
        break;
    }
}
