// Opening the online service's dashboard over the game's three layouts: the first opening
// (the lookups, the path check, the sample ticker, promotional and game items, the bindings)
// and a later one (the items kept, the bindings already made).
// Aim: both under 8 ms.

#include <benchmark/benchmark.h>

#include "SocialNetworks/Corvixnet/src/CorvixNet_GUI.h"
#include "Source/UserInterface/UserInterfaceManager.h"
#include "bench/BenchAssetPack.h"

using namespace Ombrel;

namespace
{

// The UI as the start stage leaves it: the support screen and the dashboard's two layouts.
void DisplayDashboardLayouts()
{
    UserInterfaceManager* ui = UserInterfaceManager::GetInstance();
    ui->Destroy();
    ui->Init("xml", "TRVK", "~PC", "~PC", {{"~PC", "~default"}}, true);
    for (const char* name : {"CXsupport", "CXBack", "CXlogin"})
        ui->DisplayScreen(name, 0, nullptr);
}

void BM_LaunchDashboardFirst(benchmark::State& state)
{
    static bool s_open = (OpenGameScreen(), true);
    (void)s_open;
    for (auto _ : state)
    {
        state.PauseTiming();
        DisplayDashboardLayouts();
        CorvixNet_GUI* gui = new CorvixNet_GUI();
        state.ResumeTiming();
        gui->LaunchDashboardPage(SOCIAL_NETWORK_DASHBOARD_PAGE_DEFAULT, nullptr);
        state.PauseTiming();
        delete gui;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LaunchDashboardFirst)->Unit(benchmark::kMillisecond);

void BM_LaunchDashboardLater(benchmark::State& state)
{
    static bool s_open = (OpenGameScreen(), true);
    (void)s_open;
    DisplayDashboardLayouts();
    CorvixNet_GUI gui;
    gui.LaunchDashboardPage(SOCIAL_NETWORK_DASHBOARD_PAGE_DEFAULT, nullptr);
    for (auto _ : state)
    {
        gui.LaunchDashboardPage(SOCIAL_NETWORK_DASHBOARD_PAGE_DEFAULT, nullptr);
        state.PauseTiming();
        UserInterfaceManager::GetInstance()->Update(0.5f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LaunchDashboardLater)->Unit(benchmark::kMillisecond);

} // namespace

