// The badge display: which artwork a large and a small badge load, what they queue (artwork,
// rays, heading, identification line, prompt, number and name labels) for each state, the
// dimmed and stacked colours, the slide off after Kill, the rays' turning, the move between
// the two sort orders and the touch test on the edge's circle.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include "Game/App/Batch.h"
#include "Game/App/GameWork.h"
#include "Game/App/MersenneTwister.h"
#include "Game/Missions/MissionBadge.h"
#include "Game/Missions/MissionBadgeManager.h"
#include "Source/File/File.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Texture/TextureManager.h"
#include "Source/TinyXML/XmlDocument.h"
#include "tests/Source/Display/Simple2D/Simple2DTestSupport.h"
#include "tests/Game/HUD/HUDTestSupport.h"
#include "tests/Support/DirectFiles.h"
#include "tools/strtab/StringTableCompiler.h"

namespace
{
    // Compiled in SetUp into a header table and an English table; the heading, the prompt and the
    // badge names read back below ("Badge won", "ID #004: Runner", "Lucky (x3)") all come from
    // these entries, so a change of text here changes the expected strings.
    const char* const BADGE_TEST_STRINGS = "BADGE_4 - Runner\n"
                                           "BADGE_7 - Lucky\n"
                                           "MISSION_BADGE_RECIEVED - Badge won\n"
                                           "MISSION_BADGE_RECIEVED_PROMPT - See the profile\n";

    // The fields of one queued quad entry copied out as plain values; size holds the entry's
    // scale, which for these fakes is the texture size times the badge's scale.
    struct BadgeQuad
    {
        const Ombrel::Texture2D* texture;
        _Vector2<float> position;
        _Vector2<float> size;
        Colour colour;
        float rotation;
    };

    // One queued text entry reduced to its box's lines, joined with single spaces, and its
    // position.
    struct BadgeText
    {
        std::string text;
        _Vector3<float> position;
    };

    // Exact comparison of all four channels, alpha included, so a tint that is off by one unit in
    // any channel fails.
    bool SameColour(Colour a, Colour b)
    {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    }

    // The HUD tests' logical screen, 1/60 s frame and font that needs no file.
    class MissionBadgeFixture : public HUDTest::Fixture
    {
    protected:
        // Every test starts from an empty, begun batch and full-speed hardware, with the test
        // strings loaded and the two badges from the XML below known to the manager. SetUp also
        // registers a fake texture under each path the badges ask for.
        void SetUp() override
        {
            HUDTest::Fixture::SetUp();
            // The global batch and hardware flag are saved here and put back in TearDown, so the
            // fixture leaves game_work as it found it.
            m_batch = game_work.pBatch;
            m_fast = game_work.fastHardware;
            game_work.pBatch = new Batch();
            // Begin is also how the tests empty every queue between cases.
            game_work.pBatch->Begin();
            // With 1 the badge loads full-size artwork; the first test shows 0 switching to the
            // downscaled paths.
            game_work.fastHardware = 1;

            // The process id in the folder name keeps runs in separate processes from writing to
            // the same folder.
            m_folder = testing::TempDir() + "mission_badge_strings_" + std::to_string(getpid());
            const std::string& folder = m_folder;
            std::filesystem::create_directories(folder + "/stringtables");
            std::string header, language, error;
            ASSERT_TRUE(StringTableCompiler::Compile(BADGE_TEST_STRINGS, header, language, error)) << error;
            std::ofstream(folder + "/stringtables/badge_header.str", std::ios::binary) << header;
            std::ofstream(folder + "/stringtables/badge_english.str", std::ios::binary) << language;
            // The files are rooted at the folder, so the relative names "stringtables/..." and
            // "badges.dat" opened afterwards are looked up inside it.
            m_files.reset(new TestFiles::DirectFiles(folder));
            // Cleared first so no entries left by an earlier test can answer a key.
            game_work.stringTable.Clear();
            ASSERT_TRUE(game_work.stringTable.LoadHeader("stringtables/badge_header.str"));
            ASSERT_TRUE(game_work.stringTable.LoadLanguage("stringtables/badge_english.str", false));

            // Two badges sharing an edge; badge 7 collected three times, badge 4 once.
            TiXmlDocument document;
            // Both badges use border 'gold', so both draw the one edge texture m_edge. Fill and
            // icon names pick badgeColour_<fill> and badgeIcon_<icon>, registered below.
            document.Parse("<badgelist><badge id='4' fill='orange' border='gold' icon='coin'/>"
                           "<badge id='7' fill='red' border='gold' icon='star'/></badgelist>");
            MissionBadgeManager badges;
            badges.LoadXML(&document);
            *MissionBadgeManager::GetInstance() = badges;
            // The counts the tests check, 3 for badge 7 and 1 for badge 4, come from LoadState
            // reading these bytes.
            const std::vector<u8> body = {4, 0, 0, 0, 7, 0, 0, 0, 4, 0, 0, 0, 7, 0, 0, 0, 7, 0, 0, 0};
            WriteAndLoadBadges(folder, body);

            // The sizes drive the expected numbers. The edge 256 x 240 draws at 128 x 120 on a
            // large badge and 64 x 60 on a small one. Fills and icons halve on a large badge, and
            // the rays 128 x 64 are drawn 1.5 times larger.
            m_edge = Register("textures/menus/prestige/badgeEdge_gold.tex", 256, 240);
            m_fill = Register("textures/menus/prestige/badgeColour_orange.tex", 200, 200);
            m_redFill = Register("textures/menus/prestige/badgeColour_red.tex", 200, 200);
            m_icon = Register("textures/menus/prestige/badgeIcon_coin.tex", 100, 100);
            m_star = Register("textures/menus/prestige/badgeIcon_star.tex", 100, 100);
            m_rays = Register("textures/Effects/mission/missionRays.tex", 128, 64);
        }
        // Undoes SetUp in reverse. The files go before the folder is removed, and the batch is
        // deleted before the saved one returns. The error_code overload of remove_all keeps a
        // failed removal from throwing.
        void TearDown() override
        {
            *MissionBadgeManager::GetInstance() = MissionBadgeManager();
            game_work.stringTable.Clear();
            m_files.reset();
            std::error_code error;
            std::filesystem::remove_all(m_folder, error);
            delete game_work.pBatch;
            game_work.pBatch = m_batch;
            game_work.fastHardware = m_fast;
            HUDTest::Fixture::TearDown();
        }

        // The ofstream is a temporary, so it is flushed and closed at the end of its statement,
        // before File opens the same name for reading.
        static void WriteAndLoadBadges(const std::string& folder, const std::vector<u8>& body)
        {
            std::ofstream(folder + "/badges.dat", std::ios::binary)
                .write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
            Ombrel::File in("badges.dat", Ombrel::File::READ, 0);
            ASSERT_TRUE(in.Open(nullptr));
            ASSERT_TRUE(MissionBadgeManager::GetInstance()->LoadState(&in));
        }

        // The static counter gives each fake texture its own GL name, starting at 701 and never
        // reused across the tests of one run. m_keep also holds every texture for the life of the
        // fixture.
        Ombrel::Texture2DPtr Register(const char* name, u32 width, u32 height)
        {
            static GLuint s_name = 700;
            Ombrel::Texture2DPtr texture(new FakeTexture(++s_name, width, height, true));
            Ombrel::TextureManager::GetInstance().Add(name, texture.Cast<Ombrel::Texture>());
            m_keep.push_back(texture);
            return texture;
        }

        static BADGE_INFO* Badge(u32 id) { return MissionBadgeManager::GetInstance()->GetBadgeInfo(id); }

        // Entries come back in queue order; the tests rely on the large and small badges queuing
        // edge, fill, icon in that order.
        static std::vector<BadgeQuad> Quads(int layer)
        {
            std::vector<BadgeQuad> quads;
            const List<QuadBatchEntry*>& list = game_work.pBatch->Quads(layer);
            for (List<QuadBatchEntry*>::Iterator it = list.Begin(); it != list.End(); ++it)
                quads.push_back(BadgeQuad{(*it)->texture, (*it)->position, (*it)->scale, (*it)->colour,
                                          (*it)->rotation});
            return quads;
        }
        // The lines of a box are joined with one space, so a label that wraps onto two lines still
        // compares against a single string.
        static std::vector<BadgeText> Texts(int layer)
        {
            std::vector<BadgeText> texts;
            const List<FontBatchEntry*>& list = game_work.pBatch->Texts(layer);
            for (List<FontBatchEntry*>::Iterator it = list.Begin(); it != list.End(); ++it)
            {
                std::string joined;
                for (const std::string& line : (*it)->box->GetLineStrings())
                    joined += (joined.empty() ? "" : " ") + line;
                texts.push_back(BadgeText{joined, (*it)->position});
            }
            return texts;
        }
        // Sums over all layers, so a test can check that nothing at all was queued without knowing
        // which layer would have been used.
        static int QueuedAnywhere()
        {
            return game_work.pBatch->QuadsUsed() + game_work.pBatch->TextsUsed();
        }

        Ombrel::Texture2DPtr m_edge, m_fill, m_redFill, m_icon, m_star, m_rays;

    private:
        std::vector<Ombrel::Texture2DPtr> m_keep;
        std::unique_ptr<TestFiles::DirectFiles> m_files;
        std::string m_folder;
        Batch* m_batch = nullptr;
        u8 m_fast = 0;
    };
}

TEST_F(MissionBadgeFixture, ArtworkIsReducedForSmallBadgesAndSlowHardware)
{
    // Only the edge gets reduced versions, and each case checks only the first quad queued, so the
    // fill and icon still load their full-size fakes.
    Ombrel::Texture2DPtr half = Register("downscaled_textures_2/textures/menus/prestige/badgeEdge_gold.tex", 256, 2);
    Ombrel::Texture2DPtr quarter =
        Register("downscaled_textures_4/textures/menus/prestige/badgeEdge_gold.tex", 256, 4);
    // A small badge or slow hardware each halve the artwork: the edge comes from the _2 folder.
    // Both together quarter it and use the _4 folder.
    struct Case
    {
        bool small;
        u8 fastHardware;
        const Ombrel::Texture2DPtr* edge;
    } const cases[] = {
        {false, 1, &m_edge},
        {true, 1, &half},
        {false, 0, &half},
        {true, 0, &quarter},
    };
    for (const Case& c : cases)
    {
        game_work.fastHardware = c.fastHardware;
        MissionBadge badge(Badge(4), c.small);
        badge.Draw(7, _Vector2<float>(0.0f, 0.0f));
        const std::vector<BadgeQuad> quads = Quads(7);
        ASSERT_GE(quads.size(), 1u);
        EXPECT_EQ(quads[0].texture, c.edge->GetPtr()) << "small " << c.small << ", fast " << int(c.fastHardware);
        game_work.pBatch->Begin();
    }
}

// Three updates come before drawing, so the rays have turned: the forward angle reads 3, and the
// reverse angle reads 360, 359.5, then 359.
TEST_F(MissionBadgeFixture, TheLargeBadgeQueuesItsArtworkRaysAndThreeTexts)
{
    MissionBadge badge(Badge(4), false);
    for (int n = 0; n < 3; ++n)
        badge.Update();
    badge.Draw(18, _Vector2<float>(10.0f, -20.0f));
    // P = (0, 8) + origin.
    const _Vector2<float> p(10.0f, -12.0f);
    const std::vector<BadgeQuad> art = Quads(18);
    ASSERT_EQ(art.size(), 3u);
    const Ombrel::Texture2D* order[3] = {m_edge.GetPtr(), m_fill.GetPtr(), m_icon.GetPtr()};
    // Each texture size times 0.5: edge 256 x 240, fill 200 x 200, icon 100 x 100.
    const float sizes[3][2] = {{128.0f, 120.0f}, {100.0f, 100.0f}, {50.0f, 50.0f}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(art[i].texture, order[i]) << i;
        EXPECT_EQ(art[i].position.x, p.x) << i;
        EXPECT_EQ(art[i].position.y, p.y) << i;
        EXPECT_EQ(art[i].size.x, sizes[i][0]) << i;
        EXPECT_EQ(art[i].size.y, sizes[i][1]) << i;
        EXPECT_TRUE(SameColour(art[i].colour, Colour::White)) << i;
        EXPECT_EQ(art[i].rotation, 0.0f) << i;
    }
    // Two layers below: the outer rays 1.2 times larger turning backwards, then the inner.
    const std::vector<BadgeQuad> rays = Quads(16);
    ASSERT_EQ(rays.size(), 2u);
    EXPECT_EQ(rays[0].texture, m_rays.GetPtr());
    EXPECT_FLOAT_EQ(rays[0].size.x, 128.0f * 1.5f * 1.2f);
    EXPECT_FLOAT_EQ(rays[0].size.y, 64.0f * 1.5f * 1.2f);
    // The outer rays carry the reverse angle and the inner rays the forward one, each traced in
    // the comment above the Draw call.
    EXPECT_EQ(rays[0].rotation, 359.0f);
    EXPECT_EQ(rays[1].size.x, 192.0f);
    EXPECT_EQ(rays[1].size.y, 96.0f);
    EXPECT_EQ(rays[1].rotation, 3.0f);
    EXPECT_EQ(rays[1].position.x, p.x);
    EXPECT_EQ(rays[1].position.y, p.y);

    // h = (320 / 2 + 63) / 2 + 24 = 135.5.
    const std::vector<BadgeText> texts = Texts(18);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "Badge won");
    // The first two texts sit left of P by half the title box's width (332 / 2 = 166), and the
    // prompt by half the name box's width (249 / 2 = 124.5), as checked at the end. The
    // identification line sits one title height (48) below the heading.
    EXPECT_EQ(texts[0].position.x, p.x - 166.0f);
    EXPECT_EQ(texts[0].position.y, p.y + 135.5f);
    EXPECT_EQ(texts[1].text, "ID #004: Runner");
    EXPECT_EQ(texts[1].position.x, p.x - 166.0f);
    EXPECT_EQ(texts[1].position.y, p.y + 135.5f - 48.0f);
    EXPECT_EQ(texts[2].text, "See the profile");
    EXPECT_EQ(texts[2].position.x, p.x - 124.5f);
    EXPECT_EQ(texts[2].position.y, p.y + 48.0f - 135.5f + 24.0f);
    // These widths and heights come from the fixture's built-in font; another font changes every
    // offset above.
    EXPECT_EQ(badge.GetTitleText()->GetWidth(), 332);
    EXPECT_EQ(badge.GetTitleText()->GetHeight(), 48);
    EXPECT_EQ(badge.GetNameText()->GetWidth(), 249);
    EXPECT_EQ(badge.GetNameText()->GetHeight(), 30);
}

TEST_F(MissionBadgeFixture, SmallBadgeLabelsFollowTheStateAndTheCopiesCollected)
{
    // A highlighted label is placed at origin.x - 166 = -126 whatever the badge's own x. A normal
    // label adds the badge's x: 40 + 60 - 166 = -66. Only badge 7, held three times, gets the
    // "(x3)" suffix.
    struct Case
    {
        const char* what;
        u32 id;
        bool highlight;
        const char* label;
        float labelX;
    } const cases[] = {
        {"id 7 three times, highlighted", 7, true, "ID #007: Lucky (x3)", 40.0f - 166.0f},
        {"id 4 once, highlighted", 4, true, "ID #004: Runner", 40.0f - 166.0f},
        {"id 7, normal", 7, false, "#7", 40.0f + 60.0f - 166.0f},
        {"id 4, normal", 4, false, "#4", 40.0f + 60.0f - 166.0f},
    };
    const _Vector2<float> origin(40.0f, 20.0f);
    for (const Case& c : cases)
    {
        MissionBadge badge(Badge(c.id), true);
        EXPECT_EQ(badge.GetCount(), c.id == 7 ? 3 : 1) << c.what;
        badge.SetPosition(_Vector2<float>(60.0f, -30.0f));
        if (c.highlight)
            badge.SetHighlighted();
        badge.Draw(7, origin);
        const std::vector<BadgeQuad> art = Quads(7);
        ASSERT_EQ(art.size(), 3u) << c.what;
        // The edge at a quarter of its texture size: 256 x 240 becomes 64 x 60.
        EXPECT_EQ(art[0].size.x, 64.0f) << c.what;
        EXPECT_EQ(art[0].size.y, 60.0f) << c.what;
        const std::vector<BadgeText> texts = Texts(7);
        ASSERT_EQ(texts.size(), 1u) << c.what;
        EXPECT_EQ(texts[0].text, c.label) << c.what;
        // Just under the badge: P.y minus half the edge's drawn height (240 x 0.25 / 2).
        EXPECT_EQ(texts[0].position.x, c.labelX) << c.what;
        // -10 is origin.y plus the badge's y (20 - 30); the label sits 30 lower.
        EXPECT_EQ(texts[0].position.y, -10.0f - 30.0f) << c.what;
        EXPECT_EQ(Quads(16).size(), 0u) << "no rays on a small badge";
        game_work.pBatch->Begin();
    }
}

TEST_F(MissionBadgeFixture, DimmedAndStackedBadgesAreTintedAndUnlabelled)
{
    // The tint runs from the base (white, or grey 100 when dimmed) toward (33, 42, 68) by a
    // quarter per level of depth, rounded down. So dimmed and one deep gives 100 - 67 / 4 = 83,
    // 100 - 58 / 4 = 85 and 100 - 32 / 4 = 92. The art's layer is the given 7 plus the depth, so
    // -2 draws on layer 5, even in the order earned.
    struct Case
    {
        const char* what;
        s32 depth;
        bool dim;
        bool ascending;
        Colour colour;
        int layer;
        bool touchable;
    } const cases[] = {
        {"dimmed", 0, true, false, Colour(100, 100, 100, 255), 7, true},
        // Half way from white to (33, 42, 68): 255 - 222 / 2 = 144, 255 - 213 / 2 = 148.5, ...
        {"two deep", -2, false, true, Colour(144, 148, 161, 255), 5, false},
        {"four deep", -4, false, true, Colour(33, 42, 68, 255), 3, false},
        {"dimmed, one deep", -1, true, true, Colour(83, 85, 92, 255), 6, false},
        // In the order earned copies do not stack.
        {"two deep, order earned", -2, false, false, Colour::White, 5, true},
    };
    for (const Case& c : cases)
    {
        MissionBadge badge(Badge(7), true);
        badge.SetDepth(c.depth);
        // SetDrawOrder(false) leaves the order earned, as IsEarnedOrder shows later. Depth tints
        // and blocks touches only in this other order.
        if (c.ascending)
            badge.SetDrawOrder(false);
        if (c.dim)
            badge.SetDimmed();
        badge.Draw(7, _Vector2<float>(0.0f, 0.0f));
        const std::vector<BadgeQuad> art = Quads(c.layer);
        ASSERT_EQ(art.size(), 3u) << c.what;
        for (const BadgeQuad& q : art)
            EXPECT_TRUE(SameColour(q.colour, c.colour))
                << c.what << ": " << int(q.colour.r) << ", " << int(q.colour.g) << ", " << int(q.colour.b);
        // Only a plain badge in front has its number.
        EXPECT_EQ(Texts(c.layer).size(), !c.dim && c.touchable ? 1u : 0u) << c.what;
        // (0, 8) is the badge's centre with a zero origin, so only a badge in front answers a
        // touch there.
        EXPECT_EQ(badge.IsPointInside(_Vector2<float>(0.0f, 8.0f), _Vector2<float>(0.0f, 0.0f)), c.touchable)
            << c.what;
        game_work.pBatch->Begin();
    }
}

TEST_F(MissionBadgeFixture, SmallBadgesFarOffScreenQueueNothing)
{
    // A badge at exactly 288 across or 224 up or down still queues. One unit further queues
    // nothing at all, on either side.
    struct Case
    {
        float x, y;
        bool drawn;
    } const cases[] = {
        {288.0f, 0.0f, true},   {-288.0f, 0.0f, true}, {289.0f, 0.0f, false}, {-289.0f, 0.0f, false},
        {0.0f, 224.0f, true},   {0.0f, -224.0f, true}, {0.0f, 225.0f, false}, {0.0f, -225.0f, false},
    };
    for (const Case& c : cases)
    {
        MissionBadge badge(Badge(4), true);
        badge.SetPosition(_Vector2<float>(c.x, c.y));
        badge.Draw(7, _Vector2<float>(0.0f, 0.0f));
        EXPECT_EQ(QueuedAnywhere() > 0, c.drawn) << c.x << ", " << c.y;
        game_work.pBatch->Begin();
    }
}

TEST_F(MissionBadgeFixture, KillSlidesOneScreenWidthLeftInAQuarterSecond)
{
    // At 0.0625 s a frame, four updates make a quarter second, and the badge moves 120 left on
    // each, reaching -480.
    game_work.frameTime = 0.0625f;
    MissionBadge badge(Badge(4), false);
    badge.Kill();
    EXPECT_EQ(badge.GetState(), MissionBadge::BADGE_STATE_DYING);
    const float expected[4] = {-120.0f, -240.0f, -360.0f, -480.0f};
    for (int n = 0; n < 4; ++n)
    {
        // The badge is not dead before any of the four updates and is dead after the fourth. The
        // offset then stays at -480 for drawing and touching.
        EXPECT_FALSE(badge.IsDead()) << n;
        badge.Update();
        EXPECT_EQ(badge.GetSlideOffset().x, expected[n]) << "after " << (n + 1) * 0.0625f << " s";
        EXPECT_EQ(badge.GetSlideOffset().y, 0.0f);
    }
    EXPECT_TRUE(badge.IsDead());
    // Drawn where it slid to, and touched there.
    badge.Draw(18, _Vector2<float>(0.0f, 0.0f));
    ASSERT_EQ(Quads(18).size(), 3u);
    EXPECT_EQ(Quads(18)[0].position.x, -480.0f);
    EXPECT_TRUE(badge.IsPointInside(_Vector2<float>(-480.0f, 8.0f), _Vector2<float>(0.0f, 0.0f)));
    EXPECT_FALSE(badge.IsPointInside(_Vector2<float>(0.0f, 8.0f), _Vector2<float>(0.0f, 0.0f)));
}

TEST_F(MissionBadgeFixture, RaysTurnByAFixedStepPerUpdateAndWrap)
{
    MissionBadge badge(Badge(4), false);
    // The large frame time of the first update and the tiny one of the second still give one
    // degree each, so the forward step does not depend on frameTime. The reverse angle moves half
    // a degree per update.
    game_work.frameTime = 0.5f;
    badge.Update();
    EXPECT_EQ(badge.GetRaysAngle(), 1.0f);
    // The reverse angle starts at 0, which wraps at once.
    EXPECT_EQ(badge.GetRaysAngleReverse(), 360.0f);
    game_work.frameTime = 0.001f;
    badge.Update();
    EXPECT_EQ(badge.GetRaysAngle(), 2.0f);
    EXPECT_EQ(badge.GetRaysAngleReverse(), 359.5f);
    // 357 more updates bring the total to 359, so the angle reads 359; the 360th wraps it to 0
    // rather than 360.
    for (int n = 2; n < 359; ++n)
        badge.Update();
    EXPECT_EQ(badge.GetRaysAngle(), 359.0f);
    badge.Update();
    EXPECT_EQ(badge.GetRaysAngle(), 0.0f);
}

TEST_F(MissionBadgeFixture, ChangingTheOrderEasesToTheChosenPlace)
{
    // Seeded so any draw from mt during the order change repeats from run to run; the duration is
    // checked only against the range 0.15 to 0.4.
    mt.init_genrand(11);
    MissionBadge badge(Badge(4), true);
    const _Vector2<float> byId(-100.0f, 40.0f);
    const _Vector2<float> earned(60.0f, -20.0f);
    badge.SetAscendingPosition(byId);
    badge.SetEarnedPosition(earned);
    // The badge starts at its earned place, and SetDrawOrder(false) below sends it toward the
    // place by id.
    badge.SetPosition(earned);
    badge.SetHighlighted();
    badge.SetDrawOrder(false);
    EXPECT_FALSE(badge.IsEarnedOrder());
    EXPECT_EQ(badge.GetState(), MissionBadge::BADGE_STATE_MOVING);
    EXPECT_GE(badge.GetMoveDuration(), 0.15f);
    EXPECT_LE(badge.GetMoveDuration(), 0.4f);
    // Neither selection nor a stack changes a moving badge.
    badge.SetHighlighted();
    badge.SetDimmed();
    EXPECT_EQ(badge.GetState(), MissionBadge::BADGE_STATE_MOVING);
    badge.SetDepth(-1);
    EXPECT_FALSE(badge.IsStacked());

    game_work.frameTime = 0.01f;
    float lastX = earned.x;
    int updates = 0;
    // The cap of 100 updates ends the loop if the badge never leaves the moving state; the state
    // check after the loop then fails.
    while (badge.GetState() == MissionBadge::BADGE_STATE_MOVING && updates < 100)
    {
        badge.Update();
        ++updates;
        // Along the line between the places, always toward the one chosen.
        const float x = badge.GetPosition().x;
        EXPECT_LE(x, lastX) << "update " << updates;
        // Equal fractions of the way in x and y mean each point lies on the straight line between
        // the two places.
        EXPECT_NEAR((x - earned.x) / (byId.x - earned.x), (badge.GetPosition().y - earned.y) / (byId.y - earned.y),
                    1e-4f);
        lastX = x;
    }
    EXPECT_EQ(badge.GetState(), MissionBadge::BADGE_STATE_NORMAL);
    // About one update per 0.01 s of duration, give or take one for the last, partial step.
    EXPECT_NEAR(updates, badge.GetMoveDuration() / 0.01f, 1.0f);
    EXPECT_EQ(badge.GetPosition().x, byId.x);
    EXPECT_EQ(badge.GetPosition().y, byId.y);
    // Half way through, the ease is about half way (the cosine table is coarse).
    MissionBadge again(Badge(4), true);
    again.SetAscendingPosition(byId);
    again.SetEarnedPosition(earned);
    again.SetDrawOrder(true);
    game_work.frameTime = again.GetMoveDuration() / 2.0f;
    // A frame time of half the duration puts the ease near the midpoint, -20. The second update
    // uses up the rest and lands exactly on the earned place.
    again.Update();
    EXPECT_NEAR(again.GetPosition().x, (byId.x + earned.x) / 2.0f, 0.5f);
    again.Update();
    EXPECT_EQ(again.GetPosition().x, earned.x);
}

TEST_F(MissionBadgeFixture, WithBothPlacesEqualOnlyTheOrderFlagChanges)
{
    // A new badge's two places are equal. Changing the order then starts no move, keeps the
    // highlighted state and leaves the duration at 0.15.
    MissionBadge badge(Badge(4), true);
    badge.SetHighlighted();
    badge.SetDrawOrder(false);
    EXPECT_FALSE(badge.IsEarnedOrder());
    EXPECT_EQ(badge.GetState(), MissionBadge::BADGE_STATE_HIGHLIGHTED);
    EXPECT_EQ(badge.GetMoveDuration(), 0.15f);
}

TEST_F(MissionBadgeFixture, SelectionMovesOnlyBetweenNormalHighlightedAndDimmed)
{
    // The three selection calls switch freely among themselves. Once Kill has run, none of them
    // takes the badge out of the dying state.
    MissionBadge badge(Badge(4), true);
    badge.SetNormal();
    EXPECT_EQ(badge.GetState(), MissionBadge::BADGE_STATE_NORMAL);
    badge.SetDimmed();
    EXPECT_EQ(badge.GetState(), MissionBadge::BADGE_STATE_DIMMED);
    badge.SetHighlighted();
    EXPECT_TRUE(badge.IsHighlighted());
    badge.SetNormal();
    EXPECT_EQ(badge.GetState(), MissionBadge::BADGE_STATE_NORMAL);
    badge.Kill();
    for (void (MissionBadge::*select)() : {&MissionBadge::SetHighlighted, &MissionBadge::SetDimmed,
                                           &MissionBadge::SetNormal})
    {
        (badge.*select)();
        EXPECT_EQ(badge.GetState(), MissionBadge::BADGE_STATE_DYING);
    }
}

TEST_F(MissionBadgeFixture, ATouchCountsOnlyStrictlyInsideTheEdgeCircle)
{
    // Edge 240 high: radius 240 x 0.5 x 0.5 = 60 around (0, 8) + origin.
    MissionBadge badge(Badge(4), false);
    const _Vector2<float> origin(20.0f, 2.0f);
    // The centre is (20, 10). Each point lies exactly 60 from it, where it is rejected, or 0.1
    // inside, where it is accepted; (56, 58) is the diagonal case.
    struct Case
    {
        float x, y;
        bool inside;
    } const cases[] = {
        {20.0f, 10.0f, true},  {80.0f, 10.0f, false}, {79.9f, 10.0f, true},  {20.0f, 70.0f, false},
        {20.0f, -50.0f, false}, {56.0f, 58.0f, false}, {20.0f, 69.9f, true}, {-40.0f, 10.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(badge.IsPointInside(_Vector2<float>(c.x, c.y), origin), c.inside) << c.x << ", " << c.y;
    // 36 x 36 + 48 x 48 = 60 x 60: on the circle.
    EXPECT_FALSE(badge.IsPointInside(_Vector2<float>(20.0f + 36.0f, 10.0f + 48.0f), origin));
}

TEST_F(MissionBadgeFixture, MissingArtworkIsLeftOutAndCannotBeTouched)
{
    TiXmlDocument document;
    document.Parse("<badgelist><badge id='9' fill='none' border='none' icon='coin'/></badgelist>");
    MissionBadgeManager badges;
    badges.LoadXML(&document);
    // No texture is registered under the 'none' names, so only the coin icon from SetUp is queued.
    // With no edge the badge has no circle to test, so the centre does not count as a touch.
    MissionBadge badge(badges.GetBadgeInfo(9), false);
    badge.Draw(18, _Vector2<float>(0.0f, 0.0f));
    const std::vector<BadgeQuad> art = Quads(18);
    ASSERT_EQ(art.size(), 1u);
    EXPECT_EQ(art[0].texture, m_icon.GetPtr());
    EXPECT_FALSE(badge.IsPointInside(_Vector2<float>(0.0f, 8.0f), _Vector2<float>(0.0f, 0.0f)));
    game_work.pBatch->Begin();

    // A small badge without an edge puts its number on its centre.
    MissionBadge small(badges.GetBadgeInfo(9), true);
    small.Draw(7, _Vector2<float>(0.0f, 0.0f));
    ASSERT_EQ(Texts(7).size(), 1u);
    EXPECT_EQ(Texts(7)[0].position.y, 8.0f);
}

TEST_F(MissionBadgeFixture, ABadgeWithoutADefinitionDrawsNothing)
{
    for (bool small : {false, true})
    {
        // A null definition is accepted by every call: the badge updates, selects and draws
        // without queuing anything, reports a count of 0 and cannot be touched.
        MissionBadge badge(nullptr, small);
        badge.Update();
        badge.SetHighlighted();
        badge.Draw(18, _Vector2<float>(0.0f, 0.0f));
        EXPECT_EQ(QueuedAnywhere(), 0);
        EXPECT_EQ(badge.GetCount(), 0);
        EXPECT_FALSE(badge.IsPointInside(_Vector2<float>(0.0f, 8.0f), _Vector2<float>(0.0f, 0.0f)));
    }
}

TEST_F(MissionBadgeFixture, TextsAreMadeOnceAndKeepTheirFirstText)
{
    // The name box is built on the first Draw. The same pointer after a second Draw shows it is
    // kept and not rebuilt.
    MissionBadge badge(Badge(7), true);
    badge.SetHighlighted();
    badge.Draw(7, _Vector2<float>(0.0f, 0.0f));
    const Ombrel::BakedStringBox* name = badge.GetNameText();
    ASSERT_NE(name, nullptr);
    // Another copy collected later does not change the label of this badge.
    MissionBadgeManager::GetInstance()->CollectNewBadge();
    game_work.pBatch->Begin();
    badge.Draw(7, _Vector2<float>(0.0f, 0.0f));
    EXPECT_EQ(badge.GetNameText(), name);
    ASSERT_EQ(Texts(7).size(), 1u);
    EXPECT_EQ(Texts(7)[0].text, "ID #007: Lucky (x3)");
}
