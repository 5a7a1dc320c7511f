#pragma once
// The slot machine a run with tokens ends on: it slides in over the level, adds the player's
// extra tokens one by one, takes a token per lever pull, stops its three reels a quarter
// second apart and pays three of a kind. Every third or fourth spin is forced to win, and the
// slot-guarantee gadget forces the last token's spin once per run. Remaining tokens cash in
// at 50 coins each. One machine lives from start-up to the end, so the forced-win counter
// and the guarantee carry over from visit to visit. Coordinates are centred, y up.

#include <cstddef>

#include "Source/Texture/Texture.h"
#include "Source/Types/Rectangle.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class Button;
class Slot;
class SlotLegend;
namespace Ombrel
{
    class BakedStringBox;
    class File;
}

class SlotMachine
{
public:
    enum
    {
        SLOT_MACHINE_SAVE = 576,
        REWARD_STRING_SIZE = 512,
        TICKER_BOXES = 6,
        CASH_IN_RATE = 50
    };

    // Machine states.
    enum
    {
        STATE_SLIDE_IN = 0,
        STATE_SLIDE_OUT = 1,
        STATE_ADD_EXTRA = 2,
        STATE_START_EXTRA = 3,
        STATE_NEXT_TOKEN = 4,
        STATE_SPINNING = 5,
        STATE_STOPPING = 6,
        STATE_RESULT = 7,
        STATE_CASHING_IN = 8,
        STATE_NO_TOKENS = 9
    };

    // Lever states.
    enum
    {
        LEVER_REST = 0,
        LEVER_DRAGGED = 1,
        LEVER_FALLING = 2,
        LEVER_BOTTOM = 3,
        LEVER_RETURNING = 4
    };

    SlotMachine();
    ~SlotMachine();

    void Start();
    void Update();
    void Draw();
    void Cancel();
    void CashInTokens();
    static bool CashCall();

    bool IsActive() const { return m_active; }
    bool IsRewarding() const { return m_state == STATE_RESULT && m_matchCount == 3; }
    bool IsCashingIn() const { return m_state == STATE_CASHING_IN; }
    bool IsLegendActive() const;
    u32 GetRewardHash() const;
    int GetCashinCount() const { return m_cashinCount; }
    int GetSlotType(int reel) const;
    int GetWinningType() const;
    static void GetRewardString(unsigned long hash, char* buffer, int size);

    void ResetPerkGuarantee() { m_guaranteeUsed = false; }

    void GiveReward();
    void BuildRewardString();

    void LoadText();
    void UnloadText();
    void SetupTitleColour(bool lucky);

    bool SaveState(Ombrel::File* file);
    bool LoadState(Ombrel::File* file);

    // Formats a text of the string table with one number into a buffer of size bytes, always
    // terminated. Only the first integer conversion (d, i or u, with flags and width) takes
    // the number and "%%" gives "%"; any other conversion is copied as it stands, so a table
    // entry cannot make the formatting read arguments that were never passed.
    static void FormatNumberText(char* out, size_t size, const char* format, long number);
    // Copies a text, turning every "<n>" or "<N>" into a line break, always terminated.
    static void BreakLines(char* out, size_t size, const char* text);

    s32 GetState() const { return m_state; }
    s32 GetMatchCount() const { return m_matchCount; }
    u8 GetLeverState() const { return m_leverState; }
    _Vector2<float> GetLeverBall() const { return m_leverBall; }
    _Vector2<float> GetOffset() const { return m_offset; }
    const char* GetRewardText() const { return m_rewardString; }
    SlotLegend* GetLegend() const { return m_legend; }
    const Slot* GetReel(int reel) const { return reel >= 0 && reel < 3 ? m_reels[reel] : nullptr; }

protected:
    void UpdateLeverState();
    void UpdateButtonInput();
    void CompletePull();
    void StopReel(int reel, bool force);
    void SetCounter(s32 upper, s32 lower);
    void CounterDrop();
    void ShowTitle(unsigned long id, bool lucky);
    bool GuaranteeArmed() const;
    void SetTickerTexts(Ombrel::BakedStringBox** boxes, const char* text);
    void UpdateStates();
    void UpdateSpinningReels();

    void DrawLever();
    void DrawLeverLights();
    void DrawTokens();
    void DrawInformation();
    void DrawRewardIcons();
    // The reward text and its icon (none when empty) as one line centred in the information
    // window below the ticker, the text drawn smaller when the line would not fit.
    void DrawRewardLine(Ombrel::Texture2DPtr& icon);
    void DrawTicker(Ombrel::BakedStringBox** boxes, _Vector2<float> translation, float scrollY);
    void DrawSlotWindow(_Vector2<float> centre);
    void DrawInfoWindow(_Vector2<float> centre);
    void DrawTokenWindow(_Vector2<float> centre);
    static bool UpdateTextureData(_Vector2<float>* position, _Vector2<float>* size, float* v0, float* v1,
                                  Ombrel::OmbrelRectangleT<float>* clip);

    bool m_guaranteedSpin;
    bool m_active;
    bool m_leverHeld;
    bool m_tokenInserted;
    bool m_counterBounce;
    bool m_skipPressed;
    bool m_returnToPlay;
    bool m_guaranteeUsed;
    bool m_luckySpin;
    bool m_keepReelSymbols;
    bool m_winSoundPlayed;
    s32 m_matchCount;
    s32 m_state;
    s32 m_leverTouch;
    s32 m_spinsUntilForcedWin;
    s32 m_cashinCount;
    u8 m_leverState;
    float m_stopTimer;
    float m_winPulseTimer;
    float m_rewardDelay;
    float m_recordFloats[3];
    float m_leverLightTimer;
    float m_stateTimer;
    float m_leverHoldTimer;
    _Vector2<float> m_leverBall;
    _Vector2<float> m_grabStart;
    _Vector2<float> m_offset;

    Ombrel::Texture2DPtr m_arrowTexture;
    Ombrel::Texture2DPtr m_pivotTexture;
    Ombrel::Texture2DPtr m_reelWindowTexture;
    Ombrel::Texture2DPtr m_infoWindowsTexture;
    Ombrel::Texture2DPtr m_ballTexture;
    Ombrel::Texture2DPtr m_ballShadowTexture;
    Ombrel::Texture2DPtr m_arrowGlowTexture;
    Ombrel::Texture2DPtr m_stickTexture;
    Ombrel::Texture2DPtr m_tokenTexture;
    Ombrel::Texture2DPtr m_coinIconTexture;
    Ombrel::Texture2DPtr m_coinMultiplierTexture;
    Ombrel::Texture2DPtr m_coinTexture;
    Ombrel::Texture2DPtr m_blankTexture;
    Ombrel::Texture2DPtr m_cashInGlowTexture;
    Ombrel::Texture2DPtr m_luckyTokenTexture;
    Ombrel::Texture2DPtr m_leverPanelTexture;

    Button* m_cashInButton;
    Ombrel::BakedStringBox* m_titleText;
    Ombrel::BakedStringBox* m_altTitleText;
    Ombrel::BakedStringBox* m_tickerTexts[TICKER_BOXES];
    Ombrel::BakedStringBox* m_legendTickerTexts[TICKER_BOXES];
    Ombrel::BakedStringBox* m_rewardText;
    Ombrel::BakedStringBox* m_counterTexts[2];
    Ombrel::BakedStringBox* m_nextCounterTexts[2];
    Ombrel::BakedStringBox* m_rateText;
    s32 m_counterValue;
    s32 m_nextCounterValue;
    char m_rewardString[REWARD_STRING_SIZE];
    _Vector2<float> m_counterScroll;
    _Vector2<float> m_tickerScroll;
    SlotLegend* m_legend;
    Slot* m_reels[3];

private:
    SlotMachine(const SlotMachine&);
    SlotMachine& operator=(const SlotMachine&);
};
