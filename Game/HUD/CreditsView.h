#pragma once
// The title's credits panel: a right-hand sliding panel whose centred lines come from the
// string table's "CREDITS_0", "CREDITS_1", ... (the first missing key ends them) and a
// version line. While open the list rises by itself, follows a finger, coasts after it and
// wraps. Colour directives ("<c:r,g,b>") colour the lines after them.

#include <vector>

#include "Game/Screens/MainFrameView.h"
#include "Source/Types/Vector3.h"

namespace Ombrel
{
    class BakedStringBox;
}

class CreditsView final : public MainFrameView
{
public:
    static constexpr float SCROLL_START = -18.0f;
    static constexpr float SCROLL_TOP = -89.6f;
    static constexpr float LINE_STEP = 16.0f;
    static constexpr int VERSION_NUMBER = 25;

    explicit CreditsView(bool side);
    ~CreditsView();

    void Rebuild();
    void InsertItem(const char* text, Colour colour);
    // False for a null text and for a colour directive, whose colour goes into *colour.
    static bool ParseColourString(const char* text, Colour* colour);

    void Update() override;
    void Draw(bool immediate) override;

    // The version line as shown: "Version: <text> (25)", "*" after it without the
    // frame-buffer optimisation; a long version text is cut to fit 64 bytes.
    static void FormatVersion(char (&out)[64], const char* version, bool optimised);

    const std::vector<Ombrel::BakedStringBox*>& Lines() const { return m_lines; }
    float ScrollPosition() const { return m_scrollOrigin.y; }
    float Velocity() const { return m_velocity; }
    float ListHeight() const { return m_listHeight; }
    int TouchIndex() const { return m_touchIndex; }
    bool Clipped() const { return m_clipped; }

private:
    void DeleteLines();

    std::vector<Ombrel::BakedStringBox*> m_lines;
    _Vector3<float> m_scrollOrigin;
    int m_touchIndex;
    _Vector2<float> m_lastTouch;
    float m_velocity;
    int m_stillFrames;
    float m_listHeight;
    bool m_clipped;
};
