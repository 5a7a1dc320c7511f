/*
 * Runs a consumable button through each frame. Update takes visibility from the subclass's
 * ShowCondition and reads taps only while the button is shown and unused. It slides the button
 * between its hidden and rest heights, moves it sideways when the partner item is owned, and keeps
 * a sparkle emitter on it while it can be pressed. A release inside the rect calls PressAction,
 * takes one item and sets the HUD's shared debounce, so a second button cannot fire within a
 * quarter second. Draw and the touch rect both follow m_pos, and the rect is rebuilt whenever the
 * button moves.
 */
#include "Game/HUD/HUDElement_Consumable.h"

#include <cstdio>

#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/Touch.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Game/Upscale/Upscaler.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/StringHash.h"
#include "Source/InventoryManager/InventoryManager.h"

namespace
{
    _Vector2<float> ConsumableTextureSize(const Ombrel::Texture2DPtr& texture)
    {
        // A texture that did not load measures 0 and is not drawn.
        if (!texture)
            return _Vector2<float>(0.0f, 0.0f);
        return _Vector2<float>(static_cast<float>(texture->GetWidth()), static_cast<float>(texture->GetHeight()));
    }

    void ConsumableDraw(Ombrel::Texture2DPtr& texture, const _Vector2<float>& at, const Colour& colour)
    {
        if (!texture)
            return;
        Ombrel::Simple2DSystem::DrawSprite(texture, at, ConsumableTextureSize(texture), 0.0f, 0.0f, 1.0f, 0.0f, 1.0f,
                                           colour, nullptr);
    }
}

float HUDElement_Consumable::RestY()
{
    // For a 272-high screen the rest height is 136 - 48 = 88.
    return game_work.screenSize.y / 2.0f - 48.0f;
}

float HUDElement_Consumable::HiddenY()
{
    // For a 272-high screen the hidden height is 136 + 64 = 200.
    return game_work.screenSize.y / 2.0f + 64.0f;
}

float HUDElement_Consumable::SlideSpeed()
{
    // For a 272-high screen: 200 - 88 = 112, a fifth is 22.4 per 1/60 s, so 1344 per second, and a
    // full slide takes 5/60 s.
    return (HiddenY() - RestY()) / 5.0f * 60.0f;
}

HUDElement_Consumable::HUDElement_Consumable(HUD& hud, const char* item, const char* partner, float sideX,
                                             const char* icon, const char* button)
    : HUDElement(hud), m_item(item), m_partner(partner), m_sideX(sideX), m_countText(nullptr), m_sparkle(nullptr),
      m_pos(0.0f, 0.0f), m_touchPos(-1.0f, -1.0f), m_highlightTimer(0.0f), m_appearDelay(APPEAR_DELAY),
      m_inside(false), m_insideNow(false), m_used(false), m_count(0)
{
    m_iconTexture = UpScaleTextureLoader::LoadImage(icon);
    m_buttonTexture = UpScaleTextureLoader::LoadImage(button);
    m_visible = false;
    // Read here so the first Update rebuilds the text only if the quantity has changed since.
    m_count = Ombrel::InventoryManager::GetInstance()->GetItemQty(m_item);
    m_countText = new Ombrel::BakedStringBox(game_work.pFont, 17.0f, 64, 10, Ombrel::ALIGN_RIGHT_CENTRE, 1, 0);
    m_countText->SetColour(Colour::White, false);
    m_countText->SetStroke(2.0f, Colour::Black);
    SetCountText();
    // Starts at the hidden height on its own side whatever the partner holds; Update corrects x on
    // the first frame.
    m_pos = _Vector2<float>(sideX, HiddenY());
    SetRectPos();
}

HUDElement_Consumable::~HUDElement_Consumable()
{
    m_iconTexture = Ombrel::Texture2DPtr();
    m_buttonTexture = Ombrel::Texture2DPtr();
    delete m_countText;
    if (m_sparkle)
        PSPParticleManager::GetInstance()->ClearEmitter(m_sparkle, true);
}

void HUDElement_Consumable::SetCountText()
{
    char text[16];
    std::snprintf(text, sizeof text, "%i", static_cast<int>(m_count));
    m_countText->SetText(text);
}

void HUDElement_Consumable::SetRectPos()
{
    const _Vector2<float> size = ConsumableTextureSize(m_buttonTexture);
    const long w = static_cast<long>(size.x);
    const long h = static_cast<long>(size.y);
    // m_pos is centred with y up. The rect shifts x by half the screen width and flips y: on a
    // 480x272 screen, m_pos (48, 88) gives the centre (288, 48).
    const long cx = static_cast<long>(m_pos.x + game_work.screenSize.x / 2.0f);
    const long cy = static_cast<long>(game_work.screenSize.y / 2.0f - m_pos.y);
    m_rect.Set(cy - h / 2, cx - w / 2, cy + h / 2, cx + w / 2);
}

bool HUDElement_Consumable::InsideRect(const _Vector2<float>& p) const
{
    return m_rect.PointInside(static_cast<long>(p.x), static_cast<long>(p.y));
}

void HUDElement_Consumable::HandleTouches()
{
    for (Touch& slot : game_work.touch)
    {
        // A release counts only when a touch position was recorded earlier, that is, when
        // m_touchPos is not (-1, -1).
        if (slot.IsReleased() && m_touchPos.x != -1.0f && m_touchPos.y != -1.0f)
        {
            // It fires only if the recorded position lies in the rect and the touch was inside as
            // of the previous frame's end.
            if (m_inside && InsideRect(m_touchPos))
            {
                // While another button's debounce runs, the release is dropped: no item is used,
                // and m_touchPos keeps its value.
                if (m_hud.m_inputDebounce > 0.0f)
                    break;
                m_hud.m_inputDebounce = INPUT_DEBOUNCE;
                // Once set, Update stops reading touches and removes the sparkle, and Draw leaves
                // out the icon until Reset.
                m_used = true;
                PressAction();
                if (game_work.pSound)
                    game_work.pSound->PlayEffect(PRESS_SOUND);
                // The item is taken after the action; the count text catches up on the next
                // Update, when the inventory quantity differs.
                Ombrel::InventoryManager::GetInstance()->ModifyItemQty(m_item, -1);
                m_touchPos = _Vector2<float>(-1.0f, -1.0f);
                m_highlightTimer = HIGHLIGHT_MS;
                break;
            }
            // A release outside the rect clears the recorded touch, so it cannot fire on a later
            // frame.
            m_touchPos = _Vector2<float>(-1.0f, -1.0f);
        }
        // A new press anywhere, or a touch held while inside, records the position. A touch that
        // started outside and is dragged in is not tracked.
        if (slot.IsPressed() || (m_inside && slot.IsDown()))
        {
            m_touchPos = slot.GetPosition();
            m_insideNow = InsideRect(m_touchPos);
            if (m_insideNow)
                m_highlightTimer = HIGHLIGHT_MS;
        }
    }
    // m_insideNow keeps the last value set in the loop, so with no qualifying touch the inside
    // state stays as it was.
    if (m_insideNow != m_inside)
    {
        m_inside = m_insideNow;
        if (m_inside)
            m_highlightTimer = HIGHLIGHT_MS;
    }
}

void HUDElement_Consumable::Slide()
{
    const float dt = game_work.frameTime;
    if (m_visible)
    {
        // The button waits APPEAR_DELAY seconds before sliding in. The delay resets on every
        // hidden frame, so a button hidden for even one frame waits again.
        if (m_appearDelay > 0.0f)
            m_appearDelay -= dt;
        else
        {
            const float y = m_pos.y - SlideSpeed() * dt;
            m_pos.y = y > RestY() ? y : RestY();
        }
    }
    else
    {
        const float y = m_pos.y + SlideSpeed() * dt;
        m_pos.y = y < HiddenY() ? y : HiddenY();
        m_appearDelay = APPEAR_DELAY;
    }
}

void HUDElement_Consumable::Update(Game&)
{
    m_visible = false;
    Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance();
    const s32 q = inventory->GetItemQty(m_item);
    if (q != m_count)
    {
        m_count = q;
        SetCountText();
    }
    if (m_highlightTimer > 0.0f)
        m_highlightTimer -= game_work.frameTime * 1000.0f;
    m_visible = ShowCondition(q);
    if (m_visible && !m_used)
        HandleTouches();

    const _Vector2<float> before = m_pos;
    Slide();
    // Centred at x 0 when the partner item is not owned, otherwise on this button's own side.
    m_pos.x = inventory->GetItemQty(m_partner) != 0 ? m_sideX : 0.0f;
    // The rect is rebuilt only after a move; a still button keeps the rect it had.
    if (m_pos.x != before.x || m_pos.y != before.y)
        SetRectPos();

    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    if (m_visible && !m_used)
    {
        if (!m_sparkle)
        {
            // The button holds the handle, so an emitter that ends by itself is let go here.
            m_sparkle = particles->AddEmitter(StringHash("second_chance_sparkle"), &m_sparkle, nullptr);
            if (!m_sparkle)
                return;
            m_sparkle->m_screenSpace = 1;
        }
        m_sparkle->m_position = m_pos;
    }
    else if (m_sparkle)
    {
        particles->ClearEmitter(m_sparkle, true);
        m_sparkle = nullptr;
    }
}

void HUDElement_Consumable::Draw(Game&)
{
    // Skipped only when fully hidden, so a button that is still sliding is drawn.
    if (m_pos.y == HiddenY())
        return;
    // Grey while highlighted, white otherwise.
    const Colour colour = m_highlightTimer > 0.0f ? Colour(128, 128, 128, 255) : Colour::White;
    ConsumableDraw(m_buttonTexture, m_pos, colour);
    if (!m_used)
        ConsumableDraw(m_iconTexture, m_pos, colour);
    // The count sits 28 units left of and 20 units below the button's centre.
    m_countText->SetTranslation(_Vector3<float>(m_pos.x - 28.0f, m_pos.y - 20.0f, 0.0f), false);
    m_countText->Draw(1.0f, 0.0f, true);
}

void HUDElement_Consumable::Reset()
{
    Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance();
    m_used = false;
    m_count = inventory->GetItemQty(m_item);
    SetCountText();
    m_touchPos = _Vector2<float>(-1.0f, -1.0f);
    // Back at the hidden height, unused and holding a fresh count; x follows the partner as in
    // Update.
    m_pos = _Vector2<float>(inventory->GetItemQty(m_partner) != 0 ? m_sideX : 0.0f, HiddenY());
}

bool HUDElement_Consumable::IsInputDown()
{
    if (!m_visible || m_used)
        return false;
    // Answers from the first touch that is pressed, or held while inside, by returning that
    // touch's hit test; later touches are not checked.
    for (const Touch& slot : game_work.touch)
        if (slot.IsPressed() || (m_inside && slot.IsDown()))
            return InsideRect(slot.GetPosition());
    return false;
}
