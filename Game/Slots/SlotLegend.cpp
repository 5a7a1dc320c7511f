/*
 * Drives the prize legend each frame: a four-state slide eases the panel between ClosedOffset()
 * and 0, while a pick test follows one touch, opening the panel when a touch begun on the title
 * strip lifts there and closing it when a new press lands off the open panel. While open, that
 * touch drags the list, and on release a decaying, rubber-banded scroll settles it on a row.
 * Update hands every key the panel offset and the scroll; Draw paints the window backdrop, the
 * keys, the screen-clipped frame that covers key parts outside the window, the arrows and the
 * title.
 */
#include "Game/Slots/SlotLegend.h"

#include <cmath>

#include "Game/App/GameHelpers.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/Slots/Slot.h"
#include "Game/Slots/SlotLegendKey.h"
#include "Game/Slots/SlotTimings.h"
#include "Game/Upscale/Downscaler.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Font/BakedStringBox.h"

namespace
{
    // Vertical travel, in centred units, from the first point seen, after which a touch on the
    // open list becomes a drag.
    const float LEGEND_DRAG_START = 8.0f;
    // The frame's rim under the list's window, in the backing picture; the frame's foot meets
    // the screen's bottom edge while the legend is open.
    const float LEGEND_FRAME_FOOT = 4.0f;

    void PlayLegendEffect(int effect)
    {
        if (game_work.pSound)
            game_work.pSound->PlayEffect(effect);
    }

    // One column of the frame: centre x, full width, u range in texels of the backing.
    struct LegendBackingColumn
    {
        float x;
        float width;
        float u0;
        float u1;
    };
    // Left to right. A column's u range may be far narrower than its width, so it stretches: the
    // second column spreads texels 42 to 72 over 327 units.
    const LegendBackingColumn LEGEND_COLUMNS[5] = {{-229.0f, 21.0f, 0.0f, 42.0f},
                                                   {-55.0f, 327.0f, 42.0f, 72.0f},
                                                   {117.0f, 17.0f, 72.0f, 106.0f},
                                                   {169.5f, 88.0f, 106.0f, 138.0f},
                                                   {229.5f, 32.0f, 138.0f, 202.0f}};
}

// Both layouts come to -H/2 - 48: the phone by -38 - 10, the tablet by -54 - 10 + 16.
float SlotLegend::ClosedOffset()
{
    const bool tablet = IsiPadResolution();
    return -game_work.screenSize.y / 2.0f + (tablet ? -54.0f : -38.0f) - 10.0f + (tablet ? 16.0f : 0.0f);
}

// Starts closed, unscrolled and with no tracked touch, and builds one key per symbol whose weight
// is above zero, two to a row: the first at column 0 row 0, the second at column 1 row 0, the
// third at column 0 row 1.
SlotLegend::SlotLegend()
{
    const bool plain = !IsiPadResolution() && !IsDeviceRetinaDisplay();
    m_backingTexture = DownScaleTextureLoader::LoadImage(
        Ombrel::AsciiString("textures/menus/slotMachine/LegendBacking.tex"), plain, game_work.fastHardware ? 2 : 4);
    m_arrowDownTexture =
        DownScaleTextureLoader::LoadImage(Ombrel::AsciiString("textures/menus/slotMachine/LegendArrowDown.tex"), plain, 2);
    m_arrowUpTexture =
        DownScaleTextureLoader::LoadImage(Ombrel::AsciiString("textures/menus/slotMachine/LegendArrowUp.tex"), plain, 2);
    m_arrowGlowTexture =
        DownScaleTextureLoader::LoadImage(Ombrel::AsciiString("textures/menus/slotMachine/LegendArrowGlow.tex"), plain, 2);
    m_blankTexture = Ombrel::Simple2DSystem::LoadImage("textures/blank.tex");
    m_offset = _Vector2<float>(0.0f, ClosedOffset());
    m_state = LEGEND_CLOSED;
    m_touchPos = _Vector2<float>(0.0f, 0.0f);
    m_touchIndex = -1;
    m_touching = false;
    m_scroll = _Vector2<float>(0.0f, 0.0f);
    m_dragging = false;
    m_scrollVelocity = 0.0f;
    m_stillFrames = 0;
    m_textLoaded = false;
    m_titleText = nullptr;
    m_lastDragPos = _Vector2<float>(0.0f, 0.0f);
    m_hasLastDragPos = false;
    long column = 0;
    long row = 0;
    for (int type = 0; type < NUM_SLOT_TYPES; ++type)
    {
        if (!(Slot::GetSlotTypeProbability(type) > 0.0f))
            continue;
        m_keys.push_back(new SlotLegendKey(type, column, row));
        if (++column > 1)
        {
            column = 0;
            ++row;
        }
    }
}

SlotLegend::~SlotLegend()
{
    m_backingTexture = Ombrel::Texture2DPtr();
    m_arrowDownTexture = Ombrel::Texture2DPtr();
    m_arrowUpTexture = Ombrel::Texture2DPtr();
    m_arrowGlowTexture = Ombrel::Texture2DPtr();
    m_blankTexture = Ombrel::Texture2DPtr();
    delete m_titleText;
    m_titleText = nullptr;
    for (SlotLegendKey* key : m_keys)
        delete key;
    m_keys.clear();
}

void SlotLegend::LoadText()
{
    m_titleText = new Ombrel::BakedStringBox(game_work.pFont, 16, 327, 32, Ombrel::ALIGN_CENTRE, 1, 0);
    m_titleText->SetStroke(2.0f, Colour::Black);
    m_titleText->SetGradient(Colour::White, Colour::White, false);
    m_titleText->SetText(GETSTRING(&game_work.stringTable, 848ul));
}

// Also snaps the panel closed with no slide and clears m_textLoaded, so the next opening rebuilds
// the key texts.
void SlotLegend::UnloadText()
{
    delete m_titleText;
    m_titleText = nullptr;
    for (SlotLegendKey* key : m_keys)
        key->UnloadText();
    m_textLoaded = false;
    m_offset.y = ClosedOffset();
    m_state = LEGEND_CLOSED;
}

float SlotLegend::GetSlidingPercent() const
{
    return 1.0f - m_offset.y / ClosedOffset();
}

float SlotLegend::GetScrollLimit() const
{
    // Rows round up for an odd key count: 11 keys make 6 rows, 2 beyond the four shown, so the
    // limit is 100.
    const int rows = static_cast<int>((m_keys.size() + 1) / 2);
    // Whole rows: at the limit the last row rests on the window's foot. A list that fits its
    // window rests at 0.
    const int hidden = rows - SlotLegendKey::ROWS_SHOWN;
    return hidden > 0 ? static_cast<float>(hidden) * SlotLegendKey::ROW_PITCH : 0.0f;
}

void SlotLegend::Update(_Vector2<float> machineOffset)
{
    // Only the open state scrolls; the closed state only watches for a tap, and the sliding states
    // ignore touches. Whatever the state, the keys get the panel offset and the machine offset
    // plus the scroll.
    const float closed = ClosedOffset();
    switch (m_state)
    {
    case LEGEND_CLOSED:
        UpdatePickTest();
        break;
    case LEGEND_OPENING:
    {
        if (!m_textLoaded)
        {
            for (SlotLegendKey* key : m_keys)
                key->LoadText();
            m_textLoaded = true;
        }
        // An ease-out: each frame closes a fixed share of the gap and snaps within 1 unit, since
        // the share alone would never reach 0.
        const float d = 0.0f - m_offset.y;
        if (std::fabs(d) > 1.0f)
            m_offset.y += SLOT_MACHINE_LEGEND_SLIDE * d;
        else
        {
            m_offset.y = 0.0f;
            m_state = LEGEND_OPEN;
        }
        break;
    }
    case LEGEND_OPEN:
        UpdatePickTest();
        UpdateOffsets();
        break;
    case LEGEND_CLOSING:
    {
        const float d = closed - m_offset.y;
        if (std::fabs(d) > 1.0f)
            m_offset.y += SLOT_MACHINE_LEGEND_SLIDE * d;
        else
        {
            m_offset.y = closed;
            m_state = LEGEND_CLOSED;
        }
        break;
    }
    default:
        break;
    }
    for (SlotLegendKey* key : m_keys)
        key->Update(m_offset, machineOffset + m_scroll);
}

// A box about the panel offset. Phone, closed: x from -232 to +122, y from oy - 164 to oy + 80,
// and down to oy - 196 for a release. Phone, open: x from -232 to +232, y from oy - 164 to oy + 46
// - 16 = oy + 30.
bool SlotLegend::InTouchArea(_Vector2<float> point, bool release) const
{
    const bool tablet = IsiPadResolution();
    const bool open = m_state == LEGEND_OPEN;
    const float s = (tablet ? 284.0f : 252.0f) - (open ? 160.0f : 92.0f);
    const float r = open ? 232.0f : 122.0f;
    const float ox = m_offset.x;
    const float oy = m_offset.y;
    float bottom = oy - (tablet ? 142.0f : 126.0f) - (tablet ? 54.0f : 38.0f);
    float top = oy + s / 2.0f;
    if (release)
        bottom -= 32.0f;
    else if (open)
        top -= 16.0f;
    return point.x >= ox - 232.0f && point.x <= ox + r && point.y >= bottom && point.y <= top;
}

// Touches come in screen pixels, y down from the top left, and are turned into centred y-up
// points. A tracked touch is followed alone until it lifts, and its lift opens a closed legend
// when inside the release area; otherwise the first slot newly pressed inside the area is tracked.
void SlotLegend::UpdatePickTest()
{
    const float w = game_work.screenSize.x;
    const float h = game_work.screenSize.y;
    const bool wasTouching = m_touching;
    m_touching = false;
    if (wasTouching && m_touchIndex != -1)
    {
        const Touch& touch = game_work.touch[m_touchIndex];
        if (touch.IsDown())
        {
            const _Vector2<float> p = touch.GetPosition();
            m_touchPos = _Vector2<float>(p.x - w / 2.0f, h / 2.0f - p.y);
            m_touching = true;
        }
        else
        {
            // Tested at the last position seen while the touch was down.
            if (m_state == LEGEND_CLOSED && InTouchArea(m_touchPos, true))
            {
                m_state = LEGEND_OPENING;
                PlayLegendEffect(109);
            }
            m_touchIndex = -1;
        }
        return;
    }
    m_touchIndex = -1;
    // Only a touch that starts now is taken or closes the list: a finger already down that
    // slides onto the strip or the list is not a new touch there.
    bool anyDown = false;
    for (int slot = 0; slot < 4; ++slot)
    {
        const Touch& touch = game_work.touch[slot];
        if (!touch.IsPressed())
            continue;
        anyDown = true;
        const _Vector2<float> p = touch.GetPosition();
        m_touchPos = _Vector2<float>(p.x - w / 2.0f, h / 2.0f - p.y);
        if (InTouchArea(m_touchPos, false))
        {
            m_touchIndex = static_cast<s8>(slot);
            m_touching = true;
            break;
        }
    }
    // A press that was not taken closes an open legend; while closed, presses outside are ignored.
    if (anyDown && m_touchIndex == -1 && m_state == LEGEND_OPEN)
    {
        m_state = LEGEND_CLOSING;
        PlayLegendEffect(110);
    }
}

// Drag, then coast. A drag begins once the tracked finger moves more than LEGEND_DRAG_START from
// where it was first seen; from then on the list follows each frame's vertical movement.
void SlotLegend::UpdateOffsets()
{
    _Vector2<float> t(0.0f, 0.0f);
    if (m_dragging || m_touching)
    {
        t = m_touchPos;
        if (!m_hasLastDragPos)
        {
            m_lastDragPos = t;
            m_hasLastDragPos = true;
        }
    }
    const float limit = GetScrollLimit();
    if (m_touching && (m_dragging || std::fabs(m_lastDragPos.y - t.y) > LEGEND_DRAG_START))
    {
        float delta = t.y - m_lastDragPos.y;
        m_dragging = true;
        // Rubber band: a move that would end outside 0 to limit goes a quarter as far, so 40 units
        // of finger travel past an end move the list 10.
        if (m_scroll.y + delta < 0.0f || m_scroll.y + delta > limit)
            delta *= 0.25f;
        m_scroll.y += delta;
        // The fling keeps the last non-zero frame's movement; a finger held still for more than
        // SLOT_MACHINE_LEGEND_STILL_FRAMES frames leaves none.
        if (delta != 0.0f)
        {
            m_scrollVelocity = delta;
            m_stillFrames = 0;
        }
        else
        {
            ++m_stillFrames;
        }
        if (m_stillFrames > SLOT_MACHINE_LEGEND_STILL_FRAMES)
            m_scrollVelocity = 0.0f;
        m_lastDragPos = t;
        return;
    }
    if (!m_touching)
    {
        m_dragging = false;
        m_lastDragPos = _Vector2<float>(0.0f, 0.0f);
        m_hasLastDragPos = false;
    m_hasLastDragPos = false;
    }
    // Coasting: a speed of 0.5 or less stops at once, a faster one decays each frame, and nothing
    // coasts past an end, so an overshoot springs back instead.
    if (std::fabs(m_scrollVelocity) <= 0.5f)
        m_scrollVelocity = 0.0f;
    m_scrollVelocity *= SLOT_MACHINE_LEGEND_COAST_DECAY;
    if (m_scroll.y < 0.0f || m_scroll.y > limit)
        m_scrollVelocity = 0.0f;
    // Under 2 units a frame the list settles: it moves back by the larger of a share of the excess
    // and the excess capped at SLOT_MACHINE_LEGEND_SPRING_STEP.
    if (std::fabs(m_scrollVelocity) <= 2.0f)
    {
        m_scrollVelocity = 0.0f;
        if (m_scroll.y < 0.0f)
        {
            const float e = std::fabs(m_scroll.y);
            m_scroll.y += std::fmax(SLOT_MACHINE_LEGEND_SPRING_SHARE * e,
                                    std::fmin(e, SLOT_MACHINE_LEGEND_SPRING_STEP));
        }
        else if (m_scroll.y > limit)
        {
            const float e = m_scroll.y - limit;
            m_scroll.y -= std::fmax(SLOT_MACHINE_LEGEND_SPRING_SHARE * e,
                                    std::fmin(e, SLOT_MACHINE_LEGEND_SPRING_STEP));
        }
        else if (!m_touching)
        {
            // A list let go between its ends settles on the nearest row, so no row rests sliced.
            const float pitch = SlotLegendKey::ROW_PITCH;
            // Worked: a scroll of 120 with pitch 50 rounds to row 2 at 100, so e = -20 and the
            // list steps back toward 100 by the same rule.
            const float e = std::round(m_scroll.y / pitch) * pitch - m_scroll.y;
            const float step = std::fmax(SLOT_MACHINE_LEGEND_SPRING_SHARE * std::fabs(e),
                                         std::fmin(std::fabs(e), SLOT_MACHINE_LEGEND_SPRING_STEP));
            m_scroll.y += e < 0.0f ? -step : step;
        }
    }
    else
    {
        m_scroll.y += m_scrollVelocity;
    }
    m_stillFrames = 0;
}

bool SlotLegend::UpdateTextureData(_Vector2<float>* position, _Vector2<float>* size, float* v0, float* v1,
                                   Ombrel::OmbrelRectangleT<float>* clip)
{
    return SlotLegendKey::UpdateTextureData(position, size, v0, v1, clip);
}

// Back to front: a blank sheet over the list window, 456 wide and 42 - (-156) = 198 high centred
// at -57, then the keys, then the frame over them, then the title.
void SlotLegend::Draw(_Vector2<float> machineOffset)
{
    const _Vector2<float> p = machineOffset + m_offset;
    const float listTop = SlotLegendKey::LIST_TOP;
    const float listBottom = SlotLegendKey::LIST_BOTTOM;
    if (m_blankTexture)
        Ombrel::Simple2DSystem::DrawSprite(m_blankTexture, p + _Vector2<float>(0.0f, (listTop + listBottom) / 2.0f),
                                           _Vector2<float>(456.0f, listTop - listBottom), 0.0f, 1.0f, 0.0f, 1.0f,
                                           Colour::White);
    for (SlotLegendKey* key : m_keys)
        key->Draw();
    DrawBacking(machineOffset);
    if (m_titleText)
    {
        // The title rides with the panel and sits 2 units higher while closed.
        m_titleText->SetTranslation(
            _Vector3<float>(p.x - 218.5f, p.y + 76.0f + (m_state == LEGEND_CLOSED ? 2.0f : 0.0f), 0.0f), false);
        m_titleText->Draw(1.0f, 0.0f, true);
    }
}

void SlotLegend::DrawBacking(_Vector2<float> machineOffset)
{
    const _Vector2<float> p = machineOffset + m_offset;
    const float w = game_work.screenSize.x;
    const float h = game_work.screenSize.y;
    Ombrel::OmbrelRectangleT<float> screen(-w / 2.0f, h / 2.0f, w / 2.0f, -h / 2.0f);
    // A missing frame picture leaves the frame out; the rest of the legend still draws.
    if (m_backingTexture && m_backingTexture->GetWidth() > 0)
    {
        const float texelWidth = static_cast<float>(m_backingTexture->GetWidth());
        const float h4 = static_cast<float>(m_backingTexture->GetHeight()) / 4.0f;
        // The top row fixed, the bottom row's foot under the list's window, the middle row
        // stretched between them.
        const float foot = SlotLegendKey::LIST_BOTTOM - LEGEND_FRAME_FOOT;
        // Worked, for a backing 128 texels high: h4 = 32, the top row spans 72 to 40, the bottom
        // row spans -128 to -160 (foot -156 - 4), and the middle row fills 40 to -128, 168 high
        // centred at -44.
        const float middleTop = 56.0f - h4 / 2.0f;
        const float middleBottom = foot + h4;
        const float rowsY[3] = {56.0f, (middleTop + middleBottom) / 2.0f, foot + h4 / 2.0f};
        const float rowsH[3] = {h4, middleTop - middleBottom, h4};
        const float rowsV[3][2] = {{0.0f, 0.5f}, {0.5f, 0.625f}, {0.5f, 1.0f}};
        // Each of the fifteen pieces is cut to the screen rectangle, so frame parts below the
        // screen are skipped.
        for (const LegendBackingColumn& column : LEGEND_COLUMNS)
            for (int row = 0; row < 3; ++row)
                DrawBackingPiece(p + _Vector2<float>(column.x, rowsY[row]), _Vector2<float>(column.width, rowsH[row]),
                                 column.u0 / texelWidth, column.u1 / texelWidth, rowsV[row][0], rowsV[row][1],
                                 &screen);
    }
    // The arrows point up while the legend is closed or opening and down while it is open or
    // closing; they are drawn at x -206 and 92, at half the picture's size.
    const bool up = m_state == LEGEND_CLOSED || m_state == LEGEND_OPENING;
    Ombrel::Texture2DPtr& arrow = up ? m_arrowUpTexture : m_arrowDownTexture;
    const float y = up ? 64.0f : 60.0f;
    if (!arrow)
        return;
    // The glow covers its arrow at the arrow's size.
    const _Vector2<float> size(static_cast<float>(arrow->GetWidth()) * 0.5f,
                               static_cast<float>(arrow->GetHeight()) * 0.5f);
    for (float x : {-206.0f, 92.0f})
    {
        const _Vector2<float> centre = p + _Vector2<float>(x, y);
        Ombrel::Simple2DSystem::DrawSprite(arrow, centre, size, 0.0f, 1.0f, 0.0f, 1.0f, Colour::White);
        // For the down arrow the glow's v runs from 1 to 0, which flips it vertically.
        if (m_arrowGlowTexture)
            Ombrel::Simple2DSystem::DrawSprite(m_arrowGlowTexture, centre, size, 0.0f, 1.0f, up ? 0.0f : 1.0f,
                                               up ? 1.0f : 0.0f, Colour::White);
    }
}

void SlotLegend::DrawBackingPiece(_Vector2<float> position, _Vector2<float> size, float u0, float u1, float v0,
                                  float v1, Ombrel::OmbrelRectangleT<float>* clip)
{
    if (!UpdateTextureData(&position, &size, &v0, &v1, clip))
        return;
    Ombrel::Simple2DSystem::DrawSprite(m_backingTexture, position, size, u0, u1, v0, v1, Colour::White);
}
