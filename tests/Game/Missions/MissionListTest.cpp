// The missions panel: one framed row per slot holding an objective, 56 units apart from
// 56 above the panel's centre, wider and further left in a right-hand panel; the text that
// stands in for no rows; the objective's entry in its row; and the cash-in button's touch,
// which does not slide the panel.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/App/Batch.h"
#include "Game/App/GameWork.h"
#include "Game/App/Touch.h"
#include "Game/HUD/GameButton.h"
#include "Game/Missions/EmptyObjective.h"
#include "Game/Screens/MissionList.h"
#include "Game/Screens/ResultsScreen.h"
#include "Source/Display/DisplayManager.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Texture/TextureManager.h"
#include "Source/Input/InputEvent.h"
#include "tests/Game/HUD/HUDTestSupport.h"
#include "tests/Game/Missions/MissionTestSupport.h"

namespace
{
    // The strings the panel and its objectives look up, loaded by UseStrings in SetUp; a %i is
    // filled from the mission's Param1, so COINS_IN_A_RUN with 900 reads "Collect 900 coins in a
    // run".
    const char* const PANEL_TEST_STRINGS = "TEXT_0330 330 Missions\n"
                                           "TEXT_0522 522 No missions right now\n"
                                           "TEXT_0583 583 NEW\n"
                                           "TEXT_0604 604 to go\n"
                                           "TEXT_0742 742 Badge on its way\n"
                                           "COINS_RUN - Collect %i coins in one run\n"
                                           "RUN_SHORT - Go %i m\n"
                                           "COINS_IN_A_RUN - Collect %i coins in a run\n"
                                           "MISSION_NO_MORE_MISSIONS - No more missions\n"
                                           "MISSION_CASH_IN_PROMPT_1 - You reached level %i\n"
                                           "MISSION_CASH_IN_PROMPT_2 - Cash in for a badge\n"
                                           "MISSION_CASH_IN - CASH IN\n";

    // The one coins mission that DealStarters(int) repeats, each copy under its own UNIQUE_ID.
    const char* const PANEL_MISSION = "MISSION_HASH='COINS_COLLECT_TOTAL' Param1='900' DIFFICULTY='2' icon='coins' "
                                      "DESCRIPTION_STRING='COINS_RUN'";

    // A queued quad's texture, position, scale (kept as size) and texture bounds, copied out of
    // the batch so the checks can index them.
    struct PanelQuad
    {
        const Ombrel::Texture2D* texture;
        _Vector2<float> position, size;
        float u0, u1, v0, v1;
    };

    class MissionListTest : public MissionTest::SharedManagerFixture
    {
    protected:
        void SetUp() override
        {
            MissionTest::SharedManagerFixture::SetUp();
            UseStrings(PANEL_TEST_STRINGS);
            // Row backing 256 x 64: H = 16.
            m_backing = Keep("textures/menus/missions/backingMediumDark.tex", 256, 64);
            m_icon = Keep("textures/menus/missions/MissionTypeIcons/coins.tex", 64, 64);
            Keep("textures/menus/buttonBacking.tex", 128, 64);
            // The display's window is saved, set to 480 x 320 for every case here, and restored in
            // TearDown; Press's conversion to pixels assumes this size.
            Ombrel::OmbrelRectangleT<long>& window = HUDTest::WindowAccess::Rect(Ombrel::DisplayManager::GetInstance());
            m_window = window;
            window = Ombrel::OmbrelRectangleT<long>(0, 0, 480, 320);
            for (int i = 0; i < 4; ++i)
                game_work.touch[i].Init(i);
            // Lifting at set-up and again at tear-down keeps a press from one case out of the
            // next.
            Lift();
        }
        void TearDown() override
        {
            Lift();
            HUDTest::WindowAccess::Rect(Ombrel::DisplayManager::GetInstance()) = m_window;
            MissionTest::SharedManagerFixture::TearDown();
        }

        // The texture under its name, and under the name the half-size loader asks for.
        Ombrel::Texture2DPtr Keep(const char* name, u32 w, u32 h)
        {
            // The static counter gives each fake texture its own name, starting at 961, across
            // every case run in the process.
            static GLuint s_panelName = 960;
            Ombrel::Texture2DPtr texture(new FakeTexture(++s_panelName, w, h, true));
            // Registering under both names means either loader finds this same texture, so quads
            // can be matched by pointer.
            for (const std::string& key : {std::string(name), "downscaled_textures_2/" + std::string(name)})
                Ombrel::TextureManager::GetInstance().Add(key.c_str(), texture.Cast<Ombrel::Texture>());
            // m_kept holds every texture until the fixture ends.
            m_kept.push_back(texture);
            return texture;
        }

        // The shared manager dealt the given number of starters.
        static void DealStarters(int starters) { DealStarters(std::vector<std::string>(starters, PANEL_MISSION)); }
        // The same with these missions' attributes, one a starter.
        static void DealStarters(const std::vector<std::string>& starters)
        {
            // Ids run 0, 1, ... in the order given, and every mission written here is marked as a
            // starter.
            std::string missions;
            for (size_t i = 0; i < starters.size(); ++i)
                missions += "<Mission UNIQUE_ID='" + std::to_string(i) + "' " + starters[i] + " STARTER='YES'/>";
            std::string levels;
            // Fifteen levels, each worth 1 star and 10 coins.
            for (int i = 0; i < 15; ++i)
                levels += "<Level AdvanceStars='1' CoinReward='10'/>";
            WriteMissionFiles(missions, levels);
            // Destroy, LoadXML, LoadInitial in this order: the shared manager drops what it had,
            // reads the files just written and deals the starters into its slots.
            Manager()->Destroy();
            Manager()->LoadXML();
            Manager()->LoadInitial();
        }

        // Only the layer's quads that use the given texture, in the order they were queued; the
        // checks index the nine frame pieces by this order.
        std::vector<PanelQuad> Quads(int layer, const Ombrel::Texture2DPtr& texture) const
        {
            std::vector<PanelQuad> quads;
            const List<QuadBatchEntry*>& list = game_work.pBatch->Quads(layer);
            for (List<QuadBatchEntry*>::Iterator it = list.Begin(); it != list.End(); ++it)
                if ((*it)->texture == texture.GetPtr())
                    quads.push_back({(*it)->texture, (*it)->position, (*it)->scale, (*it)->u0, (*it)->u1, (*it)->v0,
                                     (*it)->v1});
            return quads;
        }

        // Text boxes queued on the layer; the panel's title is a single line, not a box.
        static size_t PanelBoxes(int layer)
        {
            // Entries without a box, such as the title line, are not counted.
            size_t n = 0;
            const List<FontBatchEntry*>& texts = game_work.pBatch->Texts(layer);
            for (List<FontBatchEntry*>::Iterator it = texts.Begin(); it != texts.End(); ++it)
                n += (*it)->box ? 1 : 0;
            return n;
        }

        // One frame with finger 0 on the logical point (centre origin, y up).
        static void Press(_Vector2<float> at)
        {
            // Logical (0, -56) becomes pixel (240, 216) in the 480 x 320 window: x plus 240, and y
            // subtracted from 160 because the screen's y runs down. Finger 0 is moved, then put
            // down, then every finger is updated once.
            Touch& t = game_work.touch[0];
            InputEvent x, y;
            x.axis.axis = t.GetXAxis();
            x.axis.absolutePos = at.x + 240.0f;
            y.axis.axis = t.GetYAxis();
            y.axis.absolutePos = 160.0f - at.y;
            t._Moved(&x);
            t._Moved(&y);
            t._Down(nullptr);
            for (Touch& touch : game_work.touch)
                touch.Update();
        }
        // Four update rounds for every finger with no new press between them; it runs between
        // presses and at set-up and tear-down.
        static void Lift()
        {
            for (int n = 0; n < 4; ++n)
                for (Touch& touch : game_work.touch)
                    touch.Update();
        }

        // The row backing and the coins icon, the textures that Quads filters on.
        Ombrel::Texture2DPtr m_backing, m_icon;

    private:
        std::vector<Ombrel::Texture2DPtr> m_kept;
        Ombrel::OmbrelRectangleT<long> m_window;
    };
}

// Each case gives the row offsets from the panel's centre; only slots holding an objective get a
// row, so fewer starters mean fewer rows, still starting 56 above.
TEST_F(MissionListTest, RowsStepDownFromAboveTheCentreAndEmptySlotsTakeNoRoom)
{
    struct Case
    {
        bool flipped;
        int starters;
        std::vector<float> rows;
    } const cases[] = {
        {false, 3, {56.0f, 0.0f, -56.0f}},
        {true, 3, {56.0f, 0.0f, -56.0f}},
        {false, 2, {56.0f, 0.0f}},
        {true, 1, {56.0f}},
    };
    for (const Case& c : cases)
    {
        DealStarters(c.starters);
        MissionList panel(c.flipped);
        panel.SetPosition(_Vector2<float>(30.0f, 10.0f));
        const _Vector2<float> p = panel.Centre();
        // Begin comes before each drawing, so the counts below cover this panel's drawing only and
        // not the cases before it.
        game_work.pBatch->Begin();
        panel.Draw(false);
        // The middle strip of each row, the second of its nine pieces, marks the row's centre.
        const std::vector<PanelQuad> pieces = Quads(12, m_backing);
        // Nine pieces a row, and piece 1 of each, the centre strip, sits at the row's centre: p.x
        // and 192 wide on the left-hand side, 16 further left and 224 wide on the right-hand side.
        ASSERT_EQ(pieces.size(), 9 * c.rows.size()) << "flipped " << c.flipped << ", " << c.starters << " rows";
        for (size_t r = 0; r < c.rows.size(); ++r)
        {
            const PanelQuad& strip = pieces[9 * r + 1];
            EXPECT_FLOAT_EQ(strip.position.x, p.x - (c.flipped ? 16.0f : 0.0f));
            EXPECT_FLOAT_EQ(strip.position.y, p.y + c.rows[r]);
            EXPECT_FLOAT_EQ(strip.size.x, c.flipped ? 224.0f : 192.0f);
        }
        // Each row's entry: the icon 94 (right-hand) or 80 left of the row centre.
        const std::vector<PanelQuad> icons = Quads(12, m_icon);
        // One icon a row; the first row's sits at p.x - 80, or at p.x - 110 (16 + 94) in a
        // right-hand panel.
        ASSERT_EQ(icons.size(), c.rows.size());
        EXPECT_FLOAT_EQ(icons[0].position.x, p.x - (c.flipped ? 16.0f + 94.0f : 80.0f));
        EXPECT_EQ(PanelBoxes(12), c.rows.size()) << "one entry text a row";
    }
}

// The font advances a character by its point size: "Collect 900 coins in a run" takes three
// lines at 12 points in a column 154 wide, two ("Collect 900", "coins in a run") in the
// right-hand panel's 182 and, at 11 points, in the left-hand panel's 158. Each panel sets all
// its rows at the size its longest needs.
TEST_F(MissionListTest, EveryRowOfAPanelTakesOneSizeAndTwoLinesWhereTheyFit)
{
    // Two rows, "Go 5 m" and "Collect 900 coins in a run"; the longer one sets the size for both.
    DealStarters({"MISSION_HASH='FLY_DIST' Param1='5' DIFFICULTY='1' icon='coins' DESCRIPTION_STRING='RUN_SHORT'",
                  "MISSION_HASH='COINS_COLLECT_TOTAL' Param1='900' DIFFICULTY='2' icon='coins' "
                  "DESCRIPTION_STRING='COINS_IN_A_RUN'"});
    struct Case
    {
        bool flipped;
        float size;
    } const cases[] = {{true, 12.0f}, {false, 11.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flipped ? "right-hand panel" : "left-hand panel");
        MissionList panel(c.flipped);
        game_work.pBatch->Begin();
        panel.Draw(false);
        for (int i = 0; i < 2; ++i)
        {
            // Each objective keeps its own list text box; Update lays it out before its final size
            // and line count are read.
            Ombrel::BakedStringBox* box = Manager()->GetObjective(i)->GetListText();
            box->Update();
            EXPECT_EQ(box->GetFinalPointSize(), c.size) << "row " << i;
            EXPECT_LE(box->GetNumberOfLines(), 2) << "row " << i;
            // The box is as wide as ListTextWidth gives for that side's row, 182 on the right and
            // 158 on the left by the note above.
            EXPECT_EQ(box->GetWidth(), MissionObjective::ListTextWidth(MissionList::Row(c.flipped), true));
        }
    }
}

TEST_F(MissionListTest, ARowIsANinePieceFrameOfTheBackingTexture)
{
    DealStarters(1);
    MissionList panel(false);
    // Placed 208 to the right, the hidden panel's centre is the origin, so the single row centres
    // at (0, 56).
    panel.SetPosition(_Vector2<float>(208.0f, 0.0f));
    panel.Draw(false);
    const std::vector<PanelQuad> pieces = Quads(12, m_backing);
    ASSERT_EQ(pieces.size(), 9u);
    // Row centre (0, 56); H = 16; the edges 100 units out.
    struct Piece
    {
        // The expected order is the middle column top to bottom, then the left edge, then the
        // right edge. The top and bottom pieces, 16 high, sit 8 above and below the 4-high centre
        // strip (64 and 48); the 8-wide edges sit at ±(192/2 + 8/2) = ±100.
        float x, y, w, h, u0, u1, v0, v1;
    } const want[] = {
        {0, 64, 192, 16, 0.375f, 0.625f, 0, 0.5f},  {0, 56, 192, 4, 0.375f, 0.625f, 0.4921875f, 0.5f},
        {0, 48, 192, 16, 0.375f, 0.625f, 0.5f, 1},  {-100, 64, 8, 16, 0.25f, 0.5f, 0, 0.5f},
        {-100, 56, 8, 4, 0.25f, 0.5f, 0.4921875f, 0.5f}, {-100, 48, 8, 16, 0.25f, 0.5f, 0.5f, 1},
        {100, 64, 8, 16, 0.5f, 0.75f, 0, 0.5f},     {100, 56, 8, 4, 0.5f, 0.75f, 0.4921875f, 0.5f},
        {100, 48, 8, 16, 0.5f, 0.75f, 0.5f, 1},
    };
    for (int i = 0; i < 9; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(pieces[i].position.x, want[i].x);
        EXPECT_FLOAT_EQ(pieces[i].position.y, want[i].y);
        EXPECT_FLOAT_EQ(pieces[i].size.x, want[i].w);
        EXPECT_FLOAT_EQ(pieces[i].size.y, want[i].h);
        EXPECT_FLOAT_EQ(pieces[i].u0, want[i].u0);
        EXPECT_FLOAT_EQ(pieces[i].u1, want[i].u1);
        EXPECT_FLOAT_EQ(pieces[i].v0, want[i].v0);
        EXPECT_FLOAT_EQ(pieces[i].v1, want[i].v1);
    }
}

// With no starters neither side draws a backing piece, and the only text box queued is the panel's
// empty text, its corner at p.x - 92, p.y - 8.
TEST_F(MissionListTest, WithoutMissionsTheEmptyTextStandsInForTheRows)
{
    DealStarters(0);
    for (bool flipped : {false, true})
    {
        MissionList panel(flipped);
        panel.SetPosition(_Vector2<float>(-20.0f, 4.0f));
        const _Vector2<float> p = panel.Centre();
        game_work.pBatch->Begin();
        panel.Draw(false);
        EXPECT_TRUE(Quads(12, m_backing).empty());
        ASSERT_EQ(PanelBoxes(12), 1u);
        const FontBatchEntry* text = nullptr;
        const List<FontBatchEntry*>& texts = game_work.pBatch->Texts(12);
        for (List<FontBatchEntry*>::Iterator it = texts.Begin(); it != texts.End(); ++it)
            text = (*it)->box ? *it : text;
        EXPECT_EQ(text->box, panel.GetEmptyText());
        EXPECT_FLOAT_EQ(text->position.x, p.x - 92.0f);
        EXPECT_FLOAT_EQ(text->position.y, p.y - 8.0f);
        ASSERT_NE(panel.Title(), nullptr);
        EXPECT_EQ(panel.Layer(), 12);
    }
}

TEST_F(MissionListTest, ATouchOnTheCashInButtonDoesNotSlideThePanel)
{
    ReachLastLevel();
    // At the last level with placeholders dealt, slot 2 holds an empty objective whose third row,
    // 56 below the centre, carries the cash-in button.
    DealPlaceholders();
    MissionList panel(false);
    // Hidden 208 to the left: the panel's centre is the screen's centre.
    panel.SetPosition(_Vector2<float>(208.0f, 0.0f));
    // Buttons only exist once drawn, so before Draw no point reports one.
    EXPECT_FALSE(panel.HasButtonAtPos(_Vector2<float>(0.0f, 0.0f))) << "no button before a drawing";
    panel.Draw(false);
    GameButton* button = static_cast<EmptyObjective*>(Manager()->GetObjective(2))->GetCashInButton();
    ASSERT_NE(button, nullptr);
    EXPECT_FLOAT_EQ(button->GetPos().y, -56.0f);

    // A press on the button is reported as on a button, and the panel's Update then leaves it in.
    Press(_Vector2<float>(0.0f, -56.0f));
    EXPECT_TRUE(panel.HasButtonAtPos(_Vector2<float>(0.0f, -56.0f)));
    panel.Update();
    EXPECT_FALSE(panel.IsOut());
    Lift();

    // A press away from any button makes the same Update slide the panel out.
    Press(_Vector2<float>(60.0f, 40.0f));
    EXPECT_FALSE(panel.HasButtonAtPos(_Vector2<float>(60.0f, 40.0f)));
    panel.Update();
    EXPECT_TRUE(panel.IsOut());
}

TEST_F(MissionListTest, TheResultsScreenOwnsALeftHandPanelAtTheLeftEdge)
{
    // Entering the results screen places its panel at x 103 - 240 = -137 and y 320 - 57 = 263,
    // with its centre 208 further left at -345.
    ResultsScreen results;
    results.Enter(*Game::GetInstance());
    MissionList* panel = results.GetMissions();
    ASSERT_NE(panel, nullptr);
    EXPECT_FLOAT_EQ(panel->GetPosition().x, 103.0f - 240.0f);
    EXPECT_FLOAT_EQ(panel->GetPosition().y, 320.0f - 57.0f) << "below the screen, sliding in with it";
    EXPECT_FLOAT_EQ(panel->Centre().x, 103.0f - 240.0f - 208.0f) << "waiting to the left";
    EXPECT_EQ(panel->Layer(), 12);
    // A second Enter hands back the same panel, not a new one.
    results.Enter(*Game::GetInstance());
    EXPECT_EQ(results.GetMissions(), panel) << "kept across entries";
}
