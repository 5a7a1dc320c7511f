// The one-shot sprite effect: the shared cache of parsed files, the four ways it ends
// (animation, lifetime, distance with the level's scrolling, the left edge), its colour
// fade and scale animation, and its 370-byte record, whose name may come back from a save
// without a terminator.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Game/Actors/ActorTemplate.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/Sprites/SpriteFileEffect.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"
#include "tests/Support/ActorSupport.h"

namespace
{
const char* const EFFECT_PUFF = "xml/sfe/puff.xml";

class SpriteFileEffectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureSupportActors();
        game_work.frameTime = 1.0f / 60.0f;
        game_work.screenSize = _Vector2<float>(480.0f, 320.0f);
        m_savedVelocity = Settings::CURRENT_LEVEL_VELOCITY;
        Settings::CURRENT_LEVEL_VELOCITY = 0.0f;
        m_sheet = SpriteTest::RegisterTexture("textures/sfe/puff.tex", 64, 16);
        // Four cells once through, 4/60 s each; a looping one.
        SpriteTest::WriteAsset(EFFECT_PUFF, "<sprite><texture filename='textures/sfe/puff.tex'><frames x='4' y='1'/>"
                                            "</texture><animation name='puff' animSpeed='4' frames='1,2,3,4'/>"
                                            "<animation name='spin' animSpeed='4' loop='true' frames='1,2'/></sprite>");
    }
    void TearDown() override
    {
        SpriteFileEffect::UnloadContent();
        Settings::CURRENT_LEVEL_VELOCITY = m_savedVelocity;
    }

    static SpriteFileEffectTemplate Puff()
    {
        SpriteFileEffectTemplate t;
        t.spriteFile = EFFECT_PUFF;
        return t;
    }

    SpriteTest::GameParts m_parts;
    Ombrel::Texture2DPtr m_sheet;
    float m_savedVelocity;
};
} // namespace

TEST_F(SpriteFileEffectTest, EffectsOfOneFileShareOneParsedSprite)
{
    SpriteFileEffectTemplate t = Puff();
    SpriteFileEffect a, b;
    a.Init(&t);
    SpriteFile* cached = SpriteFileEffect::GetSpriteFile(EFFECT_PUFF);
    // The second Init does not read the file again.
    SpriteTest::RemoveAsset(EFFECT_PUFF);
    b.Init(&t);
    EXPECT_EQ(SpriteFileEffect::m_spriteFiles.size(), 1u);
    EXPECT_EQ(b.GetSprite().GetAnimations(), cached->GetAnimations());
    EXPECT_TRUE(b.GetSprite().IsAnimating());
    EXPECT_EQ(b.GetFilenameHash(), StringHash(EFFECT_PUFF));
    // A file that does not load stays cached, empty.
    SpriteFile* missing = SpriteFileEffect::GetSpriteFile("xml/sfe/none.xml");
    EXPECT_FALSE(missing->IsLoaded());
    EXPECT_EQ(SpriteFileEffect::GetSpriteFile("xml/sfe/none.xml"), missing);
    EXPECT_EQ(SpriteFileEffect::m_spriteFiles.size(), 2u);
}

TEST_F(SpriteFileEffectTest, ItEndsByLifetimeDistanceAnimationOrTheLeftEdge)
{
    struct Case
    {
        const char* name;
        const char* anim;
        float lifeTime, maxDistance;
        _Vector2<float> position, velocity;
        bool screenRelative;
        int from, to;  // the update it dies at, allowing float rounding
    } cases[] = {
        // 4 cells of 4/60 s, stepped once a frame.
        {"with its animation", nullptr, 0.0f, 0.0f, {0.0f, 0.0f}, {0.0f, 0.0f}, false, 16, 17},
        {"a looping animation by its life", "spin", 0.5f, 0.0f, {0.0f, 0.0f}, {0.0f, 0.0f}, false, 30, 31},
        {"an animation the file lacks", "none", 0.0f, 0.0f, {0.0f, 0.0f}, {0.0f, 0.0f}, false, 1, 1},
        // The level's scrolling counts at least 125 units a second: 25 units in 12 frames.
        {"the level scrolls it away", "spin", 0.0f, 25.0f, {0.0f, 0.0f}, {0.0f, 0.0f}, false, 12, 13},
        // A screen-relative effect counts only its own velocity: 60 units a second.
        {"its own velocity", "spin", 0.0f, 10.0f, {0.0f, 0.0f}, {0.0f, 60.0f}, true, 10, 11},
        // Past -(480 + 16) / 2.
        {"past the left edge", "spin", 0.0f, 0.0f, {-249.0f, 0.0f}, {-60.0f, 0.0f}, false, 1, 1},
    };
    for (const Case& c : cases)
    {
        SpriteFileEffectTemplate t = Puff();
        t.animName = c.anim;
        t.lifeTime = c.lifeTime;
        t.maxDistance = c.maxDistance;
        t.velocity = c.velocity;
        t.screenRelative = c.screenRelative;
        SpriteFileEffect effect;
        effect.SetPosition(c.position);
        effect.Init(&t);
        const int died = SpriteTest::UpdatesUntilKilled(effect, 100);
        EXPECT_GE(died, c.from) << c.name;
        EXPECT_LE(died, c.to) << c.name;
    }
    // Just inside the edge it is on screen and lives.
    SpriteFileEffectTemplate t = Puff();
    t.animName = "spin";
    SpriteFileEffect inside;
    inside.SetPosition(_Vector2<float>(-247.0f, 0.0f));
    inside.Init(&t);
    inside.Update(*Game::GetInstance());
    EXPECT_FALSE(inside.ShouldDestroy());
    EXPECT_TRUE(inside.IsOnScreen());
}

TEST_F(SpriteFileEffectTest, ItFadesThroughItsColoursAndScalesOverItsScaleTime)
{
    SpriteFileEffectTemplate t = Puff();
    t.animName = "spin";
    t.lifeTime = 1.0f;
    t.threeColours = true;
    t.startColour = Colour(200, 0, 0, 255);
    t.midColour = Colour(0, 200, 0, 255);
    t.endColour = Colour(0, 0, 200, 0);
    t.scaleTime = 0.5f;
    t.startScale = _Vector2<float>(1.0f, 1.0f);
    t.endScale = _Vector2<float>(3.0f, 5.0f);
    SpriteFileEffect effect;
    effect.Init(&t);
    EXPECT_EQ(effect.CurrentColour(), t.startColour);
    for (int n = 0; n < 15; ++n)
        effect.Update(*Game::GetInstance());
    EXPECT_NEAR(effect.GetScale().x, 2.0f, 1e-3f);
    EXPECT_NEAR(effect.GetScale().y, 3.0f, 1e-3f);
    const Colour quarter = effect.CurrentColour();
    EXPECT_NEAR(quarter.r, 100, 1);
    EXPECT_NEAR(quarter.g, 100, 1);
    for (int n = 0; n < 30; ++n)
        effect.Update(*Game::GetInstance());
    EXPECT_FLOAT_EQ(effect.GetScale().x, 3.0f) << "keeps the end scale";
    const Colour threeQuarters = effect.CurrentColour();
    EXPECT_NEAR(threeQuarters.g, 100, 1);
    EXPECT_NEAR(threeQuarters.b, 100, 1);
    EXPECT_NEAR(threeQuarters.a, 127, 2);

    // Drawn on the template's layer at its scale.
    game_work.pBatch->Begin();
    effect.Draw(*Game::GetInstance());
    ASSERT_EQ(game_work.pBatch->Quads(0).Size(), 1);
    EXPECT_FLOAT_EQ((*game_work.pBatch->Quads(0).Begin())->scale.x, 48.0f);
}

TEST_F(SpriteFileEffectTest, TheRecordIs370BytesAndANameWithoutTerminatorIsCut)
{
    SpriteFileEffectTemplate t = Puff();
    t.lifeTime = 2.0f;
    t.velocity = _Vector2<float>(30.0f, 0.0f);
    SpriteFileEffect saved;
    saved.SetPosition(_Vector2<float>(5.0f, 6.0f));
    saved.Init(&t);
    for (int n = 0; n < 6; ++n)
        saved.Update(*Game::GetInstance());
    const std::string name = "sprite_effect_state.bin";
    ASSERT_TRUE(SpriteTest::SaveRecord(name, saved));
    std::vector<u8> bytes = SoundTest::ReadBytes(SpriteTest::Folder() + "/cache/" + name);
    ASSERT_EQ(bytes.size(), SpriteFileEffect::SAVE_RECORD_SIZE);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data())), EFFECT_PUFF);

    SpriteFileEffect loaded;
    ASSERT_TRUE(SpriteTest::LoadRecord(name, loaded));
    EXPECT_EQ(loaded.GetFilenameHash(), StringHash(EFFECT_PUFF));
    EXPECT_FLOAT_EQ(loaded.GetPosition().x, saved.GetPosition().x);
    EXPECT_EQ(loaded.GetSprite().GetSpriteFrame(), saved.GetSprite().GetSpriteFrame());
    EXPECT_EQ(SpriteTest::UpdatesUntilKilled(loaded, 200), SpriteTest::UpdatesUntilKilled(saved, 200));

    // 256 name bytes without a zero: the name is cut to 255 characters.
    std::memset(bytes.data(), 'a', SpriteFileEffect::NAME_SIZE);
    ASSERT_TRUE(SpriteTest::WriteRecordBytes(name, bytes, bytes.size()));
    SpriteFileEffect hostile;
    SpriteTest::LoadRecord(name, hostile);
    EXPECT_EQ(std::strlen(hostile.GetSpriteName()), 255u);
    EXPECT_EQ(hostile.GetFilenameHash(), StringHash(std::string(255, 'a').c_str()));

    // A short record fails.
    ASSERT_TRUE(SpriteTest::WriteRecordBytes(name, bytes, 300));
    SpriteFileEffect shortRecord;
    EXPECT_FALSE(SpriteTest::LoadRecord(name, shortRecord));
}
