#include "Game/App/TaskManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/App/GameWork.h"
#include "Game/App/ShopTask.h"
#include "Game/App/TitleGame.h"

namespace
{
    TaskManager* g_manager = nullptr;
    std::vector<std::string> g_log;
    // Run inside the next Enter or Exit of the given task: a request made from there.
    int g_requestFromEnter = -1;
    int g_requestFromEnterOf = -1;
    int g_requestFromExit = -1;
    int g_requestFromExitOf = -1;

    template <int N> class Probe : public Task, public Singleton<Probe<N> >
    {
    public:
        Probe() { ++s_built; }
        ~Probe() override { ++s_destroyed; }
        void Enter(Game&) override
        {
            Note("enter");
            if (g_requestFromEnterOf == N)
            {
                g_manager->SetTask(g_requestFromEnter);
                g_requestFromEnterOf = -1;
            }
        }
        void Update(Game&) override { Note("update"); }
        void Draw(Game&) override { Note("draw"); }
        void Exit(Game&) override
        {
            Note("exit");
            if (g_requestFromExitOf == N)
            {
                g_manager->SetTask(g_requestFromExit);
                g_requestFromExitOf = -1;
            }
        }

        static int s_built;
        static int s_destroyed;

    private:
        void Note(const char* what)
        {
            g_log.push_back(std::string(what) + " " + std::to_string(N) + " task " +
                            std::to_string(g_manager->GetTask()) + " last " + std::to_string(g_manager->GetLastTask()));
        }
    };
    template <int N> int Probe<N>::s_built = 0;
    template <int N> int Probe<N>::s_destroyed = 0;

    template <int N> Task* CreateProbe()
    {
        return Probe<N>::Create();
    }

    // Puts eight probe tasks into the table for the life of the fixture.
    class TaskMachine : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            for (int i = 0; i < TASK_COUNT; ++i)
                m_saved[i] = tasks[i];
            Install<0>();
            Install<1>();
            Install<2>();
            Install<3>();
            Install<4>();
            Install<5>();
            Install<6>();
            Install<7>();
            g_log.clear();
            g_requestFromEnterOf = -1;
            g_requestFromExitOf = -1;
            m_manager = new TaskManager();
            g_manager = m_manager;
        }

        void TearDown() override
        {
            delete m_manager;
            g_manager = nullptr;
            for (int i = 0; i < TASK_COUNT; ++i)
                tasks[i] = m_saved[i];
        }

        template <int N> void Install()
        {
            tasks[N] = TaskTableEntry{nullptr, &Probe<N>::Exists, &CreateProbe<N>, &Probe<N>::Destroy, "Probe"};
        }

        // The game object is never touched by the tasks; any reference will do.
        Game& AnyGame() { return *reinterpret_cast<Game*>(&m_gameStandIn); }

        std::vector<std::string> Take()
        {
            std::vector<std::string> out;
            out.swap(g_log);
            return out;
        }

        TaskTableEntry m_saved[TASK_COUNT];
        TaskManager* m_manager = nullptr;
        long m_gameStandIn = 0;
    };

    typedef std::vector<std::string> Log;

    // The task table as static initialisation left it, seen before any test runs: tests
    // that make and destroy a task manager destroy the tasks with it.
    class TaskTableAtStart : public ::testing::Environment
    {
    public:
        void SetUp() override
        {
            for (int i = 0; i < TASK_COUNT; ++i)
            {
                s_existed[i] = tasks[i].Exists();
                s_instance[i] = tasks[i].instance;
            }
            s_taskManager = game_work.pTaskManager;
            s_game = game_work.pGame;
        }

        static bool s_existed[TASK_COUNT];
        static Task* s_instance[TASK_COUNT];
        static TaskManager* s_taskManager;
        static Game* s_game;
    };
    bool TaskTableAtStart::s_existed[TASK_COUNT] = {};
    Task* TaskTableAtStart::s_instance[TASK_COUNT] = {};
    TaskManager* TaskTableAtStart::s_taskManager = nullptr;
    Game* TaskTableAtStart::s_game = nullptr;

    ::testing::Environment* const g_taskTableAtStart = ::testing::AddGlobalTestEnvironment(new TaskTableAtStart());
}

TEST(TaskTable, TasksAreBuiltBeforeTheRecordAndOwnedOnlyByAManager)
{
    // Static initialisation built the eight tasks, then the record.
    EXPECT_TRUE(GameWorkBuiltAfterTasks());
    const char* names[TASK_COUNT] = {"Idle",        "TitleGame",         "PlayGame",          "SlotsTask",
                                     "MissionResultsTask", "ResultsTask", "VehiclePickupTask", "ShopTask"};
    for (int i = 0; i < TASK_COUNT; ++i)
    {
        EXPECT_STREQ(tasks[i].name, names[i]);
        EXPECT_EQ(TaskTableAtStart::s_instance[i], nullptr) << i;
        EXPECT_TRUE(TaskTableAtStart::s_existed[i]) << i;
    }
    // The record was zero when the tasks were built and nothing had filled it before the tests.
    EXPECT_EQ(TaskTableAtStart::s_taskManager, nullptr);
    EXPECT_EQ(TaskTableAtStart::s_game, nullptr);

    Task* title = Singleton<TitleGame>::GetInstance();
    {
        TaskManager manager;
        EXPECT_EQ(tasks[1].instance, title);
        EXPECT_EQ(manager.GetTaskPtr(), tasks[0].instance);
        EXPECT_EQ(manager.GetTask(), 0);
        EXPECT_EQ(manager.GetNextTask(), 0);
        EXPECT_EQ(manager.GetLastTask(), 0);
    }
    for (int i = 0; i < TASK_COUNT; ++i)
    {
        EXPECT_EQ(tasks[i].instance, nullptr) << i;
        EXPECT_FALSE(tasks[i].Exists()) << i;
    }
    EXPECT_FALSE(Singleton<ShopTask>::Exists());
    // A new manager builds them again.
    TaskManager again;
    EXPECT_TRUE(Singleton<ShopTask>::Exists());
}

TEST_F(TaskMachine, SwitchRunsExitThenEnterWithTheNumbersOfTheMoment)
{
    Game& game = AnyGame();
    m_manager->SetTask(2);
    m_manager->SwitchUpdate(game);
    m_manager->Update(game);
    m_manager->Draw(game);
    m_manager->SetTask(6);
    m_manager->SwitchUpdate(game);
    // Inside Exit the new task is already current; inside Enter the last task is the one left.
    EXPECT_EQ(Take(), (Log{"exit 0 task 2 last 0", "enter 2 task 2 last 0", "update 2 task 2 last 0",
                           "draw 2 task 2 last 0", "exit 2 task 6 last 0", "enter 6 task 6 last 2"}));
    EXPECT_EQ(m_manager->GetTask(), 6);
    EXPECT_EQ(m_manager->GetLastTask(), 2);
    m_manager->DrawPrevious(game);
    EXPECT_EQ(Take(), (Log{"draw 2 task 6 last 2"}));
}

TEST_F(TaskMachine, RequestsBetweenSwitchesOverwriteEachOther)
{
    Game& game = AnyGame();
    m_manager->SetTask(3);
    m_manager->SetTask(4);
    m_manager->SwitchUpdate(game);
    EXPECT_EQ(Take(), (Log{"exit 0 task 4 last 0", "enter 4 task 4 last 0"}));
    EXPECT_EQ(Probe<3>::s_built, Probe<4>::s_built);

    // Out-of-range numbers are ignored.
    m_manager->SetTask(8);
    m_manager->SetTask(-1);
    EXPECT_EQ(m_manager->GetNextTask(), 4);
    m_manager->SwitchUpdate(game);
    EXPECT_TRUE(Take().empty());

    // Asking for the current task cancels a pending request.
    m_manager->SetTask(6);
    m_manager->SetTask(4);
    m_manager->SwitchUpdate(game);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(m_manager->GetTask(), 4);
}

TEST_F(TaskMachine, RequestsFromEnterWaitForTheNextSwitch)
{
    Game& game = AnyGame();
    g_requestFromEnterOf = 1;
    g_requestFromEnter = 7;
    m_manager->SetTask(1);
    m_manager->SwitchUpdate(game);
    EXPECT_EQ(Take(), (Log{"exit 0 task 1 last 0", "enter 1 task 1 last 0"}));
    EXPECT_EQ(m_manager->GetTask(), 1);
    EXPECT_EQ(m_manager->GetNextTask(), 7);
    m_manager->Update(game);
    m_manager->SwitchUpdate(game);
    EXPECT_EQ(Take(), (Log{"update 1 task 1 last 0", "exit 1 task 7 last 0", "enter 7 task 7 last 1"}));

    // A request made while the old task exits waits as well, even one back to that task.
    g_requestFromExitOf = 7;
    g_requestFromExit = 7;
    m_manager->SetTask(3);
    m_manager->SwitchUpdate(game);
    EXPECT_EQ(Take(), (Log{"exit 7 task 3 last 1", "enter 3 task 3 last 7"}));
    EXPECT_EQ(m_manager->GetNextTask(), 7);
    m_manager->SwitchUpdate(game);
    EXPECT_EQ(Take(), (Log{"exit 3 task 7 last 7", "enter 7 task 7 last 3"}));

    // A request back to the task just entered, made from its own Enter, changes nothing.
    g_requestFromEnterOf = 2;
    g_requestFromEnter = 2;
    m_manager->SetTask(2);
    m_manager->SwitchUpdate(game);
    Take();
    m_manager->SwitchUpdate(game);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(m_manager->GetTask(), 2);
    EXPECT_EQ(m_manager->GetLastTask(), 7);
}

TEST_F(TaskMachine, StateLoadUpdatesPreviousOnlyAfterEnter)
{
    Game& game = AnyGame();
    // Nothing requested: nothing runs.
    m_manager->StateLoad(game, false);
    EXPECT_TRUE(Take().empty());

    // The loading stages' first switch: inside the title's Enter the last task is still 0.
    m_manager->SetTask(1);
    m_manager->StateLoad(game, false);
    EXPECT_EQ(Take(), (Log{"exit 0 task 1 last 0", "enter 1 task 1 last 0"}));
    EXPECT_EQ(m_manager->GetLastTask(), 0);

    m_manager->SetTask(5);
    m_manager->SwitchUpdate(game);
    Take();
    EXPECT_EQ(m_manager->GetLastTask(), 1);

    // StateLoad: Enter sees the previous task from before this call (1), not the one left (5).
    m_manager->SetTask(2);
    m_manager->StateLoad(game, false);
    EXPECT_EQ(Take(), (Log{"exit 5 task 2 last 1", "enter 2 task 2 last 1"}));
    EXPECT_EQ(m_manager->GetLastTask(), 5);

    // Forced: the same task leaves and enters again.
    m_manager->StateLoad(game, true);
    EXPECT_EQ(Take(), (Log{"exit 2 task 2 last 5", "enter 2 task 2 last 5"}));
    EXPECT_EQ(m_manager->GetLastTask(), 2);

    m_manager->CallExit(game);
    EXPECT_EQ(Take(), (Log{"exit 2 task 2 last 2"}));
    EXPECT_EQ(m_manager->GetTask(), 2);
}

TEST_F(TaskMachine, DestructionDestroysEveryTaskWithoutExit)
{
    Game& game = AnyGame();
    m_manager->SetTask(3);
    m_manager->SwitchUpdate(game);
    Take();
    int destroyed = Probe<3>::s_destroyed;
    delete m_manager;
    m_manager = nullptr;
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(Probe<3>::s_destroyed, destroyed + 1);
    for (int i = 0; i < TASK_COUNT; ++i)
    {
        EXPECT_EQ(tasks[i].instance, nullptr);
        EXPECT_FALSE(tasks[i].Exists());
    }
}
