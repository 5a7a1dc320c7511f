// The table list with its rows and cells: column proportions and their numbers, the cells'
// parts inside their pads, tints and row colours, rows made by AddItem, the easing of the
// offset, the scroll column's thumb and the touches that move the target.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/UserInterface/ComponentList.h"
#include "Source/UserInterface/UserInterfaceManager.h"
#include "tests/Source/Font/FakeFont.h"
#include "tests/Source/UserInterface/UISpriteRecorder.h"
#include "tests/Source/UserInterface/UITestComponents.h"

using namespace Ombrel;

namespace
{

// GetNumericList is expected to split on commas and read each field as a number. A trailing empty
// field is dropped ("1,2," gives two values), but an empty middle field becomes 0 ("1,,2" gives 1,
// 0, 2). An empty string gives no values, and a leading space before a digit is accepted. A second
// dot or an inner minus is passed over rather than ending the field: "1.2.5" reads as 1.25 and
// "3-1" as 31. A field with no digits ("x") reads as 0.
TEST(ListNumbers, CommaSeparatedNumbersParseByTheirRules)
{
    const struct
    {
        const char* text;
        std::vector<float> values;
    } cases[] = {
        {"1,2,1", {1, 2, 1}},   {"1,2,", {1, 2}},         {"1,,2", {1, 0, 2}},  {"", {}},
        {"1.5,1.5", {1.5f, 1.5f}}, {"-2, 3", {-2, 3}},    {"1.2.5", {1.25f}},   {"x", {0}},
        {"0.25", {0.25f}},      {"3-1", {31}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetNumericList<float>(c.text), c.values) << '"' << c.text << '"';
}

// Each expected channel is tint times row divided by 255, with the fraction dropped. 128×128/255 =
// 64.25 gives 64, 1×254/255 = 0.996 gives 0, and 100×200/255 = 78.4 gives 78. A white row leaves
// the tint unchanged.
TEST(ListTints, ChannelsMultiplyInSinglePrecisionAndTruncate)
{
    const struct
    {
        Colour tint, row, expected;
    } cases[] = {
        {Colour(128, 10, 200, 255), Colour(255, 255, 255, 255), Colour(128, 10, 200, 255)},
        {Colour(128, 128, 128, 128), Colour(128, 128, 128, 128), Colour(64, 64, 64, 64)},
        {Colour(255, 0, 1, 100), Colour(3, 255, 254, 200), Colour(3, 0, 0, 78)},
    };
    for (const auto& c : cases)
    {
        const Colour got = ListTint(c.tint, c.row);
        EXPECT_EQ(got.r, c.expected.r);
        EXPECT_EQ(got.g, c.expected.g);
        EXPECT_EQ(got.b, c.expected.b);
        EXPECT_EQ(got.a, c.expected.a);
    }
}

// Builds a 300×200 list named "table" inside a screen, with column proportions 1,2,1. It registers
// a FakeFont in the text font cache so that cell text has a font. It also prepares four cell
// records that the tests pass to AddItem and SetCells.
struct ListFixture : public UITest::ManagerFixture
{
    Component* screen = nullptr;
    ComponentList* list = nullptr;
    // Four ids for three columns. The fourth id is empty so that a test can swap it into the third
    // slot and make a cell fail.
    AsciiString ids[4] = {AsciiString("name"), AsciiString("score"), AsciiString("rank"), AsciiString("")};
    AsciiString texts[3] = {AsciiString("Ann"), AsciiString("120"), AsciiString("1")};
    // The first three records get an id and a text, and the fourth gets the empty id and no text.
    // localiseText is off, so the texts are shown as given.
    ComponentListCell::ComponentListCellDetails cells[4];
    // A 20×20 texture for the scroll thumb and a 20×64 texture for the scroll track, handed to
    // SetScrollTextures.
    SmartPtr<UITest::SizedTexture> dotTexture{new UITest::SizedTexture(20, 20)};
    SmartPtr<UITest::SizedTexture> trackTexture{new UITest::SizedTexture(20, 64)};

    void SetUp() override
    {
        UITest::ManagerFixture::SetUp();
        ComponentText::s_fontCaches[""] = new FakeFont();
        screen = ui->CreateComponent(ui->GetRoot(), "ComponentScreen", "lists");
        list = static_cast<ComponentList*>(ui->CreateComponent(screen, "ComponentList", "table"));
        list->SetWidth(300);
        list->SetHeight(200);
        list->SetColumnLengths("1,2,1");
        // Made outside a layout, the list had its first update before it knew its columns.
        list->Layout();
        for (int i = 0; i < 4; ++i)
        {
            cells[i].id = &ids[i];
            cells[i].text = i < 3 ? &texts[i] : nullptr;
            cells[i].localiseText = false;
        }
    }
    // Counts only ComponentListItem children, so the scroll thumb and track under the list are
    // skipped. It returns null when the list has fewer than i + 1 rows.
    ComponentListItem* Row(int i)
    {
        int index = 0;
        for (Component::TNLocalChildrenEnumerator e(list); e; ++e)
            if (ComponentListItem* row = (*e)->TryConvertTo<ComponentListItem>())
                if (index++ == i)
                    return row;
        return nullptr;
    }
    // Dereferences Row's result, so it may only be used for a row that exists.
    ComponentListCell* Cell(int row, const char* id) { return Row(row)->GetComponentOfType<ComponentListCell>(id); }
    // Rows are named row0, row1 and so on, and none is selected. The ASSERT returns only from this
    // helper, not from the calling test.
    void AddRows(int count, float height)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_NE(list->AddItem(AsciiString("row") + AsciiString(std::to_string(i).c_str()), cells, height, false),
                      nullptr);
    }
    // The handled flag is ignored here, unlike in Move, because a press on the scroll track is not
    // expected to claim the touch.
    void Down(float x, float y)
    {
        bool handled = false;
        list->ListTouchDownHandler(list, Vector2(x, y), handled);
    }
    // Every move is expected to be handled, so call this only while a drag is held.
    void Move(float x, float y)
    {
        bool handled = false;
        list->ListTouchMovedHandler(list, Vector2(x, y), handled);
        EXPECT_EQ(handled, true);
    }
    void Up(float x, float y)
    {
        bool handled = false;
        list->ListTouchUpHandler(list, Vector2(x, y), handled);
    }
};

// With a 20-wide scroll column the rows are 300 − 20 = 280 wide. The proportions 1,2,1 add up to
// 4, so the columns are 70, 140 and 70 wide, starting at x 0, 70 and 210. The scroll track and
// thumb sit at x 280, and rows stack at 30-unit steps.
TEST_F(ListFixture, ColumnsShareTheRowWidthLeftOfTheScrollColumn)
{
    list->SetScrollWidth(20);
    list->SetScrollTextures(SmartPtr<Texture>(dotTexture.GetPtr()), SmartPtr<Texture>(trackTexture.GetPtr()));
    // Updating before adding rows matters: rows added before the list's first update get no cells.
    ui->Update(0);
    AddRows(2, 30);
    ui->Update(0);
    const struct
    {
        const char* id;
        float x, width;
    } columns[] = {{"name", 0, 70}, {"score", 70, 140}, {"rank", 210, 70}};
    for (int row = 0; row < 2; ++row)
        for (const auto& c : columns)
        {
            ComponentListCell* cell = Cell(row, c.id);
            ASSERT_NE(cell, nullptr);
            EXPECT_FLOAT_EQ(cell->GetPosition().x, c.x) << c.id;
            EXPECT_FLOAT_EQ(cell->GetWidth(), c.width) << c.id;
            EXPECT_FLOAT_EQ(cell->GetHeight(), 30) << c.id;
        }
    EXPECT_FLOAT_EQ(Row(1)->GetPosition().y, 30);
    EXPECT_FLOAT_EQ(Row(0)->GetWidth(), 280);
    EXPECT_FLOAT_EQ(list->GetScrollTrack()->GetPosition().x, 280);
    EXPECT_FLOAT_EQ(list->GetScrollDot()->GetPosition().x, 280);
    EXPECT_FLOAT_EQ(list->GetScrollTrack()->GetHeight(), 200);
    EXPECT_FLOAT_EQ(list->GetScrollDot()->GetWidth(), 20);
    // The cell's text lives in a child named after the column id plus ".colText".
    EXPECT_EQ(Row(0)->GetComponentOfType<ComponentText>("name.colText")->GetText(), AsciiString("Ann"));
}

TEST_F(ListFixture, ProportionsSumAfterTruncatingEveryStep)
{
    // Replaces the 1,2,1 set in SetUp, so the row has two columns of 1.5 each.
    list->SetColumnLengths("1.5,1.5");
    ui->Update(0);
    AddRows(1, 30);
    ui->Update(0);
    // 1, then 2: each column gets 0.75 of the width, the two overflow the row.
    EXPECT_FLOAT_EQ(Cell(0, "name")->GetWidth(), 225);
    // The second column starts right after the 225-wide first one, so the two columns span 450 on
    // a 300-wide row.
    EXPECT_FLOAT_EQ(Cell(0, "score")->GetPosition().x, 225);
}

// Each truncated running sum of 0.5, 0.4 and 0.3 is 0, so the total is zero. Adding a row after
// that lays nothing out, and row 0 keeps its earlier 1,2,1 widths: 300/4 = 75 and 150.
TEST_F(ListFixture, ProportionsAddingUpToNothingLayNoRow)
{
    ui->Update(0);
    AddRows(1, 30);
    ui->Update(0);
    list->SetColumnLengths("0.5,0.4,0.3");
    list->AddItem("late", cells, 30, false);
    ui->Update(0);
    EXPECT_FLOAT_EQ(Cell(0, "name")->GetWidth(), 75);
    EXPECT_FLOAT_EQ(Cell(0, "score")->GetWidth(), 150);
}

// AddItem on a list that has had no update still returns a row but makes no cells, and it leaves a
// layout pending. The first Update clears the pending layout and settles the column count at 3.
TEST_F(ListFixture, RowsBeforeTheFirstUpdateHaveNoCellsAndFailedCellsRequestNoLayout)
{
    // Built as a layout builds it: values first, no update yet.
    ComponentList* fresh = static_cast<ComponentList*>(ui->CreateComponent("ComponentList"));
    fresh->SetId("fresh");
    screen->AttachChild(fresh, -1);
    fresh->SetColumnLengths("1,2,1");
    ComponentListItem* early = fresh->AddItem("early", cells, 30, false);
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->GetComponentOfType<ComponentListCell>("name"), nullptr);
    EXPECT_TRUE(fresh->GetLayoutPending());
    fresh->Update(0);
    EXPECT_FALSE(fresh->GetLayoutPending());
    EXPECT_EQ(fresh->GetColumnCount(), 3u);

    // The third id empty of four: two cells made, the row kept, no layout asked for.
    cells[2].id = &ids[3];
    // This row is made directly through the manager, so SetCells is called on it without AddItem.
    ComponentListItem* row = static_cast<ComponentListItem*>(ui->CreateComponent(list, "ComponentListItem", "r"));
    // With the empty id in third place, SetCells returns false, yet only the "name" and "score"
    // cells exist afterwards. A count of zero also returns false.
    EXPECT_FALSE(row->SetCells(cells, 4));
    EXPECT_NE(row->GetComponentOfType<ComponentListCell>("score"), nullptr);
    int made = 0;
    for (Component::TNLocalChildrenEnumerator e(row); e; ++e)
        made += (*e)->TryConvertTo<ComponentListCell>() ? 1 : 0;
    EXPECT_EQ(made, 2);
    // AddItem still returns a row with the failing records, and the failure does not ask for a
    // layout.
    EXPECT_NE(list->AddItem("bad", cells, 30, false), nullptr);
    EXPECT_FALSE(list->GetLayoutPending());
    EXPECT_FALSE(row->SetCells(cells, 0));
}

// Row backgrounds alternate between the A and B texture and colour by row index. The selected
// third row keeps texture A but takes the selected colour. Column tints alternate A, B, A across
// the columns. Each cell's back colour is the column tint passed through ListTint with that row's
// background colour, and tint texture A goes on the A columns.
TEST_F(ListFixture, RowsAndCellsAlternateColoursAndTheSelectedRowTakesItsOwn)
{
    list->SetRowBackgroundColourA(Colour(200, 0, 0, 255));
    list->SetRowBackgroundColourB(Colour(0, 200, 0, 255));
    list->SetRowBackgroundColourSelected(Colour(128, 128, 128, 255));
    list->SetRowBackgroundTextureA("textures/a.tex");
    list->SetRowBackgroundTextureB("textures/b.tex");
    list->SetColumnTintColourA(Colour(128, 255, 255, 255));
    list->SetColumnTintColourB(Colour(255, 128, 255, 255));
    list->SetColumnTintTextureA("textures/ta.tex");
    // Without this, AddItem's selected flag is ignored, as the next test shows.
    list->SetEnableSelection(true);
    ui->Update(0);
    AddRows(2, 30);
    ASSERT_NE(list->AddItem("chosen", cells, 30, true), nullptr);
    ui->Update(0);
    const struct
    {
        int row;
        const char* texture;
        Colour back;
    } rows[] = {{0, "textures/a.tex", Colour(200, 0, 0, 255)},
                {1, "textures/b.tex", Colour(0, 200, 0, 255)},
                {2, "textures/a.tex", Colour(128, 128, 128, 255)}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.row);
        ComponentTexture* back = Row(r.row)->GetRowBack();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetTextureName(), AsciiString(r.texture));
        EXPECT_EQ(back->GetColour().r, r.back.r);
        EXPECT_EQ(back->GetColour().g, r.back.g);
        const Colour tintA = ListTint(Colour(128, 255, 255, 255), r.back);
        const Colour tintB = ListTint(Colour(255, 128, 255, 255), r.back);
        EXPECT_EQ(Cell(r.row, "name")->GetCellBack()->GetColour().r, tintA.r);
        EXPECT_EQ(Cell(r.row, "score")->GetCellBack()->GetColour().g, tintB.g);
        EXPECT_EQ(Cell(r.row, "rank")->GetCellBack()->GetColour().r, tintA.r);
        EXPECT_EQ(Cell(r.row, "name")->GetCellBack()->GetTextureName(), AsciiString("textures/ta.tex"));
    }
    EXPECT_TRUE(Row(2)->GetSelected());
    // Selecting between layouts shows through the row's own colour.
    Row(0)->SetSelected(true);
    // 128 is the red of the selected colour, and 200 is the red of row colour A, which row 0 has
    // as an even row.
    EXPECT_EQ(Row(0)->GetColour().r, 128);
    Row(0)->SetSelected(false);
    EXPECT_EQ(Row(0)->GetColour().r, 200);
}

TEST_F(ListFixture, SelectionNeedsTheListToAllowIt)
{
    ui->Update(0);
    // The list has not enabled selection here, so the true flag passed to AddItem leaves the row
    // unselected.
    EXPECT_FALSE(list->AddItem("x", cells, 30, true)->GetSelected());
}

// Each update moves the offset a quarter of the remaining way to the target. From 0 toward −100
// that gives −25, then −25 + (−75 × 0.25) = −43.75, then −43.75 + (−56.25 × 0.25) = −57.8125. Rows
// move with the offset, so row 1 sits at offset + 40.
TEST_F(ListFixture, TheOffsetEasesAQuarterOfTheWayEachUpdate)
{
    ui->Update(0);
    AddRows(10, 40);
    ui->Update(0);
    list->SetOffsetOriginal(-100);
    const float expected[] = {-25, -43.75f, -57.8125f};
    for (float offset : expected)
    {
        ui->Update(1.0f);
        EXPECT_FLOAT_EQ(list->GetOffset(), offset);
        EXPECT_FLOAT_EQ(Row(1)->GetPosition().y, offset + 40);
    }
}

TEST_F(ListFixture, TheThumbFollowsTheOffsetAndTheTrackJumpsTheTarget)
{
    list->SetScrollWidth(20);
    list->SetScrollTextures(SmartPtr<Texture>(dotTexture.GetPtr()), SmartPtr<Texture>(trackTexture.GetPtr()));
    ui->Update(0);
    AddRows(10, 40);
    ui->Update(0);
    list->SetOffsetOriginal(-100);
    // Two hundred zero-time updates bring the offset to within 1e-3 of the target.
    for (int i = 0; i < 200; ++i)
        ui->Update(0);
    EXPECT_NEAR(list->GetOffset(), -100, 1e-3);
    // -(-100) / (400 - 200) x (200 - 20).
    EXPECT_NEAR(list->GetScrollDot()->GetPosition().y, 90, 1e-3);
    // Ten 40-unit rows overflow the 200 view, so the thumb shows full red. Compare the grey thumb
    // when the rows fit.
    EXPECT_EQ(list->GetScrollDot()->GetColour().r, 255);

    // Beside the thumb on the track: r 0.25, a = 20 x 0.25 x 0.5 / 200 + 0.25.
    Down(290, 50 - 40);
    Down(290, 50);
    // With a = 0.2625 of the 200-unit travel, the target becomes −52.5.
    EXPECT_FLOAT_EQ(list->GetOffsetOriginal(), -52.5f);
    // A press on the track jumps the target but does not hold input, unlike a drag inside the
    // rows.
    EXPECT_EQ(ui->GetComponentHoldingInput(), nullptr);
}

// A drag moves the target by each step between touch positions, clamped to [−200, 0], where 200 is
// 400 of rows minus the 200 view. From 100 to 70 gives −30. Going to −300 would reach −400 and
// clamps to −200. Rising by 50 from there gives −150, and the large rise to 400 clamps to 0.
TEST_F(ListFixture, DragsMoveTheTargetWithinTheRowsTravel)
{
    ui->Update(0);
    AddRows(10, 40);
    ui->Update(0);
    ui->Update(0);
    Down(100, 100);
    EXPECT_EQ(ui->GetComponentHoldingInput(), list);
    const struct
    {
        float y, target;
    } steps[] = {{70, -30}, {-300, -200}, {-250, -150}, {400, 0}};
    for (const auto& s : steps)
    {
        Move(100, s.y);
        EXPECT_FLOAT_EQ(list->GetOffsetOriginal(), s.target) << s.y;
    }
    Up(100, 400);
    bool handled = false;
    list->ListTouchMovedHandler(list, Vector2(100, 0), handled);
    // After the release the list no longer handles moves.
    EXPECT_FALSE(handled) << "no drag after the release";
}

// Two 40-unit rows fill 80 of the 200 view, so there is no travel and a drag leaves the target at
// 0. The thumb and track then take the grey colour values checked below.
TEST_F(ListFixture, RowsThatFitKeepTheTargetAtZeroAndAGreyThumb)
{
    list->SetScrollWidth(20);
    list->SetScrollTextures(SmartPtr<Texture>(dotTexture.GetPtr()), SmartPtr<Texture>(trackTexture.GetPtr()));
    ui->Update(0);
    AddRows(2, 40);
    ui->Update(0);
    ui->Update(0);
    Down(100, 100);
    Move(100, 50);
    EXPECT_FLOAT_EQ(list->GetOffsetOriginal(), 0);
    EXPECT_EQ(list->GetScrollDot()->GetColour().a, 100);
    EXPECT_EQ(list->GetScrollTrack()->GetColour().r, 100);
}

// RemoveAllItems takes away only the rows. The scroll thumb and track remain children of the list.
TEST_F(ListFixture, RemovingAllItemsKeepsTheThumbAndTheTrack)
{
    ui->Update(0);
    AddRows(3, 40);
    list->RemoveAllItems();
    EXPECT_EQ(Row(0), nullptr);
    EXPECT_NE(list->GetScrollDot(), nullptr);
    EXPECT_NE(list->GetScrollTrack(), nullptr);
}

// The cell is made on its own under the screen, outside any list or row.
struct CellFixture : public ListFixture
{
    ComponentListCell* cell = nullptr;
    void SetUp() override
    {
        ListFixture::SetUp();
        cell = static_cast<ComponentListCell*>(ui->CreateComponent(screen, "ComponentListCell", "cell"));
    }
};

// Setting the size places the parts at once, with no update. The back covers the whole cell. The
// text and texture are inset by the pads: 100 − 5 − 5 = 90 wide and 40 − 10 = 30 high, starting at
// (5, 5).
TEST_F(CellFixture, PartsFillTheCellInsideThePads)
{
    cell->SetPadLeft(5);
    cell->SetPadTop(5);
    cell->SetPadRight(5);
    cell->SetPadBottom(5);
    cell->SetWidth(100);
    cell->SetHeight(40);
    EXPECT_FLOAT_EQ(cell->GetCellBack()->GetWidth(), 100);
    EXPECT_FLOAT_EQ(cell->GetCellBack()->GetHeight(), 40);
    EXPECT_FLOAT_EQ(cell->GetCellBack()->GetPosition().x, 0);
    for (ComponentVisual* part : {static_cast<ComponentVisual*>(cell->GetCellText()),
                                  static_cast<ComponentVisual*>(cell->GetCellTexture())})
    {
        EXPECT_FLOAT_EQ(part->GetPosition().x, 5);
        EXPECT_FLOAT_EQ(part->GetPosition().y, 5);
        EXPECT_FLOAT_EQ(part->GetWidth(), 90);
        EXPECT_FLOAT_EQ(part->GetHeight(), 30);
    }
}

TEST_F(CellFixture, LayoutScalesPlaceAndSize)
{
    // Both the x of 140 and the size (70, 30) are multiplied by the scale (2, 1.5). That gives x
    // 280, width 140 and height 45. An empty texture name gives the back the blank texture.
    cell->Layout(Colour(1, 2, 3, 4), "", 140, Vector2(70, 30), Vector2(2, 1.5f));
    EXPECT_FLOAT_EQ(cell->GetPosition().x, 280);
    EXPECT_FLOAT_EQ(cell->GetWidth(), 140);
    EXPECT_FLOAT_EQ(cell->GetHeight(), 45);
    EXPECT_EQ(cell->GetAnchoring(), 15);
    EXPECT_EQ(cell->GetCellBack()->GetColour().b, 3);
    EXPECT_EQ(cell->GetCellBack()->GetTextureName(), AsciiString("textures/blank.tex"));
}

// Only the fields that a record sets are changed. Font size and stroke stay as they were while the
// text colour and texture change. Giving a font size of 22 then applies it, but a stroke size of 0
// leaves the stroke at 3.
TEST_F(CellFixture, ARecordLeavesWhatItDoesNotGive)
{
    ComponentText* text = cell->GetCellText();
    text->SetStrokeSize(3);
    const float fontSize = text->GetFontSize();
    AsciiString icon("textures/icon.tex");
    ComponentListCell::ComponentListCellDetails details;
    details.texture = &icon;
    details.textColour = Colour(10, 20, 30, 255);
    details.localiseText = false;
    EXPECT_TRUE(cell->SetCellDetails(details));
    EXPECT_EQ(text->GetFontSize(), fontSize);
    EXPECT_EQ(text->GetStrokeSize(), 3);
    EXPECT_EQ(text->GetColour().g, 20);
    EXPECT_EQ(cell->GetCellTexture()->GetTextureName(), icon);

    details.fontSize = 22;
    details.strokeSize = 0;
    cell->SetCellDetails(details);
    EXPECT_EQ(text->GetFontSize(), 22);
    EXPECT_EQ(text->GetStrokeSize(), 3);
}

TEST_F(CellFixture, ClippingReachesEveryPartAndAnchoringScalesThePads)
{
    // One call sets the clip behaviour on the text, the texture and the back.
    cell->ApplyClipping("^table");
    EXPECT_EQ(cell->GetCellText()->GetClipBehaviour(), AsciiString("^table"));
    EXPECT_EQ(cell->GetCellTexture()->GetClipBehaviour(), AsciiString("^table"));
    EXPECT_EQ(cell->GetCellBack()->GetClipBehaviour(), AsciiString("^table"));

    cell->SetPadLeft(10);
    cell->SetPadTop(10);
    // Anchor multiplies the current pads by the first vector divided by the second: 10 × 3/2 = 15
    // and 10 × 4/2 = 20. With keep-aspect on, both pads take the smaller factor 1.5, applied on
    // top of the earlier result: 15 × 1.5 = 22.5 and 20 × 1.5 = 30.
    cell->Anchor(Vector2(3, 4), Vector2(2, 2));
    EXPECT_FLOAT_EQ(cell->GetPadLeft(), 15);
    EXPECT_FLOAT_EQ(cell->GetPadTop(), 20);
    cell->SetKeepAspect(true);
    cell->Anchor(Vector2(3, 4), Vector2(2, 2));
    EXPECT_FLOAT_EQ(cell->GetPadLeft(), 22.5f);
    EXPECT_FLOAT_EQ(cell->GetPadTop(), 30);
}

} // namespace
