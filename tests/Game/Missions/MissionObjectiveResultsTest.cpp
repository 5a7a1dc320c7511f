// How an objective draws its results row, its missions panel entry and its completed panel:
// the star rows, the three-part backing, the turned "new" label, the tick of a completed
// mission, the layers, the stars taken off the completed panel, and missing artwork skipped.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Game/App/Batch.h"
#include "Game/App/GameWork.h"
#include "Game/Missions/MissionObjective.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Math/EngineMath.h"
#include "tests/Game/Missions/MissionTestSupport.h"
#include "tests/Source/Display/Simple2D/Simple2DTestSupport.h"

namespace
{
    // An objective whose icon the test gives it.
    class ResultProbe : public MissionObjective
    {
    public:
        // Gives the objective a fixed display text before anything is drawn, so each row, entry
        // and panel has a text box to queue.
        explicit ResultProbe(MISSION_INFORMATION* info) : MissionObjective(info)
        {
            std::snprintf(m_displayText, sizeof m_displayText, "%s", "Collect coins");
        }
        ~ResultProbe() override { Destroy(); }
        // Sets the protected icon directly, so the icon's size and identity are known to the
        // tests; an objective without this call has no icon texture.
        void SetIcon(const Ombrel::Texture2DPtr& icon) { m_icon = icon; }
        // The slide offset is added to x on the completed panel: with (5, 0), every star and text
        // there moves 5 to the right.
        void SetSlideOffset(_Vector2<float> offset) { m_slideOffset = offset; }
    };

    // One queued quad as the tests read it: its texture, its centre, its drawn size (the batch
    // entry's scale) and its horizontal texture range u0..u1.
    struct ResultQuad
    {
        const Ombrel::Texture2D* texture;
        _Vector2<float> position, size;
        float u0, u1;
    };

    // One queued text: its box, its position and its rotation in degrees (the new label is checked
    // against 20).
    struct ResultText
    {
        const Ombrel::BakedStringBox* box;
        _Vector3<float> position;
        float rotation;
    };

    class ObjectiveResults : public MissionTest::Fixture
    {
    protected:
        void SetUp() override
        {
            MissionTest::Fixture::SetUp();
            // These textures are static members shared by every objective, so each test starts
            // from these sizes; a test that nulls them does not affect the next one, because SetUp
            // sets them again.
            MissionObjective::pStar = Fake(40, 36);
            MissionObjective::pBackingDark = Fake(256, 100);
            MissionObjective::pBackingLight = Fake(256, 120);
            MissionObjective::pBackingLargeDark = Fake(512, 200);
            MissionObjective::pCompleteTick = Fake(30, 28);
            m_icon = Fake(64, 60);
            // Difficulty 3 gives three stars, and a non-empty icon name counts as having an icon;
            // the no-icon test clears this name to get the other layout.
            m_info = MissionTest::Definition("COINS_COLLECT_GAME", "10");
            m_info.difficulty = 3;
            std::snprintf(m_info.icon, sizeof m_info.icon, "%s", "coins");
        }

        static Ombrel::Texture2DPtr Fake(u32 w, u32 h)
        {
            // A static counter that is incremented before use, so every fake texture gets a
            // distinct name, even across tests.
            static GLuint s_resultName = 900;
            return Ombrel::Texture2DPtr(new FakeTexture(++s_resultName, w, h, true));
        }

        // Reads the quads on one layer in the order they were queued, which the tests index by. An
        // empty texture pointer means no filter; otherwise only quads of that texture are kept.
        static std::vector<ResultQuad> Quads(int layer, const Ombrel::Texture2DPtr& only = Ombrel::Texture2DPtr())
        {
            std::vector<ResultQuad> quads;
            const List<QuadBatchEntry*>& list = game_work.pBatch->Quads(layer);
            for (List<QuadBatchEntry*>::Iterator it = list.Begin(); it != list.End(); ++it)
                if (!only || (*it)->texture == only.GetPtr())
                    quads.push_back({(*it)->texture, (*it)->position, (*it)->scale, (*it)->u0, (*it)->u1});
            return quads;
        }
        static std::vector<ResultText> Texts(int layer)
        {
            std::vector<ResultText> texts;
            const List<FontBatchEntry*>& list = game_work.pBatch->Texts(layer);
            for (List<FontBatchEntry*>::Iterator it = list.Begin(); it != list.End(); ++it)
                texts.push_back({(*it)->box, (*it)->position, (*it)->rotation});
            return texts;
        }
        // Counts quads and texts in use on every layer; the entry test uses it to show that
        // nothing besides what it names was queued.
        static int Queued() { return game_work.pBatch->QuadsUsed() + game_work.pBatch->TextsUsed(); }
        // Restarts the batch, so the next draw is counted on its own.
        static void Clear() { game_work.pBatch->Begin(); }

        Ombrel::Texture2DPtr m_icon;
        MISSION_INFORMATION m_info;
    };

    // A missions panel row 194 wide inside, its text 56 left of its centre beside the icon.
    MissionObjective::ListRow ResultListRow(float icon) { return {-97.0f, 97.0f, icon, -56.0f}; }
    const float LIST_SIZE = MissionObjective::LIST_TEXT_SIZE;

    // Checks both coordinates to within 1e-4 and labels any failure with what was checked.
    void ExpectResultAt(const _Vector2<float>& got, float x, float y, const char* what)
    {
        EXPECT_NEAR(got.x, x, 1e-4f) << what;
        EXPECT_NEAR(got.y, y, 1e-4f) << what;
    }
}

// The icon is at x 0 (78 + -78). The base is (0, -12). Three stars sit at plus or minus 0.8 of a
// star width (16), with the middle one raised 4 to -16. Two stars sit at plus or minus 0.45 of a
// width (9). Zero stars queue nothing.
TEST_F(ObjectiveResults, StarRowsSpreadByCountAroundTheBasePoint)
{
    // Stars 40 pixels wide are drawn 20 wide; the row entry's base is the icon centre lowered
    // by a fifth of the icon's 60 pixels.
    const float s = 20.0f;
    struct Case
    {
        u8 stars;
        std::vector<_Vector2<float>> at;
    } const cases[] = {
        {3, {{-0.8f * s, -12.0f}, {0.0f, -16.0f}, {0.8f * s, -12.0f}}},
        {2, {{-0.45f * s, -12.0f}, {0.45f * s, -12.0f}}},
        {1, {{0.0f, -12.0f}}},
        {0, {}},
    };
    for (const Case& c : cases)
    {
        m_info.difficulty = c.stars;
        ResultProbe objective(&m_info);
        objective.SetIcon(m_icon);
        objective.DrawResultList(false, _Vector2<float>(78.0f, 0.0f), ResultListRow(-78.0f), LIST_SIZE);
        // Entry stars go on layer 13; the filter leaves out the icon and text queued on the same
        // draw.
        const std::vector<ResultQuad> stars = Quads(13, MissionObjective::pStar);
        ASSERT_EQ(stars.size(), c.at.size()) << int(c.stars) << " stars";
        for (size_t i = 0; i < stars.size(); ++i)
        {
            ExpectResultAt(stars[i].position, c.at[i].x, c.at[i].y, "star");
            ExpectResultAt(stars[i].size, 20.0f, 18.0f, "half the star's pixels");
        }
        // Empties the batch, so the next case counts only its own stars.
        Clear();
    }
}

// Row 1 uses the light texture and rows 0 and 2 the dark one. Each row is split into a left cap, a
// right cap and a middle, in that order, all as tall as half the texture.
TEST_F(ObjectiveResults, TheRowBackingIsThreePiecesOfTheLightOrDarkTexture)
{
    ResultProbe objective(&m_info);
    objective.SetIcon(m_icon);
    for (int row = 0; row < 3; ++row)
    {
        objective.DrawResult(_Vector2<float>(10.0f, 20.0f), row, false);
        const Ombrel::Texture2DPtr& expected = row == 1 ? MissionObjective::pBackingLight : MissionObjective::pBackingDark;
        const std::vector<ResultQuad> pieces = Quads(16);
        ASSERT_EQ(pieces.size(), 3u) << "row " << row;
        // The caps take 24 of the texture's 256 pixels, so c is 0.09375.
        const float c = 24.0f / 256.0f;
        const float h = static_cast<float>(expected->GetHeight()) / 2.0f;
        struct Piece
        {
            float x, w, u0, u1;
        } const want[] = {{-168.0f, 12.0f, 0.0f, c}, {188.0f, 12.0f, 1.0f - c, 1.0f}, {10.0f, 344.0f, c, 1.0f - c}};
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(pieces[i].texture, expected.GetPtr()) << "row " << row;
            ExpectResultAt(pieces[i].position, want[i].x, 20.0f, "piece centre");
            ExpectResultAt(pieces[i].size, want[i].w, h, "piece size");
            EXPECT_FLOAT_EQ(pieces[i].u0, want[i].u0);
            EXPECT_FLOAT_EQ(pieces[i].u1, want[i].u1);
        }
        // 12 + 12 + 344 = 368: the caps and the middle join without gaps or overlap.
        EXPECT_FLOAT_EQ(pieces[0].size.x + pieces[1].size.x + pieces[2].size.x, 368.0f);
        Clear();
    }
}

// A row puts its backing on 16, its text and icon on 17 and its stars on 18. An entry puts its
// text and icon on 12 and its stars on 13.
TEST_F(ObjectiveResults, RowsAndEntriesUseTheirLayersAndTheTextStartsRightOfTheIcon)
{
    ResultProbe objective(&m_info);
    objective.SetIcon(m_icon);
    objective.DrawResult(_Vector2<float>(0.0f, 0.0f), 0, false);
    ASSERT_EQ(Texts(17).size(), 1u);
    EXPECT_EQ(Texts(17)[0].box, objective.GetResultText());
    ExpectResultAt(_Vector2<float>(Texts(17)[0].position.x, Texts(17)[0].position.y), -118.0f, 15.0f, "row text");
    ASSERT_EQ(Quads(17, m_icon).size(), 1u);
    // The row icon is at -148 and drawn at half its 64x60 pixels. The row text starts 30 to its
    // right, at -118.
    ExpectResultAt(Quads(17, m_icon)[0].position, -148.0f, 0.0f, "row icon");
    ExpectResultAt(Quads(17, m_icon)[0].size, 32.0f, 30.0f, "row icon size");
    EXPECT_EQ(Quads(18, MissionObjective::pStar).size(), 3u);
    Clear();

    objective.DrawResultList(false, _Vector2<float>(100.0f, 50.0f), ResultListRow(-88.0f), LIST_SIZE);
    ASSERT_EQ(Texts(12).size(), 1u);
    EXPECT_EQ(Texts(12)[0].box, objective.GetListText());
    ExpectResultAt(_Vector2<float>(Texts(12)[0].position.x, Texts(12)[0].position.y), 44.0f, 71.6f, "entry text");
    ASSERT_EQ(Quads(12, m_icon).size(), 1u);
    // The entry icon is at the panel x plus the row's icon offset: 100 + -88 = 12. The entry text
    // is at 100 + -56 = 44.
    ExpectResultAt(Quads(12, m_icon)[0].position, 12.0f, 50.0f, "entry icon");
    EXPECT_EQ(Quads(13, MissionObjective::pStar).size(), 3u);
    // One text, one icon and three stars make 5.
    EXPECT_EQ(Queued(), 5) << "an entry has no backing";
}

// The tick takes the stars' place and sits 10 right and 10 down from the icon centre: -148 + 10 =
// -138 in a row and -78 + 10 = -68 in an entry. In a row it is drawn at half its 30x28 pixels; in
// an entry at 0.375 of them, which gives 11.25x10.5.
TEST_F(ObjectiveResults, ACompletedMissionShowsTheTickInRowsButItsPanelKeepsTheStars)
{
    m_info.completed = true;
    ResultProbe objective(&m_info);
    objective.SetIcon(m_icon);
    objective.DrawResult(_Vector2<float>(0.0f, 0.0f), 2, false);
    EXPECT_TRUE(Quads(18, MissionObjective::pStar).empty());
    ASSERT_EQ(Quads(18, MissionObjective::pCompleteTick).size(), 1u);
    ExpectResultAt(Quads(18, MissionObjective::pCompleteTick)[0].position, -138.0f, -10.0f, "row tick");
    ExpectResultAt(Quads(18, MissionObjective::pCompleteTick)[0].size, 15.0f, 14.0f, "row tick size");
    Clear();

    objective.DrawResultList(false, _Vector2<float>(0.0f, 0.0f), ResultListRow(-78.0f), LIST_SIZE);
    EXPECT_TRUE(Quads(13, MissionObjective::pStar).empty());
    ASSERT_EQ(Quads(13, MissionObjective::pCompleteTick).size(), 1u);
    ExpectResultAt(Quads(13, MissionObjective::pCompleteTick)[0].position, -68.0f, -10.0f, "entry tick");
    ExpectResultAt(Quads(13, MissionObjective::pCompleteTick)[0].size, 11.25f, 10.5f, "entry tick size");
    Clear();

    objective.DrawCompletedResult(_Vector2<float>(0.0f, 0.0f));
    EXPECT_EQ(Quads(17, MissionObjective::pStar).size(), 3u);
    EXPECT_TRUE(Quads(17, MissionObjective::pCompleteTick).empty());
    // The completed panel draws the stars on 17 even when the mission is completed, and its
    // backing is three pieces of the large dark texture on 16.
    EXPECT_EQ(Quads(16, MissionObjective::pBackingLargeDark).size(), 3u);
}

TEST_F(ObjectiveResults, WithoutAnIconTheTextIsCentredAndNeitherTickNorLabelShows)
{
    // An empty icon name with no SetIcon call means no icon. Even with SetNew and completed, only
    // one text is queued and nothing goes on the star layer.
    m_info.icon[0] = '\0';
    m_info.completed = true;
    ResultProbe objective(&m_info);
    objective.SetNew(true);
    objective.DrawResult(_Vector2<float>(10.0f, 0.0f), 0, false);
    ASSERT_EQ(Texts(17).size(), 1u) << "the label is absent";
    // The box without an icon is 330 wide.
    EXPECT_FLOAT_EQ(Texts(17)[0].position.x, 10.0f - 165.0f);
    EXPECT_TRUE(Quads(18).empty());
    Clear();
    objective.DrawResultList(false, _Vector2<float>(10.0f, 0.0f), ResultListRow(-78.0f), LIST_SIZE);
    ASSERT_EQ(Texts(12).size(), 1u);
    // Without an icon, the entry text starts at the row's inner left edge, -97 from the panel x.
    EXPECT_FLOAT_EQ(Texts(12)[0].position.x, 10.0f - 97.0f);
    EXPECT_TRUE(Quads(13).empty());
}

TEST_F(ObjectiveResults, TheNewLabelIsTurnedTwentyDegreesOverTheIconButNotOnThePanel)
{
    ResultProbe objective(&m_info);
    objective.SetIcon(m_icon);
    objective.SetNew(true);
    // The label sits at the icon centre plus (-10, 14), pulled back 50 along the 20-degree
    // direction. The check below confirms that index 3640 matches the cosine of 20 degrees to
    // within 0.05.
    const float dx = -10.0f - 50.0f * Math::CosIdx(3640);
    const float dy = 14.0f - 50.0f * Math::SinIdx(3640);
    EXPECT_NEAR(dx, -10.0f - 50.0f * std::cos(20.0f * 3.14159265f / 180.0f), 0.05f);
    struct Case
    {
        bool row;
        int layer;
        _Vector2<float> icon;
    } const cases[] = {{true, 17, {-148.0f, 0.0f}}, {false, 12, {-78.0f, 0.0f}}};
    for (const Case& c : cases)
    {
        if (c.row)
            objective.DrawResult(_Vector2<float>(0.0f, 0.0f), 0, false);
        else
            objective.DrawResultList(false, _Vector2<float>(0.0f, 0.0f), ResultListRow(-78.0f), LIST_SIZE);
        const std::vector<ResultText> texts = Texts(c.layer);
        ASSERT_EQ(texts.size(), 2u);
        // The label is queued after the row or entry text, so it is the second text on that layer.
        EXPECT_EQ(texts[1].box, MissionObjective::s_newString);
        ExpectResultAt(_Vector2<float>(texts[1].position.x, texts[1].position.y), c.icon.x + dx, c.icon.y + dy,
                       "label");
        EXPECT_FLOAT_EQ(texts[1].rotation, 20.0f);
        Clear();
    }
    objective.DrawCompletedResult(_Vector2<float>(0.0f, 0.0f));
    // The completed panel queues no label even though the objective is marked new.
    EXPECT_EQ(Texts(17).size(), 1u) << "only the panel's own text";
}

TEST_F(ObjectiveResults, KilledStarsLeaveThePanelAndTheRestKeepTheirPlaces)
{
    m_info.completed = true;
    ResultProbe objective(&m_info);
    objective.SetIcon(m_icon);
    objective.SetSlideOffset(_Vector2<float>(5.0f, 0.0f));
    const _Vector2<float> pos(100.0f, -40.0f);
    // Base point (-148, 48 - 12): the third star 16 right of it on the base line.
    ExpectResultAt(objective.GetStartPosition(0), -164.0f, 36.0f, "first star");
    ExpectResultAt(objective.GetStartPosition(1), -148.0f, 32.0f, "second star");
    ExpectResultAt(objective.GetStartPosition(2), -132.0f, 36.0f, "third star");
    // Killing two stars removes the first two. The third keeps its own place: pos.x + 5 - 132 and
    // pos.y + 36.
    objective.KillStar();
    objective.KillStar();
    objective.DrawCompletedResult(pos);
    const std::vector<ResultQuad> stars = Quads(17, MissionObjective::pStar);
    ASSERT_EQ(stars.size(), 1u);
    ExpectResultAt(stars[0].position, pos.x + 5.0f - 132.0f, pos.y + 36.0f, "third star at its own place");
    EXPECT_EQ(objective.GetStarsKilled(), 2);
    ASSERT_EQ(Texts(17).size(), 1u);
    EXPECT_FLOAT_EQ(Texts(17)[0].position.x, pos.x + 5.0f - 118.0f);
    // The text's middle on the stripe's.
    EXPECT_FLOAT_EQ(Texts(17)[0].position.y, pos.y + 73.0f);
}

TEST_F(ObjectiveResults, MissingArtworkIsSkippedPieceByPiece)
{
    // The light backing stays, but row 0 draws the dark one, so every backing on layer 16 is
    // missing in both passes.
    MissionObjective::pBackingDark = Ombrel::Texture2DPtr();
    MissionObjective::pBackingLargeDark = Ombrel::Texture2DPtr();
    MissionObjective::pCompleteTick = Ombrel::Texture2DPtr();
    MissionObjective::pStar = Ombrel::Texture2DPtr();
    for (bool completed : {false, true})
    {
        m_info.completed = completed;
        ResultProbe objective(&m_info);
        objective.SetIcon(m_icon);
        objective.DrawResult(_Vector2<float>(0.0f, 0.0f), 0, false);
        objective.DrawResultList(false, _Vector2<float>(0.0f, 0.0f), ResultListRow(-78.0f), LIST_SIZE);
        objective.DrawCompletedResult(_Vector2<float>(0.0f, 0.0f));
        EXPECT_EQ(Quads(16).size(), 0u);
        EXPECT_EQ(Quads(13).size() + Quads(18).size(), 0u);
        // With no star texture the star width counts as 0, so the third star's start collapses
        // onto the base x of -148.
        ExpectResultAt(objective.GetStartPosition(2), -148.0f, 36.0f, "no star width");
        // Each of the three draws still queues its text and its icon: 3 + 3 = 6.
        EXPECT_EQ(Queued(), 6) << "three texts and three icons";
        Clear();
    }
}

TEST_F(ObjectiveResults, ThePauseScreenDrawsTheRowAtOnceAndQueuesNothing)
{
    int sizes[2] = {256, 256};
    // Set before Init; it is static, so it is cleared at the end to keep it from affecting later
    // tests.
    Ombrel::Simple2DSystem::debug_DisableTextureMesh = true;
    Ombrel::Simple2DSystem::Init(2, sizes);
    ResultProbe objective(&m_info);
    objective.SetIcon(m_icon);
    // With true the row is drawn at once through the 2D system, so the batch stays empty. Row 1
    // means the light backing.
    objective.DrawResult(_Vector2<float>(0.0f, 38.0f), 1, true);
    EXPECT_EQ(Queued(), 0);
    int backing = 0, icon = 0, stars = 0;
    const Ombrel::Simple2DSystem::TransformGroup& group = Ombrel::Simple2DSystem::GetInstance().Groups()[0];
    // Both the draw cache and the opaque cache are scanned, so every drawn piece is counted,
    // whichever cache it went into.
    for (const Ombrel::Simple2DSystem::DrawCacheList* list : {&group.drawCache, &group.opaqueCache})
        for (const Ombrel::Simple2DSystem::DrawCache* c = list->Begin(); c != list->End(); ++c)
        {
            backing += c->tex.GetPtr() == MissionObjective::pBackingLight.GetPtr() ? 1 : 0;
            icon += c->tex.GetPtr() == m_icon.GetPtr() ? 1 : 0;
            stars += c->tex.GetPtr() == MissionObjective::pStar.GetPtr() ? 1 : 0;
        }
    EXPECT_EQ(backing, 3);
    EXPECT_EQ(icon, 1);
    EXPECT_EQ(stars, 3);
    const _Vector3<float>& corner = objective.GetResultText()->GetTranslation();
    EXPECT_FLOAT_EQ(corner.x, -118.0f);
    // The text's corner is 15 above the row's y: 38 + 15 = 53, matching the queued row text.
    EXPECT_FLOAT_EQ(corner.y, 53.0f);
    // Starts a frame and then tears the system down, so no 2D state carries into the next test.
    Ombrel::Simple2DSystem::StartFrame();
    Ombrel::Simple2DSystem::Destroy();
    Ombrel::Simple2DSystem::debug_DisableTextureMesh = false;
}
