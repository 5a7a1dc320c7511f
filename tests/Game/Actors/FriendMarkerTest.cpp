// Friend markers: the own and the friend's label, the name ticker and its wrap, drawing
// only on screen, removal past the left edge, and a marker without a score.

#include <gtest/gtest.h>

#include <string>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/ActorTemplate.h"
#include "Game/Actors/FriendMarker.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Screens/FriendsList.h"
#include "Source/File/StringHash.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"
#include "tests/Support/FakeSocialNetworkProvider.h"
#include "tests/Game/Actors/ActorSceneSupport.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"
#include "tests/Source/Font/FakeFont.h"
#include "tests/Support/ActorSupport.h"

namespace
{
    // Exposes FriendMarker's fields to the tests as member pointers. The derived struct may take
    // their addresses, and the tests then apply them with `->*` to markers that are created as
    // plain FriendMarker objects by the actor manager. No FriendMarkerFields object is ever made.
    struct FriendMarkerFields : FriendMarker
    {
        static constexpr auto title = &FriendMarkerFields::titleBox;
        static constexpr auto names = &FriendMarkerFields::nameBoxes;
        static constexpr auto nameW = &FriendMarkerFields::nameWidth;
        static constexpr auto boxW = &FriendMarkerFields::boxWidth;
        static constexpr auto own = &FriendMarkerFields::ownMarker;
    };

    class FriendMarkerTestUser : public Ombrel::SocialNetworkUser
    {
    public:
        // The display name "Ada" matches the StringHash("Ada") of the own scores below. While this
        // user is signed in, a marker or a list lookup for that score counts as the player's own.
        FriendMarkerTestUser() { SetDisplayName("Ada"); }
    };

    // The preferred network's provider, registered for this program when none is.
    SocialTest::FakeProvider* FriendMarkerPreferredProvider()
    {
        // The provider is static, so it outlives each test. Once registered, later calls find it
        // by id and skip the registration.
        static SocialTest::FakeProvider s_provider(Ombrel::SOCIAL_NETWORK_PROVIDER_SCORELOOP, "ScoreLoop");
        Ombrel::SocialNetworkManager* social = Ombrel::SocialNetworkManager::GetInstance();
        if (!social->GetSpecificProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_SCORELOOP))
            social->RegisterProvider(&s_provider);
        // The preferred provider is set on every call, so the signed-in user the tests swap in is
        // the one the marker and the list consult.
        social->SetPreferredProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_SCORELOOP);
        return &s_provider;
    }

    class FriendMarkerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The label boxes are measured with this FakeFont, so widths such as 67.6 and 52 come
            // from it.
            game_work.pFont = &m_font;
            // The picture is 64 x 64. The on-screen and removal bounds in the draw test (240 + 32
            // and 240 + 64) follow from that width.
            FriendMarker::pImage = SpriteTest::RegisterTexture("textures/test/friend_marker.tex", 64, 64);
        }
        void TearDown() override
        {
            // Markers are created through the manager, so clearing it removes them between tests.
            // The static picture pointer is then dropped, so each SetUp registers it anew.
            ActorManager::Instance()->Clear();
            FriendMarker::pImage = nullptr;
        }

        // With no score, Init gets a null template rather than a template holding a null pointer.
        // Every marker stands at y -104 and at the given x.
        FriendMarker* NewMarker(const FriendsScore* score, float x)
        {
            FriendMarker* marker = static_cast<FriendMarker*>(ActorManager::Instance()->Create(27));
            ActorTemplate t;
            // The template's pointer field is not const, so the const score is cast to fit it.
            t.pointer = const_cast<FriendsScore*>(score);
            marker->Init(score ? &t : nullptr);
            _Vector2<float> at(x, -104.0f);
            marker->SetPosition(at);
            return marker;
        }

        FakeFont m_font;
        ActorScene m_scene;
        Level& m_level = m_scene.level;
    };
}

// The numbers come from a name 100 wide in a box 67.6 wide. The start scroll is 100 - 67.6 - 12 =
// 20.4, which already lies in range and stays as it is.
TEST(FriendMarkerTicker, TheWrapKeepsTheScrollInItsRange)
{
    // A name 100 wide in a friend's label: range [-100, 123.9], period 224.9.
    const float s = 100.0f - 67.6f - 12.0f;
    EXPECT_NEAR(s, 20.4f, 1e-4f);
    EXPECT_NEAR(FriendMarker::WrapTicker(s, 100.0f, 67.6f), 20.4f, 1e-4f);
    // The second box starts a name and a gap of 8 further on: 20.4 + 108 = 128.4. That is above
    // 123.9, so one period comes off: 128.4 - 224.9 = -96.5.
    EXPECT_NEAR(FriendMarker::WrapTicker(s + 100.0f + 8.0f, 100.0f, 67.6f), -96.5f, 1e-3f);
    // Just below the lower bound, one period is added: -100.5 + 224.9 = 124.4.
    EXPECT_NEAR(FriendMarker::WrapTicker(-100.5f, 100.0f, 67.6f), 124.4f, 1e-3f);
    // The lower bound itself is inside the range and is returned unchanged.
    EXPECT_FLOAT_EQ(FriendMarker::WrapTicker(-100.0f, 100.0f, 67.6f), -100.0f);
}

TEST(FriendsScoreRecord, TheLabelIsTheNameCutToThirteenCapitals)
{
    FriendsList list;
    list.AddScore("Ann Lovelace-Byron", 600);
    ASSERT_EQ(list.Count(), 1u);
    const FriendsScore* score = list.Scores()[0];
    // The label is upper case and cut to 13 characters: "ANN LOVELACE-" is exactly 13. The hash is
    // taken over the full name as it was given.
    EXPECT_STREQ(score->m_displayName, "ANN LOVELACE-");
    EXPECT_EQ(score->m_nameHash, StringHash("Ann Lovelace-Byron"));
    EXPECT_EQ(score->m_score, 600);
}

TEST_F(FriendMarkerTest, AFriendsLabelIsBestOverTheNameAndTheOwnIsMyOverBest)
{
    const FriendsScore friendScore(StringHash("bob"), 900, "BOB");
    FriendMarker* marker = NewMarker(&friendScore, 0.0f);
    EXPECT_FALSE(marker->*FriendMarkerFields::own);
    EXPECT_FLOAT_EQ(marker->*FriendMarkerFields::boxW, 67.6f);
    Ombrel::BakedStringBox* title = marker->*FriendMarkerFields::title;
    ASSERT_NE(title, nullptr);
    EXPECT_STREQ(title->m_text, "BEST");
    EXPECT_FLOAT_EQ(title->m_pointSize, 8.0f);
    EXPECT_EQ(title->GetWidth(), 67);
    for (Ombrel::BakedStringBox* name : marker->*FriendMarkerFields::names)
    {
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name->m_text, "BOB");
        EXPECT_FLOAT_EQ(name->m_pointSize, 12.0f);
        EXPECT_FLOAT_EQ(name->GetScrollPos().x, 0.0f) << "a narrow name does not scroll";
    }

    SocialTest::FakeProvider* provider = FriendMarkerPreferredProvider();
    FriendMarkerTestUser user;
    // The provider is static and shared, so the previous user is restored at once. The marker's
    // own flag is fixed at Init, which is why it still reads true after the restore.
    Ombrel::ISocialNetworkUser* before = provider->GetSignedInUser();
    provider->SetSignedInUser(&user);
    const FriendsScore ownScore(StringHash("Ada"), 700, "ADA");
    FriendMarker* own = NewMarker(&ownScore, 0.0f);
    provider->SetSignedInUser(before);
    EXPECT_TRUE(own->*FriendMarkerFields::own);
    // The own label is narrower (52 against 67.6). Its title is "MY" at 10 points, and "BEST"
    // moves down into the name boxes.
    EXPECT_FLOAT_EQ(own->*FriendMarkerFields::boxW, 52.0f);
    EXPECT_STREQ((own->*FriendMarkerFields::title)->m_text, "MY");
    EXPECT_FLOAT_EQ((own->*FriendMarkerFields::title)->m_pointSize, 10.0f);
    EXPECT_STREQ((own->*FriendMarkerFields::names)[0]->m_text, "BEST");
}

TEST_F(FriendMarkerTest, AWideNameTicksByAnEighthPerUpdateWhileOnScreen)
{
    const FriendsScore score(StringHash("WWWWWWWWWWWWW"), 900, "WWWWWWWWWWWWW");
    FriendMarker* marker = NewMarker(&score, 0.0f);
    const float names = marker->*FriendMarkerFields::nameW;
    const float box = marker->*FriendMarkerFields::boxW;
    ASSERT_GT(names, box);
    Ombrel::BakedStringBox* first = (marker->*FriendMarkerFields::names)[0];
    Ombrel::BakedStringBox* second = (marker->*FriendMarkerFields::names)[1];
    // A name wider than its box starts scrolled by names - box - 12. The second box follows at
    // names + 8 further, wrapped the same way as in the ticker test.
    const float s = names - box - 12.0f;
    EXPECT_FLOAT_EQ(first->GetScrollPos().x, s);
    EXPECT_FLOAT_EQ(second->GetScrollPos().x, FriendMarker::WrapTicker(s + names + 8.0f, names, box));
    game_work.frameTime = 0.5f;
    marker->Update(*Game::GetInstance());
    // With frameTime 0.5, the scroll still moves by exactly 0.125, so the ticker counts updates,
    // not time.
    EXPECT_FLOAT_EQ(first->GetScrollPos().x, s - 0.125f) << "not scaled by the frame time";

    // Off screen it holds still.
    m_level.SetLevelOffset(-400.0f);
    marker->Update(*Game::GetInstance());
    EXPECT_FALSE(marker->IsOnScreen());
    EXPECT_FLOAT_EQ(first->GetScrollPos().x, s - 0.125f);
}

TEST_F(FriendMarkerTest, DrawsOnScreenAndGoesPastTheLeftEdgeUnlessRewinding)
{
    const FriendsScore score(StringHash("bob"), 900, "BOB");
    struct Case
    {
        float screenX;
        bool onScreen;
        bool removed;
        bool rewinding;
    };
    // The picture is 64 wide: drawn within 240 + 32, kept until 240 + 64.
    const Case cases[] = {{272.0f, true, false, false},  {-272.0f, true, false, false}, {-273.0f, false, false, false},
                          {-304.0f, false, false, false}, {-305.0f, false, true, false},  {-305.0f, false, false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.screenX);
        game_work.rewinding = c.rewinding;
        // The batch is restarted for each case, so layer 7 holds only this case's quad.
        game_work.pBatch->Begin();
        FriendMarker* marker = NewMarker(&score, c.screenX);
        marker->Update(*Game::GetInstance());
        marker->Draw(*Game::GetInstance());
        EXPECT_EQ(marker->IsOnScreen(), c.onScreen);
        EXPECT_EQ(marker->ShouldDestroy(), c.removed);
        EXPECT_EQ(game_work.pBatch->Quads(7).Size(), c.onScreen ? 1 : 0);
        // Each case is cleared, so the count and the removal flag belong to one marker only.
        ActorManager::Instance()->Clear();
    }
}

TEST_F(FriendMarkerTest, WithoutAScoreThereIsNoLabelAndNothingIsDrawn)
{
    FriendMarker* marker = NewMarker(nullptr, 0.0f);
    EXPECT_EQ(marker->*FriendMarkerFields::title, nullptr);
    EXPECT_FLOAT_EQ(marker->*FriendMarkerFields::nameW, 0.0f);
    marker->Update(*Game::GetInstance());
    marker->Draw(*Game::GetInstance());
    EXPECT_EQ(game_work.pBatch->Quads(7).Size(), 0);
    // Destroy is called twice on a marker without labels. The test passes only if the second call
    // does no harm.
    marker->Destroy();
    marker->Destroy();
}

TEST_F(FriendMarkerTest, TheFriendsListAnswersTheOwnScoreFirstElseOneInTheClosedRange)
{
    FriendsList list;
    list.AddScore("bob", 550);
    list.AddScore("cy", 1050);
    list.AddScore("Ada", 800);
    list.AddScore("dee", 1051);
    // No score lies in [0, 549]. The bounds are inclusive, so 1051 alone matches [1051, 2000].
    EXPECT_EQ(list.GetFriend(0.0f, 549.0f), nullptr);
    EXPECT_STREQ(list.GetFriend(1051.0f, 2000.0f)->m_displayName, "DEE");
    // Three scores (550, 800 and 1050) lie in [550, 1050], including both ends. Eight draws check
    // only that each pick is among them.
    for (int i = 0; i < 8; ++i)
    {
        const FriendsScore* chosen = list.GetFriend(550.0f, 1050.0f);
        ASSERT_NE(chosen, nullptr);
        EXPECT_TRUE(chosen->m_score >= 550 && chosen->m_score <= 1050) << chosen->m_displayName;
    }

    SocialTest::FakeProvider* provider = FriendMarkerPreferredProvider();
    FriendMarkerTestUser user;
    Ombrel::ISocialNetworkUser* before = provider->GetSignedInUser();
    provider->SetSignedInUser(&user);
    // While "Ada" is signed in, her own score of 800 is returned on every draw instead of a random
    // one in the range.
    for (int i = 0; i < 8; ++i)
        EXPECT_STREQ(list.GetFriend(550.0f, 1050.0f)->m_displayName, "ADA");
    provider->SetSignedInUser(before);
}
