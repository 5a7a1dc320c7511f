// The open tab's frame: taps on the rows, the drag, fling and spring-back of the list, the
// automatic scroll, the layout pass, and the drawing of the list, its shade, its scroll
// indicator and the gadget selection overlay.

#include <algorithm>

#include "Game/App/Game.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/Touch.h"
#include "Game/ShopScreens/PerkItem.h"
#include "Game/ShopScreens/Shop.h"
#include "Game/ShopScreens/ShopDivider.h"
#include "Game/ShopScreens/ShopItem.h"
#include "Game/ShopScreens/ShopTab.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Types/Vector3.h"

namespace
{
    // Each heading takes this much height in every walk of the rows: the layout, the tap hit test,
    // the scroll bound and ScrollTo.
    const float SHOP_TAB_HEADING_HEIGHT = 20.5f;
    // A row's resting height. ScrollTo counts every row at it when it highlights, and in the tap
    // pass a row of exactly this height gets no downward shift.
    const float SHOP_TAB_COLLAPSED_HEIGHT = 56.0f;
    // A held touch must travel more than this in y from where it went down before the list drags.
    // Below that, the touch can still become a tap on release.
    const float SHOP_TAB_DRAG_THRESHOLD = 8.0f;
    // Past either end a drag moves the list at a quarter of the finger's speed: 20 units of finger
    // move it 5.
    const float SHOP_TAB_OVERDRAG = 0.25f;
    // More than this many drag frames without motion clear the velocity, so letting go after
    // holding still does not fling.
    const int SHOP_TAB_STILL_FRAMES = 8;
    const float SHOP_TAB_FRICTION = 0.85f;
    const float SHOP_TAB_STOP_SPEED = 0.5f;
    const float SHOP_TAB_SPRING_SPEED = 2.0f;
    const float SHOP_TAB_OVERSHOOT = 28.0f;
    // Each frame of an automatic scroll closes this share of the remaining gap, and within
    // SHOP_TAB_AUTO_END it snaps and stops. A gap of 40 closes 10, then 7.5, and so on, snapping
    // on about the twelfth frame.
    const float SHOP_TAB_AUTO_SHARE = 0.25f;
    const float SHOP_TAB_AUTO_END = 2.0f;

    void ShopTabPlayEffect(int effect)
    {
        // Plays nothing when there is no sound system.
        if (game_work.pSound)
            game_work.pSound->PlayEffect(effect);
    }

    // The list's top cursor: 28 below the first row's top edge.
    float ShopTabListTop()
    {
        return game_work.screenSize.y / 2.0f - 76.0f;
    }

    // The touch in the 2D system's coordinates: centred, y up.
    _Vector2<float> ShopTabTouchPoint(const Touch& touch)
    {
        const _Vector2<float> t = touch.GetPosition();
        // On a 480-tall screen a touch at y 0 gives 240 here and one at y 480 gives -240.
        return _Vector2<float>(t.x - game_work.screenSize.x / 2.0f, -(t.y - game_work.screenSize.y / 2.0f));
    }

    void ShopTabDrawPiece(Ombrel::Texture2DPtr& texture, _Vector2<float> centre, _Vector2<float> size, float u0,
                          float u1, float v0, float v1, const Colour& colour)
    {
        // A texture that isn't loaded draws nothing, so callers pass textures without checking
        // them.
        if (texture)
            Ombrel::Simple2DSystem::DrawSprite(texture, centre, size, 0.0f, u0, u1, v0, v1, colour);
    }

    float ShopTabTexelWidth(const Ombrel::Texture2DPtr& texture)
    {
        // A missing texture measures 0, so the layout sums still run.
        return texture ? static_cast<float>(texture->GetWidth()) : 0.0f;
    }

    float ShopTabTexelHeight(const Ombrel::Texture2DPtr& texture)
    {
        return texture ? static_cast<float>(texture->GetHeight()) : 0.0f;
    }
}

bool ShopTab::HeadingStep(ShopItem* item, int& previousKey, bool needActive, int& heading) const
{
    int key;
    // On the gadgets tab rows group by gadget group, and a row that isn't a PerkItem falls in
    // group 0. Other tabs group by category.
    if (m_tabIdx == TAB_PERKS)
    {
        PerkItem* gadget = dynamic_cast<PerkItem*>(item);
        key = gadget ? gadget->GetGroupID() : 0;
    }
    else
        key = item->GetCategoryIdx();
    const bool differs = key != previousKey;
    // The key is stored even when no heading follows. Each walk starts previousKey at -1, so the
    // first shown row can get a heading.
    previousKey = key;
    heading = key;
    // Keys outside 0..11, the MAX_DIVIDERS slots, never get a heading.
    if (!differs || key > 11 || key < 0)
        return false;
    ShopDivider* divider = m_dividers[key];
    if (!divider)
        return false;
    // Only the gadgets tab asks for an active divider, and only when needActive is set. Elsewhere
    // any divider that exists qualifies.
    return m_tabIdx != TAB_PERKS || !needActive || divider->IsActive();
}

float ShopTab::LowestOffset() const
{
    // On the gadgets tab the rows may rest 6 units below the top position used by the other tabs.
    return m_tabIdx == TAB_PERKS ? -6.0f : 0.0f;
}

float ShopTab::HighestOffset() const
{
    // The walk uses target heights, so the bound already counts rows that are still opening or
    // closing. It also counts a heading whether or not its divider is active.
    float y = ShopTabListTop();
    int previous = -1;
    int heading = 0;
    for (ShopItem* item : m_items)
    {
        if (item->ShouldSkip())
            continue;
        if (HeadingStep(item, previous, false, heading))
            y -= SHOP_TAB_HEADING_HEIGHT;
        y -= item->GetTargetHeight();
    }
    // y + 28 is the last row's bottom at offset 0. With halfH 240 and y at -500 the bottom is
    // -472, so the highest offset is 232.
    const float highest = -game_work.screenSize.y / 2.0f - (y + 28.0f);
    return highest > 0.0f ? highest : 0.0f;
}

bool ShopTab::IsAnimating()
{
    // An automatic scroll counts on every tab; row animations count only on the gadgets tab, and
    // skipped rows are never asked.
    if (m_autoScrolling)
        return true;
    if (m_tabIdx != TAB_PERKS)
        return false;
    for (ShopItem* item : m_items)
    {
        if (item->ShouldSkip())
            continue;
        PerkItem* gadget = dynamic_cast<PerkItem*>(item);
        if (gadget && gadget->IsAnimating())
            return true;
    }
    return false;
}

void ShopTab::Update(Game& game)
{
    const float halfH = game_work.screenSize.y / 2.0f;
    Touch& touch = m_shop->GetTouch();
    // The slot displays update every frame, also while a gadget selection is open.
    for (ShopPerkDisplay* display : m_perkDisplays)
        if (display)
            display->Update(this);

    if (m_selectingPerk)
    {
        // While a gadget is being placed, a release anywhere below the top 64 units closes the
        // selection. The list neither scrolls nor lays out until then.
        if (touch.IsReleased() && ShopTabTouchPoint(touch).y <= halfH - 64.0f)
            SetPerkSelectMode(nullptr);
        return;
    }

    // The tap pass runs before UpdateOffset, so m_dragging still holds last frame's drag. Because
    // of this, the release that ends a drag does not also tap a row.
    if (!m_dragging && touch.IsReleased() && !IsAnimating())
    {
        const _Vector2<float> p = ShopTabTouchPoint(touch);
        // Releases in the top band (54 units on the gadgets tab, 46 elsewhere) are not tested
        // against the rows.
        const float band = m_tabIdx == TAB_PERKS ? halfH - 54.0f : halfH - 46.0f;
        if (p.y < band)
        {
            float y = ShopTabListTop() + m_scrollOffset;
            bool hit = false;
            int previous = -1;
            int heading = 0;
            for (ShopItem* item : m_items)
            {
                if (item->ShouldSkip())
                    continue;
                const bool wasHighlighted = item->IsHighlighted();
                // Every row is closed first and only the first row whose InputUpdate takes the
                // point is opened, so a tap leaves at most one row open. Each row closed this way
                // plays the closing effect; tapping the open row again keeps it open without a
                // sound.
                item->SetHighlighted(false, false);
                if (HeadingStep(item, previous, true, heading))
                    y -= SHOP_TAB_HEADING_HEIGHT;
                if (!hit && item->InputUpdate(game, p))
                {
                    hit = true;
                    item->SetHighlighted(true, false);
                    const float th = item->GetTargetHeight();
                    // e is how far the row's centre will drop as it grows, so the row will span y
                    // - e ± th/2. With halfH 240, y -200 and th 112, e is 28 and the bottom lands
                    // at -284, so the offset rises 44. The top is kept 26 under the screen's top
                    // edge the same way, and both checks use the row's place before either change.
                    const float e = (th - SHOP_TAB_COLLAPSED_HEIGHT) / SHOP_TAB_COLLAPSED_HEIGHT * 28.0f;
                    const float below = -halfH - (y - e - th / 2.0f);
                    if (below > 0.0f)
                        m_scrollOffset += below;
                    const float above = (halfH - 26.0f) - (y - e + th / 2.0f);
                    if (above < 0.0f)
                        m_scrollOffset += above;
                    if (!wasHighlighted)
                        ShopTabPlayEffect(88);
                }
                else if (wasHighlighted)
                    ShopTabPlayEffect(108);
                // The cursor moves by the target height, the room the row will take once its
                // animation ends.
                y -= item->GetTargetHeight();
            }
        }
    }

    // The offset moves after the tap pass and before layout, so rows are placed at this frame's
    // offset, including any reveal shift just made.
    UpdateOffset();

    _Vector2<float> cursor(-7.0f, ShopTabListTop() + m_scrollOffset);
    m_totalHeight = 0.0f;
    // The count is redone before the walk, so the group headings it refreshes see this frame's
    // purchases. On other tabs it stays 0.
    m_purchasedPerks = 0;
    int k = 0;
    if (m_tabIdx == TAB_PERKS)
    {
        for (ShopItem* item : m_items)
            if (!item->ShouldSkip() && item->IsPurchased())
                ++m_purchasedPerks;
    }
    else
    {
        // Other tabs clear every heading and let the walk turn on just those that head a shown
        // row. On the gadgets tab activity is not changed here, and it decides whether a heading
        // appears.
        for (ShopDivider* divider : m_dividers)
            if (divider)
                divider->SetActive(false);
    }
    int previous = -1;
    int heading = 0;
    for (ShopItem* item : m_items)
    {
        if (item->ShouldSkip())
            continue;
        if (HeadingStep(item, previous, true, heading))
        {
            if (m_tabIdx == TAB_PERKS)
                UpdatePerkGroupText(heading);
            else
                m_dividers[heading]->SetActive(true);
            // Layout uses each row's current height, not its target, so headings and rows follow
            // an opening row frame by frame. k counts shown rows only.
            m_dividers[heading]->SetPosition(cursor);
            cursor.y -= SHOP_TAB_HEADING_HEIGHT;
            m_totalHeight += SHOP_TAB_HEADING_HEIGHT;
        }
        item->Update(game, this, k, &cursor);
        cursor.y -= item->GetHeight();
        m_totalHeight += item->GetHeight();
        ++k;
    }
    // Every divider updates, active or not.
    for (ShopDivider* divider : m_dividers)
        if (divider)
            divider->Update();
}

void ShopTab::UpdateOffset()
{
    if (m_autoScrolling)
    {
        const float d = m_scrollTarget - m_scrollOffset;
        if (d < -SHOP_TAB_AUTO_END || d > SHOP_TAB_AUTO_END)
            m_scrollOffset += d * SHOP_TAB_AUTO_SHARE;
        else
        {
            m_scrollOffset = m_scrollTarget;
            m_autoScrolling = false;
        }
        return;
    }
    if (IsAnimating())
    {
        // A gadget animation drops the drag and its velocity, so a finger held through it starts
        // afresh afterwards instead of jumping.
        m_dragging = false;
        m_lastTouch = _Vector2<float>(0.0f, 0.0f);
        m_velocity = 0.0f;
        return;
    }

    const float highest = HighestOffset();
    const float lowest = LowestOffset();
    Touch& touch = m_shop->GetTouch();
    const bool down = touch.IsDown();
    const _Vector2<float> current = down ? ShopTabTouchPoint(touch) : _Vector2<float>(0.0f, 0.0f);
    // (0,0) stands for no previous point. The first frame of a touch records that point, and it
    // stays the start point until a drag begins.
    const bool noLast = m_lastTouch.x == 0.0f && m_lastTouch.y == 0.0f;
    if ((m_dragging || down) && noLast)
        m_lastTouch = current;

    const float moved = current.y - m_lastTouch.y;
    // So the threshold counts the whole travel since touch-down. A finger moving 3 a frame for
    // three frames starts the drag with a delta of 9, and the list catches up at once.
    if (down && (m_dragging || moved > SHOP_TAB_DRAG_THRESHOLD || moved < -SHOP_TAB_DRAG_THRESHOLD))
    {
        float delta = moved;
        m_dragging = true;
        if (m_scrollOffset + delta < lowest || m_scrollOffset + delta > highest)
            delta *= SHOP_TAB_OVERDRAG;
        m_scrollOffset += delta;
        if (delta != 0.0f)
        {
            // The velocity is the last moving frame's delta, and it becomes the fling on release.
            m_velocity = delta;
            m_stillFrames = 0;
        }
        else
            ++m_stillFrames;
        if (m_stillFrames > SHOP_TAB_STILL_FRAMES)
            m_velocity = 0.0f;
        m_lastTouch = current;
        return;
    }

    // A touch held below the threshold falls through as well, so a fling or spring-back keeps
    // running under a resting finger.
    if (!down)
    {
        m_dragging = false;
        m_lastTouch = _Vector2<float>(0.0f, 0.0f);
    }
    // Each frame, very slow speeds stop, friction takes 15%, a fling more than 28 past an end is
    // stopped, and at 2 or less the spring takes over. A release at 12 moves 10.2, 8.67, 7.37 and
    // so on for eleven frames before springing.
    if (m_velocity >= -SHOP_TAB_STOP_SPEED && m_velocity <= SHOP_TAB_STOP_SPEED)
        m_velocity = 0.0f;
    m_velocity *= SHOP_TAB_FRICTION;
    if (m_scrollOffset < lowest - SHOP_TAB_OVERSHOOT || m_scrollOffset > highest + SHOP_TAB_OVERSHOOT)
        m_velocity = 0.0f;
    if (m_velocity >= -SHOP_TAB_SPRING_SPEED && m_velocity <= SHOP_TAB_SPRING_SPEED)
    {
        m_velocity = 0.0f;
        float d = 0.0f;
        if (m_scrollOffset < lowest)
            d = m_scrollOffset - lowest;
        else if (m_scrollOffset > highest)
            d = m_scrollOffset - highest;
        if (d != 0.0f)
            m_scrollOffset -= std::max(std::min(d, SHOP_TAB_SPRING_SPEED), d * 0.25f);
    }
    else
        m_scrollOffset += m_velocity;
    m_stillFrames = 0;
}

void ShopTab::ScrollTo(ShopItem* item, bool immediate, bool highlight, float extra)
{
    // The effect is not restarted while it still plays, so rapid calls don't stack it.
    if (game_work.pSound && !game_work.pSound->IsPlaying(110))
        game_work.pSound->PlayEffect(110);
    // current follows where rows sit now, and content where they will sit at their target heights.
    // content sets the bound.
    float content = ShopTabListTop();
    float current = ShopTabListTop() + m_scrollOffset;
    const float top = ShopTabListTop() + LowestOffset();
    int previous = -1;
    int heading = 0;
    for (ShopItem* row : m_items)
    {
        if (row->ShouldSkip())
            continue;
        if (highlight)
            row->SetHighlighted(false, false);
        if (HeadingStep(row, previous, true, heading))
        {
            current -= SHOP_TAB_HEADING_HEIGHT;
            content -= SHOP_TAB_HEADING_HEIGHT;
        }
        if (row == item)
        {
            m_autoScrolling = true;
            // The target moves this row's cursor to the top resting place. With offset 0, lowest 0
            // and the row's cursor 300 below that place, the target is 300.
            m_scrollTarget = m_scrollOffset + (top - current);
            if (highlight)
            {
                row->SetHighlighted(true, immediate);
                if (m_tabIdx == TAB_PERKS)
                    for (ShopPerkDisplay* display : m_perkDisplays)
                        if (display)
                            display->SetSelected(display->GetCurrentItem() == item);
            }
        }
        // With highlight every row counts at collapsed height, since each row before the chosen
        // one will close. Without it, rows count as they stand.
        current -= highlight ? SHOP_TAB_COLLAPSED_HEIGHT : row->GetHeight();
        content -= row->GetTargetHeight();
    }
    // Only the top bound clamps, and extra is added after it, so extra can push past it. If item
    // is not a shown row no scroll starts, yet the stored target is still clamped and shifted.
    const float highest = std::max(-game_work.screenSize.y / 2.0f - (content + 28.0f), 0.0f);
    if (m_scrollTarget > highest)
        m_scrollTarget = highest;
    m_scrollTarget += extra;
}

void ShopTab::MeasureScroll()
{
    const float H = game_work.screenSize.y;
    // The track spans the screen height less 40 and is centred at -20 for any height; a 480 screen
    // gives a 440 track. A list that fits uses a range of 8.
    const float track = H - 40.0f;
    const float centre = H / 2.0f - 40.0f - track / 2.0f;
    const float range = m_totalHeight > track ? m_totalHeight - track : 8.0f;
    // frac runs from 0 at the top to 1 at the bottom, and ratio is the visible share, at most 1.
    // For a total of 880 on a 440 track, range is 440 and ratio 0.5: offset 0 gives a 204 thumb
    // centred at 90, and offset 220 centres it at -20.
    const float frac = range != 0.0f ? m_scrollOffset / range : 0.0f;
    float ratio = m_totalHeight > 0.0f && track / m_totalHeight < 1.0f ? track / m_totalHeight : 1.0f;

    // A list that fits its area has nothing to scroll: a full-length thumb would only say so.
    m_showsScrollBar = HighestOffset() > 0.0f;

    // The shade is full while at least 18 units remain to scroll and fades over the last 18: range
    // 440 and offset 431 give 127.
    const float a = (range - m_scrollOffset) / 18.0f;
    m_shadeAlpha = a <= 0.0f ? 0 : a >= 1.0f ? 255 : static_cast<int>(a * 255.0f);

    // The thumb shrinks while the list is pulled beyond either end.
    if (frac > 1.0f)
        ratio /= frac;
    else if (frac < 0.0f)
        ratio /= 1.0f - 4.0f * frac;
    const float length = track * ratio - 16.0f;
    m_thumbHeight = length > 0.0f ? length : 0.0f;
    const float f = std::min(std::max(frac, 0.0f), 1.0f);
    // f is clamped, so a shrunken thumb stays at its end of the track.
    m_thumbPos = centre - (1.0f - ratio) * track * (f - 0.5f);
}

void ShopTab::Draw(Game& game)
{
    // The rows alternate their backings by their place among the rows shown: a row the list
    // leaves out (not for sale, hidden until owned) would give two neighbours the same shade.
    int i = 0;
    for (ShopItem* item : m_items)
    {
        if (item->ShouldSkip() || !item->IsActive())
            continue;
        item->Draw(game, this, i);
        ++i;
    }
    // Headings draw after the rows, on top of them.
    for (ShopDivider* divider : m_dividers)
        if (divider)
            divider->Draw();
    // The list keeps to its own area: what scrolled above its top edge (a heading's top at
    // rest) goes under the header.
    if (m_shop)
        m_shop->DrawHeaderBackdrop(ShopTabListTop() + LowestOffset() + 28.5f);

    // Measured on each Draw, so the getters report the last drawn frame, from the previous
    // Update's total height.
    MeasureScroll();
    const float H = game_work.screenSize.y;
    const float fh = ShopTabTexelHeight(pFade);
    const Colour shade(255, 255, 255, static_cast<u8>(m_shadeAlpha));
    // The fade is drawn at half its texel height, centred a quarter of that height above the
    // bottom edge, so it rests on that edge.
    ShopTabDrawPiece(pFade, _Vector2<float>(-7.0f, -H / 2.0f + fh / 4.0f), _Vector2<float>(445.0f, fh / 2.0f), 0.0f,
                     1.0f, 0.0f, 1.0f, shade);

    if (m_showsScrollBar)
        DrawScrollBar();
    DrawPerkSelectMode(game);
}

void ShopTab::DrawScrollBar()
{
    const float H = game_work.screenSize.y;
    const float bw = ShopTabTexelWidth(pScrollBar);
    const float bh = ShopTabTexelHeight(pScrollBar);
    const float gw = ShopTabTexelWidth(pScrollGroove);
    const float gh = ShopTabTexelHeight(pScrollGroove);
    // Sprites here are drawn at half their texel size, and xs puts the thumb's right edge at x
    // 230.
    const float xs = 230.0f - bw / 4.0f;
    const Colour& white = Colour::White;
    // The groove's middle texel band (v 0.375 to 0.625) stretches from H/2-40 down to -H/2+16, and
    // the top and bottom bands cap it.
    ShopTabDrawPiece(pScrollGroove, _Vector2<float>(xs, -12.0f), _Vector2<float>(gw / 2.0f, H - 56.0f), 0.0f, 1.0f,
                     0.375f, 0.625f, white);
    ShopTabDrawPiece(pScrollGroove, _Vector2<float>(xs, H / 2.0f - 32.0f), _Vector2<float>(gw / 2.0f, gh * 0.375f / 2.0f),
                     0.0f, 1.0f, 0.0f, 0.375f, white);
    ShopTabDrawPiece(pScrollGroove, _Vector2<float>(xs, -H / 2.0f + 8.0f), _Vector2<float>(gw / 2.0f, gh * 0.125f / 2.0f),
                     0.0f, 1.0f, 0.75f, 0.875f, white);
    const float L = m_thumbHeight;
    const float yt = m_thumbPos;
    // The cap texture coordinates divide by the thumb texture's height, so nothing draws without
    // one.
    if (bh > 0.0f)
    {
        ShopTabDrawPiece(pScrollBar, _Vector2<float>(xs, yt), _Vector2<float>(bw / 2.0f, L), 0.0f, 1.0f, 0.375f, 0.625f,
                         white);
        // Each cap takes 16 texel rows drawn 8 units tall, centred 4 past one end of the thumb so
        // it meets that end.
        ShopTabDrawPiece(pScrollBar, _Vector2<float>(xs, yt + L / 2.0f + 4.0f), _Vector2<float>(bw / 2.0f, 8.0f), 0.0f,
                         1.0f, 0.0f, 16.0f / bh, white);
        ShopTabDrawPiece(pScrollBar, _Vector2<float>(xs, yt - L / 2.0f - 4.0f), _Vector2<float>(bw / 2.0f, 8.0f), 0.0f,
                         1.0f, (bh - 16.0f) / bh, 1.0f, white);
    }
}

void ShopTab::DrawPerkSelectMode(Game& game)
{
    // There is no overlay while a popup shows.
    if (!m_selectingPerk || m_shop->PopupActive())
        return;
    const float H = game_work.screenSize.y;
    // Darkens the whole screen at alpha 192 under the help.
    ShopTabDrawPiece(game.GetWhiteTexture(), _Vector2<float>(0.0f, 0.0f), game_work.screenSize, 0.0f, 1.0f, 0.0f, 1.0f,
                     Colour(0, 0, 0, 192));

    if (pPerkHelpTexture)
    {
        const float hw = ShopTabTexelWidth(pPerkHelpTexture);
        const float hh = ShopTabTexelHeight(pPerkHelpTexture);
        // The pointer stands midway between the two slot displays.
        const struct
        {
            float x, width, from, to;
        } pieces[] = {{-42.0f, 8.0f, 0.0f, 8.0f},
                      {6.0f, 88.0f, 8.0f, 16.0f},
                      {66.0f, 32.0f, 16.0f, 48.0f},
                      {126.0f, 88.0f, 8.0f, 16.0f},
                      {174.0f, 8.0f, 48.0f, 56.0f}};
        // The pointer is built from five u slices of the help texture, with texel columns divided
        // by its width. The second and fourth slices stretch the same 8 columns to a width of 88.
        for (const auto& piece : pieces)
            ShopTabDrawPiece(pPerkHelpTexture, _Vector2<float>(piece.x, H / 2.0f - 100.0f),
                             _Vector2<float>(piece.width, hh), piece.from / hw, piece.to / hw, 0.0f, 1.0f,
                             Colour::White);
    }

    Ombrel::Texture2DPtr icon = m_selectingPerk->GetIcon();
    // The icon sits 8 below the pointer's row.
    const _Vector2<float> iconCentre(58.0f - 72.0f, H / 2.0f - 100.0f - 8.0f);
    // Drawn only when both the icon and its blank backing exist.
    if (icon && pBlankIcon)
    {
        ShopTabDrawPiece(pBlankIcon, iconCentre,
                         _Vector2<float>(ShopTabTexelWidth(pBlankIcon), ShopTabTexelHeight(pBlankIcon)) * 0.5f, 0.0f,
                         1.0f, 0.0f, 1.0f, Colour::White);
        ShopTabDrawPiece(icon, iconCentre, _Vector2<float>(ShopTabTexelWidth(icon), ShopTabTexelHeight(icon)) * 0.5f,
                         0.0f, 1.0f, 0.0f, 1.0f, Colour::White);
    }
    if (m_helpText)
    {
        // The text is shifted right by half the icon's texel width less 4. With no icon, halfIcon
        // is 0 and the text starts 4 left of the icon's centre.
        const float halfIcon = ShopTabTexelWidth(icon) / 2.0f;
        m_helpText->SetTranslation(_Vector3<float>(iconCentre.x + halfIcon - 4.0f, iconCentre.y + 12.0f, 0.0f), false);
        m_helpText->Draw(1.0f, 0.0f, true);
    }
}

void ShopTab::PostDraw(Game&)
{
    // The slot displays draw here rather than in Draw.
    for (ShopPerkDisplay* display : m_perkDisplays)
        if (display)
            display->Draw(this);
    // Only the two clothing tabs call the costume hook, which draws nothing on this platform.
    if (m_tabIdx == TAB_FASHION || m_tabIdx == TAB_VORIZUVS)
        DrawClothing(_Vector2<float>(-108.0f, game_work.screenSize.y / 2.0f - 24.0f));
}
