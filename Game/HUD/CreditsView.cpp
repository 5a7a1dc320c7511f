/*
 * Builds and scrolls a credits list inside a main-frame view. Rebuild reads the string table
 * entries CREDITS_0, CREDITS_1 and so on into one text box each, takes "<c:" entries as colour
 * changes for the lines after them, and then adds a blank line and a version line. Update
 * auto-scrolls the list while the frame is out, lets a touch drag it with a fling that decays on
 * release, and wraps the scroll offset between SCROLL_TOP and the list's end. Draw stacks the
 * boxes downwards from the frame centre, LINE_STEP per text line.
 */
#include "Game/HUD/CreditsView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Font/FancyBakedString.h"

namespace
{
    // Units per second of the automatic scroll.
    const float CREDITS_SCROLL_SPEED = 40.0f;
    // A held touch that stays still for more than this many frames loses its fling.
    const int CREDITS_STILL_FRAMES = 8;
    const int CREDITS_TITLE_STRING = 329;
    const u8 CREDITS_LANGUAGE_GERMAN = 4;
    const u8 CREDITS_LANGUAGE_ITALIAN = 5;
    // Half the line box's pitch: point size 12 and spacing 6.
    const float WRAP_SHIFT = 9.0f;

    // Each line is a centred box 236 wide and 32 high, holding at most 2 lines.
    Ombrel::BakedStringBox* CreditsLineBox()
    {
        return new Ombrel::BakedStringBox(game_work.pFont, 12.0f, 236, 32, Ombrel::ALIGN_CENTRE, 2, 6);
    }

    // A decimal number as the directive reads it: leading blanks and a sign, digits until
    // the first other character, none giving 0; only the low 8 bits count.
    u8 CreditsChannel(const char* piece)
    {
        return static_cast<u8>(std::strtol(piece, nullptr, 10) & 0xFF);
    }
}

// Rebuild sets these fields again, so the initialisers only matter until it returns.
CreditsView::CreditsView(bool side)
    : MainFrameView(side), m_scrollOrigin(-130.0f, SCROLL_START, 0.0f), m_touchIndex(-1), m_lastTouch(0.0f, 0.0f),
      m_velocity(0.0f), m_stillFrames(0), m_listHeight(0.0f), m_clipped(false)
{
    Rebuild();
}

CreditsView::~CreditsView()
{
    DeleteLines();
    Destroy();
}

void CreditsView::DeleteLines()
{
    for (Ombrel::BakedStringBox* line : m_lines)
        delete line;
    m_lines.clear();
}

void CreditsView::FormatVersion(char (&out)[64], const char* version, bool optimised)
{
    const char* star = optimised ? "" : "*";
    char suffix[24];
    // The suffix is at most 15 characters even for the longest int, so room stays positive.
    // Example: a 3-digit number gives " (nnn)*", 7 characters, which leaves 64 - 1 - 9 - 7 = 47
    // for the version.
    std::snprintf(suffix, sizeof suffix, " (%i)%s", VERSION_NUMBER, star);
    static const char prefix[] = "Version: ";
    // The version text gives way so that the number and the mark always show.
    const int room = static_cast<int>(sizeof out) - 1 - static_cast<int>(sizeof prefix - 1) -
                     static_cast<int>(std::strlen(suffix));
    // A null version gives an empty version text.
    std::snprintf(out, sizeof out, "%s%.*s%s", prefix, room, version ? version : "", suffix);
}

void CreditsView::Rebuild()
{
    // Old boxes are freed and the height is zeroed, so Rebuild can run again.
    DeleteLines();
    m_listHeight = 0.0f;
    // The colour carries across entries: a colour directive changes it for every later line until
    // the next directive.
    Colour colour = Colour::White;
    char text[64];
    for (int i = 0;; ++i)
    {
        std::snprintf(text, sizeof text, "CREDITS_%i", i);
        const Ombrel::StringTableData::StringEntry* entry = game_work.stringTable.GetString(text);
        // The first missing key ends the list.
        if (!entry || !entry->Utf8)
            break;
        // Directive entries return false and add no line.
        if (ParseColourString(entry->Utf8, &colour))
            InsertItem(entry->Utf8, colour);
    }
    // The text buffer is reused for the version line; an optimised present buffer drops the star.
    FormatVersion(text, Game::GetInstance()->GetHardwareString(), game_work.presentFrameBufferOptimisation == 1);

    // A blank line separates the credits from the version; it adds nothing to the list height.
    Ombrel::BakedStringBox* gap = CreditsLineBox();
    gap->SetText("");
    m_lines.push_back(gap);

    Ombrel::BakedStringBox* version = CreditsLineBox();
    version->SetColour(Colour::White, false);
    version->SetText(text);
    version->Update();
    m_listHeight += LINE_STEP * static_cast<float>(version->GetNumberOfLines());
    m_lines.push_back(version);

    // Scroll and touch state go back to the start, and m_clipped false makes the next Update clip
    // the new boxes.
    m_layer = 11;
    m_scrollOrigin = _Vector3<float>(-130.0f, SCROLL_START, 0.0f);
    m_touchIndex = -1;
    m_lastTouch = _Vector2<float>(0.0f, 0.0f);
    m_velocity = 0.0f;
    m_stillFrames = 0;
    m_clipped = false;

    // German and Italian get a 13-point title instead of 16.
    const bool small = game_work.language == CREDITS_LANGUAGE_GERMAN || game_work.language == CREDITS_LANGUAGE_ITALIAN;
    // The old title is replaced, so each Rebuild leaves exactly one title.
    delete m_title;
    m_title = new Ombrel::FancyBakedString(game_work.pFont, GETSTRING(&game_work.stringTable, CREDITS_TITLE_STRING),
                                           small ? 13.0f : 16.0f, Colour::White, -1, 0.0f, 1.0f,
                                           Colour(76, 76, 76, 255), 0.0f, Colour::White, 0.0f, Colour::White, 0, 0.0f,
                                           0.0f, 0.0f, 0.0f, Colour::White, Colour::White);
}

void CreditsView::InsertItem(const char* text, Colour colour)
{
    Ombrel::BakedStringBox* line = CreditsLineBox();
    line->SetColour(colour, false);
    line->SetText(text);
    line->Update();
    m_listHeight += LINE_STEP * static_cast<float>(line->GetNumberOfLines());
    m_lines.push_back(line);
}

// Returns true for ordinary text and false for null or a "<c:" directive. A directive sets up to
// three channels in order from comma-separated decimals, and missing channels keep their old
// value. Example: "<c:255,128>" sets red to 255 and green to 128 and leaves blue.
bool CreditsView::ParseColourString(const char* text, Colour* colour)
{
    if (!text)
        return false;
    if (text[0] != '<' || text[1] != 'c' || text[2] != ':')
        return true;
    char buffer[32];
    // At most 31 characters after the tag are read, so each piece fits its 32-byte buffer.
    std::snprintf(buffer, sizeof buffer, "%s", text + 3);
    u8* channels[3] = {&colour->r, &colour->g, &colour->b};
    int channel = 0;
    const char* p = buffer;
    while (*p && channel < 3)
    {
        // Commas and '>' are separators, and a run of them, as in ",,", skips no channel.
        while (*p == ',' || *p == '>')
            ++p;
        if (!*p)
            break;
        const char* start = p;
        while (*p && *p != ',' && *p != '>')
            ++p;
        char piece[32];
        const size_t length = static_cast<size_t>(p - start);
        std::memcpy(piece, start, length);
        piece[length] = '\0';
        *channels[channel++] = CreditsChannel(piece);
    }
    return false;
}

void CreditsView::Update()
{
    MainFrameView::Update();
    // While the frame is not out the list is held at its start, so it always reopens from the top.
    if (!m_isOut)
    {
        m_scrollOrigin.y = SCROLL_START;
        return;
    }
    bool dragging = false;
    _Vector2<float> p(0.0f, 0.0f);
    const float W = game_work.screenSize.x, H = game_work.screenSize.y;
    if (m_touchIndex == -1)
    {
        // Touch positions are top-left and y-down; q is the same point centred and y-up, tested
        // against a box from 159 left to 135 right and 89.6 above and below the frame centre.
        const _Vector2<float> c = Centre();
        // No break: the highest slot held inside is the one captured.
        for (int i = 0; i < 4; ++i)
        {
            const Touch& touch = game_work.touch[i];
            if (!touch.IsDown())
                continue;
            const _Vector2<float> at = touch.GetPosition();
            const _Vector2<float> q(at.x - W / 2.0f, H / 2.0f - at.y);
            if (q.x >= c.x - 159.0f && q.x <= c.x + 135.0f && q.y >= c.y - 89.6f && q.y <= c.y + 89.6f)
            {
                m_touchIndex = i;
                dragging = true;
                p = at;
            }
        }
    }
    else if (game_work.touch[m_touchIndex].IsDown())
    {
        p = game_work.touch[m_touchIndex].GetPosition();
        dragging = true;
    }
    else
        m_touchIndex = -1;

    float delta = 0.0f;
    if (dragging)
    {
        // (0, 0) in m_lastTouch marks no previous sample, so the first dragged frame only records
        // the position.
        if (m_lastTouch.x != 0.0f || m_lastTouch.y != 0.0f)
        {
            // Touch y grows downwards and the list's y upwards, so a finger moving up by 5 pixels
            // gives a delta of 5 and moves the list up 5 units.
            delta = m_lastTouch.y - p.y;
            // The last nonzero movement is kept as the fling velocity.
            if (delta != 0.0f)
            {
                m_velocity = delta;
                m_stillFrames = 0;
            }
            else if (++m_stillFrames > CREDITS_STILL_FRAMES)
                m_velocity = 0.0f;
        }
        m_lastTouch = p;
    }
    else
    {
        // After release the fling decays by 10 % a frame and stops below 1 unit. Example: from 10
        // it takes 22 frames, and the 22nd frame reaches 0.98 and is zeroed.
        m_velocity *= 0.9f;
        if (m_velocity > -1.0f && m_velocity < 1.0f)
            m_velocity = 0.0f;
        delta = m_velocity;
        m_lastTouch = _Vector2<float>(0.0f, 0.0f);
        m_stillFrames = 0;
    }
    // The auto-scroll runs only when there is no drag and no fling.
    if (dragging || delta != 0.0f)
        m_scrollOrigin.y += delta;
    else
        m_scrollOrigin.y += game_work.frameTime * CREDITS_SCROLL_SPEED;

    // Past the end, the offset wraps to SCROLL_TOP plus the overshoot; below SCROLL_TOP, it wraps
    // to the end less the undershoot. Example: with an end of 500, an offset of 503 becomes
    // SCROLL_TOP + 2.
    const float end = m_listHeight + 168.0f;
    if (m_scrollOrigin.y > end)
        m_scrollOrigin.y = m_scrollOrigin.y - (end + 1.0f) + SCROLL_TOP;
    else if (m_scrollOrigin.y < SCROLL_TOP)
        m_scrollOrigin.y = (end + 1.0f) - (SCROLL_TOP - m_scrollOrigin.y);

    // Once until the next Rebuild: lines inserted later stay unclipped.
    if (!m_clipped)
    {
        // Each current box gets the same worldspace clipping band.
        for (Ombrel::BakedStringBox* line : m_lines)
            if (line)
                line->SetWorldspaceClipping(static_cast<int>(std::trunc(-W)), 83, static_cast<int>(std::trunc(2 * W)),
                                            166);
        m_clipped = true;
    }
}

void CreditsView::Draw(bool immediate)
{
    MainFrameView::Draw(immediate);
    // Lines are drawn only while the frame is out.
    if (!IsFrameOut())
        return;
    const _Vector2<float> c = Centre();
    // The list starts 6 left of the frame centre plus the scroll origin, so a larger scroll offset
    // puts it higher.
    _Vector3<float> o(c.x - 6.0f + m_scrollOrigin.x, c.y + m_scrollOrigin.y, m_scrollOrigin.z);
    for (Ombrel::BakedStringBox* line : m_lines)
    {
        // A wrapped entry takes a row per text line, as the list height counts it, and the
        // next entry goes below them. Its box goes down by half its own line pitch per extra
        // line, which leaves the same gap above and below its lines.
        const int rows = line ? std::max(1, line->GetNumberOfLines()) : 1;
        if (line)
        {
            // Example: a 2-line entry is drawn 9 lower, and the next entry starts 2 LINE_STEP
            // below this one.
            const _Vector3<float> at(o.x, o.y - WRAP_SHIFT * static_cast<float>(rows - 1), o.z);
            if (immediate)
            {
                line->SetTranslation(at, false);
                line->Draw(1.0f, 0.0f, true);
            }
            else if (game_work.pBatch)
                game_work.pBatch->Add(m_layer, line, at, 1.0f, 0.0f);
        }
        // A null entry still takes one row.
        o.y -= LINE_STEP * static_cast<float>(rows);
    }
}
