#pragma once
// The mission texts' formatter. Descriptions come from the string table, which is data, so
// they are never handed to printf: each "%i" and "%s" takes the next argument in turn
// (a number or a text, written as it is), "%%" gives one "%", any other "%" stays as
// text, and the result is cut to fit the field on a UTF-8 character boundary.

#include <cstddef>
#include <initializer_list>

class MissionTextArg
{
public:
    MissionTextArg(int number) : m_text(nullptr), m_number(number) {}
    MissionTextArg(const char* text) : m_text(text ? text : ""), m_number(0) {}

    bool IsText() const { return m_text != nullptr; }
    const char* Text() const { return m_text; }
    int Number() const { return m_number; }

private:
    const char* m_text;
    int m_number;
};

// Writes the filled format into out (size bytes with the terminator; nothing for size 0)
// and returns the length written. Placeholders past the last argument are left empty.
size_t FormatMissionText(char* out, size_t size, const char* format, std::initializer_list<MissionTextArg> args);

// The description of a mission by its string key, for a target count: a count of 1 takes the
// key's "_SINGULAR" form when the table has one ("... once" where the plural reads "... %i times").
const char* MissionDescription(const char* key, int count);
