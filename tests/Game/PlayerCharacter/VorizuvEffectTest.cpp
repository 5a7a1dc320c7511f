// The exhaust effects: the factory's classes, their actor parts and heap, the turned offset,
// the hit scan; the traditional vorizuv's flame: its growth, burn-out, size near the floor
// and the one scientist it sets alight a frame; the laser's beam: its reach to the floor or
// ceiling line, its overshooting width, its shrinking caps and what it zaps; the money
// vorizuv's sparkles and alternating coin bursts, the fruit vorizuv's pop, and the
// after-burner's two burners taking turns, its flames' phases and its muzzle tint; the
// rainbow's ribbon, colour cycle and sparkles.

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameRect.h"
#include "Game/App/GameWork.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/AfterBurnerVorizuvEffect.h"
#include "Game/PlayerCharacter/LaserVorizuvEffect.h"
#include "Game/PlayerCharacter/MoneyVorizuvEffect.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/PlayerCharacter/RainbowVorizuvEffect.h"
#include "Game/PlayerCharacter/TraditionalVorizuvEffect.h"
#include "Game/PlayerCharacter/VorizuvEffect.h"
#include "Game/PlayerCharacter/Weapon.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Screens/TitleMenu.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/File/StringHash.h"
#include "tests/Support/ActorSupport.h"
#include "tests/Support/DirectFiles.h"
#include "tests/Source/Display/Simple2D/Simple2DTestSupport.h"

namespace
{
    // The player's fire point where a test puts it: the position itself (no spawn offset).
    class ExhaustPlayer : public Player
    {
    public:
        // Zeroing spawnOffset makes the fire point exactly the position given, so expected
        // coordinates can be written straight from the arguments.
        void At(_Vector2<float> fire, float rotation = 0.0f)
        {
            m_position = fire;
            m_weaponInfo.spawnOffset = _Vector2<float>(0.0f, 0.0f);
            m_rotation = rotation;
        }
    };

    // A scientist-like target that answers from its own flag and remembers who hit it.
    class ExhaustTarget : public SupportActor
    {
    public:
        ExhaustTarget(long type, bool onScreen = true) : SupportActor(type) { m_onScreen = onScreen; }
        // Records the rect each scan tests and answers from the inside flag, so a test can choose
        // hit or miss and then inspect the box.
        bool IsColliding(Game&, GameRect* rect) override
        {
            tested = *rect;
            return inside;
        }
        // Counts hits and stores the hitter's type, or -1 for null. With leavesWhenHit set, the
        // target stops colliding after its first hit, so later scans pass over it.
        void CollisionResponse(Game&, Actor* other) override
        {
            ++hits;
            hitBy = other ? other->Type() : -1;
            inside = !leavesWhenHit;
        }
        bool inside = true, leavesWhenHit = false;
        int hits = 0;
        long hitBy = 0;
        GameRect tested;
    };

    class ExhaustUnit : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            Game::GetInstance();
            m_saved = {game_work.frameTime, game_work.screenSize, game_work.pBatch};
            game_work.frameTime = 1.0f / 60.0f;
            game_work.screenSize = _Vector2<float>(480.0f, 320.0f);
            m_batch.reset(new Batch());
            m_batch->Begin();
            game_work.pBatch = m_batch.get();
            // The actor manager is a singleton; clearing it keeps targets from another test out of
            // this test's scans.
            ActorManager::Instance()->Clear();
            // In collision units the view origin sits at (240, 160), half of the 480 x 320 screen,
            // which is where the 240 and 160 in the expected rects come from.
            m_player.At(_Vector2<float>(-150.0f, 50.0f));
            m_flame.Init();
        }
        void TearDown() override
        {
            ActorManager::Instance()->Clear();
            game_work.frameTime = m_saved.frameTime;
            game_work.screenSize = m_saved.screen;
            game_work.pBatch = m_saved.batch;
        }

        // What the effect queues on the layer this frame, the queue emptied after.
        std::vector<QuadBatchEntry> Queued(VorizuvEffect& effect, int layer)
        {
            // Entries are copied out by value because Begin empties the batch's quad list, ready
            // for the next call.
            effect.Draw(&m_player);
            std::vector<QuadBatchEntry> quads;
            const List<QuadBatchEntry*>& list = m_batch->Quads(layer);
            for (List<QuadBatchEntry*>::Iterator it = list.Begin(); it != list.End(); ++it)
                quads.push_back(**it);
            m_batch->Begin();
            return quads;
        }
        // Layer 9 is where the traditional flame's quad is expected.
        std::vector<QuadBatchEntry> Drawn() { return Queued(m_flame, 9); }

        struct Saved
        {
            float frameTime;
            _Vector2<float> screen;
            Batch* batch;
        } m_saved = {};
        std::unique_ptr<Batch> m_batch;
        ExhaustPlayer m_player;
        TraditionalVorizuvEffect m_flame;
    };
}

TEST(VorizuvEffectFactory, SixTypesHaveAnExhaustAndTheRestNone)
{
    // These codes, including -1 and 13 outside the listed kinds, all make the factory return null.
    for (int type : {-1, 0, 1, 2, 5, 6, 11, 12, 13})
    {
        std::unique_ptr<VorizuvEffect> effect(CreateVorizuvEffect(type));
        EXPECT_EQ(effect, nullptr) << type;
    }
    std::unique_ptr<VorizuvEffect> flame(CreateVorizuvEffect(TRADITIONAL_VORIZUV));
    TraditionalVorizuvEffect* traditional = dynamic_cast<TraditionalVorizuvEffect*>(flame.get());
    ASSERT_NE(traditional, nullptr);
    EXPECT_EQ(traditional->Type(), 24) << "the actor part a scientist sees as flame";
    EXPECT_TRUE(flame->ScareWorkersWhenHeld());
    EXPECT_EQ(flame->GetStartSound(), 113);
    EXPECT_EQ(flame->GetLoopingSound(), 112);
    EXPECT_EQ(flame->GetEndSound(), 114);
    std::unique_ptr<VorizuvEffect> laser(CreateVorizuvEffect(LASER_VORIZUV));
    LaserVorizuvEffect* beam = dynamic_cast<LaserVorizuvEffect*>(laser.get());
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(beam->Type(), 4) << "the laser hazards' code";
    EXPECT_TRUE(laser->ScareWorkersWhenHeld());
    EXPECT_EQ(laser->GetStartSound(), 155);
    EXPECT_EQ(laser->GetLoopingSound(), 154);
    EXPECT_EQ(laser->GetEndSound(), 156);
    struct Sounds
    {
        int type, start, loop, end;
    } const plain[] = {{FRUIT_VORIZUV, -1, 172, -1}, {MONEY_VORIZUV, 184, 183, 185}};
    // The fruit vorizuv has only a looping sound, with -1 for start and end. The money vorizuv has
    // all three.
    for (const Sounds& c : plain)
    {
        SCOPED_TRACE(c.type);
        std::unique_ptr<VorizuvEffect> effect(CreateVorizuvEffect(c.type));
        ASSERT_NE(effect, nullptr);
        // Fruit and money effects are not Actors, unlike the traditional, laser and after-burner
        // effects.
        EXPECT_EQ(dynamic_cast<Actor*>(effect.get()), nullptr) << "no actor part";
        EXPECT_TRUE(effect->ScareWorkersWhenHeld());
        EXPECT_EQ(effect->GetStartSound(), c.start);
        EXPECT_EQ(effect->GetLoopingSound(), c.loop);
        EXPECT_EQ(effect->GetEndSound(), c.end);
    }
    std::unique_ptr<VorizuvEffect> jet(CreateVorizuvEffect(AFTERBURNER_VORIZUV));
    AfterBurnerVorizuvEffect* burner = dynamic_cast<AfterBurnerVorizuvEffect*>(jet.get());
    ASSERT_NE(burner, nullptr);
    EXPECT_EQ(burner->Type(), 24) << "flame, as the traditional vorizuv's";
    EXPECT_EQ(jet->GetStartSound(), 181);
    EXPECT_EQ(jet->GetLoopingSound(), 180);
    EXPECT_EQ(jet->GetEndSound(), 182);
    std::unique_ptr<VorizuvEffect> rainbow(CreateVorizuvEffect(RAINBOW_VORIZUV));
    ASSERT_NE(dynamic_cast<RainbowVorizuvEffect*>(rainbow.get()), nullptr);
    EXPECT_EQ(dynamic_cast<Actor*>(rainbow.get()), nullptr) << "no actor part";
    EXPECT_FALSE(rainbow->ScareWorkersWhenHeld()) << "the one exhaust that scares nobody";
    EXPECT_EQ(rainbow->GetStartSound(), 149);
    EXPECT_EQ(rainbow->GetLoopingSound(), 148);
    EXPECT_EQ(rainbow->GetEndSound(), 150);
    // Each temporary unique_ptr frees its effect at the end of the full expression, after the cast
    // has been compared.
    EXPECT_NE(dynamic_cast<FruitVorizuvEffect*>(std::unique_ptr<VorizuvEffect>(CreateVorizuvEffect(FRUIT_VORIZUV)).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<MoneyVorizuvEffect*>(std::unique_ptr<VorizuvEffect>(CreateVorizuvEffect(MONEY_VORIZUV)).get()),
              nullptr);
}

TEST(VorizuvEffectOffset, TurnsClockwiseThroughTheAngleTables)
{
    struct Case
    {
        _Vector2<float> offset;
        float rotation;
        _Vector2<float> turned;
    } const cases[] = {
        {{0.0f, -10.0f}, 0.0f, {0.0f, -10.0f}},
        {{0.0f, -10.0f}, 90.0f, {-10.0f, 0.0f}},
        {{10.0f, 0.0f}, 90.0f, {0.0f, -10.0f}},
        {{0.0f, 10.0f}, 180.0f, {0.0f, -10.0f}},
        {{0.0f, 0.0f}, 45.0f, {0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rotation);
        // A 90° turn maps (0, -10) to (-10, 0) and (10, 0) to (0, -10); a 180° turn reverses (0,
        // 10). The 0.02 tolerance covers the quarter turn falling slightly short.
        const _Vector2<float> v = GetOffset(c.offset, c.rotation);
        // 182 units to the degree, not 65536 / 360: a quarter turn falls a little short.
        EXPECT_NEAR(v.x, c.turned.x, 0.02f);
        EXPECT_NEAR(v.y, c.turned.y, 0.02f);
    }
}

TEST_F(ExhaustUnit, TheHitScanTakesTheFirstOnScreenScientistInCollisionUnits)
{
    // The targets are: hidden, off screen; outside, not colliding; first and second, which would
    // both collide; and a type-29 tumbleweed. Adopt hands back the pointer the manager now holds.
    ExhaustTarget* hidden = static_cast<ExhaustTarget*>(ActorManager::Instance()->Adopt(new ExhaustTarget(12, false)));
    ExhaustTarget* outside = static_cast<ExhaustTarget*>(ActorManager::Instance()->Adopt(new ExhaustTarget(12)));
    outside->inside = false;
    ExhaustTarget* first = static_cast<ExhaustTarget*>(ActorManager::Instance()->Adopt(new ExhaustTarget(12)));
    ExhaustTarget* second = static_cast<ExhaustTarget*>(ActorManager::Instance()->Adopt(new ExhaustTarget(12)));
    ExhaustTarget* tumbleweed = static_cast<ExhaustTarget*>(ActorManager::Instance()->Adopt(new ExhaustTarget(29)));
    // The four arguments shift by the half screen: top 160 - 30.5 gives 129, left 240 - 20.5 gives
    // 219, bottom 160 + 0, right 240 + 20.
    GameRect box = ExhaustHitBox(-30.5f, -20.5f, 0.0f, 20.0f);
    EXPECT_EQ(box.GetTop(), 129) << "160 - 30.5, truncated toward zero";
    EXPECT_EQ(box.GetLeft(), 219);
    EXPECT_EQ(box.GetBottom(), 160);
    EXPECT_EQ(box.GetRight(), 260);
    VorizuvEffectActorPart part(24);
    // Only first is hit. Hidden is skipped as off screen and outside reports no collision. The
    // scan stops at first, so second is never hit, and the tumbleweed is not looked at without the
    // perk.
    EXPECT_TRUE(ExhaustHitScan(&box, &part));
    EXPECT_EQ(hidden->hits + outside->hits + second->hits + tumbleweed->hits, 0);
    EXPECT_EQ(first->hits, 1);
    EXPECT_EQ(first->hitBy, 24);

    // With the gadget that replaces scientists the tumbleweeds are the ones looked at.
    PerkSystemManager* perks = PerkSystemManager::GetInstance();
    // Perk slots are global state, so the old slot value is kept and restored.
    const u32 saved = perks->GetPerkInSlot(0);
    perks->SetPerkInSlot(0, PerkSystemManager::PERK_NO_SCIENTISTS);
    EXPECT_TRUE(ExhaustHitScan(&box, &part));
    // The slot is restored before the assertions, so a failing check cannot leave the perk set for
    // later tests.
    perks->SetPerkInSlot(0, saved);
    // First's count stays at 1: with the perk active, scientists are not scanned.
    EXPECT_EQ(tumbleweed->hits, 1);
    EXPECT_EQ(first->hits, 1);
}

TEST_F(ExhaustUnit, AfterInitTheFlameShowsNothingWithoutThrust)
{
    // Updating without thrust after Init queues no flame quad at all.
    for (int i = 0; i < 10; ++i)
        m_flame.Update(&m_player, false);
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(ExhaustUnit, TheFlameGrowsToFullLengthInATenthOfASecondAndHangsFromTheNozzle)
{
    // One 1/60 s update gives a sixth of the full 32 height, so growth is linear over 0.1 s, or
    // six frames. The width is a full 16 from the start.
    m_flame.Update(&m_player, true);
    std::vector<QuadBatchEntry> quads = Drawn();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NEAR(quads[0].scale.y, 32.0f / 6.0f, 1e-4f) << "a sixth after one frame";
    EXPECT_FLOAT_EQ(quads[0].scale.x, 16.0f);
    EXPECT_FLOAT_EQ(quads[0].v0, 0.0f) << "the burning row";
    // Five more updates make six in all, 0.1 s, so the height reaches the full 32.
    for (int i = 0; i < 5; ++i)
        m_flame.Update(&m_player, true);
    quads = Drawn();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].scale.y, 32.0f);

    // Turned with the body: hanging along its axis, drawn at minus the rotation.
    m_player.At(_Vector2<float>(-150.0f, 50.0f), 90.0f);
    // No update after the turn: the draw reads the player's rotation directly and gives the quad
    // its negative.
    quads = Drawn();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].rotation, -90.0f);
}

TEST_F(ExhaustUnit, ReleasedTheFlameBurnsOutThroughFourFramesIn0125SecondsAtAnyRate)
{
    // Shown from the release's own update (the row's first frame) until 0.125 s later.
    struct Case
    {
        float frameTime;
        int shown;
    } const cases[] = {{1.0f / 60.0f, 8}, {1.0f / 30.0f, 4}, {0.125f, 1}};
    // Counted from the release update at time 0, draws happen while under 0.125 s. At 1/60: 0 to
    // 7/60, 8 draws. At 1/30: 0 to 3/30, 4 draws. At 0.125: only time 0.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.frameTime);
        m_flame.Init();
        // Thrust always runs at 1/60, so every case starts burn-out from the same full flame; only
        // the burn-out uses the case's rate.
        game_work.frameTime = 1.0f / 60.0f;
        for (int i = 0; i < 10; ++i)
            m_flame.Update(&m_player, true);
        game_work.frameTime = c.frameTime;
        int shown = 0;
        std::set<float> cells;
        float lastU = 0.0f;
        for (;;)
        {
            m_flame.Update(&m_player, false);
            std::vector<QuadBatchEntry> quads = Drawn();
            if (quads.empty())
                break;
            ++shown;
            EXPECT_FLOAT_EQ(quads[0].v0, 0.5f) << "the burn-out row";
            // u0 never decreases: the burn-out moves forward along its row of the sheet.
            EXPECT_GE(quads[0].u0, lastU);
            lastU = quads[0].u0;
            cells.insert(lastU);
            // The assertion bounds the otherwise endless loop if the flame never disappears.
            ASSERT_LT(shown, 100);
        }
        EXPECT_EQ(shown, c.shown);
        // Distinct u0 values count the animation cells shown: all four at 1/60, and one per draw
        // when there are fewer draws.
        EXPECT_EQ(cells.size(), static_cast<size_t>(c.shown < 4 ? c.shown : 4)) << "each of the four frames";
    }
}

TEST_F(ExhaustUnit, NearTheFloorTheFlameShrinksToNothing)
{
    struct Case
    {
        float fireY, width, maxHeight;
    } const cases[] = {{-104.0f, 16.0f, 32.0f}, {-120.0f, 8.0f, 16.0f}, {-136.0f, 0.0f, 0.0f}, {-150.0f, 0.0f, 0.0f}};
    // The cases fit a scale of (fireY + 136) / 32, kept between 0 and 1. At -120 that is 16 / 32 =
    // 0.5, giving 8 x 16; at -136 and below, nothing.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fireY);
        m_player.At(_Vector2<float>(-150.0f, c.fireY));
        // Ten updates let the flame finish growing before it is measured.
        for (int i = 0; i < 10; ++i)
            m_flame.Update(&m_player, true);
        std::vector<QuadBatchEntry> quads = Drawn();
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_FLOAT_EQ(quads[0].scale.x, c.width);
        EXPECT_FLOAT_EQ(quads[0].scale.y, c.maxHeight);
    }
}

TEST_F(ExhaustUnit, TheFlameSetsAlightOneScientistAFrameUnderTheNozzle)
{
    ExhaustTarget* first = static_cast<ExhaustTarget*>(ActorManager::Instance()->Adopt(new ExhaustTarget(12)));
    ExhaustTarget* second = static_cast<ExhaustTarget*>(ActorManager::Instance()->Adopt(new ExhaustTarget(12)));
    // First stops colliding after its hit, so a later scan can reach second.
    first->leavesWhenHit = true;
    m_flame.Update(&m_player, true);
    // Each update scans once and stops at the first hit, so second is untouched on this frame.
    EXPECT_EQ(first->hits, 1);
    EXPECT_EQ(second->hits, 0);
    EXPECT_EQ(first->hitBy, 24);
    // From 20 left to 20 right of the fire point and 30 below it, in collision units.
    EXPECT_EQ(first->tested.GetLeft(), 240 - 150 - 20);
    EXPECT_EQ(first->tested.GetRight(), 240 - 150 + 20);
    EXPECT_EQ(first->tested.GetTop(), 160 + 50 - 30);
    EXPECT_EQ(first->tested.GetBottom(), 160 + 50);
    // A hit ends the update before the thrust is noted: the flame still counts as starting.
    m_flame.Update(&m_player, false);
    EXPECT_EQ(second->hits, 0) << "released: no scan";
    // With first no longer inside, thrust again scans on to second.
    m_flame.Update(&m_player, true);
    EXPECT_EQ(second->hits, 1) << "the other, on a later frame";
    EXPECT_EQ(first->hits, 1);
}

namespace
{
    // The beam with a 64 x 128 sheet: the nozzle 32 high, the end cap 18, a cell 16 wide.
    class LaserProbe : public LaserVorizuvEffect
    {
    public:
        using LaserVorizuvEffect::m_beamScale;
        using LaserVorizuvEffect::m_extension;
        // A 64 x 128 fake sheet makes the expected v values plain fractions: 0.25 is pixel row 32
        // and 0.359375 is row 46.
        void Sheet() { m_texture = Ombrel::Texture2DPtr(new FakeTexture(931, 64, 128, true)); }
    };

    class LaserUnit : public ExhaustUnit
    {
    protected:
        void SetUp() override
        {
            ExhaustUnit::SetUp();
            m_laser.Init();
            // Sheet runs after Init so that the fake texture replaces whatever Init set.
            m_laser.Sheet();
        }
        std::vector<QuadBatchEntry> Beam() { return Queued(m_laser, 9); }
        LaserProbe m_laser;
    };
}

TEST_F(LaserUnit, TheBeamRunsFromTheNozzleToTheFloorLineOrUpToTheCeilingUpsideDown)
{
    struct Case
    {
        float fireY, rotation, endY;
    } const cases[] = {{16.0f, 0.0f, -137.0f}, {-16.0f, 180.0f, 137.0f}};
    // Unrotated, the beam fires down to the floor line at -137. Turned 180° from -16, it reaches
    // the ceiling line at +137.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rotation);
        m_player.At(_Vector2<float>(-150.0f, c.fireY), c.rotation);
        for (int i = 0; i < 30; ++i)
            m_laser.Update(&m_player, true);
        std::vector<QuadBatchEntry> quads = Beam();
        ASSERT_EQ(quads.size(), 3u) << "nozzle, end cap, body";
        // The nozzle's centre at 0, 137 from the line: a body of 137 - 16 - 9.
        EXPECT_NEAR(quads[0].position.y, 0.0f, 0.05f);
        EXPECT_NEAR(quads[1].position.y, c.endY, 0.05f);
        // The body spans from the nozzle's half height, 16, to 137 - 9, where the end cap's half
        // height begins. Its centre at 72 is the midpoint of 16 and 128, scaled by the sign of
        // endY.
        EXPECT_NEAR(quads[2].scale.y, 112.0f, 0.05f);
        EXPECT_NEAR(quads[2].position.y, c.endY / 137.0f * 72.0f, 0.05f);
        EXPECT_FLOAT_EQ(quads[0].v0, 0.0f) << "the firing half";
        EXPECT_FLOAT_EQ(quads[1].v0, 0.359375f);
        EXPECT_FLOAT_EQ(quads[2].v0, 0.25f);
        // As with the flame, the quad's rotation is the negative of the player's.
        EXPECT_FLOAT_EQ(quads[0].rotation, -c.rotation);
        EXPECT_FLOAT_EQ(quads[0].scale.x, 16.0f) << "settled at full width";
    }
}

TEST_F(LaserUnit, ABurstStartsHalfOutAndOvershootsItsWidth)
{
    m_player.At(_Vector2<float>(-150.0f, 16.0f));
    m_laser.Update(&m_player, true);
    // The first firing update puts the beam 0.65 out and about 1.555 wide, overshooting full
    // width.
    EXPECT_FLOAT_EQ(m_laser.m_extension, 0.65f);
    EXPECT_NEAR(m_laser.m_beamScale, 1.555f, 0.005f);
    // Five updates in all bring the extension to 1 and the width back to about 1.
    for (int i = 0; i < 4; ++i)
        m_laser.Update(&m_player, true);
    EXPECT_FLOAT_EQ(m_laser.m_extension, 1.0f);
    EXPECT_NEAR(m_laser.m_beamScale, 1.0f, 0.01f);

    // Released: the release frames once at full width for eight frames, then nothing.
    int shown = 0;
    // After release the beam still queues quads, but with zero width once finished, so only quads
    // of positive width are counted.
    for (int i = 0; i < 20; ++i)
    {
        m_laser.Update(&m_player, false);
        std::vector<QuadBatchEntry> quads = Beam();
        ASSERT_FALSE(quads.empty());
        if (quads[0].scale.x > 0.0f)
        {
            ++shown;
            EXPECT_FLOAT_EQ(quads[0].v0, 0.5f) << "the release half";
        }
    }
    EXPECT_EQ(shown, 8) << "0.13333334 s: the release's own update at time 0 and seven more";
}

TEST_F(LaserUnit, AShortBeamShrinksItsCapsAndLeavesItsBodyOut)
{
    // The nozzle's centre 2 above the line: shorter than its two half caps, and once they
    // shrink no room is left for the body.
    m_player.At(_Vector2<float>(-150.0f, -137.0f + 2.0f + 16.0f));
    for (int i = 0; i < 30; ++i)
        m_laser.Update(&m_player, true);
    std::vector<QuadBatchEntry> quads = Beam();
    ASSERT_EQ(quads.size(), 2u);
    // For a nozzle 2 above the line, k = 0.5 + 0.5 * 20 / 43 ≈ 0.733. That gives a width of about
    // 11.7, a nozzle height of 32k³ ≈ 12.6 and an end cap of 18k ≈ 13.2.
    const float k = 0.5f + 0.5f * (2.0f + 18.0f) / (16.0f + 9.0f + 18.0f);
    EXPECT_NEAR(quads[0].scale.x, 16.0f * k, 1e-3f);
    EXPECT_NEAR(quads[0].scale.y, 32.0f * k * k * k, 1e-3f);
    EXPECT_NEAR(quads[1].scale.y, 18.0f * k, 1e-3f);
    // However short the beam, its width does not fall below half.
    EXPECT_GE(quads[0].scale.x, 8.0f);

    // Past the line by more than the end cap: nothing at all.
    m_player.At(_Vector2<float>(-150.0f, -137.0f - 19.0f + 16.0f));
    // The nozzle's centre is now 19 below the line, more than the 18 of the end cap, so nothing is
    // drawn.
    EXPECT_TRUE(Beam().empty());
}

TEST_F(LaserUnit, WhileFiringItZapsTheScientistBeforeAnyPigAndNothingOnceReleased)
{
    m_player.At(_Vector2<float>(-150.0f, 40.0f));
    ExhaustTarget* pig = static_cast<ExhaustTarget*>(ActorManager::Instance()->Adopt(new ExhaustTarget(32)));
    ExhaustTarget* scientist = static_cast<ExhaustTarget*>(ActorManager::Instance()->Adopt(new ExhaustTarget(12)));
    // A released update scans nothing.
    m_laser.Update(&m_player, false);
    EXPECT_EQ(pig->hits + scientist->hits, 0) << "released";
    m_laser.Update(&m_player, true);
    EXPECT_EQ(scientist->hits, 1);
    EXPECT_EQ(scientist->hitBy, 4);
    // The pig was adopted first yet is skipped: the scientist is checked before any pig.
    EXPECT_EQ(pig->hits, 0);
    // The column from the fire point down to the floor line, 40 wide, in collision units.
    EXPECT_EQ(scientist->tested.GetTop(), 160 - 137);
    EXPECT_EQ(scientist->tested.GetBottom(), 160 + 40);
    EXPECT_EQ(scientist->tested.GetLeft(), 240 - 150 - 20);
    // Once the scientist stops colliding, the next firing frame reaches the pig.
    scientist->inside = false;
    m_laser.Update(&m_player, true);
    EXPECT_EQ(pig->hits, 1);
    EXPECT_EQ(pig->hitBy, 4);
}

namespace
{
    // The pack's particle file for the money vorizuv's emitters; the player in the game record.
    class MoneyUnit : public ExhaustUnit
    {
    protected:
        void SetUp() override
        {
            ExhaustUnit::SetUp();
            // Files are served from the asset pack so LoadFile can read particles.xml; a failed
            // load aborts the test.
            m_files.reset(new TestFiles::DirectFiles(TestFiles::AssetPack()));
            ASSERT_TRUE(PSPParticleManager::GetInstance()->LoadFile("particles", "particles/particles.xml", nullptr));
            m_savedPlayer = game_work.pPlayer;
            m_savedLevel = game_work.pLevel;
            m_savedTitle = game_work.pTitleMenu;
            game_work.pPlayer = &m_player;
            game_work.pLevel = &m_level;
            game_work.pTitleMenu = nullptr;
            // An offset of -1000 means level x is view x + 1000, as the burst and sparkle
            // positions below expect.
            m_level.SetOffset(_Vector2<float>(-1000.0f, 0.0f));
        }
        void TearDown() override
        {
            // Emitters are cleared and the manager destroyed before the files go, then the saved
            // game_work pointers are restored.
            PSPParticleManager::GetInstance()->ClearEmitters();
            PSPParticleManager::GetInstance()->Destroy();
            game_work.pPlayer = m_savedPlayer;
            game_work.pLevel = m_savedLevel;
            game_work.pTitleMenu = m_savedTitle;
            m_files.reset();
            ExhaustUnit::TearDown();
        }

        // The running emitters of the name, by pool slot.
        static std::vector<PSPParticleEmitter*> Running(const char* name)
        {
            std::vector<PSPParticleEmitter*> found;
            PSPParticleManager* particles = PSPParticleManager::GetInstance();
            PSPParticleEmitter* pool = particles->GetEmitters();
            // Scans the whole pool in slot order, keeping valid emitters whose template's name
            // hash matches.
            for (int i = 0; pool && i < PSPParticleManager::EMITTER_POOL_SIZE; ++i)
                if (particles->EmitterIsValid(&pool[i]) && pool[i].m_template &&
                    pool[i].m_template->m_nameHash == StringHash(name))
                    found.push_back(&pool[i]);
            return found;
        }
        static std::vector<PSPParticleEmitter*> Bursts()
        {
            std::vector<PSPParticleEmitter*> all;
            // Any of the three burst templates counts as a coin burst.
            for (const char* name : {"MoneyVorizuv1", "MoneyVorizuv2", "MoneyVorizuv3"})
                for (PSPParticleEmitter* e : Running(name))
                    all.push_back(e);
            return all;
        }

        std::unique_ptr<TestFiles::DirectFiles> m_files;
        Level m_level;
        Player* m_savedPlayer = nullptr;
        Level* m_savedLevel = nullptr;
        TitleMenu* m_savedTitle = nullptr;
    };

    class RidingPlayer : public ExhaustPlayer
    {
    public:
        // Sets both the current and the previous state to the same value.
        void In(s32 state) { m_state = m_prevState = state; }
    };
}

TEST_F(MoneyUnit, CoinBurstsAlternateFourLeftAndFiveRightOfTheNozzle)
{
    m_player.At(_Vector2<float>(-150.0f, 40.0f));
    MoneyVorizuvEffect money;
    money.Init();
    // Shots alternate 4 left (-154) and 5 right (-145) of the nozzle at -150, starting on the
    // left.
    const float expected[] = {-154.0f, -145.0f, -154.0f};
    // Each shot is compared with the list from just before it. The new burst is the emitter not in
    // that list, so earlier bursts still running are ignored.
    std::vector<PSPParticleEmitter*> before = Bursts();
    for (float x : expected)
    {
        SCOPED_TRACE(x);
        money.FireWeapon(&m_player);
        std::vector<PSPParticleEmitter*> now = Bursts();
        // Each FireWeapon adds exactly one burst.
        ASSERT_EQ(now.size(), before.size() + 1);
        PSPParticleEmitter* burst = nullptr;
        for (PSPParticleEmitter* e : now)
            if (std::find(before.begin(), before.end(), e) == before.end())
                burst = e;
        ASSERT_NE(burst, nullptr);
        // In level coordinates: the view position less the scroll offset.
        EXPECT_FLOAT_EQ(burst->m_position.x, x + 1000.0f);
        EXPECT_FLOAT_EQ(burst->m_position.y, 40.0f);
        before = now;
    }
}

TEST_F(MoneyUnit, TheSparklesFollowBehindAndFreezeWhileThePlayerIsDeadOrRides)
{
    RidingPlayer rider;
    rider.At(_Vector2<float>(-150.0f, 40.0f));
    game_work.pPlayer = &rider;
    MoneyVorizuvEffect money;
    money.Init();
    // Init starts one sparkle emitter, 12 behind the fire point in level coordinates: -150 + 1000
    // - 12 = 838.
    std::vector<PSPParticleEmitter*> sparkles = Running("GoldSparkle_GravityGuy");
    ASSERT_EQ(sparkles.size(), 1u);
    EXPECT_FLOAT_EQ(sparkles[0]->m_position.x, -150.0f + 1000.0f - 12.0f);
    struct Case
    {
        s32 state;
        float timeScale;
    } const cases[] = {{Player::STATE_VORIZUV, 1.0f}, {Player::STATE_DEAD, 0.0f},
                       {Player::STATE_DEATH_BOUNCE, 0.0f}, {Player::STATE_VORIZUV, 1.0f}};
    // The time scale is 0 while dead or death-bouncing and 1 in the vorizuv state; the last case
    // checks that it resumes.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.state);
        rider.In(c.state);
        money.Update(&rider, false);
        EXPECT_FLOAT_EQ(sparkles[0]->m_timeScale, c.timeScale);
    }
    // Ended by the particle system: started anew, and the effect that took the old record is
    // neither placed, frozen nor cleared by the sparkles.
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    // Clearing frees the sparkles' slot. The next AddEmitter takes that same slot, as asserted, so
    // the effect's old pointer now names an unrelated steam emitter.
    particles->ClearEmitter(sparkles[0], false);
    PSPParticleEmitter* other = particles->AddEmitter(StringHash("Vent_Steam"), nullptr, nullptr);
    ASSERT_EQ(other, sparkles[0]);
    other->m_position = _Vector2<float>(7.0f, 9.0f);
    rider.In(Player::STATE_DEAD);
    // The update must see that its emitter ended and start a new one. The reused emitter keeps its
    // position and time scale even though the rider is dead.
    money.Update(&rider, false);
    EXPECT_EQ(Running("GoldSparkle_GravityGuy").size(), 1u);
    EXPECT_FLOAT_EQ(other->m_position.x, 7.0f);
    EXPECT_FLOAT_EQ(other->m_timeScale, 1.0f);
    // Destroy ends only the sparkles; the steam emitter in the reused slot stays valid.
    money.Destroy();
    EXPECT_TRUE(Running("GoldSparkle_GravityGuy").empty());
    EXPECT_TRUE(particles->EmitterIsValid(other));
}

TEST_F(ExhaustUnit, TheFruitPopShowsAtTheNozzleForFiveHundredthsAfterEachShot)
{
    // Frames of 0.02 s keep the sums away from the edges.
    game_work.frameTime = 0.02f;
    FruitVorizuvEffect fruit;
    fruit.Init();
    // The pop is queued on layer 12.
    auto pops = [this, &fruit]() { return Queued(fruit, 12); };
    // Given: frame 0 for 1/30 s without a shot.
    std::vector<QuadBatchEntry> quads = pops();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].u0, 0.0f);
    // The pop sits 2 left of and 15 below the fire point.
    EXPECT_FLOAT_EQ(quads[0].position.x, -150.0f - 2.0f);
    EXPECT_FLOAT_EQ(quads[0].position.y, 50.0f - 15.0f);
    // At 0.02 s an update, it is still drawn after one update (0.02 < 1/30) and gone after two
    // (0.04).
    fruit.Update(&m_player, false);
    EXPECT_EQ(pops().size(), 1u);
    fruit.Update(&m_player, false);
    EXPECT_TRUE(pops().empty());

    // A shot: 0.05 s, three updates; a second shot within it starts again.
    fruit.FireWeapon(&m_player);
    int shown = 0;
    for (int i = 0; i < 10; ++i)
    {
        // The second shot at i == 2 restarts the 0.05 s timer. Draws at i = 0 and 1 come from the
        // first shot, and i = 2 to 4 from the second (0, 0.02, 0.04). At 0.06 it is gone, so 5 in
        // all.
        if (i == 2)
            fruit.FireWeapon(&m_player);
        if (!pops().empty())
            ++shown;
        fruit.Update(&m_player, true);
    }
    EXPECT_EQ(shown, 5);
}

namespace
{
    class BurnerUnit : public ExhaustUnit
    {
    protected:
        void SetUp() override
        {
            ExhaustUnit::SetUp();
            m_jet.Init();
            // Setting projectileColour to white before each test lets the tint test see a burst
            // change it.
            m_sheet = Ombrel::Texture2DPtr(new FakeTexture(941, 64, 64, true));
            m_player.GetWeaponInfo()->projectileColour = Colour::White;
        }
        // One flame of a 64 x 64 sheet (cells 16 x 32) held for the seconds at 1/60 a frame,
        // then drawn; its quad.
        QuadBatchEntry Flame(bool inner, float seconds, float fireY = 50.0f)
        {
            m_player.At(_Vector2<float>(-150.0f, fireY));
            AfterBurnerFlame flame;
            flame.Init(m_sheet, inner, &m_part);
            // The 1e-4 slack makes 0.05 s give 3 updates, 0.25 give 15 and 0.65 give 39, despite
            // float rounding as t accumulates.
            for (float t = 0.0f; t < seconds - 1e-4f; t += 1.0f / 60.0f)
                flame.Update(&m_player, true);
            flame.Draw(&m_player);
            const List<QuadBatchEntry*>& list = m_batch->Quads(9);
            // When nothing was queued, a default-constructed entry is returned instead of
            // dereferencing an empty list.
            QuadBatchEntry quad = list.Begin().Okay() ? **list.Begin() : QuadBatchEntry();
            m_batch->Begin();
            return quad;
        }
        AfterBurnerVorizuvEffect m_jet;
        Ombrel::Texture2DPtr m_sheet;
        // Type 24, the same flame code the factory test expects of the after-burner.
        VorizuvEffectActorPart m_part{24};
    };
}

TEST_F(BurnerUnit, NothingShowsUntilThrustAndTheAirFadesInByEightAndOutBySixteen)
{
    for (int i = 0; i < 5; ++i)
        m_jet.Update(&m_player, false);
    m_jet.Draw(&m_player);
    EXPECT_EQ(m_batch->Quads(9).Size(), 0);
    EXPECT_EQ(m_jet.AirAlpha(), 0);
    for (int i = 1; i <= 8; ++i)
    {
        m_jet.Update(&m_player, true);
        // Each thrust update raises the air alpha by 32, and the eighth reaches 255.
        EXPECT_EQ(m_jet.AirAlpha(), i < 8 ? 32 * i : 255) << i;
    }
    for (int i = 1; i <= 16; ++i)
    {
        m_jet.Update(&m_player, false);
        // Fading is slower: the alpha is still above zero through 15 release updates and zero at
        // the sixteenth.
        EXPECT_EQ(m_jet.AirAlpha() > 0, i < 16) << i;
    }
}

TEST_F(BurnerUnit, TheBurnersTakeTurnsAtEveryRelease)
{
    for (int i = 0; i < 10; ++i)
        m_jet.Update(&m_player, true);
    // Burner 0 fires first, and each release switches the active burner.
    EXPECT_EQ(m_jet.Active(), 0);
    m_jet.Update(&m_player, false);
    EXPECT_EQ(m_jet.Active(), 1);
    m_jet.Update(&m_player, true);
    // The first burns out while the second starts its own burst.
    EXPECT_GT(m_jet.Burner(0).flame.BurnTime(), 0.0f);
    // Both flames of the newly active burner have one update of burn time.
    EXPECT_FLOAT_EQ(m_jet.Burner(1).flame.BurnTime(), 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(m_jet.Burner(1).flame2.BurnTime(), 1.0f / 60.0f);
    for (int i = 0; i < 10; ++i)
        m_jet.Update(&m_player, true);
    // After eleven more updates, about 0.18 s, burner 0 has burnt out.
    EXPECT_FLOAT_EQ(m_jet.Burner(0).flame.BurnTime(), 0.0f) << "burnt out within 0.125 s";
    m_jet.Update(&m_player, false);
    // The next release switches back to burner 0.
    EXPECT_EQ(m_jet.Active(), 0);
}

TEST_F(BurnerUnit, TheInnerFlameIsUnseenWhileIgnitingAndGlowsFullyAtSixtyFiveHundredths)
{
    struct Case
    {
        bool inner;
        float seconds;
        int green, alpha;
        float width, height;
    } const cases[] = {
        {true, 0.05f, 255, 0, 16.0f * 1.5f * 0.5f, 32.0f * 1.5f * 0.5f},
        {false, 0.05f, 255, 255, 16.0f * 1.5f * 0.5f, 32.0f * 1.5f * 0.5f},
        {true, 0.25f, 255, 64, 16.0f, 32.0f},
        {false, 0.25f, 205, 255, 16.0f * 1.25f, 32.0f * 1.5f},
        {true, 0.65f, 255, 255, 16.0f, 32.0f},
        {false, 0.65f, 55, 51, 16.0f, 32.0f * 1.5f},
    };
    // The inner flame starts unseen and its alpha rises from 0 to 64 to 255. The outer flame
    // starts opaque, and its green falls 255 to 205 to 55 while its alpha drops to 51.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.seconds);
        SCOPED_TRACE(c.inner);
        // Flame runs 3, 15 or 39 updates for the three durations.
        const QuadBatchEntry quad = Flame(c.inner, c.seconds);
        EXPECT_NEAR(quad.colour.g, c.green, 1);
        EXPECT_NEAR(quad.colour.a, c.alpha, 1);
        EXPECT_NEAR(quad.scale.x, c.width, 0.3f);
        EXPECT_NEAR(quad.scale.y, c.height, 0.6f);
    }
}

TEST_F(BurnerUnit, NearTheFloorTheFlamesAreSquashedToNothing)
{
    struct Case
    {
        bool inner;
        float fireY, height;
    } const cases[] = {{false, -152.0f, 0.0f}, {true, -152.0f, 0.0f}, {false, -160.0f, 0.0f},
                       {false, -104.0f, 48.0f}, {false, -128.0f, 24.0f}, {true, -120.0f, 16.0f},
                       {true, -136.0f, 8.0f}};  // the inner flame by twice its height
    // The outer flame's height is its distance above -152, up to its full 48. The inner flame gets
    // half that distance, up to 32.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fireY);
        SCOPED_TRACE(c.inner);
        // At 0.65 s both flames are at full size before any squashing.
        EXPECT_NEAR(Flame(c.inner, 0.65f, c.fireY).scale.y, c.height, 1e-3f);
    }
}

TEST_F(BurnerUnit, ABurstTintsTheMuzzleFromOrangeToPurpleAndTheReleasePutsItBack)
{
    WeaponInfo* info = m_player.GetWeaponInfo();
    auto is = [](Colour c, int r, int g, int b, int a) { return c.r == r && c.g == g && c.b == b && c.a == a; };
    // The first update of a burst sets the muzzle colours.
    m_jet.Update(&m_player, true);
    EXPECT_TRUE(is(info->projectileColour, 255, 198, 0, 128));
    EXPECT_TRUE(is(info->projectileEndColour, 222, 117, 80, 0));
    for (int i = 0; i < 60; ++i)
        m_jet.Update(&m_player, true);
    // After about a second of thrust the colour has moved to the purple end.
    EXPECT_TRUE(is(info->projectileColour, 134, 71, 219, 128));
    m_jet.Update(&m_player, false);
    // A release sets the starting colour back.
    EXPECT_TRUE(is(info->projectileColour, 255, 198, 0, 128));
}

TEST_F(BurnerUnit, TheFirstUpdateOfABurstScansALineAtTheNozzleThenTheFlamesHeight)
{
    ExhaustTarget* scientist = static_cast<ExhaustTarget*>(ActorManager::Instance()->Adopt(new ExhaustTarget(12)));
    scientist->inside = false;
    // The scientist is not inside, so the scan runs on. Its rect is a flat line at the nozzle,
    // with top and bottom both 160 + 50.
    m_jet.Update(&m_player, true);
    EXPECT_EQ(scientist->tested.GetTop(), 160 + 50);
    EXPECT_EQ(scientist->tested.GetBottom(), 160 + 50);
    m_jet.Draw(&m_player);
    m_batch->Begin();
    scientist->inside = true;
    m_jet.Update(&m_player, true);
    // Each flame of the firing burner makes its own scan.
    EXPECT_EQ(scientist->hits, 2);
    EXPECT_EQ(scientist->hitBy, 24);
}

namespace
{
    class RainbowUnit : public ExhaustUnit
    {
    protected:
        void SetUp() override
        {
            ExhaustUnit::SetUp();
            m_rainbow.reset(new RainbowVorizuvEffect());
            m_rainbow->Init();
        }
        std::unique_ptr<RainbowVorizuvEffect> m_rainbow;
    };

    bool RainbowSame(Colour a, Colour b)
    {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    }
}

TEST_F(RainbowUnit, APointEveryUpdateAndAStripOfNineThenTenVerticesASegment)
{
    m_rainbow->Update(&m_player, true);
    EXPECT_EQ(m_rainbow->PointCount(), 1);
    EXPECT_EQ(m_rainbow->CalcVerts(), 0) << "a strip needs two points";
    m_rainbow->Draw(&m_player);
    EXPECT_EQ(m_batch->Quads(8).Size(), 0);
    m_batch->Begin();

    // Short frames: nothing reaches the floor, so every point stays.
    game_work.frameTime = 0.001f;
    m_rainbow->Update(&m_player, true);
    // Two points make 9 vertices and each further point adds 10, so n points give 9 + 10 * (n -
    // 2). At 63 points that is 9 + 610 = 619.
    EXPECT_EQ(m_rainbow->CalcVerts(), 9);
    m_rainbow->Update(&m_player, true);
    EXPECT_EQ(m_rainbow->CalcVerts(), 19);
    for (int i = 0; i < 100; ++i)
        m_rainbow->Update(&m_player, true);
    // The point ring holds at most 63.
    EXPECT_EQ(m_rainbow->PointCount(), 63);
    EXPECT_EQ(m_rainbow->CalcVerts(), 619);
    // The stripes of the newest point: from half its width on one side to a quarter on the other.
    const RainbowVorizuvEffect::RaindowPoint& newest = m_rainbow->Point(0);
    const Ombrel::QUADCUSTOMVERTEX* v = m_rainbow->Verts();
    // Vertex 0 lies half the newest point's width from it.
    const float first = std::hypot(v[0].x - newest.pos.x, v[0].y - newest.pos.y);
    EXPECT_NEAR(first / newest.width, 0.5f, 0.05f);

    // A sparkle every 0.01 s or so, each living 0.4 s: the ring holds 31 at most.
    for (int i = 0; i < 400; ++i)
        m_rainbow->Update(&m_player, true);
    // 400 updates of 0.001 s add up to a sparkle's 0.4 s life, so the count has reached the ring's
    // cap.
    EXPECT_EQ(m_rainbow->SparkleCount(), 31);
    EXPECT_LE(m_rainbow->PointCount(), 63);
}

TEST_F(RainbowUnit, TheColourCyclePassesThroughTheSixPaletteColoursInOrder)
{
    Colour c;
    m_rainbow->GetColourAtTime(0.0f, &c);
    // The six colours are spaced a sixth apart on a cycle of length 1. Time 0.5 is index 3, the
    // fourth, and time 1 wraps back to the first.
    EXPECT_TRUE(RainbowSame(c, Colour(255, 100, 100, 255)));
    m_rainbow->GetColourAtTime(0.5f, &c);
    EXPECT_TRUE(RainbowSame(c, Colour(95, 226, 255, 255))) << "the fourth";
    m_rainbow->GetColourAtTime(1.0f, &c);
    EXPECT_TRUE(RainbowSame(c, Colour(255, 100, 100, 255)));
    m_rainbow->GetColourAtTime(0.25f, &c);
    // Halfway between the second (255, 222, 40) and the third (112, 255, 83), truncated.
    EXPECT_NEAR(c.r, 183, 1);
    EXPECT_NEAR(c.g, 238, 1);
    EXPECT_NEAR(c.b, 61, 1);
}

TEST_F(RainbowUnit, PointsOnTheFloorFadeAndOnlyFadedOnesAtTheOldEndGo)
{
    // Launched near the floor at full intensity: they land, fade by 10 a frame and go.
    m_player.At(_Vector2<float>(-150.0f, -110.0f));
    // Twenty updates with thrust lay points near the floor.
    for (int i = 0; i < 20; ++i)
        m_rainbow->Update(&m_player, true);
    const int held = m_rainbow->PointCount();
    EXPECT_GT(held, 1);
    for (int i = 0; i < 12; ++i)
        m_rainbow->Update(&m_player, false);
    // Released: new points are clear, yet the lit ones behind them keep the chain.
    EXPECT_GT(m_rainbow->PointCount(), 12);
    // Forty more released updates give the faded points time to go.
    for (int i = 0; i < 40; ++i)
        m_rainbow->Update(&m_player, false);
    EXPECT_EQ(m_rainbow->PointCount(), 1) << "only the newest, clear point";
}

TEST_F(RainbowUnit, ASparkleBelowTheFloorLandsOnItAndBouncesBackDamped)
{
    // Half speed: -130 - 1200 / 120 = -140, below the line: put on it, its speed (after the
    // friction) turned up and damped.
    m_rainbow->AddSparkle(_Vector2<float>(0.0f, -130.0f), _Vector2<float>(0.0f, -1200.0f));
    // A single step from the height and speed given.
    m_rainbow->UpdateSparkles();
    ASSERT_EQ(m_rainbow->SparkleCount(), 1);
    const RainbowVorizuvEffect::Sparkle& s = m_rainbow->SparkleOf(0);
    // -136 is the line the sparkle is put back on.
    EXPECT_FLOAT_EQ(s.pos.y, -136.0f);
    // Friction 0.95 per 1/60 s, over half a step: the square root of 0.95.
    EXPECT_NEAR(s.vel.y, 1200.0f * 0.9746794f * 0.35f, 1e-2f);
    // Age is a fraction of the life: (1/60) / 0.4 ≈ 0.0417.
    EXPECT_NEAR(s.age, 1.0f / 60.0f / 0.4f, 1e-6f);
    // A life of 0.4 s.
    for (int i = 0; i < 24; ++i)
        m_rainbow->UpdateSparkles();
    // Twenty-five updates in all, about 0.417 s, pass the 0.4 s life, so the sparkle is removed.
    EXPECT_EQ(m_rainbow->SparkleCount(), 0);
}
