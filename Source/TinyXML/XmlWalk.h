#pragma once
// The walk the game's data readers share: every element of one name at or below a node,
// depth first in document order.

#include <cstring>
#include <tinyxml.h>

namespace Ombrel
{

// Calls visit(TiXmlElement*) for each element named `name` at or below `root` (the root
// included), parents before their children. No recursion: data files are outside input
// and their nesting depth is not bounded.
template <class Visit>
void ForEachElementNamed(TiXmlNode* root, const char* name, Visit visit)
{
    TiXmlNode* current = root;
    while (current)
    {
        TiXmlElement* element = current->ToElement();
        if (element && element->Value() && std::strcmp(element->Value(), name) == 0)
            visit(element);
        if (current->FirstChild())
        {
            current = current->FirstChild();
            continue;
        }
        while (current && current != root && current->NextSibling() == nullptr)
            current = current->Parent();
        if (current == nullptr || current == root)
            break;
        current = current->NextSibling();
    }
}

} // namespace Ombrel
