/*
 * Runs the slot machine screen, stepped once a frame by Update. The screen slides in, adds the
 * player's extra tokens and feeds one token per spin. It then waits for a lever pull or a cash-in,
 * stops the reels one by one, shows the result and its reward, and slides out once the tokens run
 * out or are cashed in. A separate lever state machine follows the touches; reaching the bottom
 * while waiting calls CompletePull, which restarts resting reels or stops the first spinning one.
 * The tokens live in game_work, and a countdown forces the third reel's stop on every third or
 * fourth spin.
 */
#include "Game/Slots/SlotMachine.h"

#include <cmath>
#include <cstring>

#include "Game/App/Game.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/TaskManager.h"
#include "Game/HUD/Button.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Slots/Slot.h"
#include "Game/Slots/SlotLegend.h"
#include "Game/Slots/SlotTimings.h"
#include "Game/Upscale/Downscaler.h"
#include "Game/Upscale/Upscaler.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/StringHash.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Sound/SoundManager.h"

// Every wait, pause, blink and slide of the machine is named in SlotTimings.h.
namespace
{
    // Lever ball heights: at rest at the top and at the bottom at the end of a pull; the ball's x
    // is fixed.
    const float SLOT_MACHINE_BALL_REST = 50.0f;
    const float SLOT_MACHINE_BALL_BOTTOM = -96.0f;
    const float SLOT_MACHINE_BALL_X = 184.0f;
    // The counter scroll of one digit row, and the deeper point it overshoots to before springing
    // back.
    const float SLOT_MACHINE_COUNTER_ROW = -64.0f;
    const float SLOT_MACHINE_COUNTER_OVERSHOOT = -89.6f;

    void PlaySlotMachineEffect(int effect)
    {
        if (game_work.pSound)
            game_work.pSound->PlayEffect(effect);
    }

    // A touch in the centred, y-up coordinates of the machine.
    _Vector2<float> SlotMachineTouchPosition(int slot)
    {
        const _Vector2<float> p = game_work.touch[slot].GetPosition();
        // Screen pixels, y down from the top left, become centred y-up points.
        return _Vector2<float>(p.x - game_work.screenSize.x / 2.0f, -(p.y - game_work.screenSize.y / 2.0f));
    }

    // True on a frame when any touch slot is newly pressed; used to skip waits.
    bool SlotMachineAnyTouchPressed()
    {
        for (const Touch& touch : game_work.touch)
            if (touch.IsPressed())
                return true;
        return false;
    }

    bool SlotMachineGuaranteeEquipped()
    {
        PerkSystemManager* perks = PerkSystemManager::GetInstance();
        return perks && perks->IsUsingPerk(PerkSystemManager::PERK_SLOT_GUARANTEE);
    }

    s32 SlotMachineExtraTokens()
    {
        return game_work.pPlayer ? game_work.pPlayer->GetExtraSlotTokens() : 0;
    }
}

SlotMachine::SlotMachine()
    : m_guaranteedSpin(false), m_active(false), m_leverHeld(false), m_tokenInserted(false), m_counterBounce(true),
      m_skipPressed(false), m_returnToPlay(false), m_guaranteeUsed(false), m_luckySpin(false),
      m_keepReelSymbols(false), m_winSoundPlayed(false), m_matchCount(0), m_state(STATE_NEXT_TOKEN), m_leverTouch(-1),
      m_spinsUntilForcedWin(0), m_cashinCount(0), m_leverState(LEVER_REST),
      m_stopTimer(SLOT_MACHINE_BUILT_TOKEN_WAIT), m_winPulseTimer(0.0f), m_rewardDelay(0.0f),
      m_recordFloats{0.0f, 0.0f, 0.0f}, m_leverLightTimer(0.0f),
      m_stateTimer(0.0f), m_leverHoldTimer(0.0f), m_leverBall(0.0f, 0.0f), m_grabStart(0.0f, 0.0f),
      m_offset(0.0f, 0.0f), m_cashInButton(nullptr), m_titleText(nullptr), m_altTitleText(nullptr),
      m_tickerTexts{}, m_legendTickerTexts{}, m_rewardText(nullptr), m_counterTexts{}, m_nextCounterTexts{},
      m_rateText(nullptr), m_counterValue(0), m_nextCounterValue(0), m_counterScroll(0.0f, 0.0f),
      m_tickerScroll(0.0f, 0.0f), m_legend(nullptr), m_reels{nullptr, nullptr, nullptr}
{
    std::memset(m_rewardString, 0, sizeof m_rewardString);
    // Set to 3 or 4; the spin that brings it below 1 is forced.
    m_spinsUntilForcedWin = 3 + static_cast<s32>(mt.genrand_int31() % 2);

    // The larger pictures use reduction factor 2 on fast hardware and 4 otherwise; the ball,
    // stick, glows and button always use 2.
    const bool plain = !IsiPadResolution() && !IsDeviceRetinaDisplay();
    const int factor = game_work.fastHardware ? 2 : 4;
    auto down = [plain](const char* path, int f) {
        return DownScaleTextureLoader::LoadImage(Ombrel::AsciiString(path), plain, f);
    };
    m_arrowTexture = down("textures/menus/slotMachine/slotarrow.tex", factor);
    m_pivotTexture = down("textures/menus/slotMachine/leverPivot.tex", factor);
    m_reelWindowTexture = down("textures/menus/slotMachine/slotWindow.tex", factor);
    m_infoWindowsTexture = down("textures/menus/slotMachine/infoWindows.tex", factor);
    m_ballTexture = down("textures/menus/slotMachine/leverBall.tex", 2);
    m_ballShadowTexture = down("textures/menus/slotMachine/leverBallShadow.tex", factor);
    m_arrowGlowTexture = down("textures/menus/slotMachine/LeverArrowGlow.tex", 2);
    m_stickTexture = down("textures/menus/slotMachine/leverStick.tex", 2);
    m_tokenTexture = Ombrel::Simple2DSystem::LoadImage("textures/menus/slotMachine/slotToken.tex");
    m_coinIconTexture = Ombrel::Simple2DSystem::LoadImage("textures/shop/coin_icon.tex");
    m_coinMultiplierTexture = down("textures/menus/slotMachine/iconXcoin.tex", 2);
    m_coinTexture = UpScaleTextureLoader::LoadImage(Ombrel::AsciiString("textures/menus/slotMachine/iconCoin.tex"));
    m_blankTexture = Ombrel::Simple2DSystem::LoadImage("textures/blank.tex");
    m_cashInGlowTexture = down("textures/menus/slotMachine/ButtonCashInGlow.tex", 2);
    m_luckyTokenTexture = Ombrel::Simple2DSystem::LoadImage("textures/menus/slotMachine/slotTokenLucky.tex");
    m_leverPanelTexture = down("textures/menus/slotMachine/leverPanel.tex", factor);

    // The cash-in button sits at x 180, 19 units above the screen's bottom edge; Update moves it
    // with the machine.
    m_cashInButton = new Button(down("textures/menus/slotMachine/ButtonCashIn.tex", 2), 180.0f,
                                game_work.screenSize.y / -2.0f + 19.0f, &SlotMachine::CashCall, 0.5f, 0.0f, 1.0f, 0.0f,
                                1.0f);
    m_cashInButton->SetupText(GETSTRING(&game_work.stringTable, 824ul), 16.0f, Colour::White,
                              _Vector2<float>(-12.0f, 0.0f), 1, 92, 8.0f);

    // The reels first: the first one loads the symbols' pictures and weights, from which the
    // legend builds a key for each symbol that can come up.
    for (int i = 0; i < 3; ++i)
        m_reels[i] = new Slot(i);
    m_legend = new SlotLegend();
}

SlotMachine::~SlotMachine()
{
    UnloadText();
    delete m_legend;
    delete m_cashInButton;
    for (Slot*& reel : m_reels)
    {
        delete reel;
        reel = nullptr;
    }
}

bool SlotMachine::IsLegendActive() const
{
    return m_legend && m_legend->IsActive();
}

u32 SlotMachine::GetRewardHash() const
{
    return static_cast<u32>(Slot::GetSlotHashFromType(GetWinningType()));
}

// Reels that are out of range or missing read as type 0.
int SlotMachine::GetSlotType(int reel) const
{
    if (reel < 0 || reel > 2 || m_reels[reel] == nullptr)
        return 0;
    return m_reels[reel]->GetSlotType();
}

// The perk applies only to the last token, and only while m_guaranteeUsed is unset.
bool SlotMachine::GuaranteeArmed() const
{
    return SlotMachineGuaranteeEquipped() && game_work.slotTokens == 1 && !m_guaranteeUsed;
}

void SlotMachine::ShowTitle(unsigned long id, bool lucky)
{
    if (m_titleText)
        m_titleText->SetText(GETSTRING(&game_work.stringTable, id));
    SetupTitleColour(lucky);
}

// Opens a visit. The machine starts one screen height below (offset -H) and slides in, and the
// first token waits SLOT_MACHINE_FIRST_TOKEN_WAIT. The menu music crossfades in only when another
// song is playing.
void SlotMachine::Start()
{
    LoadText();
    ShowTitle(855ul, false);

    const char* song = game_work.pGame && game_work.pGame->IsUsingDJHeadphones() ? "Music_Dubstep_Menu" : "Music_Menu";
    Ombrel::SoundManager* sounds = Ombrel::SoundManager::GetInstance();
    if (sounds && sounds->GetCurrentSong() != StringHash(song))
        sounds->SongSwitchCrossFade(song, SLOT_MACHINE_MUSIC_FADE);

    const float h = game_work.screenSize.y;
    m_recordFloats[0] = 1.0f;
    m_recordFloats[1] = h / -2.0f + 14.0f;
    m_recordFloats[2] = 1.0f;
    m_offset = _Vector2<float>(0.0f, -h);

    m_cashinCount = 0;
    m_active = true;
    m_guaranteedSpin = false;
    m_returnToPlay = false;
    m_tokenInserted = false;
    m_leverHeld = false;
    m_winPulseTimer = 0.0f;
    m_stopTimer = SLOT_MACHINE_FIRST_TOKEN_WAIT;
    m_leverState = LEVER_REST;
    m_leverBall = _Vector2<float>(SLOT_MACHINE_BALL_X, SLOT_MACHINE_BALL_REST);
    m_state = STATE_SLIDE_IN;
    m_stateTimer = 0.0f;

    PlaySlotMachineEffect(111);
    SetTickerTexts(m_tickerTexts, GETSTRING(&game_work.stringTable, 825ul));

    // The reels still show the last visit's result: a visit opens on fresh strips, spinning.
    for (Slot* reel : m_reels)
    {
        if (reel->IsSpinning())
            continue;
        reel->Randomise(false);
        reel->Start();
    }

    // The counter shows the stock over the row it will drop to, tokens over tokens - 1,
    // unscrolled.
    SetCounter(game_work.slotTokens, game_work.slotTokens - 1);
    m_counterScroll = _Vector2<float>(0.0f, 0.0f);
    m_counterBounce = true;
}

// Leaves at once, without the slide: the reels are force-stopped with no match asked for, and the
// symbol weights are reset.
void SlotMachine::Cancel()
{
    m_active = false;
    for (Slot* reel : m_reels)
        reel->ForceStop(false, 0, false);
    Slot::ResetProbabilities();
    UnloadText();
}

// A static button callback; it reaches the machine through game_work and returns false.
bool SlotMachine::CashCall()
{
    if (game_work.pSlotMachine)
        game_work.pSlotMachine->CashInTokens();
    return false;
}

// Acts only while the machine waits for a pull. All tokens are paid at once at CASH_IN_RATE coins
// each, so 3 tokens pay 3 * CASH_IN_RATE; STATE_CASHING_IN then rolls the counter down one token
// at a time.
void SlotMachine::CashInTokens()
{
    if (m_state != STATE_SPINNING)
        return;
    m_cashinCount = game_work.slotTokens;
    const s32 coins = game_work.slotTokens * CASH_IN_RATE;
    game_work.SetCoinCount(game_work.GetCoinCount() + static_cast<unsigned long>(coins));
    PlaySlotMachineEffect(107);
    m_state = STATE_CASHING_IN;
    m_stateTimer = 0.0f;
    m_leverHoldTimer = 0.0f;
    SetTickerTexts(m_tickerTexts, GETSTRING(&game_work.stringTable, 827ul));
    FormatNumberText(m_rewardString, sizeof m_rewardString, GETSTRING(&game_work.stringTable, 826ul), coins);
    if (m_rewardText)
        m_rewardText->SetText(m_rewardString);
    // Reels at rest on the last result stay there.
    for (Slot* reel : m_reels)
        if (reel->IsSpinning())
            reel->SlowDown();
}

// Each value is split into a tens box and a units box: 27 shows "2" and "7", and 5 shows "0" and
// "5".
void SlotMachine::SetCounter(s32 upper, s32 lower)
{
    m_counterValue = upper;
    m_nextCounterValue = lower;
    const s32 values[2] = {upper, lower};
    Ombrel::BakedStringBox* const* rows[2] = {m_counterTexts, m_nextCounterTexts};
    for (int row = 0; row < 2; ++row)
    {
        const s32 v = values[row];
        char text[16];
        std::snprintf(text, sizeof text, "%d", (v - v % 10) / 10);
        if (rows[row][0])
            rows[row][0]->SetText(text);
        std::snprintf(text, sizeof text, "%d", v % 10);
        if (rows[row][1])
            rows[row][1]->SetText(text);
    }
}

void SlotMachine::SetTickerTexts(Ombrel::BakedStringBox** boxes, const char* text)
{
    for (int i = 0; i < TICKER_BOXES; ++i)
        if (boxes[i])
            boxes[i]->SetText(text);
}

// After a pull the counter first eases toward the overshoot. Once within 1 unit of it, the counter
// settles back to one row down, so it rolls past the next digit and springs back.
void SlotMachine::CounterDrop()
{
    float& scroll = m_counterScroll.y;
    if (!m_counterBounce)
    {
        scroll += (SLOT_MACHINE_COUNTER_ROW - scroll) * SLOT_MACHINE_COUNTER_SETTLE;
        return;
    }
    const float d = SLOT_MACHINE_COUNTER_OVERSHOOT - scroll;
    if (std::fabs(d) < 1.0f)
    {
        scroll = SLOT_MACHINE_COUNTER_OVERSHOOT;
        m_counterBounce = false;
    }
    else
        scroll += d * SLOT_MACHINE_COUNTER_BOUNCE;
}

// Grabs, drags and releases the lever. While the legend is open any grab is dropped and a moved
// lever returns. A held ball follows the finger's vertical travel from the grab point, clamped
// between -96 and 50, and reaching -59.5 pulls the lever.
void SlotMachine::UpdateButtonInput()
{
    const bool heldBefore = m_leverHeld;
    m_leverHeld = false;
    if (IsLegendActive())
    {
        m_leverTouch = -1;
        if (m_leverState != LEVER_REST && m_leverState != LEVER_RETURNING)
            m_leverState = LEVER_RETURNING;
        return;
    }
    if (heldBefore && m_leverTouch != -1)
    {
        if (game_work.touch[m_leverTouch].IsDown())
        {
            m_leverHeld = true;
            const _Vector2<float> p = SlotMachineTouchPosition(m_leverTouch);
            m_leverBall.y = std::fmin(std::fmax(SLOT_MACHINE_BALL_REST + (p.y - m_grabStart.y), SLOT_MACHINE_BALL_BOTTOM),
                                      SLOT_MACHINE_BALL_REST);
            // Worked: grabbing at rest (50) and moving the finger 110 down puts the ball at -60,
            // past -59.5, so the lever falls and finishes the pull by itself.
            if (m_leverBall.y <= -59.5f && m_leverState != LEVER_FALLING)
            {
                m_leverState = LEVER_FALLING;
                PlaySlotMachineEffect(19);
            }
            else if (m_leverBall.y < 38.0f)
                m_leverState = LEVER_DRAGGED;
        }
        else
        {
            // A finger lifted after dragging the ball below 38 lets the lever spring back without
            // a pull.
            if (m_leverBall.y < 38.0f || m_leverState == LEVER_DRAGGED)
                m_leverState = LEVER_RETURNING;
            else if (m_leverState != LEVER_FALLING)
            {
                // A tap on the ball pulls the lever.
                m_leverState = LEVER_FALLING;
                PlaySlotMachineEffect(19);
            }
            m_leverTouch = -1;
        }
        return;
    }
    m_leverTouch = -1;
    // A new grab needs a fresh press within 64 units of the ball on both axes; m_grabStart is the
    // point the ball's travel is measured from.
    for (int i = 0; i < 4; ++i)
    {
        if (!game_work.touch[i].IsPressed())
            continue;
        const _Vector2<float> p = SlotMachineTouchPosition(i);
        m_grabStart = p;
        if (std::fabs(p.x - m_leverBall.x) <= 64.0f && std::fabs(p.y - m_leverBall.y) <= 64.0f)
        {
            m_leverTouch = i;
            m_leverHeld = true;
            break;
        }
    }
}

// Moves the lever ball by lever state, and the token counter with it.
void SlotMachine::UpdateLeverState()
{
    const float dt = game_work.frameTime;
    float& scroll = m_counterScroll.y;
    switch (m_leverState)
    {
    case LEVER_REST:
        UpdateButtonInput();
        break;
    case LEVER_DRAGGED:
        UpdateButtonInput();
        // The counter rolls part of a row with the lever: with the ball at 50 the scroll is 0, and
        // with the ball at -96 it is -39.68.
        scroll = ((m_leverBall.y + 96.0f) / -146.0f + 1.0f) * -39.68f;
        m_counterBounce = true;
        break;
    case LEVER_FALLING:
        m_leverTouch = -1;
        // An ease toward the bottom, scaled by frame time. It snaps at -94 because the ease alone
        // would not reach -96.
        m_leverBall.y += (SLOT_MACHINE_BALL_BOTTOM - m_leverBall.y) * SLOT_MACHINE_LEVER_SPEED * dt;
        if (m_leverBall.y <= -94.0f)
        {
            m_leverBall.y = SLOT_MACHINE_BALL_BOTTOM;
            m_leverState = LEVER_BOTTOM;
            m_leverHoldTimer = 0.0f;
            // A pull counts only while the machine waits for one; at other times the lever just
            // cycles.
            if (m_state == STATE_SPINNING)
                CompletePull();
        }
        CounterDrop();
        break;
    case LEVER_BOTTOM:
        m_leverTouch = -1;
        m_leverHoldTimer += dt;
        if (m_leverHoldTimer >= SLOT_MACHINE_LEVER_HOLD)
        {
            // After the hold the counter jumps to its full row and the lever springs back.
            scroll = SLOT_MACHINE_COUNTER_ROW;
            m_leverState = LEVER_RETURNING;
            m_leverHoldTimer = 0.0f;
        }
        CounterDrop();
        break;
    case LEVER_RETURNING:
        m_leverTouch = -1;
        m_leverBall.y += (SLOT_MACHINE_BALL_REST - m_leverBall.y) * SLOT_MACHINE_LEVER_SPEED * dt;
        // A lever let go without a pull winds the counter back with the ball: -64 at the bottom, 0
        // at rest.
        if (m_state == STATE_SPINNING)
            scroll = ((m_leverBall.y + 96.0f) / -146.0f + 1.0f) * SLOT_MACHINE_COUNTER_ROW;
        if (m_leverBall.y >= 48.0f)
        {
            m_leverBall.y = SLOT_MACHINE_BALL_REST;
            m_leverState = LEVER_REST;
        }
        break;
    default:
        break;
    }
}

// Reel 0 stops freely. Reels 1 and 2 are given reel 0's symbol, and reel 2 is asked for a match
// when the spin is forced or when reels 0 and 1 already agree.
void SlotMachine::StopReel(int reel, bool force)
{
    const int type = reel == 0 ? 0 : GetSlotType(0);
    const bool match = reel == 2 && (force || GetSlotType(0) == GetSlotType(1));
    m_reels[reel]->Stop(match, type, force);
}

// Called when the lever reaches the bottom while the machine waits. With every reel resting it
// lays out and starts a new spin; on a visit's first pull the reels are already spinning, so it
// stops reel 0 instead. Either way one token is taken and the stop sequence begins.
void SlotMachine::CompletePull()
{
    int first = 0;
    while (first < 3 && !m_reels[first]->IsSpinning())
        ++first;
    // Within a visit the reels rest on the last result until a pull sets them going; the
    // visit's first pull finds them spinning since its start and stops the first reel.
    const bool resting = first == 3;
    bool force = false;
    if (first == 0 || resting)
    {
        // The countdown steps once for each pull that starts a spin or stops reel 0. Starting from
        // 3, the third such pull reaches 0 and is forced.
        m_spinsUntilForcedWin -= 1;
        // Tested before this pull's token is taken: the run's last token.
        if (SlotMachineGuaranteeEquipped() && game_work.slotTokens == 1 && !m_guaranteeUsed)
        {
            m_spinsUntilForcedWin = 0;
            m_guaranteeUsed = true;
            m_guaranteedSpin = true;
        }
        force = m_spinsUntilForcedWin < 1 || m_guaranteedSpin;
    }
    if (resting)
    {
        for (Slot* reel : m_reels)
        {
            if (!m_keepReelSymbols)
                reel->Randomise(m_luckySpin);
            reel->Start();
        }
        m_keepReelSymbols = false;
    }
    else
        StopReel(first, force);
    // The token is taken and the stop timer armed only on entering STOPPING. The first reel of a
    // fresh spin waits SLOT_MACHINE_SPIN_UP; the next reel after a stopped reel 0 waits
    // SLOT_MACHINE_STOP_GAP.
    if (m_state != STATE_STOPPING)
    {
        m_state = STATE_STOPPING;
        m_skipPressed = false;
        m_stopTimer = resting ? SLOT_MACHINE_SPIN_UP : SLOT_MACHINE_STOP_GAP;
        game_work.slotTokens -= 1;
    }
}

// Each frame runs, in order, the lever light cycle, the lever, the legend, the cash-in button and
// then the screen's state. The button follows the machine and takes input only while the legend is
// closed.
void SlotMachine::Update()
{
    if (!m_active)
        return;
    const float dt = game_work.frameTime;
    m_leverLightTimer += dt;
    if (m_leverLightTimer >= SLOT_MACHINE_LEVER_LIGHT_CYCLE)
        m_leverLightTimer = 0.0f;
    UpdateLeverState();
    m_legend->Update(m_offset);
    m_cashInButton->SetSelected(m_state != STATE_SPINNING);
    if (!IsLegendActive())
    {
        m_cashInButton->SetPos(m_offset.x + 180.0f, m_offset.y + game_work.screenSize.y / -2.0f + 19.0f);
        m_cashInButton->Update();
    }
    UpdateStates();
}

void SlotMachine::UpdateSpinningReels()
{
    for (Slot* reel : m_reels)
        if (reel->IsSpinning())
            reel->Update();
}

// Every state except slide-out, the result and the no-token pause updates the reels. Slide-in and
// the token-feeding states update only the spinning ones.
void SlotMachine::UpdateStates()
{
    const float dt = game_work.frameTime;
    const float h = game_work.screenSize.y;
    float& scroll = m_counterScroll.y;
    switch (m_state)
    {
    case STATE_SLIDE_IN:
    {
        UpdateSpinningReels();
        m_stateTimer += dt;
        // The state moves on only when the slide time has passed and the offset has reached 0.
        // Extra tokens are added first, if the player has any.
        if (m_stateTimer >= SLOT_MACHINE_SLIDE_TIME)
        {
            m_stateTimer = SLOT_MACHINE_SLIDE_TIME;
            if (m_offset.y == 0.0f)
            {
                m_state = SlotMachineExtraTokens() >= 1 ? STATE_START_EXTRA : STATE_NEXT_TOKEN;
                m_stateTimer = 0.0f;
            }
        }
        const float d = -m_offset.y;
        // Each frame closes SLOT_MACHINE_SLIDE_IN_EASE of the gap and snaps within 1 unit.
        if (std::fabs(d) > 1.0f)
            m_offset.y += d * SLOT_MACHINE_SLIDE_IN_EASE;
        else
            m_offset.y = 0.0f;
        break;
    }
    case STATE_SLIDE_OUT:
    {
        const float d = -h - m_offset.y;
        if (std::fabs(d) > 1.0f)
            m_offset.y += d * SLOT_MACHINE_SLIDE_OUT_EASE;
        else
            m_offset.y = -h;
        m_stateTimer += dt;
        if (m_stateTimer >= SLOT_MACHINE_SLIDE_TIME)
        {
            m_stateTimer = SLOT_MACHINE_SLIDE_TIME;
            if (m_offset.y == -h)
            {
                // Once off screen the machine goes idle. Returning to play switches task;
                // otherwise the symbol weights are reset. Either way the texts are freed and the
                // lucky covers cleared.
                m_active = false;
                if (m_returnToPlay)
                {
                    if (game_work.pTaskManager)
                        game_work.pTaskManager->SetTask(2);
                }
                else
                    Slot::ResetProbabilities();
                UnloadText();
                for (Slot* reel : m_reels)
                    reel->SetLucky(false, true);
            }
        }
        break;
    }
    case STATE_ADD_EXTRA:
        UpdateSpinningReels();
        m_stateTimer += dt;
        // After SLOT_MACHINE_EXTRA_TOKEN_WAIT the counter rolls up by
        // SLOT_MACHINE_EXTRA_TOKEN_ROLL every 60th of a second. At 0, one extra token has become a
        // slot token.
        if (scroll < 0.0f && m_stateTimer >= SLOT_MACHINE_EXTRA_TOKEN_WAIT)
            scroll += dt * SLOT_MACHINE_EXTRA_TOKEN_ROLL * 60.0f;
        if (scroll >= 0.0f)
        {
            game_work.slotTokens += 1;
            const s32 extra = SlotMachineExtraTokens() - 1;
            if (game_work.pPlayer)
                game_work.pPlayer->SetExtraSlotTokens(extra);
            // When more extras remain, the roll restarts from one row down, with the counter again
            // showing tokens + 1 over tokens.
            if (extra < 1)
            {
                m_state = STATE_NEXT_TOKEN;
                m_stateTimer = 0.0f;
            }
            else
            {
                SetCounter(game_work.slotTokens + 1, game_work.slotTokens);
                scroll = SLOT_MACHINE_COUNTER_ROW;
                m_stateTimer = 0.0f;
            }
        }
        break;
    case STATE_START_EXTRA:
        UpdateSpinningReels();
        m_stateTimer = 0.0f;
        SetCounter(game_work.slotTokens + 1, game_work.slotTokens);
        scroll = SLOT_MACHINE_COUNTER_ROW;
        m_state = STATE_ADD_EXTRA;
        break;
    case STATE_NEXT_TOKEN:
    {
        UpdateSpinningReels();
        // Feeds the next token after m_stopTimer runs out.
        m_stopTimer -= dt;
        if (m_stopTimer > 0.0f)
            break;
        if (game_work.slotTokens != 0)
        {
            SetCounter(game_work.slotTokens, game_work.slotTokens - 1);
            m_counterScroll = _Vector2<float>(0.0f, 0.0f);
            m_counterBounce = true;
            m_tokenInserted = true;
        }
        // With no token fed, the machine shows its no-token title and leaves after a pause.
        if (!m_tokenInserted)
        {
            ShowTitle(835ul, false);
            m_state = STATE_NO_TOKENS;
            PlaySlotMachineEffect(120);
            m_stateTimer = 0.0f;
            break;
        }
        m_rewardDelay = SLOT_MACHINE_LOSS_PAUSE;
        // A lucky spin is the perk's guaranteed last-token spin. It brings its own title and
        // sound, and the reels already spinning take the lucky covers.
        const bool lucky = GuaranteeArmed();
        m_luckySpin = lucky;
        if (lucky)
        {
            PlaySlotMachineEffect(238);
            ShowTitle(698ul, true);
        }
        else
            ShowTitle(855ul, false);
        // Reels set going by the visit's start take the lucky covers now; reels resting on
        // this visit's last result keep showing it until the pull lays out the next spin.
        for (Slot* reel : m_reels)
            if (reel->IsSpinning())
                reel->SetLucky(lucky, false);
        m_state = STATE_SPINNING;
        m_stateTimer = 0.0f;
        break;
    }
    case STATE_SPINNING:
        m_stateTimer += dt;
        // The machine waits here for a pull or a cash-in. The idle timer restarts while the legend
        // is open or the lever is held, and again at SLOT_MACHINE_IDLE_CYCLE.
        if (IsLegendActive() || m_leverHeld || m_stateTimer >= SLOT_MACHINE_IDLE_CYCLE)
            m_stateTimer = 0.0f;
        for (Slot* reel : m_reels)
            reel->Update();
        if (m_stopTimer > 0.0f)
            m_stopTimer -= dt;
        break;
    case STATE_STOPPING:
        for (Slot* reel : m_reels)
            reel->Update();
        m_stopTimer -= dt;
        // Every SLOT_MACHINE_STOP_GAP the next reel is stopped, but only once the reel before it
        // is almost stopped, and only while the third reel still spins. An armed guarantee makes
        // the gap 0, so the reels stop back to back.
        if (m_stopTimer <= 0.0f && m_reels[2]->IsSpinning())
        {
            // Tested after the token was taken, unlike the pull's test.
            m_stopTimer = GuaranteeArmed() ? 0.0f : SLOT_MACHINE_STOP_GAP;
            const bool force = m_spinsUntilForcedWin < 1 || m_guaranteedSpin;
            for (int i = 0; i < 3; ++i)
            {
                if (m_reels[i]->IsSpinning() && (i == 0 || m_reels[i - 1]->IsAlmostStopped()))
                {
                    StopReel(i, force);
                    break;
                }
            }
        }
        // A press during the stops skips the result's pause.
        if (SlotMachineAnyTouchPressed())
            m_skipPressed = true;
        // The result waits for every reel on the pay line: one still easing into place when
        // the third lands would freeze off the line, as the result's states leave the reels be.
        if (m_reels[0]->IsStopped() && m_reels[1]->IsStopped() && m_reels[2]->IsStopped())
        {
            for (Slot* reel : m_reels)
                reel->Uncover();
            // m_matchCount counts the reels showing the winning type. Only three of three builds a
            // reward string and gets the longer SLOT_MACHINE_WIN_PAUSE.
            const int winning = GetWinningType();
            m_matchCount = 0;
            for (int i = 0; i < 3; ++i)
                if (GetSlotType(i) == winning)
                    ++m_matchCount;
            m_winSoundPlayed = false;
            if (m_matchCount == 3)
                BuildRewardString();
            m_rewardDelay = m_matchCount == 3 ? SLOT_MACHINE_WIN_PAUSE : SLOT_MACHINE_LOSS_PAUSE;
            if (m_skipPressed)
                m_rewardDelay = 0.0f;
            m_state = STATE_RESULT;
            m_stateTimer = 0.0f;
            // A forced spin that has just stopped re-arms the countdown to 3 or 4.
            if (m_spinsUntilForcedWin < 1)
                m_spinsUntilForcedWin = 3 + static_cast<s32>(mt.genrand_int31() % 2);
        }
        break;
    case STATE_RESULT:
    {
        if (SlotMachineAnyTouchPressed())
            m_rewardDelay = 0.0f;
        // The result waits for the third reel's lucky reveal to finish before the win sound, the
        // pulse and the reward.
        if (m_reels[2]->IsUncovering())
            break;
        if (m_matchCount == 3 && !m_winSoundPlayed)
        {
            PlaySlotMachineEffect(21);
            m_winSoundPlayed = true;
        }
        m_tokenInserted = false;
        // The pulse period scales with the matches but never drops below 2 pulses: three matches
        // give 3 * SLOT_MACHINE_WIN_PULSE, and fewer give 2 * SLOT_MACHINE_WIN_PULSE.
        const float pulse = SLOT_MACHINE_WIN_PULSE * static_cast<float>(m_matchCount > 2 ? m_matchCount : 2);
        m_winPulseTimer += dt;
        if (m_winPulseTimer >= pulse)
            m_winPulseTimer -= pulse;
        m_stateTimer += dt;
        m_guaranteedSpin = false;
        m_rewardDelay -= dt;
        if (m_rewardDelay <= 0.0f)
            GiveReward();
        break;
    }
    case STATE_CASHING_IN:
    {
        for (Slot* reel : m_reels)
            reel->Update();
        // Rolls the counter down one row per token. Worked with 3 tokens: once the scroll passes
        // -64, the texts are set from 3 and 2, the scroll gains 64 back and 2 tokens remain, and
        // the same happens at 2. The last token needs the scroll past the overshoot -89.6 and
        // leaves 0 without the 64 back; the scroll then settles to -64.
        const float step = game_work.slotTokens == 1 ? SLOT_MACHINE_COUNTER_OVERSHOOT : SLOT_MACHINE_COUNTER_ROW;
        if (scroll > step)
            scroll += dt * SLOT_MACHINE_CASH_IN_ROLL * -60.0f;
        else if (game_work.slotTokens == 0)
            scroll += (SLOT_MACHINE_COUNTER_ROW - scroll) * SLOT_MACHINE_COUNTER_SETTLE;
        else
        {
            SetCounter(game_work.slotTokens, game_work.slotTokens - 1);
            if (game_work.slotTokens != 1)
                scroll -= step;
            game_work.slotTokens -= 1;
        }
        // A press cuts the final pause short, and it takes effect once the tokens reach 0.
        if (SlotMachineAnyTouchPressed())
            m_stateTimer = SLOT_MACHINE_CASH_IN_PAUSE;
        m_tokenInserted = false;
        if (game_work.slotTokens == 0)
        {
            m_stateTimer += dt;
            if (m_stateTimer >= SLOT_MACHINE_CASH_IN_PAUSE)
            {
                m_state = STATE_SLIDE_OUT;
                m_stateTimer = 0.0f;
                PlaySlotMachineEffect(111);
            }
        }
        break;
    }
    case STATE_NO_TOKENS:
        // A press ends the pause and silences the no-token sound at once.
        if (SlotMachineAnyTouchPressed())
        {
            m_stateTimer = SLOT_MACHINE_NO_TOKENS_PAUSE;
            if (game_work.pSound)
                game_work.pSound->KillEffect(120);
        }
        m_leverHeld = false;
        m_tokenInserted = false;
        m_stateTimer += dt;
        if (m_stateTimer >= SLOT_MACHINE_NO_TOKENS_PAUSE)
        {
            m_state = STATE_SLIDE_OUT;
            m_stateTimer = 0.0f;
            PlaySlotMachineEffect(111);
        }
        break;
    default:
        break;
    }
}
