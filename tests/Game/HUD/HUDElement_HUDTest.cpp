// The x-ray visor: which actor it frames (the gates, the order of kinds, the near and edge
// distances growing with the speed ramp, a ramp without span, the kept scientist, the
// nearest token, the armed missile, the dog last), the fade in and out, the glide and its
// snap, the flash and its sound once per target, the reveal at once or after the wait, the
// clothing of a scientist that stops being the target (a freed one left alone), the label
// of a lost pickup, the scan line of a rectangle too flat for it, and missing textures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/FlyingPig.h"
#include "Game/Actors/Missile.h"
#include "Game/Actors/SlotToken.h"
#include "Game/Actors/VehiclePickup.h"
#include "Game/App/Game.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/Settings.h"
#include "Game/App/TaskManager.h"
#include "Game/HUD/HUDElement_HUD.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Scientists/RobotDog.h"
#include "Game/Scientists/TumbleWeed.h"
#include "Game/Screens/TitleMenu.h"
#include "Source/Font/FancyBakedString.h"
#include "tests/Game/Actors/ActorSceneSupport.h"
#include "tests/Game/HUD/HUDTestSupport.h"
#include "tests/Game/Scientists/WorkerTestSupport.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"
#include "tests/Support/ActorSupport.h"

namespace
{
    // Makes the visor's protected state readable and writable from the tests: fade, glide, flash,
    // pulse, sweep, the name box, the symbol sheet and its delay, and the remembered target. It
    // keeps the base class's constructors.
    class VisorProbe : public HUDElement_HUD
    {
    public:
        using HUDElement_HUD::HUDElement_HUD;
        using HUDElement_HUD::m_fade;
        using HUDElement_HUD::m_flash;
        using HUDElement_HUD::m_fromRect;
        using HUDElement_HUD::m_morph;
        using HUDElement_HUD::m_nameBox;
        using HUDElement_HUD::m_previousTarget;
        using HUDElement_HUD::m_pulse;
        using HUDElement_HUD::m_scanLines;
        using HUDElement_HUD::m_sweep;
        using HUDElement_HUD::m_sweepCount;
        using HUDElement_HUD::m_symbolDelay;
        using HUDElement_HUD::m_symbols;
    };

    // A scene player whose pet dog and state the tests can set directly, so the dog rule and the
    // dead-player gate can be reached without playing a run.
    class VisorFlyer : public SceneFlyer
    {
    public:
        void SetDog(RobotDog* dog) { m_petDog = dog; }
        // Sets both the current and the previous state to the death bounce. Test 320 uses this in
        // its last case only, so no later case needs the player alive again.
        void Die() { m_state = m_prevState = STATE_DEATH_BOUNCE; }
    };

    // Every "ahead" distance in these tests is measured from this x. Because the scroll stays at 0
    // and the screen's half width is 240, the player stands 90 units right of the left edge.
    const float VISOR_PLAYER_X = -150.0f;

    class VisorTest : public HUDTest::Fixture
    {
    protected:
        // The steps run in this order so that each global the visor reads at construction or
        // update is ready first, and the visor is built last. The sound table is numbered so
        // started effects can be checked as plain ids. The white texture is replaced with a 4 by 4
        // texture of id 77 so DrawnWhite can pick bracket strokes out by pointer. The run starts
        // at 30 metres with speeds 300/700/300, giving ramp t = 0.
        void SetUp() override
        {
            HUDTest::Fixture::SetUp();
            m_scene.reset(new ActorScene());
            // The fixture's sound object is deleted before the numbered one is installed. TearDown
            // does not restore the old object.
            delete game_work.pSound;
            game_work.pSound = new GameSound(SpriteTest::NumberedSoundTable());
            m_textures = {SpriteTest::RegisterTexture("textures/powerups/xray/scanlines.tex", 64, 16),
                          SpriteTest::RegisterTexture("textures/powerups/xray/symbols.tex", 256, 32)};
            // The symbol sheet's animation list is copied from the real asset, so anim names such
            // as "worker" and "scanning" resolve as in the game.
            SpriteTest::WriteAsset("textures/powerups/xray/symbols.xml",
                                   WorkerTest::ReadSource("assets/textures/powerups/xray/symbols.xml"));
            m_white = Game::GetInstance()->GetWhiteTexture();
            Game::GetInstance()->GetWhiteTexture() = Ombrel::Texture2DPtr(new FakeTexture(77, 4, 4, true));
            // Captures every global the tests change, so TearDown can put them back in one place.
            m_saved = {game_work.pTaskManager, game_work.pTitleMenu, Settings::DISTANCE_DIVISOR,
                       Settings::START_VELOCITY, Settings::END_VELOCITY, Settings::CURRENT_LEVEL_VELOCITY};
            // Task 2 is set and switched in, so the run counts as staying. Test 320 sets task 3 to
            // make it count as leaving.
            m_tasks.SetTask(2);
            m_tasks.SwitchUpdate(*Game::GetInstance());
            game_work.pTaskManager = &m_tasks;
            game_work.pTitleMenu = nullptr;
            // With a divisor of 10, one metre is 10 units of level travel; Metres relies on this
            // factor.
            Settings::DISTANCE_DIVISOR = 10.0f;
            Speeds(300.0f, 700.0f, 300.0f);
            m_scene->level.SetOffset(_Vector2<float>(0.0f, 0.0f));
            Metres(30.0f);
            m_player.Put(_Vector2<float>(VISOR_PLAYER_X, 0.0f));
            game_work.pPlayer = &m_player;
            // The identifying gadget goes in slot 0 and slot 1 stays empty. Tests put the
            // no-scientists gadget in slot 1, or empty both slots to take the visor away.
            Gadgets(PerkSystemManager::PERK_IDENTIFY_VEHICLES, 0);
            m_visor.reset(new VisorProbe(m_hud));
        }
        // Undoes SetUp. The visor goes first, while the scene and its actors still exist, and the
        // scene goes just before the base fixture's teardown.
        void TearDown() override
        {
            m_visor.reset();
            Gadgets(0, 0);
            game_work.pTaskManager = m_saved.tasks;
            game_work.pTitleMenu = m_saved.title;
            Settings::DISTANCE_DIVISOR = m_saved.divisor;
            Speeds(m_saved.start, m_saved.end, m_saved.current);
            Game::GetInstance()->GetWhiteTexture() = m_white;
            m_scene.reset();
            HUDTest::Fixture::TearDown();
        }

        static void Speeds(float start, float end, float current)
        {
            Settings::START_VELOCITY = start;
            Settings::END_VELOCITY = end;
            Settings::CURRENT_LEVEL_VELOCITY = current;
        }
        static void Gadgets(u32 first, u32 second)
        {
            PerkSystemManager::GetInstance()->SetPerkInSlot(0, first);
            PerkSystemManager::GetInstance()->SetPerkInSlot(1, second);
        }
        // The run's distance; the scroll stays at 0 so a level x is a screen x.
        void Metres(float metres)
        {
            // Moves by the difference from the current travel, so any metre count can be reached
            // from any state. For example, from 30 metres (travel 300), Metres(19) moves by 190 -
            // 300 = -110. The offset is then forced back to 0.
            m_scene->level.MoveLevel(metres * 10.0f - m_scene->level.GetTravel());
            m_scene->level.SetOffset(_Vector2<float>(0.0f, 0.0f));
        }

        // Positions the actor relative to the player, then hands it to the ActorManager, which
        // owns it from then on. Adopt's result is cast back so the caller keeps the concrete type.
        // The default y of -100 keeps it off the player's line.
        template <typename T>
        T* Place(T* actor, float aheadOfPlayer, float y = -100.0f)
        {
            actor->SetPosition(_Vector2<float>(VISOR_PLAYER_X + aheadOfPlayer, y));
            return static_cast<T*>(ActorManager::Instance()->Adopt(actor));
        }
        WorkerProbe* Scientist(float ahead, u8 state = Worker::STATE_WALK)
        {
            // Scientists walk by default; other states are set through WorkerProbe::In to test the
            // off-its-feet rule.
            WorkerProbe* w = Place(new WorkerProbe(), ahead);
            w->In(state);
            return w;
        }
        // A missile of that state, read from a record as a restored run would have it.
        Missile* ArmedMissile(float ahead, u8 state)
        {
            std::vector<u8> record(Missile::RECORD_SIZE, 0);
            const float x = VISOR_PLAYER_X + ahead, y = 0.0f;
            std::memcpy(&record[0], &x, 4);
            std::memcpy(&record[4], &y, 4);
            record[12] = state;
            EXPECT_TRUE(SpriteTest::WriteRecordBytes("visor_missile.rec", record, record.size()));
            Missile* m = new Missile();
            EXPECT_TRUE(SpriteTest::LoadRecord("visor_missile.rec", *m));
            return static_cast<Missile*>(ActorManager::Instance()->Adopt(m));
        }

        // One visor update only. The brackets' glide advances in Draw (test 477 drives it with
        // draws alone), so tests that need it settled draw as well.
        void Frame() { m_visor->Update(*Game::GetInstance()); }
        // Frames until the brackets settle on the target, at most a second.
        int Settle()
        {
            int n = 0;
            while (n < 60 && !(m_visor->GetTarget() && m_visor->m_fade >= 1.0f && m_visor->m_morph >= 1.0f))
            {
                Frame();
                m_visor->Draw(*Game::GetInstance());
                ++n;
            }
            return n;
        }
        std::vector<HUDTest::DrawnSprite> DrawnWhite()
        {
            // Starting a frame first clears earlier sprites, so only this one draw is counted.
            Ombrel::Simple2DSystem::StartFrame();
            m_visor->Draw(*Game::GetInstance());
            std::vector<HUDTest::DrawnSprite> white;
            for (const HUDTest::DrawnSprite& s : Sprites())
                if (s.texture == Game::GetInstance()->GetWhiteTexture().GetPtr())
                    white.push_back(s);
            return white;
        }
        // A seed whose next draws give a first RandomProbability of p after `before` draws.
        static u32 SeedForProbability(long p, int before)
        {
            for (u32 seed = 1; seed < 100000; ++seed)
            {
                MathHelper::RandomSeed(seed);
                for (int i = 0; i < before; ++i)
                    mt.genrand_int31();
                if (MathHelper::RandomProbability() == p)
                    return seed;
            }
            return 0;
        }

        std::unique_ptr<ActorScene> m_scene;
        HUD m_hud;
        TaskManager m_tasks;
        VisorFlyer m_player;
        std::unique_ptr<VisorProbe> m_visor;
        std::vector<Ombrel::Texture2DPtr> m_textures;
        Ombrel::Texture2DPtr m_white;
        // Holds the globals saved in SetUp and restored in TearDown.
        struct
        {
            TaskManager* tasks;
            TitleMenu* title;
            float divisor, start, end, current;
        } m_saved;
    };
}

TEST_F(VisorTest, NothingIsFramedBeforeTwentyMetresOrWhileTheRunIsLeavingOrThePlayerIsDead)
{
    // At 200 ahead the scientist is past the near distance of 192 that applies at ramp t = 0, so
    // only the gates decide these cases.
    Actor* w = Scientist(200.0f);
    struct Case
    {
        float metres;
        long nextTask;
        bool dead;
        bool framed;
    } const cases[] = {{19.0f, 2, false, false}, {20.0f, 2, false, true}, {30.0f, 3, false, false},
                       {30.0f, 2, true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        Metres(c.metres);
        m_tasks.SetTask(c.nextTask);
        if (c.dead)
            m_player.Die();
        else
            m_player.Put(_Vector2<float>(VISOR_PLAYER_X, 0.0f));
        // Asking with no current target, so only the rules for a new target apply.
        EXPECT_EQ(m_visor->GetNewEntity(nullptr), c.framed ? w : nullptr);
    }
}

TEST_F(VisorTest, NearAndEdgeGrowWithTheSpeedRampAndARampWithoutSpanCountsAsItsStart)
{
    // near = 192 + 48 t ahead of the player, edge = 208 + 64 t on screen.
    struct Case
    {
        float start, end, current;
        float ahead;
        bool framed;
    } const cases[] = {
        {300.0f, 700.0f, 300.0f, 191.0f, false}, {300.0f, 700.0f, 300.0f, 192.0f, true},
        {300.0f, 700.0f, 300.0f, 358.0f, true},  {300.0f, 700.0f, 300.0f, 359.0f, false},
        {300.0f, 700.0f, 700.0f, 239.0f, false}, {300.0f, 700.0f, 700.0f, 240.0f, true},
        {300.0f, 700.0f, 700.0f, 422.0f, true},  {300.0f, 700.0f, 700.0f, 423.0f, false},
        // START == END: t is 0, not a division by zero.
        {500.0f, 500.0f, 900.0f, 192.0f, true},  {500.0f, 500.0f, 900.0f, 359.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        Speeds(c.start, c.end, c.current);
        // Each case starts with an empty actor list, so the one scientist is the only candidate.
        ActorManager::Instance()->Clear();
        Actor* w = Scientist(c.ahead);
        EXPECT_EQ(m_visor->GetNewEntity(nullptr), c.framed ? w : nullptr);
    }
    Speeds(500.0f, 500.0f, 900.0f);
    EXPECT_EQ(HUDElement_HUD::SpeedProgress(), 0.0f);
    Speeds(300.0f, 700.0f, 500.0f);
    // (500 - 300) / (700 - 300) = 0.5.
    EXPECT_FLOAT_EQ(HUDElement_HUD::SpeedProgress(), 0.5f);
}

TEST_F(VisorTest, PickupsComeFirstUpTo440PlusTheRampPastTheCentreAndTheDogComesLast)
{
    // The dog stands only 50 ahead, well inside the near distance, and is still taken when nothing
    // else qualifies. Once it is one unit behind the player it is refused.
    RobotDog* dog = Place(new RobotDog(), 50.0f);
    m_player.SetDog(dog);
    EXPECT_EQ(m_visor->GetNewEntity(nullptr), dog) << "nothing else qualifies";
    dog->SetPosition(_Vector2<float>(VISOR_PLAYER_X - 1.0f, 0.0f));
    EXPECT_EQ(m_visor->GetNewEntity(nullptr), nullptr) << "a dog behind the player";

    Actor* w = Scientist(200.0f);
    EXPECT_EQ(m_visor->GetNewEntity(nullptr), w);
    // Each step below adds a candidate and checks that it outranks everything before it. The order
    // runs scientist, then alert missile, then token, then pig; a missile still warning does not
    // count at all.
    Missile* m = ArmedMissile(300.0f, Missile::STATE_WARNING);
    EXPECT_EQ(m_visor->GetNewEntity(nullptr), w) << "a missile still warning";
    // The warning missile is killed and the kill list processed so it is gone before the alert one
    // is placed.
    m->Kill();
    ActorManager::Instance()->UpdateKillList();
    m = ArmedMissile(300.0f, Missile::STATE_ALERT);
    EXPECT_EQ(m_visor->GetNewEntity(nullptr), m) << "a locked-on missile before scientists";
    SlotToken* token = Place(new SlotToken(), 200.0f);
    EXPECT_EQ(m_visor->GetNewEntity(nullptr), token);
    FlyingPig* pig = Place(new FlyingPig(), 200.0f);
    EXPECT_EQ(m_visor->GetNewEntity(nullptr), pig);

    // At t = 1 a pickup counts from 200 + 64 beyond the right edge, x <= W/2 + 264.
    Speeds(300.0f, 700.0f, 700.0f);
    VehiclePickup* pickup = Place(new VehiclePickup(), 0.0f);
    pickup->SetPosition(_Vector2<float>(240.0f + 264.0f + 1.0f, 0.0f));
    EXPECT_NE(m_visor->GetNewEntity(nullptr), pickup) << "still beyond the screen by more than 264";
    pickup->SetPosition(_Vector2<float>(240.0f + 264.0f, 0.0f));
    EXPECT_EQ(m_visor->GetNewEntity(nullptr), pickup);
    // Pickups have no lower bound: at 300 behind the player it is still chosen.
    pickup->SetPosition(_Vector2<float>(VISOR_PLAYER_X - 300.0f, 0.0f));
    EXPECT_EQ(m_visor->GetNewEntity(nullptr), pickup) << "a passed pickup stays eligible";
}

TEST_F(VisorTest, TheNearestTokenIsChosenAndAScientistIsKeptUntilItComesClose)
{
    // The farther token is placed first, so the nearer one is later in the list.
    SlotToken* far = Place(new SlotToken(), 250.0f);
    SlotToken* nearer = Place(new SlotToken(), 200.0f);
    EXPECT_EQ(m_visor->GetNewEntity(nullptr), nearer);
    // Even when the farther token is the current target, the nearer one takes over.
    EXPECT_EQ(m_visor->GetNewEntity(far), nearer) << "the current one is replaced by a nearer one later in the list";
    nearer->Kill();
    ASSERT_TRUE(nearer->IsCollected());
    // Killing a token marks it collected, and a collected token is skipped even when it is the one
    // passed in.
    EXPECT_EQ(m_visor->GetNewEntity(nearer), far) << "a collected token, not even as the current one";
    ActorManager::Instance()->Clear();

    // At 100 ahead this scientist can only be kept, not newly chosen.
    WorkerProbe* kept = Scientist(100.0f);
    EXPECT_EQ(m_visor->GetNewEntity(nullptr), nullptr) << "a new one must be 192 ahead";
    EXPECT_EQ(m_visor->GetNewEntity(kept), kept) << "the current one stays while more than 64 ahead";
    // At exactly 64 ahead the kept scientist no longer holds, so the new one at 250, inside the
    // 358 edge, takes over.
    kept->SetPosition(_Vector2<float>(VISOR_PLAYER_X + 64.0f, -100.0f));
    WorkerProbe* next = Scientist(250.0f);
    EXPECT_EQ(m_visor->GetNewEntity(kept), next);
    next->In(Worker::STATE_KNOCK_DEATH);
    EXPECT_EQ(m_visor->GetNewEntity(next), nullptr) << "a scientist off its feet";

    // Under the no-scientists gadget the weeds take the scientists' place.
    Gadgets(PerkSystemManager::PERK_IDENTIFY_VEHICLES, PerkSystemManager::PERK_NO_SCIENTISTS);
    // The weed at 210 outranks the walker at 200 only while the no-scientists gadget is on. With
    // it gone, the walker is chosen again although the weed remains.
    WorkerProbe* walker = Scientist(200.0f);
    TumbleWeed* weed = Place(new TumbleWeed(), 210.0f);
    EXPECT_EQ(m_visor->GetNewEntity(nullptr), weed);
    Gadgets(PerkSystemManager::PERK_IDENTIFY_VEHICLES, 0);
    EXPECT_EQ(m_visor->GetNewEntity(nullptr), walker);
}

TEST_F(VisorTest, ATargetFadesInOverTenFramesAndALostOneFadesOutDrifting)
{
    WorkerProbe* w = Scientist(200.0f);
    std::vector<float> fades;
    // Eleven updates, recording the fade after each. The fade reaches 1 on the tenth and stays
    // there.
    for (int n = 0; n < 11; ++n)
    {
        Frame();
        fades.push_back(m_visor->m_fade);
    }
    EXPECT_EQ(m_visor->GetTarget(), w);
    EXPECT_EQ(m_visor->m_morph, 1.0f) << "from none there is no glide";
    EXPECT_LT(fades[8], 1.0f);
    EXPECT_EQ(fades[9], 1.0f) << "ten frames";
    EXPECT_EQ(fades[10], 1.0f);

    // Two frames of motion set the drift; then the scientist comes too close and is lost.
    w->SetPosition(w->GetPosition() + _Vector2<float>(-5.0f, 0.0f));
    Frame();
    w->SetPosition(_Vector2<float>(VISOR_PLAYER_X + 60.0f, -100.0f));
    Frame();
    EXPECT_EQ(m_visor->GetTarget(), nullptr);
    const float left = m_visor->GetRect().left;
    Frame();
    EXPECT_FLOAT_EQ(m_visor->GetRect().left, left - 5.0f) << "the brackets keep the last motion";
    // The loss frame and the one after it are already counted. The fade-out therefore also takes
    // ten frames in all.
    int frames = 2;
    while (m_visor->m_fade > 0.0f && frames < 30)
    {
        // The brackets stand (2 - fade) times as far from the centre, full until half faded.
        const Ombrel::OmbrelRectangleT<float> r = m_visor->GetRect();
        const float fade = m_visor->m_fade;
        const std::vector<HUDTest::DrawnSprite> white = DrawnWhite();
        ASSERT_GE(white.size(), 1u);
        const float cx = (r.left + r.right) / 2.0f, cy = (r.top + r.bottom) / 2.0f;
        EXPECT_NEAR(white[0].quad.trans.x, cx + (r.left - cx) * (2.0f - fade), 1e-3f) << fade;
        EXPECT_NEAR(white[0].quad.trans.y, cy + (r.top - cy) * (2.0f - fade) - 2.5f, 1e-3f) << fade;
        // Worked for fade 0.25: the brackets stand 1.75 times as far from the centre, and alpha is
        // int(255 * 0.5) = 127. At fade 0.5 or above alpha stays 255.
        EXPECT_EQ(white[0].quad.a, static_cast<int>(255.0f * std::min(2.0f * fade, 1.0f))) << fade;
        Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 10);
}

TEST_F(VisorTest, TheGlideMovesFifteenPerCentAFrameAndSnapsAboveNinetyFivePerCent)
{
    WorkerProbe* first = Scientist(200.0f);
    Settle();
    // Moving the first scientist to 60 ahead drops it. The second at 300 (x = 150, inside the 208
    // edge) becomes the new target on the next update, and the glide starts at 0 from the old
    // rectangle.
    first->SetPosition(_Vector2<float>(VISOR_PLAYER_X + 60.0f, -100.0f));
    Scientist(300.0f);
    Frame();
    ASSERT_EQ(m_visor->m_morph, 0.0f);
    std::vector<float> morphs;
    // Only Draw runs in this loop, so each entry is one draw's glide step; 40 bounds the loop if
    // it never reaches 1.
    while (m_visor->m_morph < 1.0f && morphs.size() < 40)
    {
        m_visor->Draw(*Game::GetInstance());
        morphs.push_back(m_visor->m_morph);
    }
    // Each frame closes 15 % of what is left: after n frames 1 - 0.85^n; the 19th frame
    // (0.9544) passes 0.95 and snaps to 1.
    ASSERT_EQ(morphs.size(), 19u);
    const struct
    {
        size_t frame;
        float morph;
    } steps[] = {{1, 0.15f}, {2, 0.2775f}, {3, 0.385875f}, {10, 0.8031256f}, {18, 0.9463536f}, {19, 1.0f}};
    for (const auto& step : steps)
        EXPECT_NEAR(morphs[step.frame - 1], step.morph, 1e-4f) << step.frame;
}

TEST_F(VisorTest, TheFlashStartsOnceAt128AndLoses16AFrameWithTheTargetsSound)
{
    struct Case
    {
        bool pickup;
        int low, high;
    } const cases[] = {{true, 232, 232}, {false, 233, 237}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pickup);
        ActorManager::Instance()->Clear();
        // A fresh visor for each case, so no remembered target carries over from the previous one.
        m_visor.reset(new VisorProbe(m_hud));
        if (c.pickup)
            Place(new VehiclePickup(), 200.0f, 0.0f);
        else
            Scientist(200.0f);
        // Drains effects started during setup, so the next take sees only the visor's.
        SpriteTest::GameParts::TakeStartedEffects();
        for (int n = 0; n < 10; ++n)
            Frame();
        // After the ten frames of fade-in the flash stands at 128, and exactly one effect has
        // started.
        ASSERT_EQ(m_visor->m_flash, 128);
        const std::vector<int> sounds = SpriteTest::GameParts::TakeStartedEffects();
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_GE(sounds[0], c.low);
        EXPECT_LE(sounds[0], c.high);
        for (int step = 1; step <= 8; ++step)
        {
            Frame();
            // Down by 16 each frame, so it reaches 0 on the eighth.
            EXPECT_EQ(m_visor->m_flash, 128 - 16 * step) << step;
        }
        // Sixty more frames on the same target bring no new flash and no new sound.
        for (int n = 0; n < 60; ++n)
            Frame();
        EXPECT_EQ(m_visor->m_flash, 0) << "once per target";
        EXPECT_TRUE(SpriteTest::GameParts::TakeStartedEffects().empty());
    }
}

TEST_F(VisorTest, AProbabilityOf35RevealsAtOnceAnd36WaitsForTheDelayOrTheFarEdge)
{
    struct Case
    {
        long probability;
        bool atOnce;
    } const cases[] = {{35, true}, {36, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.probability);
        ActorManager::Instance()->Clear();
        m_visor.reset(new VisorProbe(m_hud));
        Scientist(200.0f);
        // The scanning start frame takes one draw before the percentage.
        const u32 seed = SeedForProbability(c.probability, 1);
        ASSERT_NE(seed, 0u);
        MathHelper::RandomSeed(seed);
        Frame();
        // At 35 the worker symbol plays at once with no delay. At 36 the scanning anim plays and a
        // delay between 0.5 and 1 is set.
        EXPECT_EQ(m_visor->m_symbols.IsPlayingAnim("worker"), c.atOnce);
        EXPECT_EQ(m_visor->m_symbols.IsPlayingAnim("scanning"), !c.atOnce);
        if (c.atOnce)
        {
            EXPECT_EQ(m_visor->m_symbolDelay, 0.0f);
            continue;
        }
        EXPECT_GE(m_visor->m_symbolDelay, 0.5f);
        EXPECT_LE(m_visor->m_symbolDelay, 1.0f);
        // The delay runs only while settled; the first far edge of the sweep (S = 40 - 8,
        // 1.5 a frame) comes after 22 settled frames, before any delay of 0.5 s or more.
        const float delay = m_visor->m_symbolDelay;
        // After the first update and these eight, the fade-in's ten frames are not complete, so
        // the delay has not moved.
        for (int n = 0; n < 8; ++n)
            Frame();
        EXPECT_EQ(m_visor->m_symbolDelay, delay) << "not settled yet";
        int settled = 0;
        while (!m_visor->m_symbols.IsPlayingAnim("worker") && settled < 60)
        {
            Frame();
            ++settled;
        }
        // S = 40 - 16 / 2 = 32 and the sweep moves 1.5 a frame. Twenty-one frames give 31.5, short
        // of 32, and the 22nd gives 33, which ends the first pass, so the sweep count is 1.
        EXPECT_EQ(settled, 22);
        EXPECT_EQ(m_visor->m_sweepCount, 1);
    }
}

TEST_F(VisorTest, AScientistIsNudeWhileSettledAndClothedWhenDroppedButAFreedOneIsNotTouched)
{
    WorkerProbe* w = Scientist(200.0f);
    Settle();
    // One update after settling makes the scientist nude.
    Frame();
    EXPECT_TRUE(w->isNude);
    w->SetPosition(_Vector2<float>(VISOR_PLAYER_X + 60.0f, -100.0f));
    Frame();
    EXPECT_FALSE(w->isNude) << "clothed when it stops being the target";

    // The gadget goes mid-run: hidden at once, the target clothed in the same frame.
    WorkerProbe* second = Scientist(220.0f);
    Settle();
    Frame();
    ASSERT_TRUE(second->isNude);
    // Emptying both gadget slots takes effect within one update: the target is clothed, the visor
    // hidden and the target cleared, and a later draw emits no sprite at all.
    Gadgets(0, 0);
    Frame();
    EXPECT_FALSE(second->isNude);
    EXPECT_FALSE(m_visor->IsVisible());
    EXPECT_EQ(m_visor->GetTarget(), nullptr);
    Ombrel::Simple2DSystem::StartFrame();
    m_visor->Draw(*Game::GetInstance());
    EXPECT_TRUE(Sprites().empty());

    // A nude target freed by the actor manager between two frames is not touched: the actor
    // heap's freed blocks are poisoned for the address sanitizer.
    Gadgets(PerkSystemManager::PERK_IDENTIFY_VEHICLES, 0);
    ActorManager::Instance()->Clear();
    WorkerProbe* doomed = Scientist(200.0f);
    Settle();
    Frame();
    ASSERT_TRUE(doomed->isNude);
    // Type 12 is the scientist kind, so this frees the nude target without the visor being told.
    // The next update must not write to it.
    ActorManager::Instance()->ClearEntityType(12);
    // A token placed at once may take the freed scientist's address: still a new target.
    SlotToken* token = Place(new SlotToken(), 200.0f);
    Frame();
    EXPECT_EQ(m_visor->GetTarget(), token);
    EXPECT_EQ(m_visor->GetTargetType(), 14);
    // The token counts as a new target with type 14: the glide restarts from 0 and the sweep is
    // reset.
    EXPECT_EQ(m_visor->m_morph, 0.0f) << "it glides from the lost one";
    EXPECT_EQ(m_visor->m_sweep, 0.0f);
}

TEST_F(VisorTest, ALostPickupKeepsItsLabelFromItsRememberedKindEvenWhenFreed)
{
    Place(new VehiclePickup(), 200.0f, 0.0f);
    Settle();
    // The label text is set by hand, so the kept label has content to draw.
    m_visor->m_nameBox->SetText("Mech");
    m_visor->m_nameBox->Update();
    // Type 11 frees the pickup. The visor keeps drawing the label from the kind it remembered
    // instead of reading the freed actor.
    ActorManager::Instance()->ClearEntityType(11);
    Frame();
    ASSERT_EQ(m_visor->GetTarget(), nullptr);
    ASSERT_GT(m_visor->m_fade, 0.0f);
    // Fading: eight bracket strokes and the label's underline, no leader.
    EXPECT_EQ(DrawnWhite().size(), 9u);

    // A pickup without a name line draws no label at all.
    m_visor.reset(new VisorProbe(m_hud));
    Place(new VehiclePickup(), 200.0f, 0.0f);
    Settle();
    for (int n = 0; n < 10; ++n)
        Frame();
    ASSERT_EQ(m_visor->m_flash, 0);
    EXPECT_EQ(DrawnWhite().size(), 8u) << "the brackets only";
}

TEST_F(VisorTest, ARectangleTooFlatForTheScanLineAndMissingTexturesDrawNoLineAndNoCrash)
{
    // A scan line 100 high over a 40-high scientist: S is below 0.
    m_visor->m_scanLines = Ombrel::Texture2DPtr(new FakeTexture(78, 64, 100, true));
    Scientist(200.0f);
    Settle();
    for (int n = 0; n < 40; ++n)
    {
        Frame();
        Ombrel::Simple2DSystem::StartFrame();
        m_visor->Draw(*Game::GetInstance());
        for (const HUDTest::DrawnSprite& s : Sprites())
            EXPECT_NE(s.texture, m_visor->m_scanLines.GetPtr()) << n;
    }

    // Without the scan line, white texture and symbol sheet nothing is drawn and the reveal
    // still comes from its delay.
    m_visor->m_scanLines = Ombrel::Texture2DPtr();
    Game::GetInstance()->GetWhiteTexture() = Ombrel::Texture2DPtr();
    m_visor->m_symbols.Destroy();
    for (int n = 0; n < 10; ++n)
    {
        Frame();
        Ombrel::Simple2DSystem::StartFrame();
        m_visor->Draw(*Game::GetInstance());
        EXPECT_TRUE(Sprites().empty()) << n;
    }
}

TEST_F(VisorTest, SettledBracketsAreEightStrokesAtTheCornersInThePulseColours)
{
    Scientist(200.0f);
    Settle();
    for (int n = 0; n < 10; ++n)
        Frame();
    ASSERT_EQ(m_visor->m_flash, 0);
    const Ombrel::OmbrelRectangleT<float> r = m_visor->GetRect();
    const std::vector<HUDTest::DrawnSprite> white = DrawnWhite();
    // The strokes come in corner pairs, a 1 by 6 upright at 2.5 inside the edge then a 5 by 1 bar
    // 3 in. They run top left, top right, bottom right, bottom left. Top minus 2.5 lies inside the
    // rectangle, so y grows upward.
    ASSERT_EQ(white.size(), 8u);
    const struct
    {
        float x, y, w, h;
    } strokes[] = {{r.left, r.top - 2.5f, 1, 6},     {r.left + 3, r.top, 5, 1},     {r.right, r.top - 2.5f, 1, 6},
                   {r.right - 3, r.top, 5, 1},       {r.right, r.bottom + 2.5f, 1, 6}, {r.right - 3, r.bottom, 5, 1},
                   {r.left, r.bottom + 2.5f, 1, 6}, {r.left + 3, r.bottom, 5, 1}};
    // The pulse runs from 0 to 2 and is folded into a triangle: a pulse of 1.4 gives f = 0.6. Red
    // is always 0 and alpha 255 once the flash is over.
    const float f = m_visor->m_pulse <= 1.0f ? m_visor->m_pulse : 2.0f - m_visor->m_pulse;
    const Colour K = HUDElement_HUD::scanCol1.Lerp(HUDElement_HUD::scanCol2, f);
    for (size_t i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(white[i].quad.trans.x, strokes[i].x);
        EXPECT_FLOAT_EQ(white[i].quad.trans.y, strokes[i].y);
        EXPECT_FLOAT_EQ(white[i].quad.scale.x, strokes[i].w);
        EXPECT_FLOAT_EQ(white[i].quad.scale.y, strokes[i].h);
        EXPECT_EQ(white[i].quad.r, 0);
        EXPECT_EQ(white[i].quad.g, K.g);
        EXPECT_EQ(white[i].quad.b, K.b);
        EXPECT_EQ(white[i].quad.a, 255);
    }
    EXPECT_EQ(HUDElement_HUD::scanCol1.Lerp(HUDElement_HUD::scanCol2, 0.0f).g, 255) << "bright at f = 0";
    EXPECT_EQ(HUDElement_HUD::scanCol1.Lerp(HUDElement_HUD::scanCol2, 1.0f).g, 189);
}

TEST_F(VisorTest, TheScanLineSweepsDownThenBackUpMirroredInStepsOfThree)
{
    Scientist(200.0f);
    Settle();
    const Ombrel::OmbrelRectangleT<float> r = m_visor->GetRect();
    // The sweep span is the rectangle's 40 height less half the scan texture's 16.
    const float S = 40.0f - 16.0f / 2.0f;
    bool down = false, up = false;
    for (int n = 0; n < 50; ++n)
    {
        SCOPED_TRACE(n);
        Frame();
        // The sweep moves in steps of three. For example, a sweep of 40.2 gives Q = 39, past S =
        // 32, so y = 64 - 39 = 25 and the texture is drawn flipped with a height of -16.
        const float Q = 3.0f * std::trunc(m_visor->m_sweep / 3.0f);
        const float y = Q <= S ? Q : 2.0f * S - Q;
        Ombrel::Simple2DSystem::StartFrame();
        m_visor->Draw(*Game::GetInstance());
        int lines = 0;
        for (const HUDTest::DrawnSprite& s : Sprites())
        {
            if (s.texture != m_visor->m_scanLines.GetPtr())
                continue;
            ++lines;
            EXPECT_FLOAT_EQ(s.quad.trans.x, (r.left + r.right) / 2.0f);
            EXPECT_FLOAT_EQ(s.quad.trans.y, r.top - 4.0f - y);
            EXPECT_FLOAT_EQ(s.quad.scale.x, 24.0f);
            EXPECT_FLOAT_EQ(s.quad.scale.y, Q <= S ? 16.0f : -16.0f);
            // The alpha is 0 at both ends and 255 at the middle: y = 16 gives sin(pi / 2) = 1.
            EXPECT_EQ(s.quad.a, static_cast<int>(255.0f * std::sin(3.14159265f * y / S)));
            EXPECT_EQ(s.quad.r, 183);
            (Q <= S ? down : up) = true;
        }
        // Exactly one scan line is drawn on every frame after settling.
        EXPECT_EQ(lines, 1);
    }
    EXPECT_TRUE(down);
    EXPECT_TRUE(up);
}

TEST_F(VisorTest, TheLabelLeansFromTheCornerAwayFromTheCentreAndStaysOnScreen)
{
    struct Case
    {
        float x, y;
        bool above;
        bool pushed;
    } const cases[] = {{0.0f, 10.0f, false, false}, {0.0f, -40.0f, true, false}, {300.0f, 10.0f, false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        ActorManager::Instance()->Clear();
        m_visor.reset(new VisorProbe(m_hud));
        m_visor->m_nameBox->SetText("Gravity Suit");
        m_visor->m_nameBox->Update();
        VehiclePickup* pickup = Place(new VehiclePickup(), 0.0f);
        pickup->SetPosition(_Vector2<float>(c.x, c.y));
        Settle();
        for (int n = 0; n < 10; ++n)
            Frame();
        const std::vector<HUDTest::DrawnSprite> white = DrawnWhite();
        // Ten white quads: eight strokes, then the leader at index 8, then the underline at index
        // 9.
        ASSERT_EQ(white.size(), 10u) << "brackets, leader and underline";
        const Ombrel::OmbrelRectangleT<float> r = m_visor->GetRect();
        const _Vector2<float> anchor(r.left, c.above ? r.top : r.bottom);
        const float dy = c.above ? 10.0f : -10.0f;
        const HUDTest::DrawnSprite& leader = white[8];
        EXPECT_FLOAT_EQ(leader.quad.trans.x, anchor.x - 5.0f);
        EXPECT_FLOAT_EQ(leader.quad.trans.y, anchor.y + dy / 2.0f);
        // The leader is a 45 degree diagonal 10 across and 10 high, so its length is 10 times the
        // square root of 2 and its centre lies halfway.
        EXPECT_NEAR(leader.quad.scale.x, 10.0f * std::sqrt(2.0f), 1e-4f);
        EXPECT_NEAR(leader.quad.rot, c.above ? -45.0f : -135.0f, 1e-3f);
        long widest = 0;
        for (const Ombrel::FancyBakedString* line : m_visor->m_nameBox->GetLines())
            widest = std::max(widest, static_cast<long>(line->GetBounds().Width()));
        // The underline is the widest line's width plus 2.
        const float textWidth = static_cast<float>(widest) + 2.0f;
        const HUDTest::DrawnSprite& underline = white[9];
        // When pushed, the underline is centred at 240 - textWidth / 2, so its right end meets the
        // screen edge at 240.
        const float x = c.pushed ? 240.0f - textWidth / 2.0f : anchor.x - 10.0f - (textWidth / 2.0f - 0.5f);
        EXPECT_NEAR(underline.quad.trans.x, x, 1e-3f);
        EXPECT_NEAR(underline.quad.trans.y, anchor.y + dy, 1e-3f);
        EXPECT_FLOAT_EQ(underline.quad.scale.x, textWidth);
    }
}

TEST_F(VisorTest, TheTitleMenuHidesTheVisorAndAResetLeavesItAsItIs)
{
    WorkerProbe* w = Scientist(200.0f);
    Settle();
    Frame();
    ASSERT_TRUE(w->isNude);
    // Reset keeps the current target and its full fade.
    m_visor->Reset();
    EXPECT_EQ(m_visor->GetTarget(), w);
    EXPECT_EQ(m_visor->m_fade, 1.0f);
    TitleMenu title;
    title.Enter(*Game::GetInstance());
    game_work.pTitleMenu = &title;
    // One update with a title menu present hides the visor, drops the target and clothes the
    // scientist.
    Frame();
    EXPECT_FALSE(m_visor->IsVisible());
    EXPECT_EQ(m_visor->GetTarget(), nullptr);
    EXPECT_FALSE(w->isNude);
    // Cleared before the local title menu goes out of scope, so the global does not point at it
    // afterwards.
    game_work.pTitleMenu = nullptr;
}
