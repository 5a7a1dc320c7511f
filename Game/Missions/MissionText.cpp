/*
 * Fills mission text templates one argument at a time into a fixed buffer, and picks a
 * description's singular string when the count is 1.
 */
#include "Game/Missions/MissionText.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"

namespace
{
    void MissionTextAppendArg(std::string& text, const MissionTextArg& arg)
    {
        if (arg.IsText())
        {
            text += arg.Text();
            return;
        }
        char number[16];
        // 16 bytes hold any int, sign included.
        std::snprintf(number, sizeof number, "%d", arg.Number());
        text += number;
    }
}

size_t FormatMissionText(char* out, size_t size, const char* format, std::initializer_list<MissionTextArg> args)
{
    if (!out || size == 0)
        return 0;
    std::string text;
    const MissionTextArg* next = args.begin();
    // A null format gives an empty result.
    for (const char* p = format ? format : ""; *p; ++p)
    {
        if (p[0] == '%' && p[1] == '%')
        {
            text += '%';
            ++p;
        }
        else if (p[0] == '%' && (p[1] == 'i' || p[1] == 's'))
        {
            // A placeholder past the last argument is consumed and writes nothing.
            if (next != args.end())
                MissionTextAppendArg(text, *next++);
            ++p;
        }
        else
            text += *p;
        // Enough for the field; the rest would be cut anyway.
        if (text.size() > size + 4)
            break;
    }
    size_t length = text.size();
    // For example, with size 6 and the bytes a b c d C3 A9, length drops to 5. Byte 5 is a
    // continuation byte, so length drops to 4 and "abcd" is written.
    if (length > size - 1)
    {
        length = size - 1;
        // Never leave the lead bytes of a character without its continuation bytes.
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    }
    text.copy(out, length);
    out[length] = '\0';
    return length;
}

const char* MissionDescription(const char* key, int count)
{
    if (count == 1)
    {
        char singular[160];
        std::snprintf(singular, sizeof singular, "%s_SINGULAR", key);
        const char* text = GETSTRING(&game_work.stringTable, singular);
        if (std::strcmp(text, STRING_NOT_FOUND) != 0)
            return text;
    }
    return GETSTRING(&game_work.stringTable, key);
}
