// Hanging lights: damage by shots and by a bare response, the idle loop frozen when damaged
// and the break frames played once, the flicker with the no-scientists gadget, the glow's
// colour and alpha, the breakable box, the alarm's touch and darkness, removal when both
// parts are gone, and the 108-byte record.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/ObjLight.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/LevelGeneration.h"
#include "Game/Missions/MissionManager.h"
#include "Game/PlayerCharacter/Projectile.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Source/File/StringHash.h"
#include "tests/Game/Actors/ActorSceneSupport.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"
#include "tests/Support/ActiveMission.h"
#include "tests/Support/ActorSupport.h"

namespace
{
    // Tests a two-part light, a lamp in part 0 and a glow in part 1, both built from one
    // lightInfo. Its private parts, life, brightness, flicker, lit flag, colour cycle and rect are
    // read through member pointers. NewLight makes each light with Create(9) and an
    // ObjLightTemplate that points at m_def, so changing m_def beforehand varies one field, and
    // the hash of the name picks a ceiling light or the hallway alarm. Damage comes through
    // CollisionResponse with a Projectile subclass that carries its damage. Drawing is read from
    // the global batch, where the template's layer 1 plus 5 holds the lamp and one more holds the
    // glow. SetUp reseeds MathHelper so random draws repeat.
    struct ObjLightFields : ObjLight
    {
        static constexpr auto parts = &ObjLightFields::m_parts;
        static constexpr auto life = &ObjLightFields::m_life;
        static constexpr auto brightness = &ObjLightFields::m_brightness;
        static constexpr auto flickering = &ObjLightFields::m_flickering;
        static constexpr auto lit = &ObjLightFields::m_lit;
        static constexpr auto colourCycleStep = &ObjLightFields::m_colourCycleStep;
        static constexpr auto colourCycleTimer = &ObjLightFields::m_colourCycleTimer;
        static constexpr auto rect = &ObjLightFields::m_rect;
    };

    // A player whose boost-ring boost runs.
    class ObjLightBoostedPlayer : public Player
    {
    public:
        // A boost time of 1 makes this player count as boosted, and the alarm test expects such a
        // player to add no touch.
        ObjLightBoostedPlayer() { m_boostTime = 1.0f; }
    };

    class ObjLightTestShot : public Projectile
    {
    public:
        // The shot's damage is what CollisionResponse takes from the light's life.
        explicit ObjLightTestShot(s32 damage) { m_damage = damage; }
    };

    class ObjLightTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The lamp strip is 128 wide with frames of 32, so it holds four: two idle frames and
            // then two break frames, which is why a broken lamp shows 2 and then 3.
            m_lampTexture = SpriteTest::RegisterTexture("textures/test/light_lamp.tex", 128, 32);
            // The glow strip has one idle frame and three break frames, each 32 of 128, so one
            // frame spans 0.25 in u.
            m_glowTexture = SpriteTest::RegisterTexture("textures/test/light_glow.tex", 128, 64);
            objectInfo& lamp = m_def.tex1;
            lamp.textureInfo.texture = m_lampTexture;
            lamp.textureInfo.textureHash = 0x4001;
            lamp.idleFrameCount = 2;
            lamp.destroyFrameCount = 2;
            lamp.life = 3;
            lamp.width = 32;
            // This box around the lamp, 8 either side in x and 4 in y, is what the breakable-box
            // test moves onto the screen.
            lamp.bottomLeftCol = _Vector2<float>(-8.0f, -4.0f);
            lamp.topRightCol = _Vector2<float>(8.0f, 4.0f);
            // With this frame time, 10 updates show the idle frames as 0, 1, 0.
            lamp.frameTime = 4;
            objectInfo& glow = m_def.tex2;
            glow.textureInfo.texture = m_glowTexture;
            glow.textureInfo.textureHash = 0x4002;
            glow.idleFrameCount = 1;
            glow.destroyFrameCount = 3;
            glow.width = 32;
            // The glow hangs 40 above the lamp, and the rainbow test expects its quad at (0, -40)
            // for a light at the origin.
            m_def.tex2Offset = _Vector2<float>(0.0f, -40.0f);
            PerkSystemManager::GetInstance()->SetPerkInSlot(0, 0);
            // A fixed seed makes the draws in Init repeat from run to run.
            MathHelper::RandomSeed(5);
        }
        void TearDown() override { PerkSystemManager::GetInstance()->SetPerkInSlot(0, 0); }

        ObjLight* NewLight(float x, float y, s32 sector = -1, const char* name = "LIGHT_CEILING")
        {
            ObjLight* light = static_cast<ObjLight*>(ActorManager::Instance()->Create(9));
            ObjLightTemplate t;
            t.definition = &m_def;
            t.layer = 1;
            t.sectorIndex = sector;
            // Only the hash of the name reaches the light, and LIGHT_HALLWAY_ALARM selects the
            // alarm behaviour.
            t.definitionHash = StringHash(name);
            _Vector2<float> at(x, y);
            light->SetPosition(at);
            light->Init(&t);
            return light;
        }

        // Throughout these tests, parts[0] is the lamp and parts[1] is the glow.
        static u8 Frame(ObjLight* light, int part) { return (light->*ObjLightFields::parts)[part].frame; }

        // The lamp's frames over the updates, each change once.
        static std::vector<int> LampFrames(ObjLight* light, int updates)
        {
            std::vector<int> shown{Frame(light, 0)};
            for (int i = 0; i < updates; ++i)
            {
                light->Update(*Game::GetInstance());
                // Only changes are recorded, so a held frame gives one entry and a loop gives
                // alternating values.
                if (shown.back() != Frame(light, 0))
                    shown.push_back(Frame(light, 0));
            }
            return shown;
        }

        // The quads the light queued on the layer this frame.
        static std::vector<QuadBatchEntry> Drawn(int layer)
        {
            std::vector<QuadBatchEntry> quads;
            // Every quad on the layer is copied, so a size of 1 shows exactly one quad was queued.
            for (List<QuadBatchEntry*>::Iterator it = game_work.pBatch->Quads(layer).Begin(); it.Okay(); ++it)
                quads.push_back(**it);
            return quads;
        }

        ActorScene m_scene;
        Level& m_level = m_scene.level;
        Ombrel::Texture2DPtr m_lampTexture;
        Ombrel::Texture2DPtr m_glowTexture;
        lightInfo m_def;
    };
}

TEST_F(ObjLightTest, ShotsFreezeTheIdleLoopAndTheThirdOfDamageOneBreaksALifeOfThree)
{
    ObjLight* light = NewLight(0.0f, 0.0f);
    ObjLightTestShot one(1);
    // Whole, the two idle frames loop.
    EXPECT_EQ(LampFrames(light, 10), (std::vector<int>{0, 1, 0}));
    // The first hit marks the light damaged, and its idle frame freezes where it stood.
    light->CollisionResponse(*Game::GetInstance(), &one);
    const u8 frozen = Frame(light, 0);
    EXPECT_EQ(LampFrames(light, 30), (std::vector<int>{frozen})) << "damaged: the frame holds";
    light->CollisionResponse(*Game::GetInstance(), &one);
    EXPECT_EQ(light->*ObjLightFields::life, 1);
    EXPECT_EQ(Frame(light, 0), frozen);
    // The third hit of 1 empties the life of 3. The lamp jumps to frame 2 and the glow to frame 1,
    // the first frames after their idle ones.
    light->CollisionResponse(*Game::GetInstance(), &one);
    EXPECT_EQ(light->*ObjLightFields::life, 0);
    EXPECT_EQ(Frame(light, 0), 2) << "the first break frame";
    EXPECT_EQ(Frame(light, 1), 1) << "the glow's first break frame";
    EXPECT_EQ(LampFrames(light, 30), (std::vector<int>{2, 3})) << "played once, the last one held";
    GameRect everywhere;
    everywhere.Set(-1000, -1000, 1000, 1000);
    EXPECT_FALSE(light->IsColliding(*Game::GetInstance(), &everywhere)) << "a broken light is not hit";

    ObjLightTestShot five(5);
    ObjLight* other = NewLight(0.0f, 0.0f);
    // Damage of 5 against a life of 3 leaves the life at 0.
    other->CollisionResponse(*Game::GetInstance(), &five);
    EXPECT_EQ(other->*ObjLightFields::life, 0);
}

TEST_F(ObjLightTest, OnlyShotsOrNoActorDamageAndNoActorBreaksAnyLife)
{
    for (u8 life : {u8(1), u8(3), u8(200)})
    {
        m_def.tex1.life = life;
        ObjLight* light = NewLight(0.0f, 0.0f);
        // Neither of these actors is a Projectile, so neither changes the life. A null actor then
        // breaks the light whatever its life, up to 200.
        SupportActor zapper(3);
        SupportActor player(1);
        light->CollisionResponse(*Game::GetInstance(), &zapper);
        light->CollisionResponse(*Game::GetInstance(), &player);
        EXPECT_EQ(light->*ObjLightFields::life, life);
        light->CollisionResponse(*Game::GetInstance(), nullptr);
        EXPECT_EQ(light->*ObjLightFields::life, 0) << int(life);
        EXPECT_EQ(Frame(light, 0), 2);
    }
}

TEST_F(ObjLightTest, TheBreakableBoxIsInScreenCornersAndSpriteLampsCannotBeShot)
{
    m_level.SetLevelOffset(-40.0f);
    ObjLight* light = NewLight(100.0f, 20.0f);
    GameRect probe;
    // x 60 - 8 + 240 = 292 to 308, y 20 - 4 + 160 = 176 to 184.
    struct Case
    {
        long left, top;
        bool hit;
    };
    for (const Case& c : {Case{300, 180, true}, Case{308, 184, true}, Case{309, 180, false}, Case{283, 170, false}})
    {
        // Set takes top, left, bottom and right, so each probe is an 8-square starting at (left,
        // top). The probe at 309 starts one past the right edge of 308, and the one at 283 ends at
        // 291, one short of 292, so both miss.
        probe.Set(c.top, c.left, c.top + 8, c.left + 8);
        EXPECT_EQ(light->IsColliding(*Game::GetInstance(), &probe), c.hit) << c.left << " " << c.top;
    }
    // A null probe never collides.
    EXPECT_FALSE(light->IsColliding(*Game::GetInstance(), nullptr));

    // A lamp without a strip texture counts as a sprite lamp, and its box is not offered to shots.
    m_def.tex1.textureInfo.texture = nullptr;
    ObjLight* sprite = NewLight(100.0f, 20.0f);
    probe.Set(150, 280, 200, 320);
    EXPECT_FALSE(sprite->IsColliding(*Game::GetInstance(), &probe));
}

TEST_F(ObjLightTest, InitDrawsTheFlickerTimerAndWithTheGadgetTwoPercentagesOfWhichTheSecondDecides)
{
    // A copy of the generator taken before Init lets the test count how many numbers Init drew.
    MersenneTwister ahead = MathHelper::mt;
    ObjLight* plain = NewLight(0.0f, 0.0f);
    // Without the gadget Init makes one real draw. After the copy advances once, both generators
    // give the same next integer.
    ahead.genrand_real1();
    EXPECT_EQ(MathHelper::mt.genrand_int31(), ahead.genrand_int31()) << "one draw without the gadget";
    EXPECT_FALSE(plain->*ObjLightFields::flickering);

    PerkSystemManager::GetInstance()->SetPerkInSlot(0, PerkSystemManager::PERK_NO_SCIENTISTS);
    bool seen[2] = {false, false};
    for (int i = 0; i < 400 && !(seen[0] && seen[1]); ++i)
    {
        // The generator is saved, Init's three draws (the timer and two percentages) are replayed,
        // and the generator is restored, so the test knows the second percentage Init will see.
        MersenneTwister saved = MathHelper::mt;
        MathHelper::mt.genrand_real1();
        MathHelper::RandomProbability();
        const long second = MathHelper::RandomProbability();
        MathHelper::mt = saved;
        ObjLight* light = NewLight(0.0f, 0.0f);
        // The light flickers exactly when the second percentage is at most 20, and the first one
        // plays no part.
        EXPECT_EQ(light->*ObjLightFields::flickering, second <= 20) << second;
        // The loop runs until both outcomes have been seen, capped at 400 lights.
        seen[second <= 20] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

TEST_F(ObjLightTest, AFlickeringGlowAlternatesFullAlphaWithADimOneAndDrawsIt)
{
    ObjLight* light = NewLight(0.0f, 0.0f, 3);
    // Flicker is forced on rather than drawn, so the test does not depend on the seed.
    light->*ObjLightFields::flickering = true;
    std::vector<int> changes{light->*ObjLightFields::brightness};
    for (int i = 0; i < 600; ++i)
    {
        light->Update(*Game::GetInstance());
        const int b = light->*ObjLightFields::brightness;
        if (b != changes.back())
            changes.push_back(b);
        game_work.pBatch->Begin();
        light->Draw(*Game::GetInstance());
        const std::vector<QuadBatchEntry> glow = Drawn(1 + 5 + 1);
        ASSERT_EQ(glow.size(), 1u);
        EXPECT_EQ(glow[0].colour.a, b);
        const Colour sector = LevelGeneration::GetSectorColour(3);
        EXPECT_EQ(glow[0].colour.r, sector.r);
        EXPECT_EQ(glow[0].colour.g, sector.g);
        EXPECT_EQ(Drawn(1 + 5)[0].colour.a, 255) << "the lamp itself never dims";
    }
    // More than four changes in 600 updates show several flicker cycles.
    ASSERT_GT(changes.size(), 4u);
    for (size_t i = 0; i < changes.size(); ++i)
    {
        // The changes alternate, starting at full: even entries are 255 and odd entries are a dim
        // alpha from 127 to 152.
        if (i % 2 == 0)
            EXPECT_EQ(changes[i], 255) << i;
        else
        {
            EXPECT_GE(changes[i], 127) << i;
            EXPECT_LE(changes[i], 152) << i;
        }
    }
}

TEST_F(ObjLightTest, HighSectorGlowsBlendTheRainbowByTheLightsOwnCycle)
{
    ObjLight* light = NewLight(0.0f, 0.0f, 12);
    // About ten steps of 0.1333 s: the light's own step has gone round past 0.
    for (int i = 0; i < 10 * 8 + 1; ++i)
        light->Update(*Game::GetInstance());
    // Step and timer are read after the updates, because Draw must use these same values.
    const u8 step = light->*ObjLightFields::colourCycleStep;
    const float timer = light->*ObjLightFields::colourCycleTimer;
    game_work.pBatch->Begin();
    light->Draw(*Game::GetInstance());
    // The blend weight is 1 - timer / COLOUR_STEP_SECONDS, so a timer at half a step gives a
    // weight of 0.5.
    const Colour expected =
        LevelGeneration::GetSectorLerpColour(12, step, 1.0f - timer / ObjLight::COLOUR_STEP_SECONDS);
    const std::vector<QuadBatchEntry> glow = Drawn(7);
    ASSERT_EQ(glow.size(), 1u);
    EXPECT_EQ(glow[0].colour.r, expected.r);
    EXPECT_EQ(glow[0].colour.g, expected.g);
    EXPECT_EQ(glow[0].colour.b, expected.b);
    EXPECT_NE(step, 0);
    // The glow stands at its offset, its frame cut from the strip.
    EXPECT_EQ(glow[0].position, _Vector2<float>(0.0f, -40.0f));
    EXPECT_FLOAT_EQ(glow[0].u1 - glow[0].u0, 0.25f);
}

TEST_F(ObjLightTest, TheAlarmNeedsAnObjectiveAndGoesDarkWithTheGadget)
{
    ObjLight* alarm = NewLight(0.0f, 0.0f, -1, "LIGHT_HALLWAY_ALARM");
    // Without the gadget the alarm is lit even though no objective runs.
    EXPECT_TRUE(alarm->*ObjLightFields::lit);
    PerkSystemManager::GetInstance()->SetPerkInSlot(0, PerkSystemManager::PERK_NO_SCIENTISTS);
    ObjLight* dark = NewLight(0.0f, 0.0f, -1, "LIGHT_HALLWAY_ALARM");
    EXPECT_FALSE(dark->*ObjLightFields::lit) << "no alarm objective runs";
    ObjLight* other = NewLight(0.0f, 0.0f, -1, "LIGHT_CEILING");
    EXPECT_TRUE(other->*ObjLightFields::lit);
    game_work.pBatch->Begin();
    // After Update and Draw, the dark alarm still queues its lamp on layer 6 but puts nothing on
    // the glow's layer 7.
    dark->Update(*Game::GetInstance());
    dark->Draw(*Game::GetInstance());
    EXPECT_EQ(Drawn(6).size(), 1u);
    EXPECT_TRUE(Drawn(7).empty()) << "the glow is not drawn";

    // Without a player, or for another light, there is no touch.
    EXPECT_FALSE(alarm->CollidingWithPlayer(*Game::GetInstance()));
    Player player;
    game_work.pPlayer = &player;
    // At (20, 10) the player overlaps the alarm's rect, which spans x -16 to 16, half of the width
    // 32 on either side. At x 60 it no longer overlaps.
    player.SetPosition(_Vector2<float>(20.0f, 10.0f));
    EXPECT_TRUE(alarm->CollidingWithPlayer(*Game::GetInstance()));
    EXPECT_FALSE(other->CollidingWithPlayer(*Game::GetInstance()));
    const GameRect own = alarm->*ObjLightFields::rect;
    EXPECT_EQ(own.GetLeft(), -16);
    EXPECT_EQ(own.GetRight(), 16);
    player.SetPosition(_Vector2<float>(60.0f, 10.0f));
    EXPECT_FALSE(alarm->CollidingWithPlayer(*Game::GetInstance()));

    // No alarm objective runs: a touch counts nothing.
    player.SetPosition(_Vector2<float>(0.0f, 0.0f));
    // The count is reset to see whether the update adds to it. With no objective running, neither
    // the count nor an actor of id 22, the marker counted later, appears.
    game_work.alarmsTouched = 0;
    alarm->Update(*Game::GetInstance());
    EXPECT_EQ(game_work.alarmsTouched, 0);
    EXPECT_EQ(ActorManager::Instance()->Count(22), 0);
    game_work.pPlayer = nullptr;
}

TEST_F(ObjLightTest, ALightStaysWhileEitherPartIsOnScreenUnlessRewinding)
{
    // The glow sits 100 right of the lamp. A light at -390 keeps its glow at -290 on screen, while
    // one at -410 has the lamp and the glow at -310 both gone.
    m_def.tex2Offset = _Vector2<float>(100.0f, 0.0f);
    for (bool rewinding : {false, true})
    {
        // Rewinding keeps a light even when both of its parts are off screen.
        game_work.rewinding = rewinding;
        ObjLight* glowShows = NewLight(-390.0f, 0.0f);
        ObjLight* bothGone = NewLight(-410.0f, 0.0f);
        glowShows->Update(*Game::GetInstance());
        bothGone->Update(*Game::GetInstance());
        EXPECT_TRUE(glowShows->IsOnScreen());
        EXPECT_FALSE(glowShows->ShouldDestroy());
        EXPECT_FALSE(bothGone->IsOnScreen());
        EXPECT_EQ(bothGone->ShouldDestroy(), !rewinding);
    }
}

TEST_F(ObjLightTest, TheRecordRestoresTheLightAndFindsItsStripsByHash)
{
    LevelGeneration::AddObjectTextureToTree(m_def.tex1.textureInfo);
    LevelGeneration::AddObjectTextureToTree(m_def.tex2.textureInfo);
    ObjLight* light = NewLight(30.0f, -50.0f, 6);
    light->*ObjLightFields::flickering = true;
    ObjLightTestShot one(1);
    // Seven updates and then one hit of 1 leave a life of 2 of 3, a frozen frame and a moved
    // colour cycle for the record to carry.
    for (int i = 0; i < 7; ++i)
        light->Update(*Game::GetInstance());
    light->CollisionResponse(*Game::GetInstance(), &one);
    ASSERT_TRUE(SpriteTest::SaveRecord("light.dat", *light));
    std::ifstream in(SpriteTest::Folder() + "/cache/light.dat", std::ios::binary);
    const std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 108u);
    EXPECT_EQ(bytes[32], 2) << "life";
    EXPECT_EQ(bytes[33], 1) << "draw layer";
    EXPECT_EQ(bytes[34], 3) << "start life";
    EXPECT_EQ(bytes[35], 6) << "sector";
    EXPECT_EQ(bytes[105], 1) << "flickering";
    EXPECT_EQ(bytes[106], 1) << "lit";

    ObjLight* loaded = static_cast<ObjLight*>(ActorManager::Instance()->Create(9));
    ASSERT_TRUE(SpriteTest::LoadRecord("light.dat", *loaded));
    EXPECT_EQ(loaded->*ObjLightFields::life, 2);
    // The loaded lamp frame must match the saved one that the damage froze.
    EXPECT_EQ(Frame(loaded, 0), Frame(light, 0));
    EXPECT_EQ(loaded->GetPosition(), _Vector2<float>(30.0f, -50.0f));
    EXPECT_EQ(loaded->*ObjLightFields::colourCycleStep, light->*ObjLightFields::colourCycleStep);
    EXPECT_TRUE((loaded->*ObjLightFields::parts)[0].texture == m_lampTexture);
    EXPECT_TRUE((loaded->*ObjLightFields::parts)[1].texture == m_glowTexture);
    GameRect everywhere;
    everywhere.Set(-1000, -1000, 1000, 1000);
    EXPECT_TRUE(loaded->IsColliding(*Game::GetInstance(), &everywhere)) << "its lamp can be shot again";

    // 107 of the 108 bytes must fail the load.
    std::vector<u8> shortRecord(bytes.begin(), bytes.begin() + 107);
    SpriteTest::WriteRecordBytes("light_short.dat", shortRecord, shortRecord.size());
    ObjLight* refused = static_cast<ObjLight*>(ActorManager::Instance()->Create(9));
    EXPECT_FALSE(SpriteTest::LoadRecord("light_short.dat", *refused));
    LevelGeneration::UnloadContent();
}

TEST_F(ObjLightTest, TheAlarmCountsOneTouchWhileAnAlarmObjectiveRunsAndThePlayerIsNotBoosted)
{
    Player player;
    ObjLightBoostedPlayer boosted;
    struct Case
    {
        int objective;
        Player* who;
        const char* light;
        int touches;
    };
    // Objectives 38 and 39 each count one touch and 44 counts none. A boosted player or a ceiling
    // light also counts none.
    const Case cases[] = {{38, &player, "LIGHT_HALLWAY_ALARM", 1}, {39, &player, "LIGHT_HALLWAY_ALARM", 1},
                          {44, &player, "LIGHT_HALLWAY_ALARM", 0}, {38, &boosted, "LIGHT_HALLWAY_ALARM", 0},
                          {38, &player, "LIGHT_CEILING", 0}};
    for (const Case& c : cases)
    {
        // Clearing first lets Count(22) see only this case's markers.
        ActorManager::Instance()->Clear();
        ActiveMission mission(c.objective);
        game_work.pPlayer = c.who;
        // (10, 5) lies inside the rect of an alarm at the origin.
        c.who->SetPosition(_Vector2<float>(10.0f, 5.0f));
        game_work.alarmsTouched = 0;
        ObjLight* light = NewLight(0.0f, 0.0f, -1, c.light);
        // Three updates while the player stays in touch still give one count, not three.
        for (int i = 0; i < 3; ++i)
            light->Update(*Game::GetInstance());
        EXPECT_EQ(game_work.alarmsTouched, c.touches) << c.objective << " " << c.light;
        EXPECT_EQ(ActorManager::Instance()->Count(22), c.touches) << "one marker per touch";
        if (c.touches)
        {
            // The marker stands at (16, -8) for a light at the origin.
            EXPECT_EQ(ActorManager::Instance()->GetActor(22, 0, nullptr)->GetPosition(), _Vector2<float>(16.0f, -8.0f));
        }
    }

    // A second alarm counts its own touch; with the gadget a running objective keeps it lit.
    PerkSystemManager::GetInstance()->SetPerkInSlot(0, PerkSystemManager::PERK_NO_SCIENTISTS);
    // With the gadget, a running alarm objective keeps the alarm lit, unlike the dark alarm in the
    // earlier test.
    ActiveMission mission(OBJECTIVE_TOUCH_ALARM_TOTAL);
    game_work.pPlayer = &player;
    ObjLight* second = NewLight(0.0f, 0.0f, -1, "LIGHT_HALLWAY_ALARM");
    EXPECT_TRUE(second->*ObjLightFields::lit);
    // Starting from 5 shows that the touch adds one to a running total rather than setting it.
    game_work.alarmsTouched = 5;
    second->Update(*Game::GetInstance());
    EXPECT_EQ(game_work.alarmsTouched, 6);
    game_work.pPlayer = nullptr;
}
