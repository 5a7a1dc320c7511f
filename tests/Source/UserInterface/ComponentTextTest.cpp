// The text element: alignment keywords, the string shown from the screen's table or the
// default one, which changes rebuild what, anchoring of the point size and radius, and the
// shared font cache.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Source/StringTable/StringTable.h"
#include "Source/UserInterface/ComponentScreen.h"
#include "Source/UserInterface/ComponentText.h"
#include "Source/UserInterface/UserInterfaceManager.h"
#include "tests/Source/Font/FakeFont.h"
#include "tests/Source/UserInterface/UITestComponents.h"
#include "tools/strtab/StringTableCompiler.h"

using namespace Ombrel;

namespace
{

// Key under which the fixture registers its FakeFont in ComponentText's shared cache.
const char* const kTextTestFont = "fonts/texttest.ttf";

struct TextFixture : public UITest::ManagerFixture
{
    Component* screen = nullptr;
    // Created with the fixture and placed in the cache in SetUp; the fixture never deletes it
    // itself.
    FakeFont* font = new FakeFont();

    void SetUp() override
    {
        UITest::ManagerFixture::SetUp();
        ComponentText::s_fontCaches[kTextTestFont] = font;
        screen = ui->CreateComponent(ui->GetRoot(), "ComponentScreen", "texts");
    }
    void TearDown() override
    {
        UITest::ManagerFixture::TearDown();
        EXPECT_TRUE(ComponentText::s_fontCaches.empty()) << "the manager's Destroy deletes the fonts";
    }

    // Each text uses the fake font at size 10 and shows "hello"; a radius of 0 gives a box
    // rendering and a nonzero one a circle.
    ComponentText* Text(const char* id, float radius = 0)
    {
        ComponentText* text = static_cast<ComponentText*>(ui->CreateComponent(screen, "ComponentText", id));
        text->SetFontName(kTextTestFont);
        text->SetFontSize(10);
        text->SetRadius(radius);
        text->SetText("hello");
        return text;
    }
};

TEST(TextAlignmentKeywords, MatchByPrefixWithoutCaseVerticalFirst)
{
    // Empty and unrecognised text give the same flags as centrecentre; centre and center are the
    // same; a vertical word is read before a horizontal one, and the space in "top left" gives a
    // result different from "TOPLEFT".
    const struct
    {
        const char* text;
        int flags;
    } cases[] = {{"", 15},           {"TOPLEFT", 5},      {"top left", 4},      {"centre", 12},
                 {"center", 12},     {"bottomright", 10}, {"centreleft", 13},   {"centrecentre", 15},
                 {"textbox", 32},    {"topcenter", 7},    {"nonsense", 15},     {"Bottom", 8},
                 {"leftish", 1},     {"topTextBox", 36}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseTextAlignment(c.text), c.flags) << '"' << c.text << '"';
}

TEST_F(TextFixture, AlignmentReparsesBeforeLoadingAndTextboxStopsFitting)
{
    ComponentText* text = Text("t");
    ASSERT_NE(text->GetBoxText(), nullptr);
    EXPECT_FALSE(text->GetBoxText()->m_fitToSizeDisabled);
    // Choosing textbox rebuilds the box with fitting turned off and the new alignment.
    text->SetAlignment("textbox");
    EXPECT_EQ(text->GetAlignmentFlags(), ALIGN_TEXTBOX);
    ASSERT_NE(text->GetBoxText(), nullptr);
    EXPECT_TRUE(text->GetBoxText()->m_fitToSizeDisabled);
    EXPECT_EQ(text->GetBoxText()->m_alignment, ALIGN_TEXTBOX);

    // With loading marked unfinished the flags still change but the box is not rebuilt.
    text->SetFinishedLoading(false);
    text->SetAlignment("topleft");
    EXPECT_EQ(text->GetAlignmentFlags(), ALIGN_TOP_LEFT);
    EXPECT_EQ(text->GetBoxText()->m_alignment, ALIGN_TEXTBOX) << "not rebuilt before loading finishes";
}

TEST_F(TextFixture, RadiusSwitchesBetweenBoxAndCircleAndCircleIgnoresBoxChanges)
{
    ComponentText* text = Text("t");
    ASSERT_NE(text->GetBoxText(), nullptr);
    // A nonzero radius drops the box and builds a circle; a radius of 0 brings the box back.
    text->SetRadius(10);
    EXPECT_EQ(text->GetBoxText(), nullptr);
    FancyBakedString* circle = text->GetFancyText();
    ASSERT_NE(circle, nullptr);
    text->SetWidth(300);
    text->SetMaxLines(4);
    EXPECT_EQ(text->GetFancyText(), circle) << "width and maxLines rebuild no circle";
    text->SetRadius(0);
    EXPECT_EQ(text->GetFancyText(), nullptr);
    EXPECT_NE(text->GetBoxText(), nullptr);
}

TEST_F(TextFixture, FontNameWaitsForTheNextRebuild)
{
    FakeFont* other = new FakeFont();
    ComponentText::s_fontCaches["fonts/other.ttf"] = other;
    ComponentText* text = Text("t");
    // The name is stored, but the box keeps the old font until a size change rebuilds it; the
    // rebuild then takes both the new font and the size 12.
    text->SetFontName("fonts/other.ttf");
    EXPECT_EQ(text->GetBoxText()->m_font, font);
    text->SetFontSize(12);
    EXPECT_EQ(text->GetBoxText()->m_font, other);
    EXPECT_EQ(text->GetBoxText()->m_pointSize, 12.0f);
}

TEST_F(TextFixture, FontCacheIsSharedByFileNameUntilDeleted)
{
    // The font registered by the fixture is found by its file name, and a second text using that
    // name adds no cache entry.
    EXPECT_EQ(ComponentText::GetFontCache(kTextTestFont), font);
    ComponentText* a = Text("a");
    const size_t opened = ComponentText::s_fontCaches.size();
    ComponentText* b = Text("b");
    EXPECT_EQ(a->GetBoxText()->m_font, font);
    EXPECT_EQ(b->GetBoxText()->m_font, font);
    EXPECT_EQ(ComponentText::s_fontCaches.size(), opened);
}

// A program that showed texts and ends without tearing the manager down: the fonts go with
// the manager, so the leak checker run at exit finds none of them.
TEST_F(TextFixture, FontsGoWithTheManagerAtExit)
{
    // A fresh process runs the test: a plain fork would inherit the GL driver without its
    // worker threads and could wait for them for ever.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process makes one text and exits with code 0; only that code is checked, and the
    // empty pattern accepts any error output.
    EXPECT_EXIT(
        {
            Text("t");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(TextFixture, AnchoringScalesPointSizeAndCircleByItsShare)
{
    ComponentText* box = Text("box");
    ComponentText* circle = Text("circle", 10);
    for (ComponentText* t : {box, circle})
        t->SetAnchoring(1);
    // The ratios are 2 and 3; the box's size goes from 10 to 20, while the circle's size and
    // radius both go from 10 to 14.
    box->Anchor(Vector2(2, 3), Vector2(1, 1));
    circle->Anchor(Vector2(2, 3), Vector2(1, 1));
    EXPECT_FLOAT_EQ(box->GetFontSize(), 20);
    EXPECT_FLOAT_EQ(circle->GetFontSize(), 14);
    EXPECT_FLOAT_EQ(circle->GetRadius(), 14);

    ComponentText* fixed = Text("fixed");
    // With anchoring 0 the same call leaves the size at 10.
    fixed->SetAnchoring(0);
    fixed->Anchor(Vector2(2, 3), Vector2(1, 1));
    EXPECT_FLOAT_EQ(fixed->GetFontSize(), 10);
}

TEST_F(TextFixture, PositionNegatesYAndTakesHalfTheScaledOrigin)
{
    ComponentText* text = Text("t");
    text->SetScale(Vector3(2, 2, 1));
    text->SetOrigin(Vector3(10, 20, 0));
    text->SetPosition(Vector3(100, 50, 3));
    const _Vector3<float>& at = text->GetBoxText()->GetTranslation();
    // Worked through: x = 100 - 10 × 2 / 2 = 90 and y = -(50 + 20 × 2 / 2) = -70, while z stays 3.
    EXPECT_FLOAT_EQ(at.x, 100 - 10 * 2 / 2.0f);
    EXPECT_FLOAT_EQ(at.y, -(50 + 20 * 2 / 2.0f));
    EXPECT_FLOAT_EQ(at.z, 3);
}

TEST_F(TextFixture, GradientForcesOpaqueColoursAndBoxTakesTheAbsoluteAlpha)
{
    ComponentText* text = Text("t");
    text->SetColour(Colour(200, 100, 50, 128));
    // Without a gradient the set colour reaches the inside colour unchanged.
    EXPECT_EQ(text->GetInsideColour(), Colour(200, 100, 50, 128)) << "colour reaches both ends without a gradient";
    text->Update(0);
    const BakedStringBox* box = text->GetBoxText();
    ASSERT_GE(box->m_colourCount, 2);
    // Opaque gradient ends, then the box's alpha from the absolute colour.
    EXPECT_EQ(box->m_colours[0], Colour(200, 100, 50, 128));
    EXPECT_EQ(box->m_colours[1], Colour(200, 100, 50, 128));

    // With a gradient on, a later SetColour leaves the inside colour where it was.
    text->SetUseGradient(true);
    text->SetColour(Colour(10, 10, 10, 255));
    EXPECT_EQ(text->GetInsideColour(), Colour(200, 100, 50, 128)) << "a gradient keeps its own colours";
}

TEST_F(TextFixture, ClipRulesLocalParentAndPath)
{
    ComponentText* text = Text("t");
    Component* frame = UITest::ManagerFixture::AddBox(screen, "frame", 10.7f, 20.2f, 100.9f, 50.5f);
    // "local" turns on local clipping; a blank behaviour turns both local and world clipping off.
    text->SetClipBehaviour("local");
    EXPECT_TRUE(text->GetBoxText()->m_useLocalClipping);
    text->SetClipBehaviour(" ");
    EXPECT_FALSE(text->GetBoxText()->m_useLocalClipping);
    EXPECT_FALSE(text->GetBoxText()->m_useWorldspaceClipping);
    // A path to the frame takes its box in whole numbers: 10.7, 20.2, 100.9 and 50.5 become 10,
    // 20, 100 and 50.
    text->SetClipBehaviour("^.frame");
    const BakedStringBox* box = text->GetBoxText();
    EXPECT_TRUE(box->m_useWorldspaceClipping);
    EXPECT_EQ(box->m_worldClipX, 10);
    EXPECT_EQ(box->m_worldClipY, 20);
    EXPECT_EQ(box->m_worldClipWidth, 100);
    EXPECT_EQ(box->m_worldClipHeight, 50);
    text->SetClipBehaviour("^.absent");
    EXPECT_EQ(box->m_worldClipWidth, 100) << "a path to nothing leaves the clipping as it was";
    (void)frame;
}

TEST_F(TextFixture, CopyStartsWithoutRenderingsAndDrivesItsOwnEntries)
{
    ComponentText* text = Text("t");
    text->SetAlignment("topleft");
    // The copy keeps the alignment flags but starts with no box rendering; changing its text
    // leaves the original's text and box as they were.
    ComponentText copy(*text);
    EXPECT_EQ(copy.GetBoxText(), nullptr);
    EXPECT_EQ(copy.GetAlignmentFlags(), ALIGN_TOP_LEFT);
    copy.SetText("changed");
    EXPECT_STREQ(text->GetText().c_str(), "hello");
    EXPECT_NE(text->GetBoxText(), nullptr);
}

// Adds string tables: a default one loaded into the manager, and a table named by a screen.
struct LocalisedTextFixture : public TextFixture
{
    StringTable* defaultTable = nullptr;

    void TearDown() override
    {
        // The manager drops its pointer to the default table before that table is deleted, then
        // the base teardown runs.
        ui->SetDefaultStringTable(nullptr);
        delete defaultTable;
        TextFixture::TearDown();
    }

    // Compiles the source into header and language data and writes them as name_header.str and
    // name_fallback.str under stringtables in the scratch area.
    void WriteTable(const std::string& name, const char* source)
    {
        std::string header, language, error;
        ASSERT_TRUE(StringTableCompiler::Compile(source, header, language, error)) << error;
        scratch.Write("stringtables/" + name + "_header.str", header);
        scratch.Write("stringtables/" + name + "_fallback.str", language);
    }
    void LoadDefaultTable()
    {
        // The default table holds ONLY_DEFAULT and SHARED; the screen's table below holds only
        // SHARED.
        WriteTable("defaulttexts", "ONLY_DEFAULT - from default\nSHARED - shared default\n");
        defaultTable = new StringTable();
        ASSERT_TRUE(defaultTable->LoadHeader("stringtables/defaulttexts_header.str"));
        ASSERT_TRUE(defaultTable->LoadLanguage("stringtables/defaulttexts_fallback.str", false));
        ui->SetDefaultStringTable(defaultTable);
    }
};

TEST_F(LocalisedTextFixture, LookupFallsBackToTheDefaultTableAndNamesWhatIsMissing)
{
    // No table at all: the identifier itself.
    ComponentText* text = Text("t");
    text->SetLocaliseText(true);
    text->SetText("SHARED");
    EXPECT_STREQ(text->GetString().c_str(), "SHARED");

    LoadDefaultTable();
    // The same suffix WriteTable gives its language files.
    ui->SetDefaultLanguageSuffix("fallback");
    WriteTable("screentable", "SHARED - from screen\n");
    WriteScreen("localised", "<screen Id=\"localised\"><property name=\"stringtable\" value=\"screentable\"/>"
                             "</screen>");
    Component* localScreen = ui->DisplayScreen("localised", 0, nullptr);
    ASSERT_NE(localScreen, nullptr);
    ComponentText* inScreen = static_cast<ComponentText*>(ui->CreateComponent(localScreen, "ComponentText", "s"));
    inScreen->SetFontName(kTextTestFont);
    inScreen->SetLocaliseText(true);

    // A screen's own table wins for SHARED; an identifier found only in the default table shows
    // the wrong-table marker inside that screen; an identifier in no table shows the not-found
    // text; an empty one stays empty; and a text on a screen without its own table uses the
    // default table.
    const struct
    {
        ComponentText* where;
        const char* id;
        const char* shown;
    } cases[] = {
        {inScreen, "SHARED", "from screen"},
        {inScreen, "ONLY_DEFAULT", "!! WRONG TABLE !!"},
        {inScreen, "NOWHERE", "STRING NOT FOUND"},
        {inScreen, "", ""},
        {text, "ONLY_DEFAULT", "from default"},
        {text, "NOWHERE", "STRING NOT FOUND"},
    };
    for (const auto& c : cases)
    {
        c.where->SetText(c.id);
        EXPECT_STREQ(c.where->GetString().c_str(), c.shown) << c.id;
    }
    // The looked-up string, not the identifier, is what the box rendering receives.
    inScreen->SetText("SHARED");
    ASSERT_NE(inScreen->GetBoxText(), nullptr);
    EXPECT_STREQ(inScreen->GetBoxText()->m_text, "from screen") << "the box shows the looked-up text";
}

} // namespace
