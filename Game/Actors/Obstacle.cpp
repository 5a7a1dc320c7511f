// The stand-in zapper's contact test against the player's box, its close call and drawing.

#include "Game/Actors/Obstacle.h"

#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Player.h"
#include "Source/Collision/ColAABB.h"
#include "Source/Types/Vector3.h"

Obstacle::Obstacle() : Actor(3), m_on(true), m_closeCalled(false) {}

void Obstacle::Init(ActorTemplate*)
{
    m_on = true;
    m_closeCalled = false;
    m_onScreen = true;
}

void Obstacle::Update(Game& game)
{
    Level* level = game_work.pLevel;
    const _Vector2<float> at = m_position + (level ? level->GetOffset() : _Vector2<float>(0.0f, 0.0f));
    // A rewind runs the level backwards: zappers then leave on the right and harm nobody.
    const float edge = game_work.screenSize.x / 2.0f + 2.0f * HALF_WIDTH;
    if (game_work.rewinding ? at.x > edge : at.x < -edge)
    {
        Kill();
        return;
    }
    Player* player = game_work.pPlayer;
    if (!m_on || !player || player->IsDead() || game_work.rewinding)
        return;
    ColAABB playerBox;
    player->SetupPlayerColAABB(&playerBox, this);
    ColAABB beam(_Vector3<float>(at.x, at.y, 0.0f), _Vector3<float>(HALF_WIDTH, HALF_HEIGHT, 1.0f));
    if (ColAABB::ColAABBAABB(&playerBox, &beam, nullptr))
    {
        player->HurtPlayer(game, this);
        return;
    }
    if (m_closeCalled)
        return;
    const float range = Settings::GATES_CLOSE_RANGE;
    ColAABB near(_Vector3<float>(at.x, at.y, 0.0f),
                 _Vector3<float>(HALF_WIDTH + range, HALF_HEIGHT + range, 1.0f));
    if (ColAABB::ColAABBAABB(&playerBox, &near, nullptr))
    {
        m_closeCalled = true;
        player->CloseCall(game, this);
    }
}

void Obstacle::Draw(Game& game)
{
    if (!game_work.pBatch)
        return;
    Level* level = game_work.pLevel;
    const _Vector2<float> at = m_position + (level ? level->GetAllOffsets() : _Vector2<float>(0.0f, 0.0f));
    const Colour colour = m_on ? Colour(120, 200, 255, 255) : Colour(90, 90, 110, 255);
    game_work.pBatch->Add(9, game.GetWhiteTexture(), at, colour, 2.0f * HALF_WIDTH, 2.0f * HALF_HEIGHT, 0.0f, 1.0f,
                          0.0f, 1.0f, 0.0f);
}
