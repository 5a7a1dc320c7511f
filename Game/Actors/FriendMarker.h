#pragma once
// A sign standing in the laboratory at a friend's best distance (type 27), or at the
// player's own: a picture with a two-line label, "BEST" over the friend's name or "MY" over
// "BEST". A name wider than its label scrolls like a ticker. It collides with nothing, is
// not kept in the in-run snapshot and goes once it has passed the left edge.

#include "Game/Actors/Actor.h"
#include "Game/Sprites/SpriteFile.h"
#include "Source/Texture/Texture.h"

namespace Ombrel
{
    class BakedStringBox;
}

class FriendMarker : public Actor
{
public:
    static constexpr float OWN_BOX_WIDTH = 52.0f;
    static constexpr float FRIEND_BOX_WIDTH = 67.6f;
    // Scroll x per update, whatever the frame time.
    static constexpr float TICKER_STEP = 0.125f;

    FriendMarker();
    ~FriendMarker() override;

    static void LoadContent();
    static void UnloadContent();

    // The template's pointer is the friend's score record (FriendsScore), or none.
    void Init(ActorTemplate* tmpl) override;
    void Destroy() override;
    void Update(Game& game) override;
    void Draw(Game& game) override;

    // A scroll x kept within [-nameWidth, nameWidth + boxWidth / 4 + 7].
    static float WrapTicker(float x, float nameWidth, float boxWidth);

    static SpriteFile pSprite;
    static Ombrel::Texture2DPtr pImage;

protected:
    Ombrel::BakedStringBox* titleBox;
    Ombrel::BakedStringBox* nameBoxes[2];
    float nameWidth;
    float boxWidth;
    bool ownMarker;
};
