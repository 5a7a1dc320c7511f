/*
 * Runs a mission objective's own life apart from its counting. It builds the display text from the
 * mission definition and the counts a subclass writes, and copies that text into four baked text
 * boxes when it changes. It plays the completion banner and the completed panel's slides as a
 * timed state machine driven by Update, and saves and restores that state. The shared textures and
 * the "new" label live in statics that LoadContent and UnloadContent fill and empty. Two static
 * pointers, showingObjectiveComplete and s_bannerRunning, make a waiting banner start only after
 * the running one has left its hold; Draw clears the first every frame, and Update's banner-in and
 * hold states set it again.
 */
#include "Game/Missions/MissionObjective.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Game/App/FrameTime.h"
#include "Game/App/Game.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/Missions/MissionManager.h"
#include "Game/Missions/MissionText.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Slots/SlotMachine.h"
#include "Game/Upscale/Downscaler.h"
#include "Game/Upscale/Upscaler.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/File.h"
#include "Source/Font/BakedStringBox.h"

// Shared by every objective: LoadContent sets them and UnloadContent empties them.
Ombrel::Texture2DPtr MissionObjective::pBackground;
Ombrel::Texture2DPtr MissionObjective::pStar;
Ombrel::Texture2DPtr MissionObjective::pBackingDark;
Ombrel::Texture2DPtr MissionObjective::pBackingLight;
Ombrel::Texture2DPtr MissionObjective::pBackingLargeDark;
Ombrel::Texture2DPtr MissionObjective::pCompleteTick;

namespace
{
    // Durations in the units of game_work.frameTime, which Update adds to m_timer each frame. A
    // banner slides in 0.125, holds for 2.0 and slides out in 0.125; a completed panel slides in
    // 0.25.
    const float OBJECTIVE_BANNER_SLIDE_TIME = 0.125f;
    const float OBJECTIVE_BANNER_HOLD_TIME = 2.0f;
    const float OBJECTIVE_PANEL_SLIDE_TIME = 0.25f;
    // Effect numbers handed to the sound system through ObjectivePlay.
    const int OBJECTIVE_BANNER_SOUND = 11;
    const int OBJECTIVE_SLIDE_IN_SOUND = 127;
    const int OBJECTIVE_SLIDE_OUT_SOUND = 128;
    // String table indices: the word that follows the remaining amount, and the text of the "new"
    // label.
    const unsigned long OBJECTIVE_PROGRESS_WORD = 604;
    const unsigned long OBJECTIVE_NEW_LABEL = 583;
    // U+E005, the distance glyph of the game's font.
    const char* const OBJECTIVE_DISTANCE_GLYPH = "\xEE\x80\x85";

    // The banner's two resting points share x 0 and differ by 64 in y. For example, with a screen
    // 640 high the hidden point is at y 352 and the shown point at y 288.
    _Vector2<float> ObjectiveBannerHidden() { return _Vector2<float>(0.0f, game_work.screenSize.y / 2.0f + 32.0f); }
    _Vector2<float> ObjectiveBannerShown() { return _Vector2<float>(0.0f, game_work.screenSize.y / 2.0f - 32.0f); }
    // The distance a completed panel slides, for example 480 + 184 = 664 on a screen 960 wide.
    float ObjectivePanelOut() { return game_work.screenSize.x / 2.0f + 184.0f; }

    // Linear interpolation with the factor clamped to 0..1.
    _Vector2<float> ObjectiveLerp(const _Vector2<float>& a, const _Vector2<float>& b, float t)
    {
        // The clamp keeps a timer that overshoots its duration from carrying the position past its
        // target.
        return _Vector2<float>::Lerp(a, b, t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t));
    }

    // Effects are skipped while no sound system exists.
    void ObjectivePlay(int effect)
    {
        if (game_work.pSound)
            game_work.pSound->PlayEffect(effect);
    }

    // The update number printed in the completion log lines, or 0 when there is no game.
    int ObjectiveUpdateCount() { return game_work.pGame ? game_work.pGame->UpdateCount() : 0; }

    // Textures are reduced unless the device has iPad resolution or a Retina display.
    bool ObjectiveReduceTextures() { return !(IsiPadResolution() || IsDeviceRetinaDisplay()); }

    // The board's completed panel: one line at 17 points; two at 13, closer, inside its stripe.
    const MissionObjective::TextFit COMPLETED_TEXT_FIT = {17.0f, 2, 8, 1, 13.0f, 4};
    // A missions panel row's line spacing for two lines, and for three, which need it closer
    // to keep inside the stripe.
    const int LIST_TEXT_SPACING = 4;
    const int LIST_TEXT_CLOSE_SPACING = 2;
    // The list box height for text of up to two lines. FitListText switches to
    // LIST_TEXT_THREE_LINE_HEIGHT for three.
    const int LIST_TEXT_HEIGHT = 42;
    // Three lines sit lower in a box than two: a shorter one centres them on the stripe.
    const int LIST_TEXT_THREE_LINE_HEIGHT = 40;

    // Creates a white box on the game font; with stroke set it gets a 1-unit black outline. The
    // caller owns the box and frees it with ObjectiveDeleteBox.
    Ombrel::BakedStringBox* ObjectiveTextBox(float size, int width, int height, Ombrel::ALIGNMENT_TYPE alignment,
                                             int lines, int spacing, bool stroke)
    {
        Ombrel::BakedStringBox* box = new Ombrel::BakedStringBox(game_work.pFont, size, width, height, alignment, lines, spacing);
        if (stroke)
            box->SetStroke(1, Colour::Black);
        box->SetColour(Colour::White, false);
        return box;
    }

    // The green three-colour gradient that marks a completed mission's text. A null box is
    // ignored.
    void ObjectiveCompletedGradient(Ombrel::BakedStringBox* box)
    {
        if (box)
            box->SetGradient(Colour(91, 221, 73, 255), Colour(184, 255, 184, 255), Colour(91, 221, 73, 255), false);
    }

    // Deleting through the reference also nulls the member, so a later Destroy, such as the
    // destructor's, deletes nothing twice.
    void ObjectiveDeleteBox(Ombrel::BakedStringBox*& box)
    {
        delete box;
        box = nullptr;
    }

    // Copies the value's raw bytes. A null file or a failed transfer yields false, which ends the
    // && chains in SaveState and LoadState at that field.
    template <typename T> bool ObjectiveWrite(Ombrel::File* file, const T& value)
    {
        return file && file->Write(static_cast<const void*>(&value), sizeof(T));
    }
    template <typename T> bool ObjectiveRead(Ombrel::File* file, T& value)
    {
        return file && file->Read(static_cast<void*>(&value), sizeof(T));
    }
}

// m_shownRemaining starts at -1 so that the first UpdateDisplayString builds the text even when
// m_remaining is 0. m_textDirty starts true so that the first BuildFonts fills the boxes.
MissionObjective::MissionObjective(MISSION_INFORMATION* info)
    : m_isDistanceObjective(false), m_missionInfo(info), m_popupPos(ObjectiveBannerHidden()), m_slideOffset(0.0f, 0.0f),
      m_timer(0.0f), m_popupText(nullptr), m_resultText(nullptr), m_listText(nullptr), m_completedText(nullptr),
      m_isNew(false), m_completeState(COMPLETE_STATE_PENDING), m_remaining(0), m_shownRemaining(-1),
      m_displayValue1(0), m_displayValue2(0), m_starsKilled(0), m_textDirty(true), m_listSizeWidth(-1),
      m_listSize(LIST_TEXT_SIZE), m_listFitWidth(-1), m_listFitSize(0.0f)
{
    m_displayText[0] = '\0';
    // An objective with a non-empty icon name shows the icon with left-aligned text. Without one,
    // every box is 40 units wider and centred, for example 232 instead of 192 for the popup.
    const bool hasIcon = info && info->icon[0] != '\0';
    const int extra = hasIcon ? 0 : 40;
    const Ombrel::ALIGNMENT_TYPE alignment = hasIcon ? Ombrel::ALIGN_LEFT_CENTRE : Ombrel::ALIGN_CENTRE;
    m_popupText = ObjectiveTextBox(11.0f, 192 + extra, 27, alignment, 2, 5, true);
    m_resultText = ObjectiveTextBox(12.0f, 290 + extra, 30, alignment, 2, 6, true);
    m_listText = NewListText(hasIcon);
    m_completedText = NewCompletedText(hasIcon);
    if (hasIcon)
    {
        char path[128];
        // snprintf truncates an icon name too long for the 128-byte path rather than overrunning
        // it.
        std::snprintf(path, sizeof path, "textures/menus/missions/MissionTypeIcons/%s.tex", info->icon);
        // Only a device with both iPad resolution and a Retina display loads the icon upscaled 2x.
        // Any other device goes through the downscaler, which reduces it when neither holds.
        if (IsiPadResolution() && IsDeviceRetinaDisplay())
            m_icon = UpScaleTextureLoader::LoadImage(Ombrel::AsciiString(path), UPSCALE_2X);
        else
            m_icon = DownScaleTextureLoader::LoadImage(Ombrel::AsciiString(path), ObjectiveReduceTextures(), 2);
    }
}

// Destroy frees the boxes and lets go of both static banner pointers, so no waiting objective is
// left pointing at a deleted one.
MissionObjective::~MissionObjective()
{
    Destroy();
    m_icon = Ombrel::Texture2DPtr();
}

void MissionObjective::Destroy()
{
    m_icon = Ombrel::Texture2DPtr();
    ObjectiveDeleteBox(m_popupText);
    ObjectiveDeleteBox(m_resultText);
    ObjectiveDeleteBox(m_listText);
    ObjectiveDeleteBox(m_completedText);
    // Releases a running slot this object holds; otherwise waiting banners would wait on it for
    // ever.
    if (s_bannerRunning == this)
        s_bannerRunning = nullptr;
    // Replaced or deleted during its banner: nothing is left to hold the screen.
    if (showingObjectiveComplete == this)
        showingObjectiveComplete = nullptr;
}

unsigned MissionObjective::ObjectiveType() const
{
    return MissionManager::GetMissionObjectiveType(m_missionInfo);
}

// Loads the textures once for all objectives. The popup background loads at full size; the others
// go through the downscaler and are reduced on devices where ObjectiveReduceTextures holds.
void MissionObjective::LoadContent()
{
    const bool reduce = ObjectiveReduceTextures();
    pBackground = Ombrel::Simple2DSystem::LoadImage("textures/MissionSystem/MissionCompletedPopup.tex");
    pStar = DownScaleTextureLoader::LoadImage("textures/menus/missions/missionStar.tex", reduce, 2);
    pBackingDark = DownScaleTextureLoader::LoadImage("textures/menus/missions/backingMediumDark.tex", reduce, 2);
    pBackingLight = DownScaleTextureLoader::LoadImage("textures/menus/missions/backingMediumLight.tex", reduce, 2);
    pBackingLargeDark = DownScaleTextureLoader::LoadImage("textures/menus/missions/backingLargeDark.tex", reduce, 2);
    pCompleteTick = DownScaleTextureLoader::LoadImage("textures/MissionSystem/completeTick.tex", reduce, 2);
}

// Deleting s_newString lets the next BuildFonts of a new objective create it again.
void MissionObjective::UnloadContent()
{
    pBackground = Ombrel::Texture2DPtr();
    pStar = Ombrel::Texture2DPtr();
    pBackingDark = Ombrel::Texture2DPtr();
    pBackingLight = Ombrel::Texture2DPtr();
    pBackingLargeDark = Ombrel::Texture2DPtr();
    pCompleteTick = Ombrel::Texture2DPtr();
    ObjectiveDeleteBox(s_newString);
}

// Builds the text only when the remaining count differs from the last one shown, or when forced,
// and never without a definition. For example, if m_remaining goes from 6 to 5 the text is built;
// a second call at 5 returns at once.
void MissionObjective::UpdateDisplayString(bool force)
{
    if ((m_shownRemaining == m_remaining && !force) || !m_missionInfo)
        return;
    m_shownRemaining = m_remaining;
    // MissionDescription chooses the description from m_displayValue1; both display values then
    // fill the placeholders.
    const char* description = MissionDescription(m_missionInfo->descriptionString, m_displayValue1);
    // Every placeholder takes its number as text with thousands commas.
    char value1[64], value2[64];
    itoa_commas(static_cast<u32>(m_displayValue1), value1, sizeof value1);
    itoa_commas(static_cast<u32>(m_displayValue2), value2, sizeof value2);
    FormatMissionText(m_displayText, sizeof m_displayText, description, {value1, value2});
    // m_displayValue1 is the bound, so the remaining amount is added only while it lies below the
    // target.
    AppendRemaining(m_displayValue1);
}

void MissionObjective::AppendRemaining(s32 bound)
{
    // For example, with a bound of 1,000, m_remaining 250 and progress shown, "<text>" becomes
    // "<text> 250<glyph> <word>", with the glyph only for a distance objective. At 0 or at 1,000
    // nothing is added.
    if (m_missionInfo->showProgress && m_remaining > 0 && m_remaining < bound)
    {
        char remaining[64];
        itoa_commas(static_cast<u32>(m_remaining), remaining, sizeof remaining);
        char text[DISPLAY_TEXT_SIZE];
        // The text is copied first because m_displayText is both the source and the destination of
        // the format.
        std::memcpy(text, m_displayText, sizeof text);
        FormatMissionText(m_displayText, sizeof m_displayText, "%s %s%s %s",
                          {text, remaining, IsDistanceObjective() ? OBJECTIVE_DISTANCE_GLYPH : "",
                           GETSTRING(&game_work.stringTable, OBJECTIVE_PROGRESS_WORD)});
    }
    // A progress row's tail changes at every step; any other text reaches the boxes once changed.
    if (m_missionInfo->showProgress || !m_resultText || !m_resultText->m_text ||
        std::strcmp(m_resultText->m_text, m_displayText) != 0)
        m_textDirty = true;
}

void MissionObjective::BuildFonts()
{
    // The shared "new" label is built by the first new objective that builds its fonts and is kept
    // until UnloadContent. Its point size depends on game_work.language.
    if (!s_newString && IsNew())
    {
        const u8 language = game_work.language;
        const float size = (language == 3 || language == 5) ? 5.0f : (language == 2 ? 4.0f : 9.0f);
        s_newString = new Ombrel::BakedStringBox(game_work.pFont, size, 100, 0, Ombrel::ALIGN_CENTRE, 2, 5);
        s_newString->SetStroke(1, Colour::Black);
        s_newString->SetGradient(Colour(255, 230, 42, 255), Colour(255, 220, 30, 255), Colour(255, 230, 42, 255), false);
        s_newString->SetText(GETSTRING(&game_work.stringTable, OBJECTIVE_NEW_LABEL));
    }
    // The boxes are refilled only after the text has changed. Both list widths are then reset to
    // -1, so the next ListTextSize and DrawResultList recompute their size and fit.
    if (!m_textDirty)
        return;
    m_textDirty = false;
    if (IsComplete())
    {
        ObjectiveCompletedGradient(m_resultText);
        ObjectiveCompletedGradient(m_listText);
    }
    for (Ombrel::BakedStringBox* box : {m_popupText, m_resultText, m_listText, m_completedText})
        if (box)
            box->SetText(m_displayText);
    // After new text, the completed box is refitted: text that wraps drops from 17 to 13 points.
    FitText(m_completedText, COMPLETED_TEXT_FIT);
    m_listSizeWidth = -1;
    m_listFitWidth = -1;
}

const float MissionObjective::COMPLETED_TEXT_TOP = 73.0f;

const float MissionObjective::LIST_TEXT_TOP = 21.6f;

// 290 wide with an icon and 330 without, 42 high, with COMPLETED_TEXT_FIT's size, line count and
// spacing.
Ombrel::BakedStringBox* MissionObjective::NewCompletedText(bool icon)
{
    return ObjectiveTextBox(COMPLETED_TEXT_FIT.size, 290 + (icon ? 0 : 40), 42,
                            icon ? Ombrel::ALIGN_LEFT_CENTRE : Ombrel::ALIGN_CENTRE, COMPLETED_TEXT_FIT.lines,
                            COMPLETED_TEXT_FIT.spacing, true);
}

Ombrel::BakedStringBox* MissionObjective::NewListText(bool icon)
{
    Ombrel::BakedStringBox* box =
        ObjectiveTextBox(LIST_TEXT_SIZE, 154 + (icon ? 0 : 40), LIST_TEXT_HEIGHT,
                         icon ? Ombrel::ALIGN_LEFT_CENTRE : Ombrel::ALIGN_CENTRE, LIST_TEXT_LINES, LIST_TEXT_SPACING,
                         false);
    box->SetHorizontalLineSpacing(-1);
    return box;
}

// For example, a row with right 150, text 20 and left -150 gives 130 with an icon and 300 without.
int MissionObjective::ListTextWidth(const ListRow& row, bool icon)
{
    return static_cast<int>(row.right - (icon ? row.text : row.left));
}

// Returns the largest size up to LIST_TEXT_SIZE at which the text fits in two lines at this width,
// floored at LIST_TEXT_MIN_SIZE. Text that needs more than two lines even at 10 gets 10 and is
// then set in three lines by FitListText.
float MissionObjective::ListTextSizeFor(Ombrel::BakedStringBox* box, int width)
{
    // A missing box or empty text takes the full size.
    if (!box || !box->m_text)
        return LIST_TEXT_SIZE;
    const float size = Ombrel::BakedStringBox::GetFinalPointSize(box->m_font, LIST_TEXT_SIZE, box->m_text,
                                                                 box->m_horizontalSpacing, width, LIST_TEXT_LINES);
    return size < LIST_TEXT_MIN_SIZE ? LIST_TEXT_MIN_SIZE : size;
}

void MissionObjective::FitListText(Ombrel::BakedStringBox* box, int width, float size)
{
    if (!box)
        return;
    // The text's lines are counted at the given size and width. More than two selects three lines
    // with spacing 2 and height 40; otherwise the box keeps two lines, spacing 4 and height 42. A
    // box without text counts as two.
    std::vector<std::string> lines;
    if (box->m_text)
        Ombrel::BakedStringBox::FitStrings(box->m_font, size, box->m_text, box->m_horizontalSpacing, width, &lines);
    const bool three = lines.size() > static_cast<size_t>(LIST_TEXT_LINES);
    const int maxLines = three ? LIST_TEXT_MAX_LINES : LIST_TEXT_LINES;
    const int spacing = three ? LIST_TEXT_CLOSE_SPACING : LIST_TEXT_SPACING;
    const int height = three ? LIST_TEXT_THREE_LINE_HEIGHT : LIST_TEXT_HEIGHT;
    box->SetFontSize(size);
    // Reshaping rebuilds the lines: only for a change.
    if (box->GetWidth() != width || box->GetHeight() != height || box->m_maxLines != maxLines ||
        box->m_verticalSpacing != spacing)
        box->ReshapeBounds(width, height, maxLines, spacing);
}

void MissionObjective::FitCompletedText(Ombrel::BakedStringBox* box) { FitText(box, COMPLETED_TEXT_FIT); }

// Sets the normal size and spacing, lays out the text to learn its line count, then switches to
// the small size and spacing when the count exceeds linesAtSize. With COMPLETED_TEXT_FIT, one line
// stays at 17 points with spacing 8, while two lines drop to 13 with spacing 4.
void MissionObjective::FitText(Ombrel::BakedStringBox* box, const TextFit& fit)
{
    if (!box)
        return;
    box->SetFontSize(fit.size);
    box->ReshapeBounds(box->GetWidth(), box->GetHeight(), fit.lines, fit.spacing);
    // Lays out the text now so that GetNumberOfLines reflects the size just set.
    box->Update();
    // At the box's size more lines are taller than the stripe they are drawn on.
    if (box->GetNumberOfLines() > fit.linesAtSize)
    {
        box->SetFontSize(fit.smallSize);
        box->ReshapeBounds(box->GetWidth(), box->GetHeight(), fit.lines, fit.smallSpacing);
    }
}

// Marks the definition completed, which IsComplete reads, and sets the banner pending so that
// Update starts it once the screen is free. The "new" flag drops, and any running slot this object
// held is released.
void MissionObjective::CompleteObjective()
{
    if (!m_missionInfo)
        return;
    m_missionInfo->completed = true;
    m_isNew = false;
    m_completeState = COMPLETE_STATE_PENDING;
    if (s_bannerRunning == this)
        s_bannerRunning = nullptr;
    ObjectiveCompletedGradient(m_resultText);
    ObjectiveCompletedGradient(m_listText);
    std::printf("mission %d completed (update %d)\n", static_cast<int>(m_missionInfo->uniqueId), ObjectiveUpdateCount());
    std::fflush(stdout);
}

// Does nothing until the objective is complete. The banner runs Pending, BannerIn, BannerHold,
// BannerOut, Done. CompletedSlideOut and CompletedSlideIn later move a Done panel through SlideOut
// or SlideIn back to Done. Each timed state adds frameTime to m_timer and sets it to 0 on leaving,
// except BannerOut.
void MissionObjective::Update()
{
    if (!IsComplete())
        return;
    const float dt = game_work.frameTime;
    switch (m_completeState)
    {
    case COMPLETE_STATE_PENDING:
        // A mission won at the slot machine is announced once the machine has gone: the
        // banner's place is the machine's title and prize text.
        if (showingObjectiveComplete || game_work.achievementShowing ||
            (game_work.pSlotMachine && game_work.pSlotMachine->IsActive()) ||
            (s_bannerRunning && s_bannerRunning != this &&
             (s_bannerRunning->m_completeState == COMPLETE_STATE_BANNER_IN ||
              s_bannerRunning->m_completeState == COMPLETE_STATE_BANNER_HOLD)))
            break;
        // This objective now holds both the screen and the running slot.
        showingObjectiveComplete = this;
        s_bannerRunning = this;
        m_completeState = COMPLETE_STATE_BANNER_IN;
        m_timer = 0.0f;
        // Text that changed since the last BuildFonts goes straight to the popup box so the banner
        // shows it. m_textDirty stays set, so BuildFonts still refreshes the other boxes.
        if (m_textDirty && m_popupText)
            m_popupText->SetText(m_displayText);
        ObjectivePlay(OBJECTIVE_BANNER_SOUND);
        std::printf("mission %d banner started (update %d)\n", static_cast<int>(m_missionInfo->uniqueId),
                    ObjectiveUpdateCount());
        std::fflush(stdout);
        break;
    case COMPLETE_STATE_BANNER_IN:
        showingObjectiveComplete = this;
        m_timer += dt;
        // For example, with dt 0.05 the timer reads 0.05, 0.10 and 0.15, giving 0.4, 0.8 and then
        // a clamped 1 of the way. The state ends once TimerReached reports the slide time.
        m_popupPos = ObjectiveLerp(ObjectiveBannerHidden(), ObjectiveBannerShown(), m_timer / OBJECTIVE_BANNER_SLIDE_TIME);
        if (TimerReached(m_timer, OBJECTIVE_BANNER_SLIDE_TIME))
        {
            m_completeState = COMPLETE_STATE_BANNER_HOLD;
            m_timer = 0.0f;
            // Snaps to the exact resting point.
            m_popupPos = ObjectiveBannerShown();
        }
        break;
    case COMPLETE_STATE_BANNER_HOLD:
        showingObjectiveComplete = this;
        m_timer += dt;
        if (TimerReached(m_timer, OBJECTIVE_BANNER_HOLD_TIME))
        {
            // The slot is released at the end of the hold, so a waiting banner may start while
            // this one slides out.
            if (s_bannerRunning == this)
                s_bannerRunning = nullptr;
            m_completeState = COMPLETE_STATE_BANNER_OUT;
            m_timer = 0.0f;
        }
        break;
    case COMPLETE_STATE_BANNER_OUT:
        m_timer += dt;
        m_popupPos = ObjectiveLerp(ObjectiveBannerShown(), ObjectiveBannerHidden(), m_timer / OBJECTIVE_BANNER_SLIDE_TIME);
        if (TimerReached(m_timer, OBJECTIVE_BANNER_SLIDE_TIME))
        {
            // The screen is not claimed during the slide-out, so it is only nulled again here.
            showingObjectiveComplete = nullptr;
            m_completeState = COMPLETE_STATE_DONE;
            m_popupPos = ObjectiveBannerHidden();
        }
        break;
    // Moves the panel along x from 0 to ObjectivePanelOut. Done keeps the last offset, so the
    // panel stays where the slide left it.
    case COMPLETE_STATE_SLIDE_OUT:
        m_timer += dt;
        m_slideOffset = ObjectiveLerp(_Vector2<float>(0.0f, 0.0f), _Vector2<float>(ObjectivePanelOut(), 0.0f),
                                      m_timer / OBJECTIVE_PANEL_SLIDE_TIME);
        if (TimerReached(m_timer, OBJECTIVE_PANEL_SLIDE_TIME))
        {
            m_completeState = COMPLETE_STATE_DONE;
            m_timer = 0.0f;
        }
        break;
    case COMPLETE_STATE_SLIDE_IN:
        m_timer += dt;
        // Brings the panel from the opposite side, -ObjectivePanelOut, back to 0.
        m_slideOffset = ObjectiveLerp(_Vector2<float>(-ObjectivePanelOut(), 0.0f), _Vector2<float>(0.0f, 0.0f),
                                      m_timer / OBJECTIVE_PANEL_SLIDE_TIME);
        if (TimerReached(m_timer, OBJECTIVE_PANEL_SLIDE_TIME))
        {
            m_completeState = COMPLETE_STATE_DONE;
            m_timer = 0.0f;
        }
        break;
    default:
        break;
    }
}

// Only a completed objective slides. Calling it again restarts the slide from offset 0.
void MissionObjective::CompletedSlideOut()
{
    if (!IsComplete())
        return;
    m_completeState = COMPLETE_STATE_SLIDE_OUT;
    m_slideOffset.x = 0.0f;
    m_timer = 0.0f;
    ObjectivePlay(OBJECTIVE_SLIDE_OUT_SOUND);
}

void MissionObjective::CompletedSlideIn()
{
    if (!IsComplete())
        return;
    m_completeState = COMPLETE_STATE_SLIDE_IN;
    // Starts at the same place as the lerp's first point, so the panel does not jump on the first
    // update.
    m_slideOffset.x = -ObjectivePanelOut();
    m_timer = 0.0f;
    ObjectivePlay(OBJECTIVE_SLIDE_IN_SOUND);
}

// Centres the row on b.x with r as the middle index. One or two stars are spaced 0.9s apart; from
// three on they are spaced 0.8s, and odd-indexed stars have y 4 less. For example, n 3 and s 20
// give step 16 and r 1, so x is b.x-16, b.x and b.x+16, with the middle star's y 4 less.
_Vector2<float> MissionObjective::StarRowPosition(_Vector2<float> b, int n, int i, float s)
{
    const float r = static_cast<float>(n - 1) / 2.0f;
    const float step = n > 2 ? 0.8f * s : 0.9f * s;
    const float y = (n > 2 && (i & 1)) ? b.y - 4.0f : b.y;
    return _Vector2<float>(b.x - step * r + step * static_cast<float>(i), y);
}

void MissionObjective::Draw()
{
    // States 1 and 2 take it again in the next update, before anything else reads it.
    showingObjectiveComplete = nullptr;
    // Draws only in the banner-in, hold and out states, and only once the background has loaded.
    if (m_completeState < COMPLETE_STATE_BANNER_IN || m_completeState > COMPLETE_STATE_BANNER_OUT || !pBackground)
        return;
    const _Vector2<float> p = m_popupPos;
    const float tw = static_cast<float>(pBackground->GetWidth());
    const float th = static_cast<float>(pBackground->GetHeight());
    // The background is drawn in three pieces: its central u 0.46875 to 0.53125 stretched 234 wide
    // at the centre, then its left and right texture halves, each tw/2 wide, 124 either side of
    // the centre.
    Ombrel::Simple2DSystem::DrawSprite(pBackground, p, _Vector2<float>(234.0f, th), 0.46875f, 0.53125f, 0.0f, 1.0f,
                                       Colour::White);
    Ombrel::Simple2DSystem::DrawSprite(pBackground, p - _Vector2<float>(124.0f, 0.0f), _Vector2<float>(tw / 2.0f, th),
                                       0.0f, 0.5f, 0.0f, 1.0f, Colour::White);
    Ombrel::Simple2DSystem::DrawSprite(pBackground, p + _Vector2<float>(124.0f, 0.0f), _Vector2<float>(tw / 2.0f, th),
                                       0.5f, 1.0f, 0.0f, 1.0f, Colour::White);
    if (m_popupText)
    {
        // The popup text's corner sits 70 left of the banner centre and 22 along y.
        m_popupText->SetTranslation(_Vector3<float>(p.x - 70.0f, p.y + 22.0f, 0.0f), false);
        m_popupText->Draw(1.0f, 0.0f, true);
    }
    float iconHeight = 0.0f;
    // The icon's height sets how far the star row is moved, matching ResultIconDrop on the results
    // rows.
    if (m_icon)
    {
        iconHeight = static_cast<float>(m_icon->GetHeight());
        Ombrel::Simple2DSystem::DrawSprite(
            m_icon, _Vector2<float>(p.x - 96.0f, p.y + 8.0f),
            _Vector2<float>(static_cast<float>(m_icon->GetWidth()) / 2.0f, iconHeight / 2.0f));
    }
    if (pStar)
    {
        // One star per difficulty point, or one without a definition.
        const int n = m_missionInfo ? m_missionInfo->difficulty : 1;
        const _Vector2<float> size(static_cast<float>(pStar->GetWidth()) / 2.0f,
                                   static_cast<float>(pStar->GetHeight()) / 2.0f);
        const _Vector2<float> base(p.x - 96.0f, p.y + 8.0f - 0.2f * iconHeight);
        for (int i = 0; i < n; ++i)
            Ombrel::Simple2DSystem::DrawSprite(pStar, StarRowPosition(base, n, i, size.x), size);
    }
}

// The common record holds 4 + 8 + 1 + 4 + 4 + 8 = 29 bytes with 4-byte floats, matching
// SAVE_RECORD_SIZE. It stops at the first field that fails to write.
bool MissionObjective::SaveState(Ombrel::File* file)
{
    return ObjectiveWrite(file, m_timer) && ObjectiveWrite(file, m_popupPos.x) && ObjectiveWrite(file, m_popupPos.y) &&
           ObjectiveWrite(file, m_completeState) && ObjectiveWrite(file, m_remaining) &&
           ObjectiveWrite(file, m_starsKilled) && ObjectiveWrite(file, m_slideOffset.x) &&
           ObjectiveWrite(file, m_slideOffset.y);
}

// Reads the fields in the order SaveState writes them. A failed read ends the chain, leaving the
// later fields unchanged.
bool MissionObjective::LoadState(Ombrel::File* file)
{
    return ObjectiveRead(file, m_timer) && ObjectiveRead(file, m_popupPos.x) && ObjectiveRead(file, m_popupPos.y) &&
           ObjectiveRead(file, m_completeState) && ObjectiveRead(file, m_remaining) &&
           ObjectiveRead(file, m_starsKilled) && ObjectiveRead(file, m_slideOffset.x) &&
           ObjectiveRead(file, m_slideOffset.y);
}
