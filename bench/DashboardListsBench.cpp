// Opening the dashboard's achievement page with 50 achievements: the tap builds the whole
// list (50 rows of three cells and two texts each), and the next UI update lays it out.
// Aim: under 16 ms, one frame.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "SocialNetworks/Corvixnet/src/CorvixNet_GUI.h"
#include "Source/Network/SocialNetworking/Achievement.h"
#include "Source/UserInterface/UserInterfaceManager.h"
#include "bench/BenchAssetPack.h"

using namespace Ombrel;

namespace
{

class BenchAchievement : public Achievement
{
public:
    explicit BenchAchievement(int i)
    {
        const std::string name = "Achievement " + std::to_string(i);
        SetName(name.c_str());
        SetDescription("Run further than ever before, twice in a row");
        SetRange(1);
        if (i % 3 == 0)
            SetProgress(1);
    }
    void SubmitChanges() override {}
    void Release() override {}
};

void BM_OpenAchievementPage50(benchmark::State& state)
{
    static bool s_open = (OpenGameScreen(), true);
    (void)s_open;
    std::vector<std::unique_ptr<BenchAchievement>> achievements;
    for (int i = 0; i < 50; ++i)
        achievements.emplace_back(new BenchAchievement(i));
    UserInterfaceManager* ui = UserInterfaceManager::GetInstance();
    for (auto _ : state)
    {
        state.PauseTiming();
        ui->Destroy();
        ui->Init("xml", "TRVK", "~PC", "~PC", {{"~PC", "~default"}}, true);
        for (const char* name : {"CXsupport", "CXBack", "CXlogin"})
            ui->DisplayScreen(name, 0, nullptr);
        std::unique_ptr<CorvixNet_GUI> gui(new CorvixNet_GUI());
        for (const auto& achievement : achievements)
            gui->AddAchievement(achievement.get());
        gui->LaunchDashboardPage(SOCIAL_NETWORK_DASHBOARD_PAGE_DEFAULT, nullptr);
        // The welcome page has slid in: the menu takes the tap.
        for (int i = 0; i < 6; ++i)
            ui->Update(0.1f);
        bool handled = false;
        state.ResumeTiming();
        gui->MenuAcheivementsButtonClickEvent(nullptr, handled);
        ui->Update(1.0f / 60);
        state.PauseTiming();
        if (!gui->IsAchievementsLoaded())
            state.SkipWithError("the achievement list was not built");
        gui.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenAchievementPage50)->Unit(benchmark::kMillisecond);

} // namespace
