// The UI's lists. A table list of 200 rows of three text cells: its per-frame placement (the
// offset eased, the rows placed, the thumb moved) beside a full layout of the same list, in
// the same run; aim: placement at least 10 times cheaper. A vertical scrolling list of
// 1,000 items scrolled every frame with culling; aim: under 0.2 ms a frame.

#include <benchmark/benchmark.h>

#include "Source/Font/FontInterface.h"
#include "Source/UserInterface/ComponentList.h"
#include "Source/UserInterface/ComponentScrollingList.h"
#include "Source/UserInterface/UserInterfaceManager.h"
#include "bench/BenchAssetPack.h"

using namespace Ombrel;

namespace
{

// The screen is built once and kept in a static, so the table and the scrolling list share one
// screen. The display, fonts and UI are initialised once per process, with the fonts ready before
// any text cell is added.
Component* UIListBenchScreen()
{
    static Component* s_screen = nullptr;
    if (s_screen)
        return s_screen;
    OpenDisplayAndAssetPack();
    FontInterface::GetInstance()->Initialize(2.0f, 1.0f, ATLAS_TEXTURE_MODE_A8, false);
    FontInterface::GetInstance()->SetDefaultHorizontalLineSpacing(-1);
    UserInterfaceManager* ui = UserInterfaceManager::GetInstance();
    ui->Init("xml", "TRVK", "~PC", "~PC", {{"~PC", "~default"}}, true);
    s_screen = ui->CreateComponent(ui->GetRoot(), "ComponentScreen", "lists");
    return s_screen;
}

// The table is built once and shared by both table benchmarks, so Layout in the full-layout
// benchmark works on a list at whatever offset the placement benchmark left.
ComponentList* UIListBenchTable()
{
    static ComponentList* s_list = nullptr;
    if (s_list)
        return s_list;
    UserInterfaceManager* ui = UserInterfaceManager::GetInstance();
    Component* screen = UIListBenchScreen();
    s_list = static_cast<ComponentList*>(ui->CreateComponent(screen, "ComponentList", "table"));
    s_list->SetWidth(300);
    s_list->SetHeight(240);
    s_list->SetColumnLengths("1,2,1");
    s_list->SetScrollWidth(20);
    s_list->SetRowBackgroundColourB(Colour(200, 200, 255, 255));
    // The list is laid out with its size, columns and scroll width before any row exists.
    s_list->Layout();
    // A leaderboard's rows: rank, name and score in the game font.
    const AsciiString ids[3] = {AsciiString("rank"), AsciiString("name"), AsciiString("score")};
    const AsciiString texts[3] = {AsciiString("12"), AsciiString("Corvina"), AsciiString("48,210")};
    const AsciiString font("fonts/rurezorirovev.ttf");
    // The cell details point at the local strings above, which live only until this function
    // returns; they are used only by the AddItem calls below.
    ComponentListCell::ComponentListCellDetails cells[3];
    for (int i = 0; i < 3; ++i)
    {
        cells[i].id = &ids[i];
        cells[i].text = &texts[i];
        cells[i].fontName = &font;
        cells[i].fontSize = 12;
        cells[i].localiseText = false;
    }
    for (int row = 0; row < 200; ++row)
    {
        AsciiString id("row");
        id += row;
        // This adds 200 rows named row0 to row199, each with the same three cells.
        s_list->AddItem(id, cells, 30, false);
    }
    // One update lets the new rows settle before any timing.
    ui->Update(0.016f);
    return s_list;
}

void BM_TableListPerFramePlacement(benchmark::State& state)
{
    ComponentList* list = UIListBenchTable();
    float target = -100;
    for (auto _ : state)
    {
        // Back and forth, so the rows keep moving.
        target = target < -2000 ? 0 : target - 7;
        list->SetOffsetOriginal(target);
        // Only the placement is redone here, without Layout, which the next benchmark times on the
        // same list.
        list->UpdateItemPositions();
    }
    // The rows counter is the constant 200 used to build the table, not a count taken from the
    // list.
    state.counters["rows"] = 200;
}
BENCHMARK(BM_TableListPerFramePlacement)->Unit(benchmark::kMicrosecond);

void BM_TableListFullLayout(benchmark::State& state)
{
    ComponentList* list = UIListBenchTable();
    for (auto _ : state)
        list->Layout();
    state.counters["rows"] = 200;
}
BENCHMARK(BM_TableListFullLayout)->Unit(benchmark::kMicrosecond);

void BM_ScrollingListOfAThousandWithCulling(benchmark::State& state)
{
    // The list is built on the first run only. Later runs reuse it and start from the offset the
    // last run left.
    static ComponentScrollingList* s_list = nullptr;
    UserInterfaceManager* ui = UserInterfaceManager::GetInstance();
    if (!s_list)
    {
        Component* screen = UIListBenchScreen();
        s_list = static_cast<ComponentScrollingList*>(ui->CreateComponent(screen, "ComponentScrollingList", "scroll"));
        s_list->SetScrollVertically(true);
        s_list->SetWidth(200);
        s_list->SetHeight(300);
        for (int i = 0; i < 1000; ++i)
        {
            AsciiString id("item");
            id += i;
            ComponentVisual* item = static_cast<ComponentVisual*>(ui->CreateComponent(s_list, "ComponentVisual", id));
            item->SetWidth(200);
            item->SetHeight(30);
            s_list->AddItem(item);
        }
        // This is called once, after all 1,000 items have been added.
        s_list->FinishedAddingItems();
    }
    float step = -3;
    for (auto _ : state)
    {
        // The check runs before each scroll, so the step reverses only once the offset has already
        // passed -20000 or 0. For example, at -20001 the step becomes +3.
        if (s_list->GetOffset() < -20000 || s_list->GetOffset() > 0)
            step = -step;
        s_list->ScrollBy(step);
        // Each iteration scrolls and then updates with a sixtieth of a second, which is one
        // frame's work.
        s_list->Update(1.0f / 60.0f);
    }
    state.counters["items"] = 1000;
}
BENCHMARK(BM_ScrollingListOfAThousandWithCulling)->Unit(benchmark::kMicrosecond);

} // namespace
