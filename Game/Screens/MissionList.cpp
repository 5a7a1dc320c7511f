#include "Game/Screens/MissionList.h"

#include <algorithm>

#include "Game/App/Batch.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Game/HUD/GameButton.h"
#include "Game/Missions/EmptyObjective.h"
#include "Game/Missions/MissionManager.h"
#include "Game/Upscale/Downscaler.h"
#include "Source/File/StringHash.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Font/FancyBakedString.h"

namespace
{
    const unsigned long MISSION_LIST_EMPTY_STRING = 522;
    const unsigned long MISSION_LIST_TITLE_STRING = 330;

    // A piece of a row's frame: which column (-1 left edge, 0 middle, 1 right edge) and row
    // (0.5 top, 0 middle strip, -0.5 bottom) it fills, and its texture range.
    struct MissionListPiece
    {
        float column, row, u0, u1, v0, v1;
    };

    // A right-hand panel's row frame, 240 wide in all, shows up to 6 units short of its right
    // end, where the title's column covers it; a left-hand one's, 208, starts at the screen's
    // edge. The icon and its star row keep clear of the frame's end, the text starts just right
    // of the stars and takes the rest.
    const MissionObjective::ListRow MISSION_LIST_RIGHT_ROW = {-112.0f, 110.0f, -94.0f, -72.0f};
    const MissionObjective::ListRow MISSION_LIST_LEFT_ROW = {-100.0f, 100.0f, -80.0f, -58.0f};
}

const MissionObjective::ListRow& MissionList::Row(bool flipped)
{
    return flipped ? MISSION_LIST_RIGHT_ROW : MISSION_LIST_LEFT_ROW;
}

MissionList::MissionList(bool flipped) : MainFrameView(flipped), m_emptyText(nullptr)
{
    m_rowBacking = DownScaleTextureLoader::LoadImage("textures/menus/missions/backingMediumDark.tex",
                                                     !IsiPadResolution() && !IsDeviceRetinaDisplay(), 2);
    m_emptyText = new Ombrel::BakedStringBox(game_work.pFont, 12.0f, 185, 32, Ombrel::ALIGN_CENTRE, 2, 6);
    m_emptyText->SetStroke(1, Colour::Black);
    m_emptyText->SetGradient(Colour(218, 218, 218, 255), Colour(181, 186, 198, 255), false);
    m_emptyText->SetText(GETSTRING(&game_work.stringTable, MISSION_LIST_EMPTY_STRING));
    m_emptyText->Update();
    m_layer = LAYER;
    m_title = new Ombrel::FancyBakedString(game_work.pFont, GETSTRING(&game_work.stringTable, MISSION_LIST_TITLE_STRING),
                                           16.0f, Colour::White, -1, 0.0f, 1.0f, Colour(76, 76, 76, 255), 0.0f,
                                           Colour::White, 0.0f, Colour::White, 0, 0.0f, 0.0f, 0.0f, 0.0f,
                                           Colour::White, Colour::White);
}

MissionList::~MissionList()
{
    m_rowBacking = Ombrel::Texture2DPtr();
    delete m_emptyText;
    m_emptyText = nullptr;
    Destroy();
}

void MissionList::Draw(bool immediate)
{
    const _Vector2<float> p = Centre();
    MainFrameView::Draw(immediate);
    _Vector2<float> row = p + _Vector2<float>(0.0f, ROW_STEP);
    // The rows' texts share the size of the one that needs the smallest.
    float size = MissionObjective::LIST_TEXT_SIZE;
    for (int i = 0; i < MissionManager::NUM_SLOTS; ++i)
        if (MissionObjective* objective = MissionManager::GetInstance()->GetObjective(i))
            size = std::min(size, objective->ListTextSize(Row(m_flipped)));
    bool any = false;
    for (int i = 0; i < MissionManager::NUM_SLOTS; ++i)
    {
        MissionObjective* objective = MissionManager::GetInstance()->GetObjective(i);
        if (!objective)
            continue;
        DrawMission(immediate, row, objective, m_rowBacking, size);
        row.y -= ROW_STEP;
        any = true;
    }
    if (any || !m_emptyText)
        return;
    const _Vector3<float> at(p.x - 92.0f, p.y - 8.0f, 0.0f);
    if (immediate)
    {
        m_emptyText->SetTranslation(at, false);
        m_emptyText->Draw(1.0f, 0.0f, true);
    }
    else if (game_work.pBatch)
        game_work.pBatch->Add(m_layer, m_emptyText, at, 1.0f, 0.0f);
}

void MissionList::DrawMission(bool immediate, _Vector2<float> centre, MissionObjective* objective,
                              Ombrel::SmartPtr<Ombrel::Texture2D> texture, float textSize)
{
    // A right-hand panel's rows are wider and reach further left, clear of its tab.
    const float w = m_flipped ? 224.0f : 192.0f;
    if (m_flipped)
        centre.x -= 16.0f;
    if (texture)
    {
        const float h = static_cast<float>(texture->GetHeight()) / 4.0f;
        const float sx = w / 2.0f + 4.0f;
        // The middle column, then the left and right edges: top, middle strip, bottom.
        static const MissionListPiece pieces[] = {
            {0, 0.5f, 0.375f, 0.625f, 0, 0.5f},  {0, 0, 0.375f, 0.625f, 0.4921875f, 0.5f},
            {0, -0.5f, 0.375f, 0.625f, 0.5f, 1}, {-1, 0.5f, 0.25f, 0.5f, 0, 0.5f},
            {-1, 0, 0.25f, 0.5f, 0.4921875f, 0.5f}, {-1, -0.5f, 0.25f, 0.5f, 0.5f, 1},
            {1, 0.5f, 0.5f, 0.75f, 0, 0.5f},     {1, 0, 0.5f, 0.75f, 0.4921875f, 0.5f},
            {1, -0.5f, 0.5f, 0.75f, 0.5f, 1},
        };
        for (const MissionListPiece& piece : pieces)
        {
            // The middle strip is 4 high and the edges 8 wide whatever the row's size.
            const _Vector2<float> size(piece.column == 0.0f ? w : 8.0f, piece.row == 0.0f ? 4.0f : h);
            DrawSprite(immediate, texture, centre + _Vector2<float>(piece.column * sx, piece.row * h), size, piece.u0,
                       piece.u1, piece.v0, piece.v1, Colour::White);
        }
    }
    if (objective)
        objective->DrawResultList(immediate, centre, Row(m_flipped), textSize);
}

bool MissionList::HasButtonAtPos(_Vector2<float>)
{
    for (int i = 0; i < MissionManager::NUM_SLOTS; ++i)
    {
        MissionObjective* objective = MissionManager::GetInstance()->GetObjective(i);
        const MISSION_INFORMATION* info = objective ? objective->GetMissionInfo() : nullptr;
        if (!info || info->missionHash != StringHash("EMPTY"))
            continue;
        GameButton* button = static_cast<EmptyObjective*>(objective)->GetCashInButton();
        if (button && button->InRect())
            return true;
    }
    return false;
}
