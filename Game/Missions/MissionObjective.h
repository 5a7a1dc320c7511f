#pragma once
// The base of every mission objective: the link to its mission definition, the display
// text and its four text boxes, the icon, the completion banner that drops in at the top
// of the screen, the completed panel's slides on the results board, the "new" label and
// the common part of the saved state. A subclass counts, writes m_remaining and calls
// CompleteObjective when its goal is met.

#include "Game/Missions/MissionInformation.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

namespace Ombrel
{
    class BakedStringBox;
    class File;
}

class MissionObjective
{
public:
    enum
    {
        COMPLETE_STATE_PENDING = 0,
        COMPLETE_STATE_BANNER_IN = 1,
        COMPLETE_STATE_BANNER_HOLD = 2,
        COMPLETE_STATE_BANNER_OUT = 3,
        COMPLETE_STATE_DONE = 4,
        COMPLETE_STATE_SLIDE_OUT = 5,
        COMPLETE_STATE_SLIDE_IN = 6
    };
    // Bytes of the common saved record.
    static const u32 SAVE_RECORD_SIZE = 29;
    static const int DISPLAY_TEXT_SIZE = 256;

    explicit MissionObjective(MISSION_INFORMATION* info);
    virtual ~MissionObjective();

    virtual void Update();
    virtual void LevelRestarted() {}
    virtual void Draw();
    virtual void DrawLevelRelative() {}
    // One results row (row 1 on the light backing); immediate on the pause screen, queued
    // on layers 16 to 18 on the results board.
    virtual void DrawResult(_Vector2<float> pos, int row, bool immediate);
    // The completed panel at pos plus the slide offset, always queued on layers 16 and 17.
    virtual void DrawCompletedResult(_Vector2<float> pos);
    // Where a missions panel row puts its entry, in units right of the row's centre: the
    // free interior's left and right edges, the icon's centre and the left edge of a text
    // beside the icon (a text without an icon spans the interior).
    struct ListRow
    {
        float left, right, icon, text;
    };
    // The size this entry's text takes in the row (see ListTextSizeFor).
    virtual float ListTextSize(const ListRow& row);
    // One missions panel entry in the row centred at pos, its text at the size; queued on
    // layers 12 and 13.
    virtual void DrawResultList(bool immediate, _Vector2<float> pos, const ListRow& row, float size);
    virtual void UpdateDisplayString(bool force);
    virtual int GetVehicleIdx() { return -1; }
    virtual bool SaveState(Ombrel::File* file);
    virtual bool LoadState(Ombrel::File* file);
    virtual void CompleteObjective();
    virtual bool IsDistanceObjective() { return m_isDistanceObjective; }
    virtual void SetIsDistanceObjective(bool distance) { m_isDistanceObjective = distance; }
    virtual void SetNew(bool isNew) { m_isNew = isNew; }
    virtual bool IsNew() { return m_isNew; }

    void Destroy();
    void BuildFonts();
    bool IsComplete() const { return m_missionInfo && m_missionInfo->completed; }
    MISSION_INFORMATION* GetMissionInfo() const { return m_missionInfo; }
    s32 GetUniqueID() const { return m_missionInfo ? m_missionInfo->uniqueId : 0; }
    // Star i of the completed panel, relative to DrawCompletedResult's pos, without the slide.
    _Vector2<float> GetStartPosition(int i) const;
    // The completed panel leaves out one more star from the front of its row.
    void KillStar() { ++m_starsKilled; }
    s32 GetStarsKilled() const { return m_starsKilled; }
    // The definition's star count, 1 without a definition.
    int GetStarCount() const { return m_missionInfo ? m_missionInfo->difficulty : 1; }
    void CompletedSlideOut();
    void CompletedSlideIn();
    bool CompletedSlidingOut() const { return m_completeState != COMPLETE_STATE_SLIDE_OUT; }
    bool CompletedSlidingIn() const { return m_completeState != COMPLETE_STATE_SLIDE_IN; }

    static void LoadContent();
    static void UnloadContent();

    u8 GetCompleteState() const { return m_completeState; }
    s32 GetRemaining() const { return m_remaining; }
    // Drops the progress count, so that the next rebuilt text shows none.
    void ClearProgress() { m_remaining = 0; }
    const char* GetDisplayText() const { return m_displayText; }
    const _Vector2<float>& GetPopupPos() const { return m_popupPos; }
    const _Vector2<float>& GetSlideOffset() const { return m_slideOffset; }
    Ombrel::BakedStringBox* GetPopupText() const { return m_popupText; }
    Ombrel::BakedStringBox* GetResultText() const { return m_resultText; }
    Ombrel::BakedStringBox* GetListText() const { return m_listText; }
    Ombrel::BakedStringBox* GetCompletedText() const { return m_completedText; }
    const Ombrel::Texture2DPtr& GetIcon() const { return m_icon; }

    // The centre of star i of a row of n stars from base point b, stars s units wide.
    static _Vector2<float> StarRowPosition(_Vector2<float> b, int n, int i, float s);
    // The completed panel's text box for a mission with or without its icon, and the fitting
    // of a text set in it: one line keeps the box's size, a text that wraps is set smaller so
    // that both its lines keep inside the panel's stripe.
    static Ombrel::BakedStringBox* NewCompletedText(bool icon);
    static void FitCompletedText(Ombrel::BakedStringBox* box);
    // The completed text box's top above the panel's position: its middle on the stripe's.
    static const float COMPLETED_TEXT_TOP;
    // A missions panel row's text (title and results screens): its box, and the box's top
    // above the row's centre. Its width is the row's room for it; its size is the largest, from
    // the normal size down to the smallest, at which it takes two lines; a text that takes
    // more even at the smallest size takes three, closer, which the stripe still holds.
    static Ombrel::BakedStringBox* NewListText(bool icon);
    static int ListTextWidth(const ListRow& row, bool icon);
    static float ListTextSizeFor(Ombrel::BakedStringBox* box, int width);
    // Sets the box at the width and size, with the lines and spacing the text takes there.
    static void FitListText(Ombrel::BakedStringBox* box, int width, float size);
    static const float LIST_TEXT_TOP;
    static constexpr float LIST_TEXT_SIZE = 12.0f;
    static constexpr float LIST_TEXT_MIN_SIZE = 10.0f;
    static constexpr int LIST_TEXT_LINES = 2;
    static constexpr int LIST_TEXT_MAX_LINES = 3;
    // A text box's fitting: its point size, line limit and spacing; a text taking more than
    // linesAtSize lines at that size is set at smallSize with smallSpacing instead.
    struct TextFit
    {
        float size;
        int lines, spacing, linesAtSize;
        float smallSize;
        int smallSpacing;
    };
    static void FitText(Ombrel::BakedStringBox* box, const TextFit& fit);

    static Ombrel::Texture2DPtr pBackground;
    static Ombrel::Texture2DPtr pStar;
    static Ombrel::Texture2DPtr pBackingDark;
    static Ombrel::Texture2DPtr pBackingLight;
    static Ombrel::Texture2DPtr pBackingLargeDark;
    static Ombrel::Texture2DPtr pCompleteTick;
    // The objective whose banner holds the screen; achievement pop-ups wait for it.
    static inline MissionObjective* showingObjectiveComplete = nullptr;
    static inline Ombrel::BakedStringBox* s_newString = nullptr;

protected:
    // The banner between its start and its slide-out, whichever slot it is in: a waiting
    // banner waits for it also when it is in a higher slot, whose update comes later.
    static inline MissionObjective* s_bannerRunning = nullptr;

    // The display text's ending while the mission shows progress: the remaining amount (with
    // commas and, for a distance, the distance glyph) and the progress word, when it lies
    // between 0 and the bound, both excluded; then the text boxes take the text again.
    void AppendRemaining(s32 bound);
    // A sprite drawn at once in white, or queued on the layer; an empty texture is skipped.
    static void DrawResultSprite(bool immediate, int layer, Ombrel::Texture2DPtr& texture, _Vector2<float> centre,
                                 _Vector2<float> size, float u0 = 0.0f, float u1 = 1.0f, float v0 = 0.0f,
                                 float v1 = 1.0f);
    // A text box with its corner at the point, drawn at once or queued; a null box is skipped.
    static void DrawResultText(bool immediate, int layer, Ombrel::BakedStringBox* box, _Vector2<float> corner,
                               float rotation = 0.0f);
    // The backing as two 12-unit ends of its outer 24 texels and a 344-unit middle, 368 in all.
    static void DrawThreePartBacking(bool immediate, int layer, Ombrel::Texture2DPtr& backing, _Vector2<float> centre);
    // The icon centred at i, then the turned "new" label over it while the objective is new.
    void DrawResultIcon(bool immediate, int layer, _Vector2<float> i);
    // The mission's star row from the base point, the first skip stars left out.
    void DrawResultStars(bool immediate, int layer, _Vector2<float> base, int skip);
    // The kind of the mission this objective counts for, the empty kind without a mission.
    unsigned ObjectiveType() const;
    // The completed panel's star row base point, relative to its position.
    _Vector2<float> GetStartBase() const;

    MissionObjective(const MissionObjective&) = delete;
    MissionObjective& operator=(const MissionObjective&) = delete;

    bool m_isDistanceObjective;
    MISSION_INFORMATION* m_missionInfo;
    Ombrel::Texture2DPtr m_icon;
    _Vector2<float> m_popupPos;
    _Vector2<float> m_slideOffset;
    float m_timer;
    char m_displayText[DISPLAY_TEXT_SIZE];
    Ombrel::BakedStringBox* m_popupText;
    Ombrel::BakedStringBox* m_resultText;
    Ombrel::BakedStringBox* m_listText;
    Ombrel::BakedStringBox* m_completedText;
    bool m_isNew;
    u8 m_completeState;
    s32 m_remaining;
    s32 m_shownRemaining;
    s32 m_displayValue1;
    s32 m_displayValue2;
    s32 m_starsKilled;
    bool m_textDirty;
    // The size the list text takes at the width it was last asked at, and the width and size
    // its box is set at; a width of -1 once the text changes.
    int m_listSizeWidth;
    float m_listSize;
    int m_listFitWidth;
    float m_listFitSize;
};
