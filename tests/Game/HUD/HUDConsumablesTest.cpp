// The consumable buttons: the wait and slide between the hidden and rest heights, the side
// placement by the partner's count, what a press does and in which order, the debounce,
// the cancel by leaving the button, which slot decides the input claim, the show
// conditions, the reset, a missing texture and the sparkle's release.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/App/TaskManager.h"
#include "Game/HUD/HUDConsumables.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/InventoryManager/InventoryManager.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"
#include "tests/Support/FakeSocialNetworkProvider.h"
#include "tests/Game/HUD/HUDTestSupport.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"
#include "tests/Source/Display/Simple2D/Simple2DTestSupport.h"

namespace
{
    // Item counts answered the way the service answers them: what the test gives, lowered
    // by the changes the inventory pushes.
    class ConsumablesStock : public SocialTest::FakeProvider
    {
    public:
        // Registered with the OPENFEINT type, so once SetUp makes that type the inventory
        // provider, item counts are answered here.
        ConsumablesStock() : SocialTest::FakeProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_OPENFEINT) {}
        // A null id or an unknown id answers 0. find does not insert, so asking never adds an
        // entry.
        int GetItemQty(const char* id) override
        {
            auto it = id ? m_stock.find(id) : m_stock.end();
            return it == m_stock.end() ? 0 : it->second;
        }
        // Each change is added to the count, so a spend pushed as a negative quantity lowers it (2
        // becomes 1 in the press test). An unknown id starts from 0, and a null id is ignored.
        void UpdateItem(const char* id, long qty) override
        {
            if (id)
                m_stock[id] += static_cast<int>(qty);
        }
        std::map<std::string, int> m_stock;
    };

    // Exposes the state and the powerup flags so tests can set them directly, without running the
    // player.
    class ConsumablesPlayer : public Player
    {
    public:
        using Player::m_powerupFlags;
        using Player::m_state;
    };

    // A button whose press action and partner are the test's, to see what a press has done
    // by the time its action runs.
    class ConsumablesProbe : public HUDElement_Consumable
    {
    public:
        // Built with the revive's texture paths; Probe() then swaps both textures for the
        // fixture's fakes.
        ConsumablesProbe(HUD& hud, const char* item, const char* partner, float side)
            : HUDElement_Consumable(hud, item, partner, side, "textures/menus/consumables/reviveIcon.tex",
                                    "textures/menus/consumables/reviveButton.tex")
        {
        }
        using HUDElement_Consumable::m_appearDelay;
        using HUDElement_Consumable::m_buttonTexture;
        using HUDElement_Consumable::m_count;
        using HUDElement_Consumable::m_highlightTimer;
        using HUDElement_Consumable::m_iconTexture;
        using HUDElement_Consumable::m_inside;
        using HUDElement_Consumable::m_pos;
        using HUDElement_Consumable::m_sparkle;
        using HUDElement_Consumable::m_touchPos;

        // Lets a test hide the button whatever the count.
        bool show = true;
        std::function<void()> onPress;

    protected:
        // Shown only while show is set and at least one item is owned.
        bool ShowCondition(s32 qty) override { return show && qty > 0; }
        // The test's hook runs at the very moment of the action, so it can check what the press
        // has already done and what it has not done yet.
        void PressAction() override
        {
            if (onPress)
                onPress();
        }
    };

    class HUDConsumables : public HUDTest::Fixture
    {
    protected:
        // Each test starts with an empty stock, fresh fake textures, no player, level or task
        // manager, and its own GameSound for the press sound.
        void SetUp() override
        {
            HUDTest::Fixture::SetUp();
            Ombrel::SocialNetworkManager* social = Ombrel::SocialNetworkManager::GetInstance();
            // s_stock outlives the tests and the manager keeps it once registered, so it is
            // registered only the first time.
            if (!social->GetSpecificProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_OPENFEINT))
                social->RegisterProvider(&s_stock);
            social->SetInventoryProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_OPENFEINT);
            s_stock.m_stock.clear();
            m_button = Ombrel::Texture2DPtr(new FakeTexture(61, 64, 64, true));
            m_icon = Ombrel::Texture2DPtr(new FakeTexture(62, 32, 32, true));
            // The global pointers are saved here and put back in TearDown, so the tests can null
            // or replace them freely.
            m_saved = {game_work.pPlayer, game_work.pLevel, game_work.pTaskManager, game_work.pSound};
            game_work.pPlayer = nullptr;
            game_work.pLevel = nullptr;
            game_work.pTaskManager = nullptr;
            // Again for every test: other tests of the program set up file systems of their own.
            SoundTest::RegisterFileSystems(SpriteTest::Folder());
            game_work.pSound = new GameSound(SpriteTest::NumberedSoundTable());
        }
        void TearDown() override
        {
            // Elements are freed first, while the test's sound and the swapped globals are still
            // in place.
            m_elements.clear();
            delete game_work.pSound;
            game_work.pPlayer = m_saved.player;
            game_work.pLevel = m_saved.level;
            game_work.pTaskManager = m_saved.tasks;
            game_work.pSound = m_saved.sound;
            // Provider type 0 leaves no inventory provider chosen after the test.
            Ombrel::SocialNetworkManager::GetInstance()->SetInventoryProvider(Ombrel::SocialNetworkProviderType(0));
            HUDTest::Fixture::TearDown();
        }

        // Owns the element; gives it the test's textures, as the pack's would be.
        template <typename T>
        T* Keep(T* element)
        {
            m_elements.emplace_back(element);
            return element;
        }
        ConsumablesProbe* Probe(const char* item = "cons_item", const char* partner = "cons_partner", float side = 48.0f)
        {
            ConsumablesProbe* p = Keep(new ConsumablesProbe(m_hud, item, partner, side));
            p->m_buttonTexture = m_button;
            p->m_iconTexture = m_icon;
            // The rect is measured from the textures, so it must be measured again after the swap.
            p->SetRectPos();
            return p;
        }
        void Frame(HUDElement& e)
        {
            // Input moves one step before each Update, so a Hold or Lift takes effect on the next
            // Frame.
            Step();
            e.Update(*Game::GetInstance());
        }
        // Frames until the button rests.
        void Rest(ConsumablesProbe& p)
        {
            // A quarter-second wait plus a five-step slide is far under 60 frames; the assert
            // fails if the button never settles at RestY.
            for (int n = 0; n < 60 && p.GetPos().y != HUDElement_Consumable::RestY(); ++n)
                Frame(p);
            ASSERT_FLOAT_EQ(p.GetPos().y, HUDElement_Consumable::RestY());
        }
        // The button's centre in touch units.
        static _Vector2<float> Centre(const HUDElement_Consumable& e)
        {
            // Element space has its origin at the centre with y up; touch space is shifted by 240
            // with y flipped around 160. For example, (48, 112) becomes (288, 48).
            return _Vector2<float>(e.GetPos().x + 240.0f, 160.0f - e.GetPos().y);
        }
        // A tap on the button: down, held, released.
        void Tap(ConsumablesProbe& p, int slot = 0)
        {
            const _Vector2<float> c = Centre(p);
            // Down, then two frames held, so the press starts inside the button before the
            // release.
            Hold(slot, c.x, c.y);
            Frame(p);
            Frame(p);
            Release(p, slot);
        }
        // The finger lifted and the frames until the slot reports the release.
        void Release(ConsumablesProbe& p, int slot)
        {
            Lift(slot);
            // Three frames let the slot report the release to the button.
            for (int n = 0; n < 3; ++n)
                Frame(p);
        }
        // A resting button of one item whose presses are counted.
        ConsumablesProbe* Pressable(int& pressed)
        {
            s_stock.m_stock["cons_item"] = 1;
            ConsumablesProbe* p = Probe();
            Rest(*p);
            p->onPress = [&pressed]() { ++pressed; };
            return p;
        }

        // Static because the social manager keeps pointing at it from one test to the next.
        static ConsumablesStock s_stock;
        HUD m_hud;
        Ombrel::Texture2DPtr m_button, m_icon;
        std::vector<std::unique_ptr<HUDElement>> m_elements;
        // The game_work pointers as they were before SetUp changed them.
        struct
        {
            Player* player;
            Level* level;
            TaskManager* tasks;
            GameSound* sound;
        } m_saved;
    };
    ConsumablesStock HUDConsumables::s_stock;
}

TEST_F(HUDConsumables, ItWaitsAQuarterSecondThenSlidesAFifthOfTheWayEachFrame)
{
    EXPECT_FLOAT_EQ(HUDElement_Consumable::RestY(), 112.0f);
    EXPECT_FLOAT_EQ(HUDElement_Consumable::HiddenY(), 224.0f);
    // 1344 per second is 22.4 a frame at 60 fps, a fifth of the 112 between hidden and rest.
    EXPECT_FLOAT_EQ(HUDElement_Consumable::SlideSpeed(), 1344.0f);

    s_stock.m_stock["cons_item"] = 1;
    ConsumablesProbe* p = Probe();
    EXPECT_FLOAT_EQ(p->GetPos().y, 224.0f) << "built hidden";
    float waited = 0.0f;
    while (p->GetPos().y == 224.0f && waited < 1.0f)
    {
        Frame(*p);
        waited += game_work.frameTime;
    }
    // A quarter second of waiting plus the frame of the first step, give or take a frame.
    EXPECT_NEAR(waited, 0.25f + 1.0f / 60.0f, 1.0f / 60.0f + 1e-4f) << "the wait, then the first step";
    std::vector<float> ys{p->GetPos().y};
    while (ys.back() != 112.0f && ys.size() < 20)
    {
        Frame(*p);
        ys.push_back(p->GetPos().y);
    }
    ASSERT_EQ(ys.back(), 112.0f);
    // Every step except possibly the last is 22.4, and the last lands exactly on 112.
    for (size_t i = 1; i + 1 < ys.size(); ++i)
        EXPECT_NEAR(ys[i - 1] - ys[i], 22.4f, 1e-3f);
    // 112 / 22.4 = 5 steps, plus the first value, is at most 6 values.
    EXPECT_LE(ys.size(), 6u) << "a full slide is 1/12 s";
    Frame(*p);
    EXPECT_FLOAT_EQ(p->GetPos().y, 112.0f) << "it rests";

    // Without the item it slides out at once and re-arms the wait.
    s_stock.m_stock["cons_item"] = 0;
    Frame(*p);
    // It moves back up by a full step on the first frame without the item, with no wait first.
    EXPECT_NEAR(p->GetPos().y, 112.0f + 22.4f, 1e-3f);
    EXPECT_FLOAT_EQ(p->m_appearDelay, 0.25f);
    for (int n = 0; n < 10; ++n)
        Frame(*p);
    // Ten frames cover the five steps back to the hidden height.
    EXPECT_FLOAT_EQ(p->GetPos().y, 224.0f);
}

TEST_F(HUDConsumables, ItStandsAtItsSideOnlyWhileThePartnerItemIsOwned)
{
    struct Case
    {
        std::function<HUDElement_Consumable*(HUD&)> make;
        const char* partner;
        float side;
    } const cases[] = {
        {[](HUD& h) { return new HUDElement_Revive(h); }, "5753", 48.0f},
        {[](HUD& h) { return new HUDElement_Bomb(h); }, "5763", -48.0f},
        {[](HUD& h) { return new HUDElement_HeadStart(h); }, "36043", -48.0f},
        {[](HUD& h) { return new HUDElement_HeadStartLong(h); }, "13143", 48.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.partner);
        HUDElement_Consumable* e = Keep(c.make(m_hud));
        // The partner count goes owned, none, owned: x is the side while the partner is owned and
        // 0 otherwise, and it follows the count on each frame.
        for (int partner : {1, 0, 3})
        {
            s_stock.m_stock[c.partner] = partner;
            Frame(*e);
            EXPECT_FLOAT_EQ(e->GetPos().x, partner ? c.side : 0.0f) << partner;
        }
    }
    // The partners pair up: the revive's partner is the bomb's item and the bomb's is the
    // revive's; the two head starts name each other the same way.
    EXPECT_STREQ(HUDElement_Revive::GetItemIdentifier(), "5763");
    EXPECT_STREQ(HUDElement_Bomb::GetItemIdentifier(), "5753");
    EXPECT_STREQ(HUDElement_HeadStart::GetItemIdentifier(), "13143");
    EXPECT_STREQ(HUDElement_HeadStartLong::GetItemIdentifier(), "36043");
}

TEST_F(HUDConsumables, APressDebouncesMarksUsedActsThenSoundsAndSpendsOne)
{
    s_stock.m_stock["cons_item"] = 2;
    // The inventory manager and the provider both hold 2, so the spend and the count read back
    // agree.
    Ombrel::InventoryManager::GetInstance()->StoreSetInventory("cons_item", 2);
    ConsumablesProbe* p = Probe();
    Rest(*p);
    // Drains the effects started so far, so the checks below see only those the press starts.
    SpriteTest::GameParts::TakeStartedEffects();
    // A zero debounce lets the press through.
    m_hud.m_inputDebounce = 0.0f;
    int pressed = 0;
    // Order inside the press: the debounce is already set to 0.25 and the button is already marked
    // used. The sound and the spend of one item come only after the action.
    p->onPress = [&]() {
        ++pressed;
        EXPECT_FLOAT_EQ(m_hud.m_inputDebounce, 0.25f) << "debounce first";
        EXPECT_TRUE(p->IsUsed()) << "then used";
        EXPECT_TRUE(SpriteTest::GameParts::TakeStartedEffects().empty()) << "the sound after the action";
        EXPECT_EQ(s_stock.m_stock["cons_item"], 2) << "spent after the action";
    };
    Tap(*p);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(s_stock.m_stock["cons_item"], 1);
    // Exactly one effect was started after the action.
    EXPECT_EQ(SpriteTest::GameParts::TakeStartedEffects(), std::vector<int>{142});
    // After a press the recorded touch goes back to (-1, -1).
    EXPECT_EQ(p->m_touchPos, _Vector2<float>(-1.0f, -1.0f));
    EXPECT_EQ(p->m_count, 1) << "the count follows the inventory";

    // Used: it stays in view without its icon, and claims no touch.
    Ombrel::Simple2DSystem::StartFrame();
    p->Draw(*Game::GetInstance());
    bool icon = false, frame = false;
    for (const HUDTest::DrawnSprite& s : Sprites())
    {
        icon = icon || s.texture == m_icon.GetPtr();
        frame = frame || s.texture == m_button.GetPtr();
    }
    EXPECT_TRUE(frame);
    EXPECT_FALSE(icon);
    // A used button ignores a second tap, so the action ran only once.
    Tap(*p);
    EXPECT_EQ(pressed, 1);
}

TEST_F(HUDConsumables, AReleaseWhileTheHUDDebouncesIsNoPressAndKeepsThePosition)
{
    int pressed = 0;
    ConsumablesProbe* p = Pressable(pressed);
    const _Vector2<float> c = Centre(*p);
    Hold(0, c.x, c.y);
    Frame(*p);
    // Set after the down frame, so the debounce is still running when the release arrives.
    m_hud.m_inputDebounce = 0.2f;
    Release(*p, 0);
    EXPECT_EQ(pressed, 0);
    EXPECT_FALSE(p->IsUsed());
    EXPECT_EQ(s_stock.m_stock["cons_item"], 1);
    // The position stays recorded because the press is refused, not finished.
    EXPECT_EQ(p->m_touchPos, c) << "the touch stays recorded";
}

TEST_F(HUDConsumables, LeavingTheButtonBeforeLettingGoCancels)
{
    int pressed = 0;
    ConsumablesProbe* p = Pressable(pressed);
    const _Vector2<float> c = Centre(*p);
    Hold(0, c.x, c.y);
    Frame(*p);
    EXPECT_TRUE(p->m_inside);
    // Moving 100 units away clears m_inside, and a release outside does not press.
    Hold(0, c.x + 100.0f, c.y + 100.0f);
    Frame(*p);
    EXPECT_FALSE(p->m_inside);
    Release(*p, 0);
    EXPECT_EQ(pressed, 0);

    // A finger that went down outside and slides on does not press either.
    Hold(1, c.x + 100.0f, c.y);
    Frame(*p);
    Hold(1, c.x, c.y);
    Frame(*p);
    Release(*p, 1);
    EXPECT_EQ(pressed, 0);
}

TEST_F(HUDConsumables, TheFirstQualifyingSlotDecidesTheInputClaim)
{
    s_stock.m_stock["cons_item"] = 1;
    ConsumablesProbe* p = Probe();
    Rest(*p);
    const _Vector2<float> c = Centre(*p);
    struct Case
    {
        bool slot0Inside;
        bool claimed;
    };
    // Slot 1 inside with slot 0 outside gives no claim; slot 0 inside gives one. Here slot 0
    // decides, not just any slot on the button.
    for (const Case k : {Case{false, false}, Case{true, true}})
    {
        const float x0 = k.slot0Inside ? c.x : c.x + 150.0f;
        const float x1 = k.slot0Inside ? c.x + 150.0f : c.x;
        Hold(0, x0, c.y);
        Hold(1, x1, c.y);
        // Only Step, no Update: IsInputDown reads this frame's input directly.
        Step();
        EXPECT_EQ(p->IsInputDown(), k.claimed) << k.slot0Inside;
        Lift(0);
        Lift(1);
        Settle();
        // Lifting both slots and updating once clears the touch before the next case.
        p->Update(*Game::GetInstance());
    }
    p->SetUsed(true);
    Hold(0, c.x, c.y);
    Step();
    EXPECT_FALSE(p->IsInputDown()) << "a used button claims nothing";
}

TEST_F(HUDConsumables, ResetHidesAndClearsUseAndAHiddenButtonDrawsNothing)
{
    s_stock.m_stock["cons_item"] = 3;
    ConsumablesProbe* p = Probe();
    Rest(*p);
    p->SetUsed(true);
    // The stock drops to 2 before Reset, so the count Reset reads back shows that it queries the
    // inventory again.
    s_stock.m_stock["cons_item"] = 2;
    p->Reset();
    EXPECT_FALSE(p->IsUsed());
    EXPECT_FLOAT_EQ(p->GetPos().y, 224.0f);
    EXPECT_EQ(p->m_count, 2);
    Ombrel::Simple2DSystem::StartFrame();
    p->Draw(*Game::GetInstance());
    EXPECT_TRUE(Sprites().empty());
}

TEST_F(HUDConsumables, AMissingTextureMeasuresNothingAndIsNotDrawn)
{
    s_stock.m_stock["cons_item"] = 1;
    ConsumablesProbe* p = Probe();
    Rest(*p);
    Ombrel::Simple2DSystem::StartFrame();
    p->Draw(*Game::GetInstance());
    // How many sprites a fully textured button draws.
    const size_t whole = Sprites().size();

    p->m_buttonTexture = Ombrel::Texture2DPtr();
    p->m_iconTexture = Ombrel::Texture2DPtr();
    // With no textures, the new measure is an empty rect.
    p->SetRectPos();
    EXPECT_EQ(p->GetRect().GetWidth(), 0);
    EXPECT_EQ(p->GetRect().GetHeight(), 0);
    Ombrel::Simple2DSystem::StartFrame();
    p->Draw(*Game::GetInstance());
    // Two sprites fewer, the frame and the icon; the count is still drawn.
    EXPECT_EQ(Sprites().size() + 2, whole) << "only the count is drawn";
}

TEST_F(HUDConsumables, RevivesAndBombsShowInTheDeathBounceHeadStartsFrom5To65Metres)
{
    ConsumablesPlayer player;
    game_work.pPlayer = &player;
    s_stock.m_stock["5763"] = 1;
    s_stock.m_stock["13143"] = 1;
    HUDElement_Revive* revive = Keep(new HUDElement_Revive(m_hud));
    HUDElement_HeadStart* head = Keep(new HUDElement_HeadStart(m_hud));
    // The revive shows only in DEATH_BOUNCE; in the other state it is hidden.
    for (s32 state : {Player::STATE_VORIZUV, Player::STATE_DEATH_BOUNCE})
    {
        player.m_state = state;
        revive->Update(*Game::GetInstance());
        EXPECT_EQ(revive->IsVisible(), state == Player::STATE_DEATH_BOUNCE) << state;
    }

    Level level;
    game_work.pLevel = &level;
    TaskManager tasks;
    // Task 2 made current through SwitchUpdate, with a level to measure the distance, for the head
    // start's condition.
    tasks.SetTask(2);
    tasks.SwitchUpdate(*Game::GetInstance());
    game_work.pTaskManager = &tasks;
    const float divisor = Settings::DISTANCE_DIVISOR;
    // A divisor of 10 makes each metre 10 units of travel; the old value is put back at the end.
    Settings::DISTANCE_DIVISOR = 10.0f;
    player.m_state = Player::STATE_VORIZUV;
    struct Case
    {
        float metres;
        bool boost, startInVehicle;
        bool shown;
    } const cases[] = {{4.0f, false, false, false}, {5.0f, false, false, true},  {65.0f, false, false, true},
                       {66.0f, false, false, false}, {30.0f, true, false, false}, {30.0f, false, true, false}};
    for (const Case& c : cases)
    {
        // Moves by the difference from the current travel, so the travel ends at metres * 10
        // whatever the previous case left.
        level.MoveLevel(c.metres * 10.0f - level.GetTravel());
        // The cases cover both bounds of 5 to 65 m (4 and 66 are hidden), and any set powerup flag
        // or the start-in-vehicle perk hides the button even at 30 m.
        player.m_powerupFlags = c.boost ? 1u : 0u;
        PerkSystemManager::GetInstance()->SetPerkInSlot(0, c.startInVehicle ? PerkSystemManager::PERK_START_IN_VEHICLE : 0);
        head->Update(*Game::GetInstance());
        EXPECT_EQ(head->IsVisible(), c.shown) << c.metres << " " << c.boost << " " << c.startInVehicle;
    }
    PerkSystemManager::GetInstance()->SetPerkInSlot(0, 0);
    level.MoveLevel(30.0f * 10.0f - level.GetTravel());
    // At 30 m with no boost and no perk the button would show, so only the used flag hides it
    // here.
    head->SetUsed(true);
    head->Update(*Game::GetInstance());
    EXPECT_FALSE(head->IsVisible()) << "a used head start slides out";
    Settings::DISTANCE_DIVISOR = divisor;
    player.m_powerupFlags = 0;
}

TEST_F(HUDConsumables, TheSparkleRunsWhilePressableAndItsReleaseIsSeen)
{
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    // A texture and a particle file with an emitter named second_chance_sparkle, so the button has
    // an emitter to start.
    const Ombrel::Texture2DPtr dot = SpriteTest::RegisterTexture("particles/dot.tex", 32, 16);
    SpriteTest::WriteAsset("particles/cons_unit.xml",
                           "<particle_file><body><particleTemplate name='dot' useDepth='5'><texture name='dot'/>"
                           "<life>60</life></particleTemplate><emitter name='second_chance_sparkle'><life>0</life>"
                           "<particleSet name='dot'><time start='0' stop='0'/><particleNumber init='1' perSec='10'/>"
                           "</particleSet></emitter></body></particle_file>");
    ASSERT_TRUE(particles->LoadFile("particles", "particles/cons_unit.xml", nullptr));
    s_stock.m_stock["cons_item"] = 1;
    ConsumablesProbe* p = Probe();
    Frame(*p);
    ASSERT_NE(p->m_sparkle, nullptr);
    // The emitter is placed at the button's position.
    EXPECT_EQ(p->m_sparkle->m_position, p->GetPos());
    // Clearing the emitter through the manager also nulls the button's pointer, so the button
    // never holds a freed emitter.
    particles->ClearEmitter(p->m_sparkle, true);
    EXPECT_EQ(p->m_sparkle, nullptr) << "the manager lets the button know";
    Frame(*p);
    EXPECT_NE(p->m_sparkle, nullptr) << "and it starts another";
    // A used button lets its sparkle go on its next frame.
    p->SetUsed(true);
    Frame(*p);
    EXPECT_EQ(p->m_sparkle, nullptr);
    // Clears the manager and removes the asset so later tests start without this particle file.
    particles->ClearEmitters();
    particles->Destroy();
    SpriteTest::RemoveAsset("particles/cons_unit.xml");
}
