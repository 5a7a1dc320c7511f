/*
 * Runs the x-ray visor. While the identify perk is in use outside the title menu, Update asks
 * GetNewEntity for one actor ahead of the player, checked in a fixed priority: vehicle pickups,
 * pigs, tokens, missiles, walkers, then the pet dog. On each change of target it resets the glide,
 * sweep and reveal state. UpdateScanLines drives the flash, the sweep and the delayed reveal once
 * the brackets are settled, while Draw advances the glide itself, so the sweep waits on drawn
 * frames. The held target is a raw pointer, re-checked through the actor manager and its stored
 * type code before any cast.
 */
#include "Game/HUD/HUDElement_HUD.h"

#include <cmath>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/FlyingPig.h"
#include "Game/Actors/Missile.h"
#include "Game/Actors/SlotToken.h"
#include "Game/Actors/VehiclePickup.h"
#include "Game/App/Game.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/Settings.h"
#include "Game/App/TaskManager.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Scientists/RobotDog.h"
#include "Game/Scientists/Worker.h"
#include "Game/Screens/TitleMenu.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Font/FancyBakedString.h"

// scanCol1 is the base bracket colour, which the pulse blends toward scanCol2, or toward scanCol3
// for pickups. scanCol3 also tints the scan line, and flashColour is blended in during the settle
// flash and the fade-in.
const Colour HUDElement_HUD::scanCol1(0, 189, 107, 255);
const Colour HUDElement_HUD::scanCol2(0, 255, 126, 255);
const Colour HUDElement_HUD::scanCol3(183, 255, 210, 255);
const Colour HUDElement_HUD::flashColour(200, 255, 210, 255);

namespace
{
    // Type codes matched against Actor::Type() and used to ask the actor manager for actors of one
    // kind. VISOR_PLAY_TASK is compared with the task manager's current and next task.
    const long VISOR_TYPE_MISSILE = 5;
    const long VISOR_TYPE_PICKUP = 11;
    const long VISOR_TYPE_WORKER = 12;
    const long VISOR_TYPE_TOKEN = 14;
    const long VISOR_TYPE_WEED = 29;
    const long VISOR_TYPE_PIG = 32;
    const long VISOR_TYPE_DOG = 35;
    const long VISOR_PLAY_TASK = 2;
    // Farther than any actor can be: the first qualifying one is always nearer.
    const float VISOR_NO_BEST = 9999.0f;

    // Midpoint of a rectangle, used to measure the target's drift and as the centre that fading
    // brackets scale about.
    _Vector2<float> VisorCentre(const Ombrel::OmbrelRectangleT<float>& r)
    {
        return _Vector2<float>((r.left + r.right) / 2.0f, (r.top + r.bottom) / 2.0f);
    }

    // Without a level, the scroll and shake are zero, so screen positions equal world positions
    // and nothing shakes.
    _Vector2<float> VisorScroll()
    {
        return game_work.pLevel ? game_work.pLevel->GetOffset() : _Vector2<float>(0.0f, 0.0f);
    }

    _Vector2<float> VisorShake()
    {
        return game_work.pLevel ? game_work.pLevel->ShakeOffset() : _Vector2<float>(0.0f, 0.0f);
    }

    bool VisorTitleActive()
    {
        return game_work.pTitleMenu && game_work.pTitleMenu->IsActive();
    }

    // -1 without a task manager, which never matches VISOR_PLAY_TASK.
    long VisorTask()
    {
        return game_work.pTaskManager ? game_work.pTaskManager->GetTask() : -1;
    }

    // A texture that did not load measures 0 and is never drawn.
    float VisorTextureHeight(const Ombrel::Texture2DPtr& texture)
    {
        return texture ? static_cast<float>(texture->GetHeight()) : 0.0f;
    }

    // A null texture is skipped rather than drawn.
    void VisorQuad(Ombrel::Texture2DPtr& texture, const _Vector2<float>& at, const _Vector2<float>& size,
                   const Colour& colour)
    {
        if (texture)
            Ombrel::Simple2DSystem::DrawSprite(texture, at, size, colour);
    }

    // Takes the colour by value, so the caller's colour keeps its own alpha.
    Colour VisorWithAlpha(Colour colour, u8 alpha)
    {
        colour.a = alpha;
        return colour;
    }
}

// m_morph starts at 1 so no glide runs before the first target, and m_fade starts at 0 so the
// brackets start hidden.
HUDElement_HUD::HUDElement_HUD(HUD& hud)
    : HUDElement(hud), m_target(nullptr), m_previousTarget(nullptr), m_rect(0.0f, 0.0f, 0.0f, 0.0f),
      m_fromRect(0.0f, 0.0f, 0.0f, 0.0f), m_morph(1.0f), m_fade(0.0f), m_labelAbove(false), m_flash(0),
      m_pulse(0.0f), m_sweepCount(0), m_nameBox(nullptr), m_drift(0.0f, 0.0f), m_symbolDelay(0.0f), m_sweep(0.0f),
      m_targetType(0), m_previousType(0)
{
    m_visible = true;
    m_scanLines = Ombrel::Simple2DSystem::LoadImage("textures/powerups/xRay/scanlines.tex");
    m_symbols.Init("textures/powerups/xRay/symbols.xml", 0);
    m_nameBox = new Ombrel::BakedStringBox(game_work.pFont, 12.0f, 128, 24, Ombrel::ALIGN_LEFT_CENTRE, 2, 4);
    m_nameBox->SetGradient(scanCol1, scanCol1, false);
    m_nameBox->SetText("");
    m_nameBox->Update();
    m_fromRect = m_rect;
}

// Releases the symbol sprites, drops the scan-line texture reference and deletes the name box this
// element owns.
HUDElement_HUD::~HUDElement_HUD()
{
    m_symbols.Destroy();
    m_scanLines = Ombrel::Texture2DPtr();
    delete m_nameBox;
}

float HUDElement_HUD::SpeedProgress()
{
    // Linear position of the current speed between start and end. For example, start 100, end 200
    // and current 150 give 0.5, and a current speed past the end gives more than 1.
    const float span = Settings::END_VELOCITY - Settings::START_VELOCITY;
    if (span == 0.0f)
        return 0.0f;
    return (Settings::CURRENT_LEVEL_VELOCITY - Settings::START_VELOCITY) / span;
}

void HUDElement_HUD::Clothe(Actor* actor, long type)
{
    // The stored type code filters first. The manager then confirms the pointer still names a live
    // actor whose type still matches, so the Worker cast is only made on a live worker.
    if (!actor || type != VISOR_TYPE_WORKER || !ActorManager::Instance()->IsValidActor(actor) ||
        actor->Type() != VISOR_TYPE_WORKER)
        return;
    static_cast<Worker*>(actor)->SetIsNude(false);
}

void HUDElement_HUD::Update(Game&)
{
    const float dt = game_work.frameTime;
    // Hidden unless the perk branch below sets it again this frame.
    m_visible = false;
    // The pulse phase climbs from 0 to 2 and wraps, and Draw folds it into a 0-1-0 triangle. At dt
    // 0.1, each frame adds 0.45.
    m_pulse += dt * PULSE_RATE;
    if (m_pulse >= 2.0f)
        m_pulse = 0.0f;

    const bool titleActive = VisorTitleActive();
    if (PerkSystemManager::GetInstance()->IsUsingPerk(PerkSystemManager::PERK_IDENTIFY_VEHICLES) && !titleActive)
    {
        m_symbols.Update(0.0f);
        m_visible = true;
        Actor* const old = m_target;
        const long oldType = m_targetType;
        const Ombrel::OmbrelRectangleT<float> oldRect = m_rect;
        // A target freed since the last frame, or whose address an actor of another kind has
        // taken, is not the one held.
        const bool oldLives = old && ActorManager::Instance()->IsValidActor(old) && old->Type() == oldType;
        // Passing null for a dead target keeps its address from being treated as the held one by
        // the keep-the-current rules in GetNewEntity.
        m_target = GetNewEntity(oldLives ? old : nullptr);
        if (m_target)
            m_target->GetHUDRect(m_rect);
        // A dead held target counts as a change even if a new actor at the same address is picked
        // again.
        if (m_target != old || (old && !oldLives))
        {
            m_targetType = m_target ? m_target->Type() : 0;
            // The target being dropped is clothed again before the new one is set up.
            Clothe(old, oldType);
            m_fromRect = oldRect;
            m_morph = 0.0f;
            // m_labelAbove is true when the new rect's centre has a negative y.
            m_labelAbove = VisorCentre(m_rect).y < 0.0f;
            SetupTextSymbolFirst();
            m_sweep = 0.0f;
            m_sweepCount = 0;
            m_symbolDelay = 0.0f;
            // A RandomProbability draw above 35 delays the reveal by 0.5 to 1 second, since
            // genrand_real1 lies in [0, 1]; otherwise the symbol shows now. The first turn of the
            // sweep also calls SetupTextSymbol, so whichever comes first reveals it.
            if (MathHelper::RandomProbability() > REVEAL_AT_ONCE_PERCENT)
                m_symbolDelay = 0.5f + 0.5f * static_cast<float>(mt.genrand_real1());
            else
                SetupTextSymbol();
            m_previousTarget = old;
            m_previousType = oldType;
        }
        else if (m_target)
            m_drift = VisorCentre(m_rect) - VisorCentre(oldRect);
        // Acquiring a target from none skips the glide: the brackets sit on it and shrink in as
        // the fade rises.
        if (!old && m_target)
        {
            m_fromRect = m_rect;
            m_morph = 1.0f;
        }
    }
    else if (m_target)
    {
        // With the perk off or the title shown, the target is clothed and dropped at once, leaving
        // Draw to fade the brackets out.
        Clothe(m_target, m_targetType);
        m_target = nullptr;
        m_targetType = 0;
    }

    // The fade moves 0.1 per frame, toward 1 with a target and toward 0 without, so either way
    // takes 10 frames.
    float rate = FADE_STEP;
    if (!m_target)
    {
        rate = -FADE_STEP;
        if (!titleActive && VisorTask() == VISOR_PLAY_TASK)
            m_rect.Translate(m_drift.x, m_drift.y);
    }
    m_fade += rate;
    if (m_fade <= 0.0f)
        m_fade = 0.0f;
    else if (m_fade >= 1.0f)
        m_fade = 1.0f;
    UpdateScanLines();
}

Actor* HUDElement_HUD::GetNewEntity(Actor* current)
{
    TaskManager* tasks = game_work.pTaskManager;
    Player* player = game_work.pPlayer;
    Level* level = game_work.pLevel;
    // No target outside the play task, during a task change, with a dead player, or before 20
    // metres have been run.
    if (!tasks || tasks->GetTask() != VISOR_PLAY_TASK || tasks->GetNextTask() != VISOR_PLAY_TASK || !player ||
        player->IsDead() || !level || level->GetDistanceRan() < MIN_METRES)
        return nullptr;

    ActorManager* actors = ActorManager::Instance();
    // The thresholds widen with speed. At t 0, a new target must be 192 units ahead and left of
    // halfW - 32; at t 1, these become 240 and halfW + 32.
    const float t = SpeedProgress();
    const float scroll = VisorScroll().x;
    const float playerX = player->GetPosition().x;
    const float halfW = game_work.screenSize.x / 2.0f;
    const float nearAhead = 192.0f + 48.0f * t;
    const float edge = halfW - 32.0f + 64.0f * t;
    List<Actor*>::Iterator it;

    // Any pickup wins outright, even up to 200 units past the half-width. The held one stays at
    // any position.
    for (long n = 0; Actor* a = actors->GetActor(VISOR_TYPE_PICKUP, n, &it); ++n)
        if (a == current || a->GetPosition().x + scroll <= halfW + 200.0f + 64.0f * t)
            return a;

    // Pigs take the first one inside the edge that is either held or at least nearAhead in front.
    for (long n = 0; Actor* a = actors->GetActor(VISOR_TYPE_PIG, n, &it); ++n)
    {
        const float sx = a->GetPosition().x + scroll;
        if (sx <= edge && (a == current || sx - playerX >= nearAhead))
            return a;
    }

    Actor* best = nullptr;
    float bestAhead = VISOR_NO_BEST;
    // A token is accepted if it is uncollected, inside the edge, and either the held one or at
    // least nearAhead in front and nearer than the last accepted. The last accepted in list order
    // wins.
    for (long n = 0; Actor* a = actors->GetActor(VISOR_TYPE_TOKEN, n, &it); ++n)
    {
        const float sx = a->GetPosition().x + scroll;
        const float ahead = sx - playerX;
        if (!static_cast<SlotToken*>(a)->IsCollected() && sx <= edge &&
            (a == current || (ahead >= nearAhead && ahead < bestAhead)))
        {
            best = a;
            bestAhead = ahead;
        }
    }
    if (best)
        return best;

    // Missiles only count in states 1 or 2, when held or at least nearAhead in front. Their
    // position is not offset by the scroll, and no edge applies.
    for (long n = 0; Actor* a = actors->GetActor(VISOR_TYPE_MISSILE, n, &it); ++n)
    {
        const u8 state = static_cast<Missile*>(a)->GetState();
        if ((a == current || a->GetPosition().x - playerX >= nearAhead) && (state == 1 || state == 2))
            return a;
    }

    // With the no-scientists perk, weeds stand in for workers and skip the on-feet check.
    const bool weeds = PerkSystemManager::GetInstance()->IsUsingPerk(PerkSystemManager::PERK_NO_SCIENTISTS);
    const long walkers = weeds ? VISOR_TYPE_WEED : VISOR_TYPE_WORKER;
    // The held walker stays until it comes within keepAhead of the player, closer than a new one
    // may be picked. At t 0 it is kept down to 64 units, while a newcomer needs 192.
    const float keepAhead = 64.0f + 48.0f * t;
    bestAhead = VISOR_NO_BEST;
    for (long n = 0; Actor* a = actors->GetActor(walkers, n, &it); ++n)
    {
        const float sx = a->GetPosition().x + scroll;
        const float ahead = sx - playerX;
        if (((a == current && ahead > keepAhead) || (ahead >= nearAhead && ahead < bestAhead)) &&
            (weeds || static_cast<Worker*>(a)->IsOnFeet()) && sx <= edge)
        {
            best = a;
            bestAhead = ahead;
        }
    }
    if (best)
        return best;

    // Last comes the player's pet dog, while it is in front of the player.
    RobotDog* dog = player->GetPetDog();
    if (dog && dog->GetPosition().x + scroll > playerX)
        return dog;
    return nullptr;
}

void HUDElement_HUD::UpdateScanLines()
{
    // The flash fades 16 per frame from 128, so it lasts 8 frames. It keeps decaying even while
    // nothing is settled.
    m_flash = m_flash > FLASH_STEP ? static_cast<u8>(m_flash - FLASH_STEP) : 0;
    // Nothing sweeps until the brackets are fully faded in and the glide has finished.
    if (!m_target || m_fade < 1.0f || m_morph < 1.0f)
        return;
    // Re-applied on every settled frame; Clothe undoes it when the worker stops being the target.
    if (m_targetType == VISOR_TYPE_WORKER)
        static_cast<Worker*>(m_target)->SetIsNude(true);
    // This is the first settled frame after a target change, with sweep and count both still 0. So
    // the flash, the glasses flash and the sound fire once per target.
    if (m_sweepCount == 0 && m_sweep == 0.0f)
    {
        m_flash = FLASH_START;
        if (game_work.pPlayer)
            game_work.pPlayer->FlashGlasses();
        if (game_work.pSound)
        {
            if (m_targetType == VISOR_TYPE_PICKUP)
                game_work.pSound->PlayEffect(PICKUP_SOUND);
            else
                game_work.pSound->PlayEffect(SETTLE_SOUND_FIRST, SETTLE_SOUND_LAST);
        }
    }
    // S is the sweep's one-way travel: the rect's height less half the scan texture's height.
    // m_sweep climbs 1.5 per frame, runs down over 0..S and back over S..2S, then wraps. For
    // example, height 60 with a 24-unit texture gives S 48, so a round trip takes 64 frames.
    const float S = std::fabs(m_rect.top - m_rect.bottom) - VisorTextureHeight(m_scanLines) / 2.0f;
    m_sweep += SWEEP_STEP;
    if (m_sweep > 2.0f * S)
    {
        m_sweep = 0.0f;
        ++m_sweepCount;
    }
    else if (m_sweep > S)
    {
        // m_sweepCount rises on every frame past the turn, so it equals 1 only on the first such
        // frame, which reveals the symbol.
        if (++m_sweepCount == 1)
            SetupTextSymbol();
    }
    // The reveal delay counts down only while settled and fires when it first drops below 0. For
    // example, 0.7 s at 60 frames a second takes about 42 frames.
    if (m_symbolDelay > 0.0f)
    {
        m_symbolDelay -= game_work.frameTime;
        if (m_symbolDelay < 0.0f)
            SetupTextSymbol();
    }
}

void HUDElement_HUD::SetupTextSymbolFirst()
{
    if (!m_target)
        return;
    // A pickup shows its vehicle name instead of a symbol, set as soon as it is picked. The label
    // itself waits for the glide to end.
    if (m_targetType == VISOR_TYPE_PICKUP)
    {
        if (const char* name = static_cast<VehiclePickup*>(m_target)->GetVehicleName())
        {
            m_nameBox->SetText(name);
            m_nameBox->Update();
        }
        return;
    }
    // Other targets start the scanning animation, then jump to a random frame of it.
    m_symbols.PlayAnim("scanning", 0);
    // A random start frame, uniform when the frame count is a power of two.
    const u8 frame = static_cast<u8>(mt.genrand_int31() & 0xFF) & static_cast<u8>(m_symbols.GetFrameCount() - 1);
    m_symbols.PlayAnim(static_cast<int>(m_symbols.GetAnimationIdx()), frame);
}

void HUDElement_HUD::SetupTextSymbol()
{
    if (!m_target)
        return;
    // Swaps the scanning animation for the type's symbol. Pickups refresh their name, and a type
    // not listed leaves the scanning animation running.
    const char* symbol = nullptr;
    switch (m_targetType)
    {
    case VISOR_TYPE_PICKUP:
        if (const char* name = static_cast<VehiclePickup*>(m_target)->GetVehicleName())
        {
            m_nameBox->SetText(name);
            m_nameBox->Update();
        }
        return;
    case VISOR_TYPE_PIG:
        symbol = "cash";
        break;
    case VISOR_TYPE_TOKEN:
        symbol = "token";
        break;
    case VISOR_TYPE_MISSILE:
        symbol = "danger";
        break;
    case VISOR_TYPE_WORKER:
        symbol = "worker";
        break;
    case VISOR_TYPE_WEED:
        symbol = "question";
        break;
    case VISOR_TYPE_DOG:
        symbol = "flash";
        break;
    default:
        return;
    }
    m_symbols.PlayAnim(symbol, 0);
}

void HUDElement_HUD::DrawBrackets(const _Vector2<float> (&corners)[4], const Colour& colour)
{
    // Each corner gets two bars from the white texture: a 1-by-6 upright shifted 2.5 units outward
    // vertically and a 5-by-1 flat one shifted 3 units inward horizontally. The corners must come
    // in the order top-left, top-right, bottom-left, bottom-right. The level shake moves them with
    // the scene.
    Ombrel::Texture2DPtr& white = Game::GetInstance()->GetWhiteTexture();
    const _Vector2<float> shake = VisorShake();
    const _Vector2<float>& TL = corners[0];
    const _Vector2<float>& TR = corners[1];
    const _Vector2<float>& BL = corners[2];
    const _Vector2<float>& BR = corners[3];
    const _Vector2<float> upright(1.0f, 6.0f), flat(5.0f, 1.0f);
    VisorQuad(white, TL + _Vector2<float>(0.0f, -2.5f) + shake, upright, colour);
    VisorQuad(white, TL + _Vector2<float>(3.0f, 0.0f) + shake, flat, colour);
    VisorQuad(white, TR + _Vector2<float>(0.0f, -2.5f) + shake, upright, colour);
    VisorQuad(white, TR + _Vector2<float>(-3.0f, 0.0f) + shake, flat, colour);
    VisorQuad(white, BR + _Vector2<float>(0.0f, 2.5f) + shake, upright, colour);
    VisorQuad(white, BR + _Vector2<float>(-3.0f, 0.0f) + shake, flat, colour);
    VisorQuad(white, BL + _Vector2<float>(0.0f, 2.5f) + shake, upright, colour);
    VisorQuad(white, BL + _Vector2<float>(3.0f, 0.0f) + shake, flat, colour);
}

void HUDElement_HUD::DrawSymbol(const Colour& colour)
{
    // Centred on the rect horizontally, with its centre half the symbol height plus 2 from the top
    // edge.
    const _Vector2<float> at(VisorCentre(m_rect).x, m_rect.top + m_symbols.GetHeight() / 2.0f + 2.0f);
    m_symbols.Draw(at + VisorShake(), 0.0f, colour, _Vector2<float>(1.0f, 1.0f), true);
}

void HUDElement_HUD::DrawScanLine(const _Vector2<float> (&corners)[4])
{
    const _Vector2<float>& TL = corners[0];
    const float w = std::fabs(TL.x - corners[1].x);
    const float H = VisorTextureHeight(m_scanLines);
    const float S = std::fabs(TL.y - corners[2].y) - H / 2.0f;
    // A rectangle no taller than half the line has no room for a sweep.
    if (S <= 0.0f || !m_scanLines)
        return;
    // Snaps the sweep down to a multiple of 3, so at the 1.5 step the line jumps 3 units every
    // second frame. On the way back, y mirrors to 2S - Q and the texture is drawn with negative
    // height.
    const float Q = 3.0f * std::trunc(m_sweep / 3.0f);
    const bool down = Q <= S;
    const float y = down ? Q : 2.0f * S - Q;
    Colour colour = scanCol3;
    // Alpha follows sin(pi y / S): 0 at both ends of the travel and full halfway. For example, S
    // 48 and y 24 give full alpha.
    const float fraction = std::sin(static_cast<float>(M_PI) * y / S);
    colour.a = static_cast<u8>(static_cast<int>(colour.a * fraction) & 0xFF);
    const _Vector2<float> at = TL + _Vector2<float>(w / 2.0f, -H / 4.0f - y) + VisorShake();
    VisorQuad(m_scanLines, at, _Vector2<float>(w, down ? H : -H), colour);
}

void HUDElement_HUD::DrawLabel(const Colour& colour, bool isPickup, bool withLeader)
{
    // Pickups get the underlined name at the rect's left, at its top or bottom as m_labelAbove
    // says; others get the symbol.
    if (isPickup)
        DrawVehiclePickupText(colour, _Vector2<float>(m_rect.left, m_labelAbove ? m_rect.top : m_rect.bottom),
                              Game::GetInstance()->GetWhiteTexture(), withLeader);
    else
        DrawSymbol(colour);
}

void HUDElement_HUD::Draw(Game&)
{
    if (!m_visible)
        return;
    // Folds the 0-2 pulse into a triangle: 0.5 gives 0.5, and 1.5 also gives 0.5 on the way down.
    const float f = m_pulse <= 1.0f ? m_pulse : 2.0f - m_pulse;
    const bool pickup = m_target && m_targetType == VISOR_TYPE_PICKUP;
    Colour K = scanCol1.Lerp(pickup ? scanCol3 : scanCol2, f);
    _Vector2<float> corners[4] = {_Vector2<float>(m_rect.left, m_rect.top), _Vector2<float>(m_rect.right, m_rect.top),
                                  _Vector2<float>(m_rect.left, m_rect.bottom),
                                  _Vector2<float>(m_rect.right, m_rect.bottom)};

    // Full brackets while a held target is faded in or still gliding; otherwise the fading
    // brackets are drawn.
    if (m_target && (m_fade >= 1.0f || m_morph < 1.0f))
    {
        // A glide that starts mid-fade snaps the fade to full.
        m_fade = 1.0f;
        if (m_morph < 1.0f)
        {
            const _Vector2<float> from[4] = {_Vector2<float>(m_fromRect.left, m_fromRect.top),
                                             _Vector2<float>(m_fromRect.right, m_fromRect.top),
                                             _Vector2<float>(m_fromRect.left, m_fromRect.bottom),
                                             _Vector2<float>(m_fromRect.right, m_fromRect.bottom)};
            // The sum of the two magnitudes over the length reduces to m_morph + 0.15 (1 -
            // m_morph), so each frame covers 15% of what remains: 0, 0.15, 0.2775 and so on,
            // snapping to 1 above 0.95 after 19 frames. An unmoved top-left corner ends the glide
            // at once. The morph advances only here.
            const _Vector2<float> d = corners[0] - from[0];
            const float length = d.Magnitude();
            float p = 1.0f;
            if (length != 0.0f)
                p = ((d * m_morph).Magnitude() + (d * (GLIDE_STEP * (1.0f - m_morph))).Magnitude()) / length;
            if (p > GLIDE_SNAP)
                p = 1.0f;
            m_morph = p;
            // Corners are interpolated toward the current rect, so the glide follows a target that
            // keeps moving.
            for (int i = 0; i < 4; ++i)
                corners[i] = from[i] + (corners[i] - from[i]) * p;
        }
        else
            DrawScanLine(corners);

        // While the flash lasts, a quad over the rect is drawn at alpha m_flash and the pulse is
        // held at 1. The name box alpha is 1 - m_flash / 128: 0 on the first frame, 0.5 at 64.
        if (m_flash > 0)
        {
            const float r = m_flash / 128.0f;
            K = flashColour.Lerp(scanCol1, r);
            Ombrel::Texture2DPtr& white = Game::GetInstance()->GetWhiteTexture();
            VisorQuad(white, VisorCentre(m_rect) + VisorShake(), _Vector2<float>(m_rect.Width(), m_rect.Height()),
                      VisorWithAlpha(K, m_flash));
            m_pulse = 1.0f;
            m_nameBox->SetAlpha(1.0f - r);
        }
        else
            m_nameBox->SetAlpha(1.0f);

        DrawBrackets(corners, K);
        // The label appears only once the glide is complete.
        if (m_morph == 1.0f)
            DrawLabel(K, pickup, true);
    }
    else if (m_fade > 0.0f)
    {
        // A target still fading in takes its colour from the fade rather than the pulse.
        if (m_target)
            K = flashColour.Lerp(scanCol1, m_fade);
        // Alpha is full above fade 0.5 and scales below it, and the corners spread from the centre
        // by 2 - fade. For example, fade 0.3 gives alpha 0.6 and brackets 1.7 times the size, so
        // they grow as they fade out and shrink as they fade in.
        const float visible = 2.0f * m_fade < 1.0f ? 2.0f * m_fade : 1.0f;
        K.a = static_cast<u8>(static_cast<int>(K.a * visible) & 0xFF);
        const _Vector2<float> c = VisorCentre(m_rect);
        for (_Vector2<float>& corner : corners)
            corner = c + (corner - c) * (2.0f - m_fade);
        DrawBrackets(corners, K);
        // The label follows the type of the target last replaced, with no leader line.
        DrawLabel(K, m_previousTarget && m_previousType == VISOR_TYPE_PICKUP, false);
    }
}

void HUDElement_HUD::DrawVehiclePickupText(Colour colour, _Vector2<float> anchor, Ombrel::Texture2DPtr texture,
                                           bool withLeader)
{
    const std::vector<Ombrel::FancyBakedString*>& lines = m_nameBox->GetLines();
    // No vehicle name was ever set: nothing to label.
    if (lines.empty() || !lines[0])
        return;
    const _Vector2<float> shake = VisorShake();
    // The leader runs 10 across and 10 up or down, about 14.14 long, and is drawn at its midpoint
    // rotated to its angle. P then moves to its far end, 10 left of the anchor.
    const _Vector2<float> d(-10.0f, m_labelAbove ? 10.0f : -10.0f);
    const float len = d.Magnitude();
    const _Vector2<float> u = d / len;
    _Vector2<float> P = anchor + u * (len / 2.0f);
    if (withLeader && texture)
        Ombrel::Simple2DSystem::DrawSprite(texture, P + shake, _Vector2<float>(len, 1.0f),
                                           MathHelper::RadsToDegrees(std::atan2(u.x, u.y)), 0.0f, 1.0f, 0.0f, 1.0f,
                                           colour);

    long widest = 0;
    for (const Ombrel::FancyBakedString* line : lines)
        if (line && line->GetBounds().Width() > widest)
            widest = line->GetBounds().Width();
    // The underline is the widest line's width plus 2, and P shifts left by half of it less 0.5,
    // clamped to half the screen width less half the underline. For example, widest 80 gives 82
    // and a 40.5 shift.
    const float textWidth = static_cast<float>(widest) + 2.0f;
    P += u * (len / 2.0f);
    P.x -= textWidth / 2.0f - 0.5f;
    const float rightmost = game_work.screenSize.x / 2.0f - textWidth / 2.0f;
    if (P.x > rightmost)
        P.x = rightmost;
    VisorQuad(texture, P + shake, _Vector2<float>(textWidth, 1.0f), colour);

    // The text is placed from the underline's left, 24 units down plus half the extra lines'
    // height, where labs keeps the line height positive. The gradient is reset on every draw to
    // follow the bracket colour.
    const float n = static_cast<float>(lines.size());
    const float h = static_cast<float>(std::labs(lines[0]->GetBounds().Height()));
    m_nameBox->SetGradient(colour, colour, false);
    m_nameBox->SetTranslation(
        _Vector3<float>(P.x - textWidth / 2.0f + shake.x, P.y + 24.0f + (n - 1.0f) / 2.0f * h - 1.0f + shake.y, 0.0f),
        false);
    m_nameBox->Draw(1.0f, 0.0f, true);
}
