// The results board's shared content and its picture in each state, the bordered backing
// and the three-mission list that the pause screen draws at once.

#include <algorithm>

#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Game/App/TaskDrawing.h"
#include "Game/App/TransitionInfo.h"
#include "Game/HUD/Button.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Missions/MissionBadge.h"
#include "Game/Missions/MissionManager.h"
#include "Game/Missions/MissionMedal.h"
#include "Game/Missions/MissionObjective.h"
#include "Game/Missions/MissionResultsTask.h"
#include "Game/Missions/MissionStar.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Game/Upscale/Downscaler.h"
#include "Game/Upscale/Upscaler.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Types/Vector3.h"

namespace
{
    // String-table index of the three-mission list's title, read by LoadContent through GETSTRING.
    const unsigned long BOARD_DRAW_LIST_TITLE = 325;
    // The depth DrawObjectives passes to DrawBacking when it draws at once; the queued board
    // passes 112.
    const float PAUSE_PANEL_DEPTH = 102.0f;

    // Loads through the downscaling loader. Its flag is true only when the display is neither iPad
    // resolution nor retina, with 2 as the last argument.
    Ombrel::Texture2DPtr BoardDrawLoad(const char* path)
    {
        return DownScaleTextureLoader::LoadImage(Ombrel::AsciiString(path),
                                                 !IsiPadResolution() && !IsDeviceRetinaDisplay(), 2);
    }

    // Does nothing without the box or the batch, so a build with no font or unloaded content just
    // skips the text.
    void BoardDrawText(int layer, Ombrel::BakedStringBox* box, float x, float y)
    {
        if (box && game_work.pBatch)
            game_work.pBatch->Add(layer, box, _Vector3<float>(x, y, 0.0f), 1.0f, 0.0f);
    }

    void BoardDrawButton(Button* button)
    {
        if (button)
            button->Draw(false, _Vector2<float>(1.0f, 1.0f));
    }

    // A white quad queued on the layer, or drawn at once.
    void BoardDrawPiece(bool immediate, Ombrel::Texture2DPtr& texture, _Vector2<float> centre, _Vector2<float> scale,
                        float u0, float u1, float v0, float v1)
    {
        // Immediate pieces bypass the batch, which the pause screen's drawing needs; queued pieces
        // always go to layer 16, whatever layer the caller draws on.
        if (immediate)
            Ombrel::Simple2DSystem::DrawSprite(texture, centre, scale, u0, u1, v0, v1, Colour::White);
        else if (game_work.pBatch)
            game_work.pBatch->Add(16, texture, centre, Colour::White, scale.x, scale.y, u0, u1, v0, v1, 0.0f);
    }

    // Stretches the game's white texture over the whole screen, tinted by colour; the colour's
    // alpha sets how much of the frame shows through.
    void BoardDrawFullScreen(int layer, Colour colour)
    {
        Game* game = Game::GetInstance();
        if (game && game_work.pBatch)
            game_work.pBatch->Add(layer, game->GetWhiteTexture(), _Vector2<float>(0.0f, 0.0f), colour,
                                  game_work.screenSize.x, game_work.screenSize.y, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    }
}

// The list title box is deleted before it is rebuilt, so a second load does not leak it. It is
// only built when a font exists, so it can stay null, and DrawObjectives checks for that.
void MissionResultsTask::LoadContent()
{
    mButton = BoardDrawLoad("textures/menus/buttonBacking.tex");
    mCompleteTick = BoardDrawLoad("textures/MissionSystem/completeTick.tex");
    mMissionsBorder = BoardDrawLoad("textures/menus/paused/missionsBorder.tex");
    mCoinTexture = UpScaleTextureLoader::LoadImage(Ombrel::AsciiString("textures/shop/coin_icon.tex"));
    delete m_missionTitleThree;
    m_missionTitleThree = nullptr;
    if (game_work.pFont)
    {
        m_missionTitleThree =
            new Ombrel::BakedStringBox(game_work.pFont, 17.0f, 332, 25, Ombrel::ALIGN_HCENTRE, 1, 8);
        m_missionTitleThree->SetStroke(1.0f, Colour::Black);
        m_missionTitleThree->SetColour(Colour::White, false);
        m_missionTitleThree->SetText(GETSTRING(&game_work.stringTable, BOARD_DRAW_LIST_TITLE));
        m_missionTitleThree->Update();
    }
    MissionMedal::LoadContent();
    MissionStar::LoadContent();
}

// pBordersWhite is cleared here too, because the cash-in loads it lazily and it may still be held.
// Each deleted box is set to null so the draw code's null checks skip it.
void MissionResultsTask::UnloadContent()
{
    mButton.Clear();
    mCompleteTick.Clear();
    mMissionsBorder.Clear();
    mCoinTexture.Clear();
    pBordersWhite.Clear();
    for (Ombrel::BakedStringBox** box : {&m_missionTitle, &m_lvlUp, &m_missionsCompleteText, &m_missionTitleThree})
    {
        delete *box;
        *box = nullptr;
    }
    MissionMedal::UnloadContent();
    MissionStar::UnloadContent();
}

void MissionResultsTask::DrawDarken()
{
    // m_darkenAlpha rises to 223 during the level-up and falls back to 192 when the board returns.
    BoardDrawFullScreen(16, Colour(0, 0, 0, m_darkenAlpha));
}

void MissionResultsTask::DrawTick(_Vector2<float> origin)
{
    // A progress of 0 or less draws nothing, so the tick only appears once the tick state has
    // started to grow it.
    if (m_tickProgress <= 0.0f || !mCompleteTick || !game_work.pBatch)
        return;
    const float w = static_cast<float>(mCompleteTick->GetWidth()) * 0.5f;
    const float h = static_cast<float>(mCompleteTick->GetHeight()) * 0.5f;
    // The drawn width and the u range both grow with the progress, so the tick is cropped, not
    // squashed. With a 64-wide texture (w = 32) at progress 0.5, c = 16 and the centre is origin.x
    // − 148 − 16 + 8.
    const float c = m_tickProgress * w;
    game_work.pBatch->Add(17, mCompleteTick, _Vector2<float>(origin.x - 148.0f - w / 2.0f + c / 2.0f, origin.y + 48.0f),
                          Colour::White, c, h, 0.0f, m_tickProgress, 0.0f, 1.0f, 0.0f);
}

void MissionResultsTask::DrawBoard(_Vector2<float> origin, _Vector2<float> shake)
{
    // The darkening goes first so that everything after it sits above the dimmed level.
    DrawDarken();
    // The level-up caption only shows on the board while it slides in during the darken; the other
    // medal states draw it on their own.
    if (state == MISSION_RESULTS_STATE_MEDAL_DARKEN)
        BoardDrawText(16, m_lvlUp, -166.0f, m_lvlUpY);
    DrawBacking(*Game::GetInstance(), origin + _Vector2<float>(0.0f, 26.0f), false);
    BoardDrawText(16, m_missionTitle, origin.x - 166.0f, origin.y + 115.0f);
    if (m_objective)
        m_objective->DrawCompletedResult(origin);
    DrawTick(origin);
    if (m_medal)
    {
        // The medal is placed at the board's unshaken y and receives the shake separately, unlike
        // the backing and text, which use the shaken origin.
        m_medal->Draw(18, _Vector2<float>(0.0f, m_boardY), shake);
        if (medalBrighness > 0.0f)
            m_medal->DrawEdge(19, pBordersWhite, medalBrighness);
    }
    if (m_star)
        m_star->Draw();
    // The buttons only belong on the board from the mission-complete state through the
    // all-complete exit (14 to 17).
    if (state >= MISSION_RESULTS_STATE_MISSION_COMPLETE && state <= MISSION_RESULTS_STATE_ALL_COMPLETE_OUT)
    {
        BoardDrawButton(m_laterButton);
        BoardDrawButton(m_continueButton);
    }
    // Queued last on layer 19 so the incoming medal covers the old one.
    if (m_nextMedal)
        m_nextMedal->Draw(19, origin, _Vector2<float>(0.0f, 0.0f));
}

void MissionResultsTask::DrawRewardLine(float captionY)
{
    // The caption follows captionY, while the amount and the coin follow m_rewardY, so a shifted
    // caption leaves them in place.
    BoardDrawText(17, m_rewardString, -348.0f, captionY);
    if (!m_rewardCoinString)
        return;
    const float w = static_cast<float>(m_rewardTextWidth);
    // Centres the amount on its measured width. Example: a width of 60 gives x = −144, and with a
    // 32-wide coin the icon's centre is −144 + 150 + 30 + 16 = 52.
    const _Vector2<float> p(w / 2.0f - 174.0f, m_rewardY + 5.0f);
    BoardDrawText(17, m_rewardCoinString, p.x, p.y);
    if (!mCoinTexture || !game_work.pBatch)
        return;
    const float cw = static_cast<float>(mCoinTexture->GetWidth());
    const float ch = static_cast<float>(mCoinTexture->GetHeight());
    // m_coinScale is 1 at rest; it jumps to 1.5 on payout and shrinks back, which briefly enlarges
    // the coin.
    game_work.pBatch->Add(17, mCoinTexture, _Vector2<float>(p.x + 150.0f + w / 2.0f + cw / 2.0f, p.y + 4.0f - ch / 4.0f),
                          Colour::White, cw * m_coinScale * 0.5f, ch * m_coinScale * 0.5f, 0.0f, 1.0f, 0.0f, 1.0f,
                          0.0f);
}

void MissionResultsTask::Draw(Game& game)
{
    Batch* batch = game_work.pBatch;
    // The level snapshot is refreshed before Begin so the background it provides is current for
    // this frame's queue.
    RefreshLevelSnapshot(game, batch, false);
    if (batch)
        batch->Begin();
    QueueFrame(game);
    FlushQueueAndPostDraw(game, batch);
}

void MissionResultsTask::QueueFrame(Game& game)
{
    if (game_work.backgroundSnapshot && game_work.pBatch)
    {
        // With a snapshot, the frozen level is drawn as one full-screen quad with the particles
        // over it; without one, the live level draws itself.
        QueueFullScreen(game_work.pBatch, game_work.backgroundSnapshot.Cast<Ombrel::Texture2D>());
        PSPParticleManager::GetInstance()->Draw(game_work.paused != 0);
    }
    else if (game_work.pLevel)
        game_work.pLevel->Draw(game);

    // origin carries the shake for the board pieces; board stays unshaken for the medal states,
    // which pass the shake to the medals themselves.
    const _Vector2<float> shake = m_shakeAmount * SinPulse(m_shakeTime, 1.0f);
    const _Vector2<float> origin = _Vector2<float>(0.0f, m_boardY) + shake;
    const _Vector2<float> board(0.0f, m_boardY);
    switch (state)
    {
    case MISSION_RESULTS_STATE_STAR_TRAVEL:
    case MISSION_RESULTS_STATE_STAR_LOCK:
    case MISSION_RESULTS_STATE_TICK:
    case MISSION_RESULTS_STATE_MEDAL_DARKEN:
    case MISSION_RESULTS_STATE_MEDAL_LIGHTEN:
    case MISSION_RESULTS_STATE_SLIDE_OUT:
    case MISSION_RESULTS_STATE_SLIDE_IN:
    case MISSION_RESULTS_STATE_MISSION_COMPLETE:
        DrawBoard(origin, shake);
        break;
    // In the medal states the board has slid away, so only the darkening, the level-up lines and
    // the medals are drawn. The caption and the reward are hidden when the mission manager will
    // restart.
    case MISSION_RESULTS_STATE_MEDAL_LOCKIN:
    case MISSION_RESULTS_STATE_MEDAL_REWARD:
    case MISSION_RESULTS_STATE_MEDAL_WAIT:
    case MISSION_RESULTS_STATE_MEDAL_LVL_UP_OUT:
    case MISSION_RESULTS_STATE_MEDAL_REPLACE:
        DrawDarken();
        if (!MissionManager::GetInstance()->WillRestart())
        {
            BoardDrawText(17, m_lvlUp, -166.0f, m_lvlUpY);
            DrawRewardLine(m_rewardY);
        }
        if (state == MISSION_RESULTS_STATE_MEDAL_WAIT)
            BoardDrawButton(m_continueButton);
        if (m_medal)
            m_medal->Draw(18, board, shake);
        if (m_nextMedal)
            m_nextMedal->Draw(19, board, shake);
        if (m_badge)
            m_badge->Draw(18, _Vector2<float>(0.0f, 0.0f));
        break;
    // The caption sits 64 units lower than in the medal states, while the amount stays on
    // m_rewardY.
    case MISSION_RESULTS_STATE_ALL_COMPLETE_IN:
        BoardDrawText(17, m_lvlUp, -166.0f, m_lvlUpY);
        DrawRewardLine(m_rewardY - 64.0f);
        DrawBoard(origin, shake);
        break;
    // The cash-in prompt replaces the reward line here and rides 8 units above m_rewardY.
    case MISSION_RESULTS_STATE_ALL_COMPLETE_WAIT:
    case MISSION_RESULTS_STATE_ALL_COMPLETE_OUT:
        BoardDrawText(18, m_missionsCompleteText, -210.0f, m_rewardY + 8.0f);
        BoardDrawText(17, m_lvlUp, -166.0f, m_lvlUpY);
        DrawBoard(origin, shake);
        break;
    case MISSION_RESULTS_STATE_PRESTIGE_CASH_IN:
        DrawDarken();
        if (m_badge)
            m_badge->Draw(18, _Vector2<float>(0.0f, 0.0f));
        BoardDrawButton(m_continueButton);
        break;
    case MISSION_RESULTS_STATE_CURRENT_MISSIONS:
    case MISSION_RESULTS_STATE_CURRENT_MISSIONS_WAIT:
        DrawDarken();
        DrawObjectives(game, false, origin);
        BoardDrawButton(m_continueButton);
        break;
    default:
        DrawDarken();
        break;
    }

    if (screenFlashBrighness > 0.0f)
    {
        // The flash brightness can exceed 1 (the cash-in drives it to about 4), so the alpha is
        // clamped to 0..255. Example: 1.5 gives 382, drawn as 255.
        const int a = std::min(std::max(static_cast<int>(screenFlashBrighness * 255.0f), 0), 255);
        BoardDrawFullScreen(19, Colour(255, 255, 255, static_cast<u8>(a)));
    }
}

// Builds the frame from nine pieces of one texture: two top corners, two bottom corners, top and
// bottom strips, two side strips and a stretched centre. Example with p.y = 26 and depth 112: top
// = 107, bottom = −86, middle = 5.5.
void MissionResultsTask::DrawBacking(Game&, _Vector2<float> p, bool immediate, float depth)
{
    if (!mMissionsBorder)
        return;
    Ombrel::Texture2DPtr& border = mMissionsBorder;
    const float tw = static_cast<float>(border->GetWidth());
    const float th = static_cast<float>(border->GetHeight());
    const float iw = 1.0f / tw;
    const float ih = 1.0f / th;
    const float top = p.y + 79.0f + 2.0f;
    const float bottom = p.y - depth;
    const float middle = (top + bottom) / 2.0f - 5.0f;
    // The sides span the distance from top to bottom, less a quarter of the texture's height, so
    // they meet the corner pieces.
    const float side = (top - bottom) - th / 4.0f + 2.0f;
    const float edge = 2.0f * (176.0f - tw / 8.0f);
    const float cornerW = tw / 4.0f;
    // The top pieces take the texture's first 88 texels, the bottom pieces its last 40, and the
    // sides and centre repeat the thin band from 84 to 92.
    const float topV = 88.0f * ih;
    const float bottomV = 1.0f - 40.0f * ih;
    const float innerU0 = 48.0f * iw, innerU1 = 1.0f - 48.0f * iw;
    const float midV0 = 84.0f * ih, midV1 = 92.0f * ih;
    BoardDrawPiece(immediate, border, {p.x - 176.0f, top}, {cornerW, 44.0f}, 0.0f, 0.5f, 0.0f, topV);
    BoardDrawPiece(immediate, border, {p.x - 176.0f, bottom}, {cornerW, 20.0f}, 0.0f, 0.5f, bottomV, 1.0f);
    BoardDrawPiece(immediate, border, {p.x + 176.0f, bottom}, {cornerW, 20.0f}, 0.5f, 1.0f, bottomV, 1.0f);
    BoardDrawPiece(immediate, border, {p.x + 176.0f, top}, {cornerW, 44.0f}, 0.5f, 1.0f, 0.0f, topV);
    BoardDrawPiece(immediate, border, {p.x, top}, {edge, 44.0f}, innerU0, innerU1, 0.0f, topV);
    BoardDrawPiece(immediate, border, {p.x, bottom}, {edge, 20.0f}, innerU0, innerU1, bottomV, 1.0f);
    BoardDrawPiece(immediate, border, {p.x - 176.0f, middle}, {cornerW, side}, 0.0f, 0.5f, midV0, midV1);
    BoardDrawPiece(immediate, border, {p.x + 176.0f, middle}, {cornerW, side}, 0.5f, 1.0f, midV0, midV1);
    // The centre height shrinks one-for-one with depth: 164 at depth 112, 154 at the pause depth
    // of 102.
    BoardDrawPiece(immediate, border, {p.x, middle}, {320.0f, 164.0f - (112.0f - depth)}, innerU0, innerU1, midV0,
                   midV1);
}

void MissionResultsTask::DrawObjectives(Game& game, bool immediate, _Vector2<float> origin)
{
    // The pause screen draws 3 units above origin, the queued board 26.
    const float k = immediate ? 3.0f : 26.0f;
    // The pause screen's frame, 23 units lower than the board's, ran under its button row: it
    // ends 10 units sooner, still below the last mission.
    DrawBacking(game, origin + _Vector2<float>(0.0f, k), immediate, immediate ? PAUSE_PANEL_DEPTH : 112.0f);
    if (m_missionTitleThree)
    {
        // The title sits 10 units above the frame's top line (79 above the frame's position).
        const _Vector3<float> at(origin.x - 166.0f, origin.y + k + 79.0f + 10.0f, 0.0f);
        if (immediate)
        {
            m_missionTitleThree->SetTranslation(at, false);
            m_missionTitleThree->Draw(1.0f, 0.0f, true);
        }
        else if (game_work.pBatch)
            game_work.pBatch->Add(16, m_missionTitleThree, at, 1.0f, 0.0f);
    }
    // The mission manager draws the three objectives in the same mode, immediate or queued, so
    // they land on the same pass as the frame.
    MissionManager::GetInstance()->DrawObjectiveResults(immediate, origin);
}

void MissionResultsTask::PauseDrawObjectives(Game& game)
{
    // Does nothing until an instance has been made, because the pause screen reaches the board
    // through this static pointer.
    if (pMissionResultsTask)
        pMissionResultsTask->DrawObjectives(game, true, _Vector2<float>(0.0f, 0.0f));
}
