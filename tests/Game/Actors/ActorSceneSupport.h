#pragma once
// The game record as a run has it, for the actor tests: the actor heap and manager, a level
// of the test's own, the 480 x 320 screen, frames of 1/60 s, no rewind, a draw queue and a
// sound player. The level, player and font the record held before come back afterwards,
// and the manager is emptied on both sides.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/App/GameWork.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Player.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"
#include "tests/Support/ActorSupport.h"

class ActorScene
{
public:
    ActorScene()
    {
        EnsureSupportActors();
        SpriteTest::Folder();
        ActorManager::Instance()->Clear();
        m_parts = new SpriteTest::GameParts();
        m_savedLevel = game_work.pLevel;
        m_savedPlayer = game_work.pPlayer;
        m_savedFont = game_work.pFont;
        game_work.pLevel = &level;
        game_work.pPlayer = nullptr;
        game_work.frameTime = 1.0f / 60.0f;
        game_work.screenSize = _Vector2<float>(480.0f, 320.0f);
        game_work.rewinding = 0;
    }
    ~ActorScene()
    {
        ActorManager::Instance()->Clear();
        game_work.pLevel = m_savedLevel;
        game_work.pPlayer = m_savedPlayer;
        game_work.pFont = m_savedFont;
        game_work.rewinding = 0;
        delete m_parts;
    }

    Level level;

private:
    ActorScene(const ActorScene&);
    ActorScene& operator=(const ActorScene&);

    SpriteTest::GameParts* m_parts = nullptr;
    Level* m_savedLevel = nullptr;
    Player* m_savedPlayer = nullptr;
    Ombrel::FontCacheObjectTTF* m_savedFont = nullptr;
};

// A player flying where a test puts it, not immune: what a hazard hits and hurts.
class SceneFlyer : public Player
{
public:
    void Put(_Vector2<float> at)
    {
        m_state = m_prevState = STATE_VORIZUV;
        m_position = at;
        m_immunityTime = 0.0f;
    }
};

// A pickup's saved record damaged one way: cut to `size` bytes and, where `at` is not
// negative, a float written at that offset of the pickup's own part (after the sprite's 16
// bytes).
struct DamagedPickupRecord
{
    const char* what;
    size_t size;
    int at;
    float value;
};

// Each damaged record is refused and leaves the pickup it was read into as it was: in its
// place and not collected.
template <class T>
void ExpectDamagedRecordsRefused(const std::vector<u8>& bytes, const std::vector<DamagedPickupRecord>& cases)
{
    for (const DamagedPickupRecord& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<u8> damaged = bytes;
        if (c.at >= 0)
            std::memcpy(damaged.data() + 16 + c.at, &c.value, 4);
        ASSERT_TRUE(SpriteTest::WriteRecordBytes("damaged.bin", damaged, c.size));
        T fresh;
        fresh.SetPosition(_Vector2<float>(1.0f, 2.0f));
        EXPECT_FALSE(SpriteTest::LoadRecord("damaged.bin", fresh));
        EXPECT_EQ(fresh.GetPosition().y, 2.0f);
        EXPECT_FALSE(fresh.IsCollected());
    }
}
