// The dragon's assembly: built by name after the dragon, its head, saddle and six segments
// landing along the dragon's body, the rider's glide, its length with a head-only folder, its
// record, and the rider fields of a sequence built without a dragon.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Game/App/TaskManager.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Sprites/DragonBreath.h"
#include "Game/Vehicles/DragonPickupSequence.h"
#include "Game/Vehicles/VehicleDragon.h"
#include "Source/File/StringHash.h"
#include "tests/Game/Vehicles/VehicleTestSupport.h"

namespace
{
    // Exposes the protected phase and render flags so the tests can read them; it adds no
    // behaviour of its own.
    class DragonSequenceProbe : public DragonPickupSequence
    {
    public:
        explicit DragonSequenceProbe(VehicleInfo* info) : DragonPickupSequence(info) {}
        using DragonPickupSequence::m_phase;
        using DragonPickupSequence::m_renderFlags;
    };

    // Before each test, fills m_info as a dragon entry with health 3 whose components folder holds
    // only the head, and stands the player at (-150, 40).
    class DragonSequence : public VehicleRide
    {
    protected:
        void SetUp() override
        {
            VehicleRide::SetUp();
            std::strcpy(m_info.vehicleName, "Dragon");
            std::strcpy(m_info.spritePath, "textures/characters/vehicles/dragon.xml");
            // The pack's folder holds the head only.
            std::strcpy(m_info.componentsDir, "dragon");
            std::strcpy(m_info.sequenceBarPath, "textures/vehicles/sequencebardragon.tex");
            m_info.nameHash = StringHash("Dragon");
            m_info.health = 3;
            m_info.sequenceFirstFront = true;
            m_player->SetPosition(_Vector2<float>(-150.0f, 40.0f));
        }

        // Null when the player rides nothing or rides a vehicle that is not a VehicleDragon.
        VehicleDragon* Dragon() const { return dynamic_cast<VehicleDragon*>(m_player->GetVehicle()); }

        VehicleInfo m_info;
    };
}

TEST_F(DragonSequence, ThePlayerBuildsTheDragonThenItsSequenceAndCountsTheDragonUnlessRestoring)
{
    HoldInSetZero(m_info);
    TaskManager tasks;
    game_work.pTaskManager = &tasks;
    StatisticsManager* statistics = StatisticsManager::GetInstance();
    // Each case passes skip to GiveVehicle, sets the save-loading and free-ride-repeat flags, and
    // gives the expected rises in the total and per-game dragon counts. For example, {true, 1, 0,
    // 0, 0} restores a save: neither count rises and no pickup sequence is built.
    const struct
    {
        bool skip;
        u8 loading, repeat;
        u32 total, game;
    } cases[] = {{false, 0, 0, 1, 1}, {true, 0, 1, 0, 1}, {true, 1, 0, 0, 0}};
    for (const auto& c : cases)
    {
        // The statistics singleton keeps counting across cases, so each case reads both counts
        // first and checks only the rise.
        SCOPED_TRACE(&c - cases);
        const u32 total = statistics->GetValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_TOTAL_COLLECTED_DRAGON);
        const u32 game = statistics->GetValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_COLLECTED_GAME_DRAGON);
        // Drops the previous case's pickup sequence, so the check below sees only the one this
        // case's GiveVehicle built.
        delete game_work.pVehiclePickup;
        game_work.pVehiclePickup = nullptr;
        game_work.loadingSave = c.loading;
        game_work.repeatFreeRide = c.repeat;
        m_player->GiveVehicle(0, 0, c.skip);
        // Both flags are cleared at once so they cannot reach later cases or tests.
        game_work.loadingSave = 0;
        game_work.repeatFreeRide = 0;
        ASSERT_NE(Dragon(), nullptr);
        EXPECT_EQ(statistics->GetValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_TOTAL_COLLECTED_DRAGON),
                  total + c.total);
        EXPECT_EQ(statistics->GetValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_COLLECTED_GAME_DRAGON), game + c.game);
        EXPECT_EQ(dynamic_cast<DragonPickupSequence*>(game_work.pVehiclePickup) != nullptr, !c.skip);
    }
}

TEST_F(DragonSequence, AHeadOnlyFolderAssemblesEightPiecesAlongTheBodyInItsTime)
{
    HoldInSetZero(m_info);
    m_player->GiveVehicle(0, 0, true);
    VehicleDragon* dragon = Dragon();
    ASSERT_NE(dragon, nullptr);
    DragonSequenceProbe s(&m_info);
    // The head comes first; indices 1 through BODY_PIECES + 1 follow the dragon's body pieces in
    // order, which with eight pieces makes BODY_PIECES 6.
    const std::vector<VehiclePickupSequence::VEHICLE_COMPONENT>& pieces = s.Components();
    ASSERT_EQ(pieces.size(), 8u);
    EXPECT_EQ(pieces[0].m_rotation, dragon->GetHeadRotation());
    for (int k = 0; k <= DragonPickupSequence::BODY_PIECES; ++k)
        EXPECT_EQ(pieces[static_cast<size_t>(k + 1)].m_rotation, dragon->GetBodyPieceRotation(k)) << k;
    EXPECT_EQ(s.GetRiderPosition(), dragon->GetPlayerPosition());
    EXPECT_EQ(s.GetRiderRotation(), dragon->GetPlayerRotation());
    // These equal 8/60 and 5/60 seconds.
    EXPECT_FLOAT_EQ(s.GetRiderDelay(), 0.13333334f);
    EXPECT_FLOAT_EQ(s.GetVorizuvTime(), 0.083333336f);

    const _Vector2<float> standing = PlayerAt();
    float spent = 0.0f;
    bool glided = false;
    // The 5 s bound makes a sequence that never ends fail instead of hanging the test.
    while (s.IsActive() && spent < 5.0f)
    {
        // The delay is read before Update so the check below can see that it was still positive in
        // the update where the move time first rose.
        const float delay = s.GetRiderDelay();
        s.Update();
        spent += game_work.frameTime;
        // The glide starts in the update in which the delay runs out.
        if (!glided && s.GetRiderMoveTime() > 0.0f)
        {
            glided = true;
            EXPECT_GT(delay, 0.0f);
            EXPECT_LE(s.GetRiderDelay(), 0.0f);
        }
        if (s.m_phase == VehiclePickupSequence::PHASE_TITLES_OUT)
        {
            EXPECT_EQ(s.m_renderFlags, 0);
        }
    }
    EXPECT_TRUE(glided);
    EXPECT_GE(s.GetRiderMoveTime(), 0.13333334f);
    // Each of the five phases may end an update late.
    EXPECT_GE(spent, 0.8f + 7.0f * 0.13333334f - 1e-4f);
    EXPECT_LE(spent, 0.8f + 7.0f * 0.13333334f + 5.0f / 60.0f);
    // Only the sequence's rider fields move during the glide; the player's own position must stay
    // where it was.
    EXPECT_EQ(PlayerAt(), standing) << "the rider keeps his place";
    EXPECT_EQ(pieces[0].m_destination, dragon->GetHeadPosition());
    EXPECT_EQ(pieces[1].m_destination, dragon->GetBodyPiecePosition(0));
    EXPECT_EQ(pieces[7].m_destination, dragon->GetBodyPiecePosition(6));
}

// Neither HoldInSetZero nor GiveVehicle runs here, so the player rides no dragon. The sequence
// falls back to zeroed rider fields and a single head piece that lands at the player's position
// less the head offset.
TEST_F(DragonSequence, WithoutADragonTheRiderFieldsStartAtZeroAndPiecesLandOnThePlayer)
{
    DragonSequenceProbe s(&m_info);
    EXPECT_EQ(s.GetRiderPosition(), _Vector2<float>(0.0f, 0.0f));
    EXPECT_EQ(s.GetRiderRotation(), 0.0f);
    EXPECT_EQ(s.GetRiderMoveTime(), 0.0f);
    EXPECT_EQ(s.GetRiderDelay(), 0.0f);
    EXPECT_EQ(s.GetVorizuvTime(), 0.0f);
    EXPECT_FALSE(s.IsGolden());
    ASSERT_EQ(s.Components().size(), 1u) << "the head alone";
    EXPECT_EQ(s.GetDestinationPos(0), PlayerAt() - m_player->GetCurrentHeadOffset());
}

TEST_F(DragonSequence, ARecordMidGlideRestoresTheRiderAndTheSaddleAndBodyTextures)
{
    HoldInSetZero(m_info);
    m_player->GiveVehicle(0, 0, true);
    ASSERT_NE(Dragon(), nullptr);
    DragonSequenceProbe s(&m_info);
    // Stops at the first update with a positive move time, so the record is taken mid-glide.
    while (s.GetRiderMoveTime() <= 0.0f && s.IsActive())
        s.Update();
    const std::vector<u8> bytes = Written([&](Ombrel::File* f) { return s.SaveState(f); });
    // The bytes before the dragon's own record: the base sequence's record, 4 more bytes and eight
    // component records. The float 12 bytes into the dragon's record must match the rider's move
    // time.
    const size_t pieces = VehiclePickupSequence::SAVE_RECORD_SIZE + 4 + 8 * VehiclePickupSequence::COMPONENT_RECORD_SIZE;
    ASSERT_EQ(bytes.size(), pieces + DragonPickupSequence::DRAGON_SAVE_SIZE);
    float moveTime = 0.0f;
    std::memcpy(&moveTime, &bytes[pieces + 12], 4);
    EXPECT_EQ(moveTime, s.GetRiderMoveTime());

    DragonSequenceProbe back(&m_info);
    ASSERT_TRUE(ReadBack(bytes, [&](Ombrel::File* f) { return back.LoadState(f); }));
    EXPECT_EQ(back.GetRiderPosition(), s.GetRiderPosition());
    EXPECT_EQ(back.GetRiderRotation(), s.GetRiderRotation());
    EXPECT_EQ(back.GetRiderMoveTime(), s.GetRiderMoveTime());
    EXPECT_EQ(back.GetRiderDelay(), s.GetRiderDelay());
    EXPECT_EQ(back.GetVorizuvTime(), s.GetVorizuvTime());
    ASSERT_EQ(back.Components().size(), 8u);
    for (const auto& piece : back.Components())
        EXPECT_TRUE(piece.m_texture) << &piece - back.Components().data();
    // The saddle at index 1 has its own texture, while the body segments from index 2 through 7
    // share a single one.
    EXPECT_NE(back.Components()[1].m_texture.GetPtr(), back.Components()[2].m_texture.GetPtr());
    EXPECT_EQ(back.Components()[2].m_texture.GetPtr(), back.Components()[7].m_texture.GetPtr());

    // The rider's record cut short.
    DragonSequenceProbe cut(&m_info);
    // Cutting the last 4 bytes shortens the dragon's record, so LoadState must report failure.
    const std::vector<u8> shortBytes(bytes.begin(), bytes.end() - 4);
    EXPECT_FALSE(ReadBack(shortBytes, [&](Ombrel::File* f) { return cut.LoadState(f); }));
}
