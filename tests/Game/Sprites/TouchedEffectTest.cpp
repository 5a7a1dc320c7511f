// The marker pop: how far the pop and the ring have grown frame by frame and when each kind
// dies, what it queues (sign before ring, the sign's fade), its 41-byte record, and a loaded
// effect, which takes Init's values for what the record does not hold.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/Sprites/TouchedEffect.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"
#include "tests/Support/ActorSupport.h"

namespace
{
// The batch layer Queued reads; quads the effect queues on any other layer are not seen by these
// tests.
const int TOUCHED_LAYER = 15;

// Each test gets the five textures registered as TouchedEffect's static texture members, with
// their pixel sizes, and a frame time of 1/60 s, so one Update is one frame and lives can be
// counted in updates; TearDown's UnloadContent releases the statics after every test.
class TouchedEffectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureSupportActors();
        game_work.frameTime = 1.0f / 60.0f;
        TouchedEffect::pPop = SpriteTest::RegisterTexture("textures/touched/pop.tex", 32, 32);
        TouchedEffect::pRing = SpriteTest::RegisterTexture("textures/touched/ring.tex", 64, 64);
        TouchedEffect::pExclamation = SpriteTest::RegisterTexture("textures/touched/exclamation.tex", 16, 32);
        TouchedEffect::pCross = SpriteTest::RegisterTexture("textures/touched/cross.tex", 32, 32);
        TouchedEffect::pArrow = SpriteTest::RegisterTexture("textures/touched/arrow.tex", 20, 40);
    }
    void TearDown() override { TouchedEffect::UnloadContent(); }

    // The quads the effect queues now, in queue order.
    static std::vector<QuadBatchEntry> Queued(TouchedEffect& effect)
    {
        // The batch is begun before the effect draws and each entry is copied out by value, so the
        // result holds this Draw's quads on the layer in the order they were queued.
        game_work.pBatch->Begin();
        effect.Draw(*Game::GetInstance());
        std::vector<QuadBatchEntry> quads;
        const List<QuadBatchEntry*>& list = game_work.pBatch->Quads(TOUCHED_LAYER);
        for (List<QuadBatchEntry*>::Iterator it = list.Begin(); it != list.End(); ++it)
            quads.push_back(**it);
        return quads;
    }

    // Returns a heap effect the caller owns, with Init's defaults and no template; kind 1 makes an
    // exclamation marker, kind 2 a rising arrow, any other value leaves it plain.
    static TouchedEffect* Make(int kind)
    {
        TouchedEffect* effect = new TouchedEffect();
        effect->Init(nullptr);
        if (kind == 1)
            effect->SetExclamationType();
        if (kind == 2)
            effect->SetArrowType(true);
        return effect;
    }

    SpriteTest::GameParts m_parts;
};
} // namespace

TEST_F(TouchedEffectTest, PopAndRingGrowInTheirFramesAndEachKindDiesAtItsLife)
{
    // Plain: the pop grows to 48, the ring to 64, and it dies after 12 frames; both markers: the
    // pop grows to 24, the ring to 128, and they die after 24 frames.
    struct Case
    {
        const char* name;
        int kind;  // 0 plain, 1 exclamation, 2 rising arrow
        float popMax, endScale;
        int life;  // frames of 1/60 s
    } cases[] = {{"plain", 0, 48.0f, 64.0f, 12}, {"exclamation", 1, 24.0f, 128.0f, 24}, {"arrow", 2, 24.0f, 128.0f, 24}};
    for (const Case& c : cases)
    {
        std::unique_ptr<TouchedEffect> made(Make(c.kind));
        TouchedEffect& effect = *made;
        // A marker's end scale becomes 128 at its first update.
        if (c.kind)
            effect.SetEndScale(40.0f);
        std::vector<float> pop, ring;
        // Twelve updates are recorded, so index n - 1 holds the scale after n frames.
        for (int n = 1; n <= 12; ++n)
        {
            effect.Update(*Game::GetInstance());
            pop.push_back(effect.GetPopScale());
            ring.push_back(effect.GetRingScale());
        }
        EXPECT_FLOAT_EQ(effect.GetEndScale(), c.endScale) << c.name;
        // The pop grows evenly over 8 frames: after 7 it is 7/8 of its maximum (42 for the plain
        // pop), and from the 8th on it stays at the maximum.
        EXPECT_NEAR(pop[6], c.popMax * 7.0f / 8.0f, 1e-3f) << c.name;
        EXPECT_NEAR(pop[7], c.popMax, 1e-3f) << c.name;
        EXPECT_FLOAT_EQ(pop[11], c.popMax) << c.name;
        // The ring grows evenly over 12 frames whatever its end scale: after 11 frames the plain
        // ring is 64 * 11 / 12, about 58.67.
        EXPECT_NEAR(ring[10], c.endScale * 11.0f / 12.0f, 1e-3f) << c.name;
        // One update of float rounding allowed at the end of the ring.
        EXPECT_NEAR(ring[11], c.endScale, c.endScale / 12.0f + 1e-3f) << c.name;
    }
    for (const Case& c : cases)
    {
        std::unique_ptr<TouchedEffect> effect(Make(c.kind));
        // Counted with a cap of 60 updates; a death one update late is allowed, and at death the
        // ring has reached its end scale.
        const int died = SpriteTest::UpdatesUntilKilled(*effect, 60);
        EXPECT_GE(died, c.life) << c.name;
        EXPECT_LE(died, c.life + 1) << c.name;
        EXPECT_FLOAT_EQ(effect->GetRingScale(), c.endScale) << c.name;
    }
}

TEST_F(TouchedEffectTest, TheSignIsQueuedBeforeTheRingAndFadesInTheSecondHalfOfItsLife)
{
    TouchedEffect plain;
    plain.Init(nullptr);
    plain.SetColour(Colour(10, 20, 30, 200));
    // One frame in, the pop is 48 / 8 = 6 and the ring 64 / 12, about 5.33, with the pop queued
    // first.
    plain.Update(*Game::GetInstance());
    std::vector<QuadBatchEntry> q = Queued(plain);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].texture, TouchedEffect::pPop.GetPtr());
    EXPECT_FLOAT_EQ(q[0].scale.x, 6.0f);
    EXPECT_EQ(q[0].colour, Colour(10, 20, 30, 255)) << "opaque in the first half";
    EXPECT_EQ(q[1].texture, TouchedEffect::pRing.GetPtr());
    EXPECT_NEAR(q[1].scale.x, 64.0f / 12.0f, 1e-3f);
    EXPECT_GT(q[1].colour.a, 128);
    // Frames 2 to 6 bring the ring to half of its 12 frames, where its alpha has fallen from above
    // 128 to exactly 128.
    for (int n = 2; n <= 6; ++n)
        plain.Update(*Game::GetInstance());
    q = Queued(plain);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[1].colour.a, 128) << "the ring's middle colour at half its growth";
    EXPECT_LT(q[0].colour.a, 255) << "the pop fades after half its life";
    // After 8 frames the pop is no longer queued while the ring still is.
    for (int n = 7; n <= 8; ++n)
        plain.Update(*Game::GetInstance());
    q = Queued(plain);
    ASSERT_EQ(q.size(), 1u) << "past its life only the ring is left";
    EXPECT_EQ(q[0].texture, TouchedEffect::pRing.GetPtr());

    // An exclamation mark twice as high as wide at most 24 wide; a disabled pop draws only the ring.
    TouchedEffect marker;
    marker.Init(nullptr);
    marker.SetExclamationType();
    // After 10 frames the marker's pop is at its full 24 wide; the 16 by 32 texture's 1:2 shape
    // makes it 48 high.
    marker.SetTotalScale(1.0f);
    for (int n = 1; n <= 10; ++n)
        marker.Update(*Game::GetInstance());
    q = Queued(marker);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].texture, TouchedEffect::pExclamation.GetPtr());
    EXPECT_FLOAT_EQ(q[0].scale.x, 24.0f);
    EXPECT_FLOAT_EQ(q[0].scale.y, 48.0f);
    TouchedEffect ringOnly;
    ringOnly.Init(nullptr);
    ringOnly.DisablePop();
    ringOnly.Update(*Game::GetInstance());
    q = Queued(ringOnly);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].texture, TouchedEffect::pRing.GetPtr());

    // A velocity per 1/60 s: 60 units a second.
    TouchedEffect moving;
    moving.Init(nullptr);
    // One unit per frame for 6 frames moves the effect 6 units in x.
    moving.SetVelocity(_Vector2<float>(1.0f, 0.0f));
    for (int n = 0; n < 6; ++n)
        moving.Update(*Game::GetInstance());
    EXPECT_NEAR(moving.GetPosition().x, 6.0f, 1e-4f);
}

TEST_F(TouchedEffectTest, TheRecordIs41BytesAndALoadedEffectGoesOnAsTheSavedOne)
{
    TouchedEffect saved;
    saved.Init(nullptr);
    saved.SetPosition(_Vector2<float>(12.0f, -7.0f));
    saved.SetColour(Colour(1, 2, 3, 4));
    // Three frames in, so the saved ring has 9 of its 12 frames left.
    for (int n = 0; n < 3; ++n)
        saved.Update(*Game::GetInstance());
    const std::string name = "touched_state.bin";
    ASSERT_TRUE(SpriteTest::SaveRecord(name, saved));
    const std::vector<u8> bytes = SoundTest::ReadBytes(SpriteTest::Folder() + "/cache/" + name);
    ASSERT_EQ(bytes.size(), TouchedEffect::SAVE_RECORD_SIZE);
    // Bytes 37 to 40 hold the end colour: the set colour's blue (3) comes first, and the alpha
    // byte is 0 though the set alpha was 4.
    EXPECT_EQ(bytes[37], 3) << "end colour blue first";
    EXPECT_EQ(bytes[40], 0) << "end colour alpha";

    // A reused effect with every unrecorded field changed: the load gives them Init's values.
    TouchedEffect loaded;
    loaded.Init(nullptr);
    loaded.SetVelocity(_Vector2<float>(9.0f, 9.0f));
    loaded.SetStartScale(30.0f);
    loaded.SetEndScale(40.0f);
    loaded.SetFinalRingScale(_Vector2<float>(3.0f, 3.0f));
    // Two updates make the elapsed time non-zero before the load, which resets it to 0.
    for (int n = 0; n < 2; ++n)
        loaded.Update(*Game::GetInstance());
    ASSERT_TRUE(SpriteTest::LoadRecord(name, loaded));
    EXPECT_FLOAT_EQ(loaded.GetPosition().x, 12.0f);
    EXPECT_FLOAT_EQ(loaded.GetRingScale(), saved.GetRingScale());
    EXPECT_FLOAT_EQ(loaded.GetElapsed(), 0.0f);
    // At Init's 12-frame pace, starting from the saved 3 frames leaves 9 updates (or 10), and the
    // ring ends at Init's 64, not the 40 set before the load.
    const int died = SpriteTest::UpdatesUntilKilled(loaded, 60);
    EXPECT_GE(died, 9) << "the ring goes on from the saved size at Init's pace";
    EXPECT_LE(died, 10);
    EXPECT_FLOAT_EQ(loaded.GetRingScale(), 64.0f);
    EXPECT_FLOAT_EQ(loaded.GetPosition().x, 12.0f) << "no velocity";

    // A short record fails.
    ASSERT_TRUE(SpriteTest::WriteRecordBytes(name, bytes, 20));
    EXPECT_FALSE(SpriteTest::LoadRecord(name, loaded));
    EXPECT_FALSE(loaded.SaveState(nullptr));
}
