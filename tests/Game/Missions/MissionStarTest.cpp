// The mission star: its accelerating flight with the launch sound and the trail at their
// shares of the way, the arc to one side that peaks at mid-flight, the landing exactly on the
// destination with the arrival sound of its index, a flight of no length, the trail stopped
// with the star, and its 48-byte record that lets a flight go on where it stood.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Game/App/Batch.h"
#include "Game/App/GameWork.h"
#include "Game/Missions/MissionStar.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "tests/Game/Missions/MedalTestSupport.h"

namespace
{
    class MissionStarTest : public MedalTest::Fixture
    {
    protected:
        static std::vector<u8> Saved(MissionStar& star) { return MedalTest::SavedBytes(star); }

        // The write is an EXPECT, not an ASSERT, so the load is still tried; the result is
        // LoadRecord's.
        static bool Load(MissionStar& star, const std::vector<u8>& bytes)
        {
            EXPECT_TRUE(SpriteTest::WriteRecordBytes("star_in.dat", bytes, bytes.size()));
            return SpriteTest::LoadRecord("star_in.dat", star);
        }

        static bool Contains(const std::vector<int>& sounds, int effect)
        {
            return std::find(sounds.begin(), sounds.end(), effect) != sounds.end();
        }

        static float Distance(_Vector2<float> a, _Vector2<float> b) { return (a - b).Magnitude(); }
    };
}

TEST_F(MissionStarTest, FlightSoundsItsLaunchOnceTrailsAndLandsExactlyOnTheSlot)
{
    struct Case
    {
        // The arrival sound is 124 plus the star's index; the launch sound is 123 for every index.
        int index;
        int arrival;
    } const cases[] = {{0, 124}, {1, 125}, {2, 126}};
    // A 200-unit horizontal flight on a fixed height.
    const _Vector2<float> start(-100.0f, 10.0f), destination(100.0f, 10.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        // Clears emitters and drains pending sounds, so each case counts only its own star's trail
        // and effects.
        PSPParticleManager::GetInstance()->ClearEmitters();
        TakeSounds();
        MissionStar star(start, c.index, destination);
        int launches = 0, updates = 0;
        float before = 0.0f;
        // The 200-update cap ends the loop if a star never arrives.
        while (star.IsActive() && updates < 200)
        {
            // Progress is read before the update. After an arriving update the star is inactive,
            // so `after` is taken as 1.
            before = star.GetProgress();
            const float speed = star.GetVelocity().x;
            star.Update();
            ++updates;
            // The x speed must grow strictly on every update, the arriving one included.
            EXPECT_GT(star.GetVelocity().x, speed) << "speeds up every update";
            const std::vector<int> sounds = TakeSounds();
            const float after = star.IsActive() ? star.GetProgress() : 1.0f;
            // Sound 123 must play on the update that carries progress from at most 0.05 to above
            // it.
            if (Contains(sounds, 123))
            {
                ++launches;
                EXPECT_LE(before, 0.05f);
                EXPECT_GT(after, 0.05f);
            }
            // The arriving update must play this index's arrival sound. It leaves the loop before
            // the trail checks.
            if (!star.IsActive())
            {
                EXPECT_TRUE(Contains(sounds, c.arrival));
                break;
            }
            // The trail starts on the first update past a tenth and rides the arc.
            EXPECT_EQ(star.GetTrail() != nullptr, after > 0.1f) << "update " << updates;
            // A trail rides 16·sin(progress·π) along the arc direction from the star's position,
            // for example 16 units off at progress 0.5, and runs while paused.
            if (star.GetTrail())
            {
                EXPECT_EQ(star.GetTrail()->m_runWhilePaused, 1);
                const _Vector2<float> expected =
                    star.GetPosition() + star.GetArcDir() * (16.0f * std::sin(after * 3.14159265f));
                EXPECT_NEAR(star.GetTrail()->m_position.x, expected.x, 1e-3f);
                EXPECT_NEAR(star.GetTrail()->m_position.y, expected.y, 1e-3f);
            }
        }
        EXPECT_EQ(launches, 1);
        EXPECT_FALSE(star.IsActive());
        // The last progress before arrival was under 1: the star lands on the update that would
        // overshoot, exactly on the destination.
        EXPECT_LT(before, 1.0f) << "the arriving update would have carried it past";
        EXPECT_EQ(star.GetPosition().x, destination.x);
        EXPECT_EQ(star.GetPosition().y, destination.y);
        // On landing, the star's trail pointer is cleared and no trail emitter is left running.
        EXPECT_EQ(star.GetTrail(), nullptr);
        EXPECT_TRUE(SpriteTest::RunningEmitters("Star_Trail").empty());
        // One splash runs at the destination, and it also runs while paused.
        const std::vector<PSPParticleEmitter*> splashes = SpriteTest::RunningEmitters("Star_Splash");
        ASSERT_EQ(splashes.size(), 1u);
        EXPECT_EQ(splashes[0]->m_position.x, destination.x);
        EXPECT_EQ(splashes[0]->m_position.y, destination.y);
        EXPECT_EQ(splashes[0]->m_runWhilePaused, 1);

        // Arrived for good: further updates change and play nothing.
        star.Update();
        // A landed star plays nothing more and starts no second splash.
        EXPECT_TRUE(TakeSounds().empty());
        EXPECT_EQ(SpriteTest::RunningEmitters("Star_Splash").size(), 1u);
    }
}

TEST_F(MissionStarTest, ArcBulgesToOneSideAndPeaksAtMidFlight)
{
    struct Case
    {
        _Vector2<float> start, destination;
    } const cases[] = {{{-100, 0}, {100, 0}},  {{0, -120}, {0, 40}},   {{50, 50}, {-150, 50}},
                       {{-60, -60}, {60, 60}}, {{30, -20}, {-60, 100}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.destination.x << ", " << c.destination.y);
        MissionStar star(c.start, 0, c.destination);
        // The arc direction is (-d.y, d.x) for the unit flight direction d; a flight along (1, 0)
        // bulges toward (0, 1).
        _Vector2<float> d = c.destination - c.start;
        d.Normalise();
        // A quarter turn from the flight direction.
        EXPECT_NEAR(star.GetArcDir().x, -d.y, 0.003f);
        EXPECT_NEAR(star.GetArcDir().y, d.x, 0.003f);
        // Nothing at the start.
        EXPECT_NEAR(Distance(star.GetDrawPosition(), c.start), 0.0f, 1e-4f);

        // Halfway: 16 off the path.
        std::vector<u8> bytes = Saved(star);
        // The record is 48 bytes and starts with the position as two floats. Writing the midpoint
        // there and loading gives progress 0.5.
        ASSERT_EQ(bytes.size(), 48u);
        const _Vector2<float> middle = (c.start + c.destination) * 0.5f;
        std::memcpy(bytes.data(), &middle.x, 4);
        std::memcpy(bytes.data() + 4, &middle.y, 4);
        ASSERT_TRUE(Load(star, bytes));
        EXPECT_NEAR(star.GetProgress(), 0.5f, 1e-5f);
        const _Vector2<float> drawn = star.GetDrawPosition();
        EXPECT_NEAR(Distance(drawn, middle), 16.0f, 0.01f);
        // The 16-unit offset lies wholly along the arc direction.
        EXPECT_NEAR((drawn - middle).Dot(star.GetArcDir()), 16.0f, 0.01f) << "toward the arc side";

        // Opens the batch so that Draw queues its quad.
        game_work.pBatch->Begin();
        star.Draw();
        const std::vector<MedalTest::Quad> quads = MedalTest::QueuedQuads(18);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(quads[0].texture, Texture("textures/menus/missions/missionstar.tex"));
        EXPECT_FLOAT_EQ(quads[0].position.x, drawn.x);
        EXPECT_FLOAT_EQ(quads[0].position.y, drawn.y);
        // The quad uses the star texture at the drawn point, half the slot's width in scale, fully
        // opaque.
        EXPECT_FLOAT_EQ(quads[0].scale.x, MedalTest::SLOT.w * 0.5f);
        EXPECT_EQ(quads[0].colour.a, 255);

        // Landed: back on the path, and still drawn there.
        while (star.IsActive())
            star.Update();
        // At progress 1, sin(π) puts the drawn point back on the destination.
        EXPECT_NEAR(Distance(star.GetDrawPosition(), c.destination), 0.0f, 1e-4f);
        game_work.pBatch->Begin();
        star.Draw();
        EXPECT_EQ(MedalTest::QueuedQuads(18).size(), 1u);
        // Clears the landed star's splash before the next case.
        PSPParticleManager::GetInstance()->ClearEmitters();
    }
}

// A flight of no length arrives on its first update: only index 1's arrival sound plays, with a
// splash and no trail. The drawn point stays finite and on the slot even though the flight has no
// direction.
TEST_F(MissionStarTest, StarWithNowhereToFlyArrivesAtOnce)
{
    TakeSounds();
    const _Vector2<float> slot(35.0f, -43.0f);
    MissionStar star(slot, 1, slot);
    star.Update();
    EXPECT_FALSE(star.IsActive());
    EXPECT_EQ(star.GetPosition().x, slot.x);
    EXPECT_EQ(star.GetPosition().y, slot.y);
    EXPECT_EQ(TakeSounds(), std::vector<int>{125});
    EXPECT_EQ(SpriteTest::RunningEmitters("Star_Splash").size(), 1u);
    EXPECT_TRUE(SpriteTest::RunningEmitters("Star_Trail").empty());
    const _Vector2<float> drawn = star.GetDrawPosition();
    EXPECT_TRUE(std::isfinite(drawn.x) && std::isfinite(drawn.y));
    EXPECT_NEAR(Distance(drawn, slot), 0.0f, 1e-4f);
}

TEST_F(MissionStarTest, LoadedFlightGoesOnWithoutReplayingItsLaunch)
{
    const _Vector2<float> start(-150.0f, -80.0f), destination(90.0f, 40.0f);
    MissionStar original(start, 2, destination);
    // Twenty updates carry the star past both the launch share and the start of the trail.
    for (int i = 0; i < 20; ++i)
        original.Update();
    ASSERT_TRUE(original.IsActive());
    ASSERT_TRUE(original.LaunchSoundPlayed());
    ASSERT_NE(original.GetTrail(), nullptr);
    const std::vector<u8> bytes = Saved(original);
    ASSERT_EQ(bytes.size(), 48u);
    // For this star, bytes 40 and 41 hold 1, byte 44 holds its index, and the float at offset 16
    // holds the destination's x.
    EXPECT_EQ(bytes[40], 1);
    EXPECT_EQ(bytes[41], 1);
    EXPECT_EQ(bytes[44], 2);
    float x;
    std::memcpy(&x, bytes.data() + 16, 4);
    EXPECT_EQ(x, destination.x);

    // Made with different values, so every field checked after the load must come from the record.
    MissionStar loaded(_Vector2<float>(0.0f, 0.0f), 0, _Vector2<float>(1.0f, 0.0f));
    ASSERT_TRUE(Load(loaded, bytes));
    EXPECT_EQ(loaded.GetPosition().x, original.GetPosition().x);
    EXPECT_EQ(loaded.GetVelocity().y, original.GetVelocity().y);
    EXPECT_EQ(loaded.GetIndex(), 2);
    // No trail pointer is restored; the loaded star makes a new trail on its first update.
    EXPECT_EQ(loaded.GetTrail(), nullptr);

    // Both stars count their remaining updates, and the counts must match for the flight to go on
    // exactly where it stood.
    int left = 0, loadedLeft = 0;
    while (original.IsActive())
    {
        original.Update();
        ++left;
    }
    // Drains the original's sounds, so only the loaded star's sounds are counted.
    TakeSounds();
    std::vector<int> sounds;
    while (loaded.IsActive())
    {
        loaded.Update();
        if (loadedLeft++ == 0)
        {
            EXPECT_NE(loaded.GetTrail(), nullptr) << "a new trail on the first update";
        }
        const std::vector<int> now = TakeSounds();
        sounds.insert(sounds.end(), now.begin(), now.end());
    }
    EXPECT_EQ(loadedLeft, left);
    // The loaded flight plays no launch sound and exactly one arrival sound, 126 for index 2.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 123), 0);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 126), 1);

    // A short record is refused and changes nothing.
    MissionStar untouched(start, 0, destination);
    const std::vector<u8> before = Saved(untouched);
    // A record one byte short is refused; saving afterwards must match the bytes from before.
    EXPECT_FALSE(Load(untouched, std::vector<u8>(bytes.begin(), bytes.begin() + 47)));
    EXPECT_EQ(Saved(untouched), before);
}

TEST_F(MissionStarTest, DeletingAStarInFlightStopsItsTrail)
{
    std::unique_ptr<MissionStar> star(new MissionStar(_Vector2<float>(0.0f, 0.0f), 0, _Vector2<float>(0.0f, 200.0f)));
    while (!star->GetTrail())
        star->Update();
    ASSERT_EQ(SpriteTest::RunningEmitters("Star_Trail").size(), 1u);
    // Destroying a star in flight must stop its running trail.
    star.reset();
    EXPECT_TRUE(SpriteTest::RunningEmitters("Star_Trail").empty());
}

TEST_F(MissionStarTest, ATrailEndedUnderTheStarIsForgottenAndItsRecordsNextEffectLeftAlone)
{
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    MissionStar star(_Vector2<float>(0.0f, 0.0f), 0, _Vector2<float>(0.0f, 200.0f));
    while (!star.GetTrail())
        star.Update();
    PSPParticleEmitter* const record = star.GetTrail();
    // Released by the manager, as when the results screen clears the effects; the next effect
    // gets the same record.
    particles->ClearEmitter(record, false);
    // The star notices that its emitter was released and drops the pointer.
    EXPECT_EQ(star.GetTrail(), nullptr);
    PSPParticleEmitter* other = particles->AddEmitter(StringHash("Star_Trail"), nullptr, nullptr);
    // The manager hands out the same record again; the marker position shows whether the star
    // touches it.
    ASSERT_EQ(other, record);
    other->m_position = _Vector2<float>(7.0f, 9.0f);
    // The star flies on and lands.
    for (int i = 0; i < 200 && star.IsActive(); ++i)
        star.Update();
    EXPECT_FALSE(star.IsActive());
    // After landing, the reused emitter is still valid and its position unchanged, so the star
    // left the record it no longer owns alone.
    EXPECT_TRUE(particles->EmitterIsValid(other));
    EXPECT_EQ(other->m_position, _Vector2<float>(7.0f, 9.0f));
}
