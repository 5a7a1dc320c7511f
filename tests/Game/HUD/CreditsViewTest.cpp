// The credits panel and the sliding panel base it stands on: the lines read from the
// string table until the first missing key, colour directives, the bounded version line,
// 16 units of height per text line, the list held at -18 while shut and rising 40 units a
// second while open, dragging with momentum, wrapping, clipping once per rebuild, the
// panel's slide and touch rules, and the title column that owns and opens it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/HUD/CreditsView.h"
#include "Game/Screens/ButtonFrame.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Texture/TextureManager.h"
#include "tests/Game/HUD/HUDTestSupport.h"
#include "tests/Support/DirectFiles.h"
#include "tools/strtab/StringTableCompiler.h"

namespace
{
    // CREDITS_5 is missing, so reading stops there and CREDITS_6 is never shown. The entries at 0
    // and 3 are colour directives and add no line, and "<b>old" is plain text. That leaves three
    // shown entries.
    const char* const kCreditsTestStrings =
        "TEXT_0329 329 Credits\n"
        "CREDITS_0 - <c:255,0,0>\n"
        "CREDITS_1 - Red one\n"
        "CREDITS_2 - Red two and a line long enough to wrap\n"
        "CREDITS_3 - <c:300,20>\n"
        "CREDITS_4 - <b>old\n"
        "CREDITS_6 - never read\n";

    // Builds a string table on disk for each test, loads it into game_work, and swaps out the
    // sound and the framebuffer optimisation flag for the test.
    class Credits : public HUDTest::Fixture
    {
    protected:
        void SetUp() override
        {
            HUDTest::Fixture::SetUp();
            // The folder name carries the process id, so test processes running at once don't
            // share files.
            m_folder = std::filesystem::temp_directory_path() / ("skarvel-credits-" + std::to_string(getpid()));
            std::filesystem::create_directories(m_folder / "stringtables");
            std::string header, language, error;
            // The table source is compiled into header and language images, and each is written to
            // the file name that the loads below ask for.
            ASSERT_TRUE(StringTableCompiler::Compile(kCreditsTestStrings, header, language, error)) << error;
            std::ofstream(m_folder / "stringtables/translations_header.str", std::ios::binary) << header;
            std::ofstream(m_folder / "stringtables/translations_english_us.str", std::ios::binary) << language;
            m_files.reset(new TestFiles::DirectFiles(m_folder.string()));
            // The global table is cleared before loading, so strings from an earlier test can't
            // show through.
            game_work.stringTable.Clear();
            ASSERT_TRUE(game_work.stringTable.LoadHeader("stringtables/translations_header.str"));
            ASSERT_TRUE(game_work.stringTable.LoadLanguage("stringtables/translations_english_us.str", false));
            // With the optimisation flag at 1, the version line carries no trailing star; the
            // sound pointer is nulled for the test.
            m_optimisation = game_work.presentFrameBufferOptimisation;
            m_sound = game_work.pSound;
            game_work.pSound = nullptr;
            game_work.presentFrameBufferOptimisation = 1;
        }
        // Restores the saved globals and deletes the folder before the base fixture tears down.
        void TearDown() override
        {
            game_work.stringTable.Clear();
            game_work.presentFrameBufferOptimisation = m_optimisation;
            game_work.pSound = m_sound;
            m_files.reset();
            std::filesystem::remove_all(m_folder);
            HUDTest::Fixture::TearDown();
        }

        // A panel open at rest, centred at (0, 0).
        std::unique_ptr<CreditsView> OpenPanel()
        {
            // One Slide and five frames bring the panel fully open, with its slide timer at zero.
            std::unique_ptr<CreditsView> view(new CreditsView(true));
            view->Slide();
            for (int i = 0; i < 5; ++i)
                Frame(*view);
            EXPECT_EQ(view->SlideTimer(), 0.0f);
            return view;
        }
        void Frame(CreditsView& view)
        {
            Step();
            view.Update();
        }
        // Joins a text box's wrapped lines with spaces, so an entry can be compared as one string.
        static std::string CreditsLineText(const Ombrel::BakedStringBox* box)
        {
            std::string text;
            for (const std::string& line : box->GetLineStrings())
                text += (text.empty() ? "" : " ") + line;
            return text;
        }

        std::filesystem::path m_folder;
        std::unique_ptr<TestFiles::DirectFiles> m_files;
        u8 m_optimisation;
        GameSound* m_sound;
    };
}

TEST_F(Credits, KeysAreReadUntilTheFirstMissingOneAndDirectivesColourTheLinesAfterThem)
{
    CreditsView view(true);
    const std::vector<Ombrel::BakedStringBox*>& lines = view.Lines();
    // Three shown entries, an empty gap line, then the version line.
    ASSERT_EQ(lines.size(), 5u) << "three shown entries, the gap and the version";
    struct Expect
    {
        const char* starts;
        u8 r, g, b;
    } const expected[] = {
        {"Red one", 255, 0, 0},
        {"Red two", 255, 0, 0},
        // 300 keeps its low 8 bits; blue keeps the earlier directive's 0.
        {"<b>old", 44, 20, 0},
    };
    for (size_t i = 0; i < 3; ++i)
    {
        // Red comes from CREDITS_0's directive and carries over to the next two entries until
        // CREDITS_3 replaces red and green.
        EXPECT_EQ(CreditsLineText(lines[i]).compare(0, std::strlen(expected[i].starts), expected[i].starts), 0)
            << CreditsLineText(lines[i]);
        EXPECT_EQ(lines[i]->m_colours[0].r, expected[i].r) << i;
        EXPECT_EQ(lines[i]->m_colours[0].g, expected[i].g) << i;
        EXPECT_EQ(lines[i]->m_colours[0].b, expected[i].b) << i;
    }
    EXPECT_TRUE(CreditsLineText(lines[3]).empty());
    char version[64];
    // The expected version line is built the same way as the view builds its own, with
    // optimisation true to match the fixture's flag.
    CreditsView::FormatVersion(version, Game::GetInstance()->GetHardwareString(), true);
    EXPECT_EQ(CreditsLineText(lines[4]), version);
    EXPECT_EQ(view.Layer(), 11);
    EXPECT_EQ(view.ScrollPosition(), -18.0f);
}

TEST_F(Credits, EveryTextLineAddsSixteenUnitsOfHeight)
{
    CreditsView view(true);
    const std::vector<Ombrel::BakedStringBox*>& lines = view.Lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1]->GetNumberOfLines(), 2) << "the long entry wraps";
    // The empty gap entry is left out of the count, since only the text lines add height.
    int textLines = 0;
    // For example, 1 + 2 + 1 lines plus the version's lines, each worth 16 units.
    for (size_t i = 0; i < lines.size(); ++i)
        if (i != 3)
            textLines += lines[i]->GetNumberOfLines();
    EXPECT_FLOAT_EQ(view.ListHeight(), 16.0f * static_cast<float>(textLines));
    const float before = view.ListHeight();
    // One more single-line entry adds exactly 16 units.
    view.InsertItem("Another", Colour::White);
    EXPECT_FLOAT_EQ(view.ListHeight(), before + 16.0f);
}

TEST_F(Credits, ColourDirectivesAreParsedPieceByPiece)
{
    // Every case starts from colour (1, 2, 3, 77).
    struct Case
    {
        const char* text;
        bool shown;
        u8 r, g, b;
    } const cases[] = {
        {"plain line", true, 1, 2, 3},
        {"<b>not a directive", true, 1, 2, 3},
        {"<c:300,20>", false, 44, 20, 3},
        {"<c:255,128,0>", false, 255, 128, 0},
        {"<c:,,9,,>", false, 9, 2, 3},
        {"<c: -1,+7>", false, 255, 7, 3},
        {"<c:abc>", false, 0, 2, 3},
        {"<c:1,2,3,4,5>", false, 1, 2, 3},
        // Only 31 characters after "<c:" are read: the green piece is cut off.
        {"<c:99999999999999999999999999999999999999,7>", false, 255, 2, 3},
    };
    // A directive returns false, meaning no line is shown, and plain text returns true. Empty
    // pieces are skipped, so ",,9" sets red. Numbers keep their low 8 bits, so -1 gives 255 and
    // 300 gives 44. Non-digits read as 0, pieces after the third are ignored, and alpha is never
    // changed.
    for (const Case& c : cases)
    {
        Colour colour(1, 2, 3, 77);
        EXPECT_EQ(CreditsView::ParseColourString(c.text, &colour), c.shown) << c.text;
        EXPECT_EQ(colour.r, c.r) << c.text;
        EXPECT_EQ(colour.g, c.g) << c.text;
        EXPECT_EQ(colour.b, c.b) << c.text;
        EXPECT_EQ(colour.a, 77) << c.text;
    }
    Colour untouched(1, 2, 3, 4);
    // A null string returns false.
    EXPECT_FALSE(CreditsView::ParseColourString(nullptr, &untouched));
}

TEST_F(Credits, TheVersionLineIsBoundedAndMarksAMissingOptimisation)
{
    const std::string longVersion(200, '9');
    struct Case
    {
        // The output buffer holds 63 characters. "Version: " takes 9 and " (25)" takes 5, so with
        // the star 63 - 9 - 6 = 48 version digits remain, and without it 49.
        const char* version;
        bool optimised;
        std::string shown;
    } const cases[] = {
        {"1.0.4", true, "Version: 1.0.4 (25)"},
        {"1.0.4", false, "Version: 1.0.4 (25)*"},
        {longVersion.c_str(), false, "Version: " + std::string(63 - 9 - 6, '9') + " (25)*"},
        {longVersion.c_str(), true, "Version: " + std::string(63 - 9 - 5, '9') + " (25)"},
    };
    for (const Case& c : cases)
    {
        char out[64];
        CreditsView::FormatVersion(out, c.version, c.optimised);
        EXPECT_EQ(std::string(out), c.shown);
    }
    // With the optimisation flag cleared, the view's own last line ends in the star.
    game_work.presentFrameBufferOptimisation = 0;
    CreditsView view(true);
    const std::string last = CreditsLineText(view.Lines().back());
    EXPECT_EQ(last.back(), '*') << last;
}

TEST_F(Credits, ShutTheListWaitsAtMinus18AndOpenItRisesFortyUnitsASecond)
{
    CreditsView view(true);
    view.SetPosition(_Vector2<float>(-270.0f, 0.0f));
    for (int i = 0; i < 30; ++i)
    {
        // While shut the list does not move from -18, frame after frame.
        Frame(view);
        EXPECT_EQ(view.ScrollPosition(), -18.0f);
    }
    view.Slide();
    // Sixty frames of 1/60 s make one second, so the list rises 40 units.
    for (int i = 0; i < 60; ++i)
        Frame(view);
    EXPECT_NEAR(view.ScrollPosition(), -18.0f + 40.0f, 1e-3f);
    // Shut again: back to -18 at once.
    view.Slide();
    Frame(view);
    EXPECT_EQ(view.ScrollPosition(), -18.0f);
}

TEST_F(Credits, ADragMovesTheListAndLeavesMomentumThatDecays)
{
    std::unique_ptr<CreditsView> view = OpenPanel();
    const float start = view->ScrollPosition();
    // The panel is centred on the screen: (240, 200) is inside it.
    Hold(0, 240, 200);
    Frame(*view);
    EXPECT_EQ(view->TouchIndex(), 0);
    EXPECT_FLOAT_EQ(view->ScrollPosition(), start) << "the first frame of a drag only records the finger";
    // A finger moving 10 screen units up scrolls the list 10 units up and sets the velocity to 10.
    Hold(0, 240, 190);
    Frame(*view);
    EXPECT_FLOAT_EQ(view->ScrollPosition(), start + 10.0f);
    EXPECT_FLOAT_EQ(view->Velocity(), 10.0f);
    Lift(0);
    // A lifted finger still reads as down for one frame.
    Frame(*view);
    float expected = view->ScrollPosition();
    float velocity = 10.0f;
    // After the release the velocity falls by 10% each frame and drops to zero once under 1, which
    // happens on the 22nd frame (10 x 0.9^22 is about 0.98). While it is non-zero it alone moves
    // the list; after that the automatic rise of 40/60 units a frame takes over.
    for (int i = 0; i < 40; ++i)
    {
        Frame(*view);
        velocity *= 0.9f;
        if (velocity < 1.0f)
            velocity = 0.0f;
        EXPECT_NEAR(view->Velocity(), velocity, 1e-4f) << i;
        expected += velocity != 0.0f ? velocity : 40.0f / 60.0f;
        EXPECT_NEAR(view->ScrollPosition(), expected, 1e-3f) << i;
    }
}

TEST_F(Credits, AFingerHeldStillForNineFramesLeavesNoMomentum)
{
    std::unique_ptr<CreditsView> view = OpenPanel();
    Hold(0, 240, 200);
    Frame(*view);
    Hold(0, 240, 190);
    Frame(*view);
    // Nine frames with the finger still clear the velocity, so the release leaves none.
    for (int i = 0; i < 9; ++i)
        Frame(*view);
    EXPECT_EQ(view->Velocity(), 0.0f);
    Lift(0);
    Frame(*view);
    Frame(*view);
    EXPECT_EQ(view->Velocity(), 0.0f);
}

TEST_F(Credits, TheHighestSlotHeldInsideIsCaptured)
{
    std::unique_ptr<CreditsView> view = OpenPanel();
    // Slots 0 and 2 are both inside; the panel takes the highest index, where a button takes the
    // lowest.
    Hold(0, 240, 200);
    Hold(2, 250, 150);
    Frame(*view);
    EXPECT_EQ(view->TouchIndex(), 2);
}

TEST_F(Credits, TheListWrapsPastItsEndAndAboveItsTop)
{
    std::unique_ptr<CreditsView> view = OpenPanel();
    // The top of the wrap range: the list height plus 168.
    const float end = view->ListHeight() + 168.0f;
    const float start = view->ScrollPosition();
    Hold(0, 240, 100);
    Frame(*view);
    // 80 units down from the start passes -89.6 by start - 80 + 89.6.
    Hold(0, 240, 180);
    Frame(*view);
    const float below = -89.6f - (start - 80.0f);
    EXPECT_NEAR(view->ScrollPosition(), (end + 1.0f) - below, 1e-3f);
    const float wrapped = view->ScrollPosition();
    // Back up past the end by 10 - (end - wrapped).
    Hold(0, 240, 170);
    Frame(*view);
    EXPECT_NEAR(view->ScrollPosition(), wrapped + 10.0f - (end + 1.0f) - 89.6f, 1e-3f);
}

TEST_F(Credits, LinesAreClippedOnceUntilTheNextRebuild)
{
    CreditsView view(true);
    view.SetPosition(_Vector2<float>(-270.0f, 0.0f));
    // While shut, the lines are not clipped.
    Frame(view);
    EXPECT_FALSE(view.Clipped()) << "nothing is clipped while shut";
    view.Slide();
    Frame(view);
    // The first open frame clips every line to a box 960 wide and 166 high whose top is 83 units
    // above the centre.
    ASSERT_TRUE(view.Clipped());
    for (const Ombrel::BakedStringBox* line : view.Lines())
    {
        EXPECT_TRUE(line->m_useWorldspaceClipping);
        EXPECT_EQ(line->m_worldClipX, -480);
        EXPECT_EQ(line->m_worldClipY, 83);
        EXPECT_EQ(line->m_worldClipWidth, 960);
        EXPECT_EQ(line->m_worldClipHeight, 166);
    }
    // The clipped flag stays set, so a line inserted afterwards is not clipped until Rebuild
    // clears the flag.
    view.InsertItem("Signed in later", Colour::White);
    Frame(view);
    EXPECT_FALSE(view.Lines().back()->m_useWorldspaceClipping);
    view.Rebuild();
    EXPECT_FALSE(view.Clipped());
}

TEST_F(Credits, OpenLinesTakeSixteenUnitsPerTextLineFromTheScrollPosition)
{
    std::unique_ptr<CreditsView> view = OpenPanel();
    Ombrel::Simple2DSystem::StartFrame();
    view->Draw(true);
    const float y = view->ScrollPosition();
    const std::vector<Ombrel::BakedStringBox*>& lines = view->Lines();
    ASSERT_EQ(lines.size(), 5u);
    ASSERT_EQ(lines[0]->GetNumberOfLines(), 1);
    ASSERT_EQ(lines[1]->GetNumberOfLines(), 2) << "the second entry wraps";
    ASSERT_EQ(lines[2]->GetNumberOfLines(), 1);
    // Rows from the top: one, two for the wrapped entry (its box half its 18-unit line
    // pitch lower), one, and one for the empty gap; the version line (wrapped or not with
    // this font) below them.
    const float expected[] = {y, y - 16.0f - 9.0f, y - 48.0f, y - 64.0f};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(lines[i]->GetTranslation().x, -136.0f) << i;
        EXPECT_FLOAT_EQ(lines[i]->GetTranslation().y, expected[i]) << i;
    }
    // The version line starts 80 units down and drops 9 more for each extra wrapped line.
    const float versionShift = 9.0f * static_cast<float>(lines[4]->GetNumberOfLines() - 1);
    EXPECT_FLOAT_EQ(lines[4]->GetTranslation().y, y - 80.0f - versionShift);
}

TEST_F(Credits, ThePanelSlidesInThreeFramesAndShutsOnATouchOutside)
{
    // At 0.03 s a frame the offsets are 162, then 54, then 0: 108 apart, with the last clamped at
    // zero.
    game_work.frameTime = 0.03f;
    CreditsView view(true);
    view.Slide();
    // IsFrameOut is true as soon as Slide is called, before any frame runs.
    EXPECT_TRUE(view.IsFrameOut());
    const float offsets[] = {270.0f * 0.6f, 270.0f * 0.2f, 0.0f};
    for (float x : offsets)
    {
        Frame(view);
        EXPECT_NEAR(view.GetOffset().x, x, 0.01f);
    }
    EXPECT_EQ(view.SlideTimer(), 0.0f);
    game_work.frameTime = 1.0f / 60.0f;

    struct Case
    {
        const char* what;
        float x, y;
        bool shuts;
    } const cases[] = {
        {"inside", 240, 160, false},
        {"on the right edge", 375, 160, false},
        {"on the top edge", 240, 70.4f, false},
        {"right of it", 376, 160, true},
        {"above it", 240, 70, true},
    };
    for (const Case& c : cases)
    {
        // Each case opens the panel afresh. Settle clears the lifted touch before the next case.
        view.Enter();
        view.Slide();
        for (int i = 0; i < 5; ++i)
            Frame(view);
        Hold(0, c.x, c.y);
        Frame(view);
        EXPECT_EQ(!view.IsOut(), c.shuts) << c.what;
        Lift(0);
        Settle();
    }
}

TEST_F(Credits, TheTitleColumnOwnsThePanelAndItsCreditsButtonOpensIt)
{
    // The title column loads its button backing from the texture manager, so a 130 x 130 fake is
    // registered under that path.
    Ombrel::Texture2DPtr buttonTexture(new FakeTexture(81, 130, 130, true));
    Ombrel::TextureManager::GetInstance().Add("textures/menus/buttonBacking.tex",
                                              buttonTexture.Cast<Ombrel::Texture>());
    // The credits panel exists only while a title column exists; once the column is destroyed,
    // GetCredits is null again.
    EXPECT_EQ(ButtonFrame::GetCredits(), nullptr);
    {
        ButtonFrame frame;
        CreditsView* credits = ButtonFrame::GetCredits();
        ASSERT_NE(credits, nullptr);
        frame.Update();
        EXPECT_FLOAT_EQ(credits->GetPosition().x, frame.GetHomePosition().x - 171.0f);
        // The panel sits 171 units left of the column's home x, 240 + 73 - 171 = 142.
        EXPECT_FLOAT_EQ(credits->GetPosition().x, 240.0f + 73.0f - 171.0f);
        EXPECT_FALSE(credits->IsOut());
        // A tap on the credits button, released inside it.
        const _Vector2<float> button = frame.GetCreditsButton()->GetPos();
        // The button's logical position turns into screen units as x + 240 and 160 - y.
        const float x = button.x + 240.0f, y = 160.0f - button.y;
        EXPECT_TRUE(frame.IsCollidingWithFrame(button));
        Hold(0, x, y);
        Step();
        frame.Update();
        Lift(0);
        // Three frames after the lift are enough for the release to open the panel.
        for (int i = 0; i < 3; ++i)
        {
            Step();
            frame.Update();
        }
        EXPECT_TRUE(credits->IsOut());
        EXPECT_TRUE(frame.IsFrameOut());
        // Reset shuts the column.
        frame.Reset();
        EXPECT_FALSE(frame.IsFrameOut());
    }
    EXPECT_EQ(ButtonFrame::GetCredits(), nullptr);
}

TEST_F(Credits, TheRightHandBackingIsMirroredWithItsArrowsUnmirroredAndItsCaptionOnLayer13)
{
    Ombrel::Texture2DPtr backing(new FakeTexture(82, 64, 128, true));
    Ombrel::Texture2DPtr arrow(new FakeTexture(83, 32, 32, true));
    Ombrel::Texture2DPtr glow(new FakeTexture(84, 16, 16, true));
    Ombrel::TextureManager& textures = Ombrel::TextureManager::GetInstance();
    textures.Add("textures/menus/results2/missionsTab.tex", backing.Cast<Ombrel::Texture>());
    textures.Add("textures/menus/main/backingArrow.tex", arrow.Cast<Ombrel::Texture>());
    textures.Add("textures/menus/main/backingArrowGlow.tex", glow.Cast<Ombrel::Texture>());
    CreditsView view(true);
    // The panel is drawn 10 units up, so every expected piece's y is raised by 10.
    view.SetPosition(_Vector2<float>(-270.0f, 10.0f));
    Ombrel::Simple2DSystem::StartFrame();
    view.Draw(true);
    struct Piece
    {
        const Ombrel::Texture2DPtr* texture;
        float x, y, w, h, u0, u1;
    } const pieces[] = {
        {&backing, -144, 0, 32, 140, 1, 0},      {&backing, -144, 84, 32, 32, 1, 0},
        {&backing, -144, -84, 32, 32, 1, 0},     {&backing, -5, 0, 218, 140, 0.1015625f, 0.09375f},
        {&arrow, -146, 64, 16, 16, 0, 1},        {&glow, -148, 64, 8, 8, 0, 1},
    };
    const std::vector<HUDTest::DrawnSprite> drawn = Sprites();
    for (const Piece& p : pieces)
    {
        bool found = false;
        // A drawn piece is matched by texture and by its translation within 1e-3.
        for (const HUDTest::DrawnSprite& d : drawn)
            if (d.texture == p.texture->GetPtr() && std::fabs(d.quad.trans.x - p.x) < 1e-3f &&
                std::fabs(d.quad.trans.y - (10.0f + p.y)) < 1e-3f)
            {
                found = true;
                EXPECT_FLOAT_EQ(d.quad.scale.x, p.w) << p.x << ',' << p.y;
                EXPECT_FLOAT_EQ(d.quad.scale.y, p.h) << p.x << ',' << p.y;
                EXPECT_FLOAT_EQ(d.quad.u0, p.u0) << p.x << ',' << p.y;
                EXPECT_FLOAT_EQ(d.quad.u1, p.u1) << p.x << ',' << p.y;
            }
        EXPECT_TRUE(found) << p.x << ',' << p.y;
    }

    Batch* saved = game_work.pBatch;
    Batch batch;
    batch.Begin();
    game_work.pBatch = &batch;
    view.Draw(false);
    // Queued, the shut panel puts ten quads on its layer, 11, its caption as one text on layer 13,
    // and no credit lines.
    EXPECT_EQ(batch.Quads(11).Size(), 10);
    EXPECT_EQ(batch.Texts(13).Size(), 1);
    EXPECT_EQ(batch.Texts(11).Size(), 0) << "shut: no lines";
    game_work.pBatch = saved;
}
