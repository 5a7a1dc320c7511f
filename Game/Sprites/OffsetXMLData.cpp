// Offset tables are read from attributes of "frame" elements, the entries beginning at the
// root's first "frame" child.

#include "Game/Sprites/OffsetXMLData.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "Game/App/MathHelper.h"
#include "Source/TinyXML/XmlDocument.h"
#include "Source/TinyXML/XmlText.h"

void ReadOffsetText(const char* text, _Vector2<float>& offset)
{
    if (!text)
        return;
    // Texts of 64 characters or more do not fit: the rest is not read.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s", text);
    char* save = nullptr;
    char* piece = strtok_r(buffer, " ,", &save);
    if (piece)
    {
        offset.x = Ombrel::TextToFloat(piece);
        piece = strtok_r(nullptr, " ,", &save);
        if (piece)
            offset.y = Ombrel::TextToFloat(piece);
    }
}

void OffsetXMLData::Initialise(const char* file)
{
    Ombrel::XmlDocument document(file);
    if (!document.LoadFile(TIXML_DEFAULT_ENCODING))
        return;
    // The document's first node is the root, so the files carry no declaration before it.
    TiXmlElement* root = document.FirstChild() ? document.FirstChild()->ToElement() : nullptr;
    if (!root)
        return;
    for (TiXmlElement* e = root->FirstChildElement("frame"); e; e = e->NextSiblingElement())
    {
        OFFSET_XML_INFO entry;
        const char* renderFrame = e->Attribute("renderFrame");
        const char* value = e->Attribute("value");
        const char* priority = e->Attribute("priority");
        entry.stored.renderFrame = renderFrame ? std::max(Ombrel::TextToInt(renderFrame), INT_MIN + 1) - 1 : 0;
        entry.frameValue = value ? Ombrel::TextToInt(value) : -1;
        entry.stored.priority = priority ? Ombrel::TextToInt(priority) : 0;
        ReadOffsetText(e->Attribute("offset"), entry.stored.offset);
        const char* rotation = e->Attribute("rotation");
        entry.stored.rotation = rotation ? Ombrel::TextToFloat(rotation) : 0.0f;
        entry.current = entry.stored;
        m_entries.push_back(entry);
    }
}

OffsetXMLData::OFFSET_XML_INFO* OffsetXMLData::GetOffsetInformation(int frame, float angle)
{
    for (OFFSET_XML_INFO& entry : m_entries)
        if (entry.frameValue == frame)
        {
            entry.current.offset = MathHelper::GetPivotedPoint(entry.stored.offset, angle);
            return &entry;
        }
    return nullptr;
}
