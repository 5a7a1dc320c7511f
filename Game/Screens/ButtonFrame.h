#pragma once
// The least of the title's button frame that the game application needs until the title
// screens land: the credits view, which keeps its lines.

#include <string>
#include <vector>

#include "Source/Types/Colour.h"

class CreditsView
{
public:
    void Rebuild() { m_lines.clear(); }
    void InsertItem(const char* text, Colour) { m_lines.push_back(text ? text : ""); }
    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    std::vector<std::string> m_lines;
};

class ButtonFrame
{
public:
    static CreditsView* GetCredits()
    {
        static CreditsView s_credits;
        return &s_credits;
    }
};

inline bool IsPreferredOpenFeint()
{
    return false;
}
