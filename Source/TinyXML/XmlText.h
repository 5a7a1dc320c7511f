#pragma once
// Values of the game's data files as the C library reads them, made safe for outside
// input: a missing text reads 0, an out-of-range number saturates instead of being
// undefined.

#include <cfloat>
#include <climits>
#include <cstdlib>
#include <tinyxml.h>

namespace Ombrel
{

// The first child element called `name`: null when there is none, the empty text when it
// has no content, else the value of its first node.
inline const char* XmlChildText(const TiXmlElement* element, const char* name)
{
    const TiXmlElement* child = element ? element->FirstChildElement(name) : nullptr;
    if (!child)
        return nullptr;
    const TiXmlNode* first = child->FirstChild();
    return first && first->Value() ? first->Value() : "";
}

// Leading digits like atoi ("2.5" is 2); null is 0.
inline int TextToInt(const char* text)
{
    if (!text)
        return 0;
    long value = std::strtol(text, nullptr, 10);
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

// Like atof narrowed to float; null is 0.
inline float TextToFloat(const char* text)
{
    if (!text)
        return 0.0f;
    double value = std::strtod(text, nullptr);
    return value > FLT_MAX ? FLT_MAX : value < -FLT_MAX ? -FLT_MAX : static_cast<float>(value);
}

} // namespace Ombrel
