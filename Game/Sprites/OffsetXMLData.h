#pragma once
// A per-frame attachment table: for each frame of an animated body, where an attached part
// sits (an offset turned with the body at each lookup), its rotation, the frame of its own
// sprite and its draw priority.

#include <vector>

#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class OffsetXMLData
{
public:
    struct OFFSET_INFO
    {
        // (800, 800) is far off any screen.
        OFFSET_INFO() : offset(800.0f, 800.0f), rotation(0.0f), renderFrame(0), priority(0) {}

        _Vector2<float> offset;
        float rotation;  // degrees
        s32 renderFrame;  // 0-based
        s32 priority;  // added to the owner's draw layer
    };

    struct OFFSET_XML_INFO
    {
        OFFSET_XML_INFO() : frameValue(0) {}

        OFFSET_INFO current;  // stored, with the offset turned by the last lookup's angle
        OFFSET_INFO stored;
        s32 frameValue;
    };

    OffsetXMLData() {}
    explicit OffsetXMLData(const char* file) { Initialise(file); }
    ~OffsetXMLData() {}

    // Appends the file's entries; a file that does not load adds none.
    void Initialise(const char* file);
    bool IsLoaded() const { return !m_entries.empty(); }
    // The first entry of the frame, its offset turned counter-clockwise by angle degrees
    // from the stored one; null when the frame has none.
    OFFSET_XML_INFO* GetOffsetInformation(int frame, float angle);

private:
    std::vector<OFFSET_XML_INFO> m_entries;
};

// "x, y" split at blanks and commas into a 64-byte buffer, read bounded: the first two
// pieces set x and y, a missing piece leaves its coordinate as it was.
void ReadOffsetText(const char* text, _Vector2<float>& offset);
