// The vehicle base: the speed it drives the level at (easing down to its start velocity, the
// ramp to its cap, following the level), the scroll velocity, what it drops at Destroy, the
// head placements, the shared wreck and the 60-byte record.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Game/Screens/TitleMenu.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/File/StringHash.h"
#include "Source/InventoryManager/InventoryManager.h"
#include "tests/Game/Vehicles/VehicleTestSupport.h"
#include "tests/Support/VehicleSupport.h"

namespace
{
    // Opens the base vehicle's protected fields so the tests can plant and read speed, record and
    // head state.
    class BaseProbe : public SupportVehicle
    {
    public:
        explicit BaseProbe(VehicleInfo* info) : SupportVehicle(info) {}
        using Vehicle::m_active;
        using Vehicle::m_boostTime;
        using Vehicle::m_frameCounter;
        using Vehicle::m_goldParticleOffset;
        using Vehicle::m_gravity;
        using Vehicle::m_jumpCount;
        using Vehicle::m_rideTimeLeft;
        using Vehicle::m_rotation;
        using Vehicle::m_slowing;
        using Vehicle::m_speed;
        using Vehicle::m_speedRampAngle;
        using Vehicle::m_sprite;
        using Vehicle::m_startDistance;
        using Vehicle::m_thrust;
        using Vehicle::m_typeIdx;
        using Vehicle::m_velocity;
    };

    class VehicleBase : public VehicleRide
    {
    protected:
        // BaseBytes returns all that SaveState writes; BaseLoad feeds the bytes to LoadState and
        // returns its result.
        std::vector<u8> BaseBytes(Vehicle& vehicle)
        {
            return Written([&vehicle](Ombrel::File* file) { return vehicle.SaveState(file); });
        }
        bool BaseLoad(Vehicle& vehicle, const std::vector<u8>& bytes)
        {
            return ReadBack(bytes, [&vehicle](Ombrel::File* file) { return vehicle.LoadState(file); });
        }

        // The vehicle keeps a pointer to this info rather than a copy: the head test edits it
        // after construction and the change shows.
        VehicleInfo m_info;
    };
}

TEST_F(VehicleBase, TheSpeedEasesDownToTheStartVelocityOrTakesItAtOnce)
{
    // 0.975 per 1/60 s, scaled to the step; never below the start velocity.
    struct Case
    {
        // expected holds the speed after each successive step.
        float start, speed, dt;
        std::vector<float> expected;
    } const cases[] = {
        {900.0f, 300.0f, 1.0f / 60.0f, {900.0f}},
        {295.0f, 300.0f, 1.0f / 60.0f, {295.0f}},
        {290.0f, 300.0f, 1.0f / 60.0f, {300.0f * 0.975f, 290.0f, 290.0f}},
        {200.0f, 300.0f, 1.0f / 30.0f, {300.0f * 0.975f * 0.975f, 300.0f * std::pow(0.975f, 4.0f)}},
        {292.0f, 300.0f, 1.0f / 30.0f, {292.0f}},
    };
    // A start of 900 is above the speed, so it is taken at once. With a start of 295, the first
    // eased value 292.5 is below it, so 295 is taken. With a start of 290, the second step's 285.2
    // is clamped up to 290.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.start);
        m_info.startVelocity = c.start;
        BaseProbe v(&m_info);
        v.m_speed = c.speed;
        v.m_slowing = true;
        // At 1/30 s a step applies 0.975 twice, so a start of 292 clamps at once (285.2) and a
        // start of 200 reaches 0.975⁴ · 300 ≈ 271.1 after two steps.
        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            v.UpdateLevelSpeed(c.dt);
            EXPECT_NEAR(v.GetSpeed(), c.expected[i], 0.01f) << i;
        }
        // Stopped exactly at the start velocity, it eases no more.
        if (c.expected.back() == c.start)
            EXPECT_FALSE(v.m_slowing);
        else
            EXPECT_TRUE(v.m_slowing);
    }
}

TEST_F(VehicleBase, TheRampReachesItsFullIncreaseAfterHalfASecondAndStopsAtTheCap)
{
    m_info.maxVelocity = 400.0f;
    m_info.velocityIncrease = 2.0f;
    BaseProbe v(&m_info);
    ASSERT_FALSE(v.m_slowing);
    float speed = v.GetSpeed();
    // The ramp angle gains 3 degrees a 1/60 s step and stops at 90 after 30 steps. Each step adds
    // sin(angle) times the increase, so the first adds sin 3° · 2 ≈ 0.105.
    for (int step = 1; step <= 30; ++step)
    {
        v.UpdateLevelSpeed(1.0f / 60.0f);
        const float angle = std::min(step * 3.0f, 90.0f);
        EXPECT_NEAR(v.m_speedRampAngle, angle, 0.001f) << step;
        speed += std::sin(angle * 3.14159265f / 180.0f) * 2.0f;
        EXPECT_NEAR(v.GetSpeed(), speed, 0.01f) << step;
    }
    EXPECT_FLOAT_EQ(v.m_speedRampAngle, 90.0f);
    // At full ramp the speed grows by 2 a step until it is clamped at the cap of 400.
    for (int step = 0; step < 100; ++step)
    {
        v.UpdateLevelSpeed(1.0f / 60.0f);
        EXPECT_LE(v.GetSpeed(), 400.0f);
    }
    EXPECT_FLOAT_EQ(v.GetSpeed(), 400.0f);
}

TEST_F(VehicleBase, WithoutStartOrCapTheSpeedFollowsTheLevelAndWithOnlyAStartItStays)
{
    // A default info has neither a start velocity nor a cap, so the speed copies the level
    // velocity each step.
    BaseProbe follows(&m_info);
    VehicleInfo startOnly;
    startOnly.startVelocity = 250.0f;
    // With only a start velocity and no easing under way, the speed holds at 250 whatever the
    // level does.
    BaseProbe stays(&startOnly);
    stays.m_slowing = false;
    stays.m_speed = 250.0f;
    for (float level : {320.0f, 500.0f})
    {
        Settings::CURRENT_LEVEL_VELOCITY = level;
        follows.UpdateLevelSpeed(1.0f / 60.0f);
        stays.UpdateLevelSpeed(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(follows.GetSpeed(), level);
        EXPECT_FLOAT_EQ(stays.GetSpeed(), 250.0f);
    }
}

TEST_F(VehicleBase, TheScrollVelocityComesFromTheSpeedOnTheTitleAndDiesAwayInARun)
{
    BaseProbe v(&m_info);
    TitleMenu title;
    game_work.pTitleMenu = &title;
    m_level.IncreaseSpeed(60.0f, true);
    m_level.SetVelocityModifier(2.0f);
    v.m_velocity.x = 5.0f;
    // The title menu is not active: a run scrolls.
    v.UpdateLevelSpeed(1.0f / 60.0f);
    // In a run the scroll velocity shrinks to 0.8 of itself each step: 5, then 4, then 3.2.
    EXPECT_FLOAT_EQ(v.m_velocity.x, 4.0f);
    v.UpdateLevelSpeed(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(v.m_velocity.x, 3.2f);
    title.Enter(*m_game);
    ASSERT_TRUE(title.IsActive());
    v.UpdateLevelSpeed(1.0f / 60.0f);
    // On the active title the scroll velocity comes from the level speed: (60 + 300) · 2 / 60 = 12
    // a step.
    EXPECT_FLOAT_EQ(v.m_velocity.x, (60.0f + 300.0f) * 2.0f / 60.0f);
}

TEST_F(VehicleBase, DestroyDropsTheDefinitionSoThatASecondRunFindsNothingToEnd)
{
    std::strcpy(m_info.vehicleName, "Mech");
    std::strcpy(m_info.magnetDeliverable, "magnet");
    m_info.componentsOffset = _Vector2<float>(3.0f, 4.0f);
    BaseProbe v(&m_info);
    EXPECT_STREQ(v.Type(), "Mech");
    EXPECT_STREQ(v.GetMagnetIdentifier(), "magnet");
    EXPECT_FLOAT_EQ(v.GetBuildComponentOffset().y, 4.0f);
    // A second Destroy must find nothing left, so every accessor gives the same empty answers
    // again.
    for (int run = 0; run < 2; ++run)
    {
        v.Destroy();
        EXPECT_EQ(v.Type(), nullptr);
        EXPECT_EQ(v.GetInfo(), nullptr);
        EXPECT_EQ(v.GetMagnetIdentifier(), nullptr);
        EXPECT_FALSE(v.IsGolden());
        EXPECT_FALSE(v.IsMagnetised());
        EXPECT_FLOAT_EQ(v.GetBuildComponentOffset().y, 0.0f);
    }
}

TEST_F(VehicleBase, ConstructionForcesTwoCoinPatternsExceptWhileASnapshotIsRead)
{
    for (bool reading : {false, true})
    {
        SCOPED_TRACE(reading);
        m_level.ForceCoins(0);
        // The flag is cleared right after construction so that neither the next case nor later
        // tests read as a snapshot load.
        GameSaveSystem::loadingGameState = reading;
        BaseProbe v(&m_info);
        GameSaveSystem::loadingGameState = false;
        // Only a construction outside a snapshot load forces coin spawns.
        EXPECT_EQ(m_level.GetForcedCoinSpawns() > 0, !reading);
        EXPECT_EQ(v.GetHealth(), 1);
        EXPECT_TRUE(v.IsActive());
    }
}

TEST_F(VehicleBase, TheHeadPlacementIsTheFirstEntryOfTheShownFrame)
{
    std::strcpy(m_info.spritePath, "textures/test/sprite_sheet.xml");
    HEAD_DATA a, b, c;
    a.spriteFrame = 2;
    b.spriteFrame = 1;
    b.priority = 1;
    c.spriteFrame = 1;
    c.priority = 2;
    m_info.heads = {a, b, c};
    BaseProbe v(&m_info);
    // The sprite shows frame 1, which entries b and c both match.
    v.m_sprite.PlayAnim(0, 0);
    ASSERT_EQ(v.m_sprite.GetSpriteFrame(), 1u);
    ASSERT_NE(v.GetHeadData(), nullptr);
    // The first match wins: b with priority 1, not c.
    EXPECT_EQ(v.GetHeadData()->priority, 1);
    // With only an entry for frame 2 left, nothing matches and the result is null.
    m_info.heads = {a};
    EXPECT_EQ(v.GetHeadData(), nullptr);
    v.Destroy();
    EXPECT_EQ(v.GetHeadData(), nullptr);
}

TEST_F(VehicleBase, TheSharedWreckThrowsTheFragmentsAndFiresTheShockwave)
{
    std::strcpy(m_info.fragsDir, "mech");
    BaseProbe v(&m_info);
    m_player->SetPosition(_Vector2<float>(-150.0f, -40.0f));
    m_level.SetOffset(_Vector2<float>(-1000.0f, 0.0f));
    v.Explode();
    EXPECT_FALSE(v.IsActive());
    EXPECT_TRUE(v.Update(*m_game));
    ActorManager* actors = ActorManager::Instance();
    // The wreck adds exactly one actor of code 13 and one of code 17.
    ASSERT_EQ(actors->Count(13), 1);
    ASSERT_EQ(actors->Count(17), 1);
    // The code-13 actor is placed at the player's x less the level offset: -150 + 1000 = 850. The
    // code-17 actor sits at the player's own x.
    EXPECT_FLOAT_EQ(actors->GetActor(13, 0, nullptr)->GetPosition().x, 850.0f);
    EXPECT_FLOAT_EQ(actors->GetActor(17, 0, nullptr)->GetPosition().x, -150.0f);
}

TEST_F(VehicleBase, TheRecordHoldsTheSpriteStateThenSixtyBytesAtTheirOffsets)
{
    BaseProbe v(&m_info);
    v.m_velocity = _Vector2<float>(1.5f, -2.5f);
    v.m_rideTimeLeft = 3.0f;
    v.m_gravity = 0.45f;
    v.m_thrust = 7.0f;
    v.m_speedRampAngle = 45.0f;
    v.m_speed = 480.0f;
    v.m_rotation = 12.0f;
    v.m_boostTime = 0.1f;
    v.m_jumpCount = 1;
    v.m_frameCounter = 19;
    v.m_typeIdx = 3;
    // Health starts at 1, so adjusting by 1 gives the 2 read at offset 48.
    v.AdjustHealth(1);
    v.m_slowing = true;
    v.m_active = true;
    v.m_startDistance = 1234;
    const std::vector<u8> bytes = BaseBytes(v);
    ASSERT_EQ(bytes.size(), 16u + Vehicle::SAVE_RECORD_SIZE);
    // The 60-byte record follows a 16-byte sprite state.
    const u8* r = bytes.data() + 16;
    auto f32 = [r](int at) {
        float x;
        std::memcpy(&x, r + at, 4);
        return x;
    };
    auto i32 = [r](int at) {
        s32 x;
        std::memcpy(&x, r + at, 4);
        return x;
    };
    EXPECT_FLOAT_EQ(f32(0), 1.5f);
    EXPECT_FLOAT_EQ(f32(4), -2.5f);
    EXPECT_FLOAT_EQ(f32(8), 3.0f);
    EXPECT_FLOAT_EQ(f32(12), 0.45f);
    EXPECT_FLOAT_EQ(f32(16), 7.0f);
    EXPECT_FLOAT_EQ(f32(20), 45.0f);
    EXPECT_FLOAT_EQ(f32(24), 480.0f);
    EXPECT_FLOAT_EQ(f32(28), 12.0f);
    EXPECT_FLOAT_EQ(f32(32), 0.1f);
    EXPECT_EQ(i32(36), 1);
    EXPECT_EQ(i32(40), 19);
    EXPECT_EQ(i32(44), 3);
    EXPECT_EQ(i32(48), 2);
    // The two flag bytes are slowing and active; bytes 54 and 55 are zero filler before the start
    // distance at 56.
    EXPECT_EQ(r[52], 1);
    EXPECT_EQ(r[53], 1);
    EXPECT_EQ(r[54], 0);
    EXPECT_EQ(r[55], 0);
    EXPECT_EQ(i32(56), 1234);

    // Filler bytes of any value read the same; every field comes back.
    std::vector<u8> dirty = bytes;
    dirty[16 + 54] = 0xAB;
    dirty[16 + 55] = 0xCD;
    BaseProbe back(&m_info);
    ASSERT_TRUE(BaseLoad(back, dirty));
    // The filler is ignored on load and written as zero on save, so a resave matches the clean
    // bytes.
    EXPECT_EQ(BaseBytes(back), bytes);
}

TEST_F(VehicleBase, ARecordCutShortFailsAndLeavesTheFields)
{
    BaseProbe v(&m_info);
    v.m_speed = 480.0f;
    v.m_startDistance = 99;
    const std::vector<u8> bytes = BaseBytes(v);
    // The cuts fall at nothing, inside the sprite state, right at its end, inside the record and
    // one byte short of the whole.
    for (size_t length : {size_t(0), size_t(10), size_t(16), size_t(40), bytes.size() - 1})
    {
        SCOPED_TRACE(length);
        BaseProbe back(&m_info);
        back.m_speed = 7.0f;
        back.m_startDistance = 5;
        EXPECT_FALSE(BaseLoad(back, std::vector<u8>(bytes.begin(), bytes.begin() + static_cast<long>(length))));
        // A failed load leaves the planted values, so nothing is applied from a partial record.
        EXPECT_FLOAT_EQ(back.m_speed, 7.0f);
        EXPECT_EQ(back.m_startDistance, 5);
    }
}

TEST_F(VehicleBase, AGoldenEditionNeedsItsItemNamedAndEnabled)
{
    Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance();
    std::strcpy(m_info.goldSpritePath, "textures/test/sprite_sheet.xml");
    m_info.goldParticleOffset = _Vector2<float>(5.0f, 6.0f);
    const struct
    {
        const char* item;
        bool enabled, golden;
    } cases[] = {{"", true, false}, {"vehicletestgold", false, false}, {"vehicletestgold", true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        std::strcpy(m_info.goldInventoryName, c.item);
        // An empty item name is never golden, even when enabled; a named item must also be
        // enabled.
        if (c.enabled)
            inventory->EnableItem(c.item);
        else
            inventory->DisableItem(c.item);
        // No plain sprite path is set, so the sprite is loaded only through the golden path.
        BaseProbe v(&m_info);
        EXPECT_EQ(v.IsGolden(), c.golden);
        // Only the golden edition takes the golden sprite and particle place.
        EXPECT_EQ(v.m_sprite.IsLoaded(), c.golden);
        EXPECT_FLOAT_EQ(v.m_goldParticleOffset.y, c.golden ? 6.0f : 0.0f);
        // Each case disables the item again so that its state does not carry into the next case.
        inventory->DisableItem(c.item);
    }
    std::strcpy(m_info.magnetDeliverable, "vehicletestmagnet");
    BaseProbe magnet(&m_info);
    EXPECT_FALSE(magnet.IsMagnetised());
    // The magnet is checked against the inventory on every call, so enabling the item after
    // construction turns it on.
    inventory->EnableItem("vehicletestmagnet");
    EXPECT_TRUE(magnet.IsMagnetised());
    inventory->DisableItem("vehicletestmagnet");
}
