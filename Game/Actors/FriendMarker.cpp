/*
 * Runs the marker actor. The sprite and picture are static and loaded once for all markers. Init
 * builds a title box and two copies of the name line. Update decides visibility from the level's x
 * offset and scrolls both name copies together. Draw adds the picture and labels to layer 7. The
 * two name copies sit one ticker period apart, so one follows the other as it scrolls off. Destroy
 * runs again from the destructor, and because it nulls each pointer the second run deletes
 * nothing.
 */
#include "Game/Actors/FriendMarker.h"

#include "Game/Actors/ActorTemplate.h"
#include "Game/App/Batch.h"
#include "Game/App/GameWork.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Screens/FriendsList.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Font/BakedStringBox.h"

SpriteFile FriendMarker::pSprite;
Ombrel::Texture2DPtr FriendMarker::pImage;

namespace
{
    const Colour FRIEND_MARKER_TEXT(160, 212, 255, 255);
    const int FRIEND_MARKER_LAYER = 7;

    // The caller owns the returned box; Destroy deletes the boxes made by Init.
    Ombrel::BakedStringBox* FriendMarkerBox(float pointSize, float width, const char* text)
    {
        Ombrel::BakedStringBox* box = new Ombrel::BakedStringBox(game_work.pFont, pointSize, static_cast<int>(width),
                                                                 500, Ombrel::ALIGN_TOP_CENTRE, 1, 4);
        box->SetColour(FRIEND_MARKER_TEXT, false);
        box->SetText(text);
        return box;
    }
}

FriendMarker::FriendMarker()
    : Actor(27), titleBox(nullptr), nameBoxes{nullptr, nullptr}, nameWidth(0.0f), boxWidth(0.0f), ownMarker(false)
{
}

FriendMarker::~FriendMarker()
{
    Destroy();
}

void FriendMarker::LoadContent()
{
    pSprite.Init("textures/entities/yourMarker.xml", FRIEND_MARKER_LAYER);
    pImage = Ombrel::Simple2DSystem::LoadImage("textures/entities/friendsMarker.tex");
}

void FriendMarker::UnloadContent()
{
    pSprite.Destroy();
    pImage = nullptr;
}

float FriendMarker::WrapTicker(float x, float names, float box)
{
    // Moving by one period maps the lower bound onto the upper one. With names 100 and box 52 the
    // period is 221, and x = -101 becomes 120, the upper bound 100 + 13 + 7.
    const float period = 2.0f * names + box / 4.0f + 8.0f;
    if (x < -names)
        return x + period;
    if (x > names + box / 4.0f + 7.0f)
        return x - period;
    return x;
}

void FriendMarker::Init(ActorTemplate* tmpl)
{
    const FriendsScore* score = tmpl ? static_cast<const FriendsScore*>(tmpl->pointer) : nullptr;
    pSprite.PlayFirstAnim();
    ownMarker = false;
    if (score)
    {
        ownMarker = score->IsCurrentUser();
        boxWidth = ownMarker ? OWN_BOX_WIDTH : FRIEND_BOX_WIDTH;
        nameWidth = boxWidth;
        // The own marker reads "MY" over "BEST"; a friend's marker reads "BEST" over the display
        // name.
        titleBox = FriendMarkerBox(ownMarker ? 10.0f : 8.0f, boxWidth, ownMarker ? "MY" : "BEST");
        for (Ombrel::BakedStringBox*& box : nameBoxes)
        {
            box = FriendMarkerBox(12.0f, boxWidth, ownMarker ? "BEST" : score->m_displayName);
            box->DisableFitToSize();
            box->SetUseLocalClipping(true);
            box->Update();
            // Both boxes hold the same text, so the last one measured gives the width used for
            // both.
            nameWidth = static_cast<float>(box->GetBounds().Width());
        }
    }
    // The text scrolls only when it is wider than its box; otherwise both copies keep a scroll of
    // zero.
    if (nameWidth > boxWidth)
    {
        // The first copy starts 12 short of its overflow and the second starts one name width plus
        // 8 further on, wrapped. Name 100 and box 67.6 give 20.4 and 128.4; 128.4 is past 123.9,
        // so it wraps by 224.9 to -96.5.
        const float s = nameWidth - boxWidth - 12.0f;
        nameBoxes[0]->SetScrollPos(_Vector2<float>(s, 0.0f));
        nameBoxes[1]->SetScrollPos(_Vector2<float>(WrapTicker(s + nameWidth + 8.0f, nameWidth, boxWidth), 0.0f));
    }
}

void FriendMarker::Destroy()
{
    delete titleBox;
    titleBox = nullptr;
    for (Ombrel::BakedStringBox*& box : nameBoxes)
    {
        delete box;
        box = nullptr;
    }
}

void FriendMarker::Update(Game&)
{
    const float screenX = m_position.x + (game_work.pLevel ? game_work.pLevel->GetOffset().x : 0.0f);
    if (ownMarker)
        pSprite.Update(0.0f);
    const float w = ownMarker ? pSprite.GetWidth() : (pImage ? static_cast<float>(pImage->GetWidth()) : 0.0f);
    // Truncated to a whole number. The marker counts as on screen while any part of its picture
    // could be within half a screen of the centre.
    const float margin = static_cast<float>(static_cast<int>(game_work.screenSize.x / 2.0f + w / 2.0f));
    if (-margin <= screenX && screenX <= margin)
    {
        m_onScreen = true;
        if (nameWidth > boxWidth)
            for (Ombrel::BakedStringBox* box : nameBoxes)
            {
                // Both copies move 0.125 left per visible update and wrap separately, which keeps
                // them one period apart.
                const float x = WrapTicker(box->GetScrollPos().x - TICKER_STEP, nameWidth, boxWidth);
                box->SetScrollPos(_Vector2<float>(x, 0.0f));
            }
    }
    else
    {
        m_onScreen = false;
        // The marker is removed only 64 past the left edge and never during a rewind, so rewinding
        // can bring it back into view.
        if (screenX < -(game_work.screenSize.x / 2.0f + 64.0f) && !game_work.rewinding)
            m_killed = true;
    }
}

void FriendMarker::Draw(Game&)
{
    // Without a title box (no score at Init, or after Destroy) neither the picture nor the labels
    // are drawn.
    if (!m_onScreen || !titleBox)
        return;
    const _Vector2<float> p =
        m_position + (game_work.pLevel ? game_work.pLevel->GetAllOffsets() : _Vector2<float>(0.0f, 0.0f));
    if (ownMarker)
        pSprite.Draw(p, 0.0f, Colour(255, 255, 255, 255), _Vector2<float>(1.0f, 1.0f), false);
    else if (game_work.pBatch && pImage)
        game_work.pBatch->Add(FRIEND_MARKER_LAYER, pImage, p, Colour::White, static_cast<float>(pImage->GetWidth()),
                              static_cast<float>(pImage->GetHeight()), 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    if (!game_work.pBatch)
        return;
    // The labels start half a box left of the marker, 1 further right and 22 above it; the name
    // line is 12 lower. Both name copies are added at the same point and only their scroll
    // positions differ.
    _Vector3<float> t(p.x - boxWidth / 2.0f + 1.0f, p.y + 22.0f, 0.0f);
    game_work.pBatch->Add(FRIEND_MARKER_LAYER, titleBox, t, 1.0f, 0.0f);
    t.y -= 12.0f;
    for (Ombrel::BakedStringBox* box : nameBoxes)
        game_work.pBatch->Add(FRIEND_MARKER_LAYER, box, t, 1.0f, 0.0f);
}
