// Runs the real executable headless to the ways it ends: the platform's exit signals go
// through the orderly exit and save; a display that cannot start stops the game at once;
// a save that cannot reach the disk is reported as not saved and keeps the old files; the
// saved task's state is read back at the next start and never replaced by an empty file;
// a normal exit leaves no complaint about the surface or the audio device behind; a save
// that cannot be written is told on screen and makes the exit status fail; saves made in
// quick succession all land before the process ends; the save on going to the background is
// on disk before the game goes on; a second game on the same folder stops at once; a window
// that goes away under the game ends it as a close; a kill between two renames of a save
// leaves the whole new set, a save cut before its files were all written the whole old one.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/Support/SkarvelRun.h"

namespace
{
    class SkarvelExitEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        SkarvelExitEndToEnd() : Fixture("skarvel-exit") {}

        // A tap at the centre in pass 22 launches a run, which starts in update 24 + the title's
        // launch delay; the runs end in pass EXIT_END, well into it.
        int RunWithScript(const std::string& script, const std::string& options,
                          const std::string& environment = "")
        {
            WriteScript(script);
            return Run("--headless --script '" + m_dir + "/script.txt' " + options, environment);
        }

        // A save that fails is told on screen once, the game goes on, and the launcher's
        // status and last line say which file was not written.
        void ExpectTheFailedSaveTold(int status, const std::string& why)
        {
            EXPECT_EQ(status, 1) << why << "\n" << m_err;
            EXPECT_TRUE(OutHas("progress not saved (MainSaveData.dat could not be written; the previous files are kept)"))
                << why << "\n" << m_out;
            EXPECT_TRUE(OutHas("(exit), progress not saved (MainSaveData.dat could not be written)")) << why << "\n"
                                                                                                    << m_out;
            std::string err = m_err;
            while (!err.empty() && err.back() == '\n')
                err.pop_back();
            EXPECT_EQ(err.substr(err.rfind('\n') + 1).rfind("skarvel: progress not saved: MainSaveData.dat could not "
                                                            "be written in " + m_dir + "/run/data/savedir",
                                                            0),
                      0u)
                << why << "\n" << m_err;
            // The notice comes up after the results screen's save, once, and is still up at the end.
            int shown = 0, before = -1;
            for (const SkarvelRun::TraceLine& line : SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt")))
            {
                const int state = static_cast<int>(line.Number("savepopup"));
                shown += before < 1 && state >= 1;
                before = state;
            }
            EXPECT_EQ(shown, 1) << why;
            EXPECT_GE(before, 1) << why;
        }

        std::string SaveAtResultsOptions() const { return "--frames 40 --trace '" + m_dir + "/trace.txt'"; }

        std::string TaskFile() const { return m_dir + "/run/data/savedir/taskmanagersavedata.dat"; }
        std::string MainFile() const { return m_dir + "/run/data/savedir/mainsavedata.dat"; }
        std::string CoinGroupFile() const { return m_dir + "/run/data/savedir/coingroupmanagersavedata.dat"; }

        // The run that several tests start from, made once for the suite: a first start, a
        // tap that launches a run, and the launcher's end in the run (EXIT_END), with
        // OpenAL's silent output standing in for a sound card.
        static void SetUpTestSuite();
        static void TearDownTestSuite() { s_ended.reset(); }
        struct EndedRun
        {
            std::unique_ptr<SkarvelRun::Shared<SkarvelExitEndToEnd>> fixture;
            int status = -1;
        };
        static std::unique_ptr<EndedRun> s_ended;

        // This test's folder as the ended run left it; that run's status, its output in
        // m_out and m_err.
        int FromTheEndedRun()
        {
            StartFrom(*s_ended->fixture);
            return s_ended->status;
        }
    };

    const char* const EXIT_START_RUN = "22 touch down 0 512 300\n"
                                       "23 touch up 0 512 300\n";
    // A process the test started, ended and reaped when the test leaves early.
    struct StopsAtTheEnd
    {
        pid_t pid;
        int signal = SIGKILL;
        pid_t Release()
        {
            const pid_t released = pid;
            pid = -1;
            return released;
        }
        ~StopsAtTheEnd()
        {
            if (pid <= 0)
                return;
            kill(pid, signal);
            int status = 0;
            waitpid(pid, &status, 0);
        }
    };

    const int EXIT_END = 40 + SkarvelRun::TITLE_LAUNCH_DELAY;
    const std::string EXIT_FRAMES = "--frames " + std::to_string(EXIT_END);
    // The results screen, which saves, entered from the title.
    const char* const SAVE_AT_RESULTS = "25 results\n";

    std::unique_ptr<SkarvelExitEndToEnd::EndedRun> SkarvelExitEndToEnd::s_ended;

    void SkarvelExitEndToEnd::SetUpTestSuite()
    {
        s_ended = std::make_unique<EndedRun>();
        EndedRun& ended = *s_ended;
        ended.fixture = std::make_unique<SkarvelRun::Shared<SkarvelExitEndToEnd>>();
        ended.status = ended.fixture->RunWithScript(EXIT_START_RUN, EXIT_FRAMES, "ALSOFT_DRIVERS=null");
    }
}

TEST_F(SkarvelExitEndToEnd, ExitSignalsEndARunThroughTheOrderlyExitAndSave)
{
    for (const char* signal : {"term", "int"})
    {
        std::filesystem::remove_all(m_dir + "/run");
        const std::string end = std::to_string(EXIT_END);
        int status = RunWithScript(std::string(EXIT_START_RUN) + end + " signal " + signal + "\n", "");
        EXPECT_EQ(status, 0) << signal << "\n" << m_err;
        // The signal is caught in its pass and answered by that pass's own event pump.
        EXPECT_TRUE(ErrHas("exit requested (pass " + end + ")")) << signal << "\n" << m_err;
        EXPECT_TRUE(ErrHas("navigator exit (pass " + end + ")")) << signal << "\n" << m_err;
        EXPECT_TRUE(OutHas("game: end after " + end + " updates (exit), progress saved")) << signal << "\n" << m_out;
        ASSERT_TRUE(std::filesystem::exists(TaskFile())) << signal;
        EXPECT_EQ(std::filesystem::file_size(TaskFile()), 24u) << signal;
        EXPECT_EQ(std::filesystem::file_size(MainFile()), 328u) << signal;
        // The current id and the count, then 12 bytes for each group of the run's first
        // coins still in play.
        ASSERT_TRUE(std::filesystem::exists(CoinGroupFile())) << signal;
        const auto groups = std::filesystem::file_size(CoinGroupFile());
        EXPECT_GE(groups, 8u) << signal;
        EXPECT_EQ((groups - 8u) % 12u, 0u) << signal;
    }
}

// A hidden window may be the game's end, without an orderly exit: the save made then is on
// disk, whole with its copies, before the game hears anything more (here a kill right after).
TEST_F(SkarvelExitEndToEnd, TheSaveOnGoingToTheBackgroundIsOnDiskBeforeTheGameGoesOn)
{
    namespace fs = std::filesystem;
    EXPECT_NE(RunWithScript("30 window invisible\n30 signal kill\n", ""), 0) << m_err;
    EXPECT_TRUE(ErrHas("navigator window state 2 (pass 30)")) << m_err;
    EXPECT_TRUE(ErrHas("standin: killed (pass 30)")) << m_err;
    ASSERT_TRUE(fs::exists(MainFile())) << m_err;
    EXPECT_EQ(fs::file_size(MainFile()), 328u);
    for (const char* name : {"mainsavedata.dat", "statisticsmanagersavedata.dat", "shopsavedata.dat"})
        EXPECT_EQ(SkarvelRun::ReadAll(m_dir + "/run/cachesave/" + name),
                  SkarvelRun::ReadAll(m_dir + "/run/data/savedir/" + name))
            << name;
    EXPECT_FALSE(fs::exists(m_dir + "/run/data/savedir/backupspending.dat"));
    EXPECT_TRUE(fs::exists(m_dir + "/run/data/savedir/quenwick/corvixnet/skarvel/guest/bank.json"));
    EXPECT_EQ(Run("--check-saves"), 0) << m_out << SkarvelRun::ReadAll(m_dir + "/run/savecheck.log");
}

TEST_F(SkarvelExitEndToEnd, ASignalDuringLoadingEndsWithoutSaving)
{
    int status = RunWithScript("5 signal term\n", "");
    EXPECT_EQ(status, 0) << m_err;
    EXPECT_TRUE(OutHas("(exit), progress not saved")) << m_out;
    EXPECT_FALSE(std::filesystem::exists(TaskFile()));
}

TEST_F(SkarvelExitEndToEnd, ADisplayThatCannotStartStopsAtOnce)
{
    // No EGL vendor at all, and a vendor without its driver.
    for (const char* environment : {"__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json",
                                    "LIBGL_DRIVERS_PATH=/nonexistent GALLIUM_DRIVER=nonexistent"})
    {
        int status = RunWithScript("", "--frames 5", environment);
        EXPECT_NE(status, 0) << environment << "\n" << m_err;
        EXPECT_NE(status, -1) << environment << "\n" << m_err;
        EXPECT_TRUE(ErrHas("The display could not be started")) << environment << "\n" << m_err;
        EXPECT_FALSE(ErrHas("Unable to query egl surface dimensions")) << environment << "\n" << m_err;
    }
}

TEST_F(SkarvelExitEndToEnd, ASaveThatCannotReachTheDiskKeepsTheOldFilesTellsThePlayerAndFails)
{
    ASSERT_EQ(FromTheEndedRun(), 0) << m_err;
    ASSERT_TRUE(OutHas("progress saved")) << m_out;
    std::string task = SkarvelRun::ReadAll(TaskFile());
    std::string main = SkarvelRun::ReadAll(MainFile());
    ASSERT_EQ(task.size(), 24u);

    // The disk fills up before anything, and half-way through the save's first file. The
    // results screen saves in the middle of the session, then the exit saves again.
    for (const char* bytes : {"0", "100"})
    {
        const int status = RunWithScript(SAVE_AT_RESULTS, SaveAtResultsOptions() + " --disk-full-after " + bytes);
        ExpectTheFailedSaveTold(status, bytes);
        EXPECT_EQ(SkarvelRun::ReadAll(TaskFile()), task) << bytes;
        EXPECT_EQ(SkarvelRun::ReadAll(MainFile()), main) << bytes;
    }
}

TEST_F(SkarvelExitEndToEnd, ASaveIntoAReadOnlyFolderTellsThePlayerAndFails)
{
    namespace fs = std::filesystem;
    const std::vector<std::string> folders = {m_dir + "/run/data/savedir", m_dir + "/run/cachesave"};
    for (const std::string& folder : folders)
    {
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    }
    // The super-user writes into any folder: the game then runs in a user namespace of its
    // own, where the folders' modes hold for it too.
    std::string environment;
    if (std::ofstream(folders[0] + "/probe"))
    {
        fs::remove(folders[0] + "/probe");
        if (std::system("unshare -U true 2>/dev/null") != 0)
            GTEST_SKIP() << "the folder stays writable for this user and no user namespace can be made";
        environment = "unshare -U";
    }
    const int status = RunWithScript(SAVE_AT_RESULTS, SaveAtResultsOptions(), environment);
    for (const std::string& folder : folders)
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    ExpectTheFailedSaveTold(status, "read-only");
    EXPECT_FALSE(fs::exists(MainFile()));
}

TEST_F(SkarvelExitEndToEnd, SavesInQuickSuccessionAllLandBeforeTheProcessEnds)
{
    namespace fs = std::filesystem;
    // Three saves in three passes, each handed to the writer while the one before may still be
    // written: the results screen entered from the run, the window hidden, and the end.
    const std::string script = std::string(EXIT_START_RUN) + std::to_string(EXIT_END - 2) + " results\n" +
                               std::to_string(EXIT_END - 1) + " window invisible\n";
    ASSERT_EQ(RunWithScript(script, EXIT_FRAMES + " --trace '" + m_dir + "/trace.txt'"), 0) << m_err;
    int results = 0;
    for (const SkarvelRun::TraceLine& line : SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt")))
        results += line.Number("task") == 5;
    EXPECT_GT(results, 0) << "the results screen was entered";
    EXPECT_TRUE(OutHas("(exit), progress saved")) << m_out;
    // The last set is whole in the save folder, its copies beside it, its copy step finished.
    const std::string main = SkarvelRun::ReadAll(MainFile());
    ASSERT_EQ(main.size(), 328u);
    EXPECT_EQ(main[311], 0) << "made outside a run";
    EXPECT_EQ(fs::file_size(m_dir + "/run/data/savedir/gamesavedata.dat"), 0u);
    for (const char* name : {"mainsavedata.dat", "missionmanagersavedata.dat", "coingroupmanagersavedata.dat",
                             "statisticsmanagersavedata.dat", "shopsavedata.dat"})
    {
        const std::string saved = SkarvelRun::ReadAll(m_dir + "/run/data/savedir/" + name);
        EXPECT_FALSE(saved.empty()) << name;
        EXPECT_EQ(SkarvelRun::ReadAll(m_dir + "/run/cachesave/" + name), saved) << name;
    }
    EXPECT_FALSE(fs::exists(m_dir + "/run/data/savedir/backupspending.dat"));
    for (const char* folder : {"/run/data/savedir", "/run/cachesave"})
        for (const fs::directory_entry& entry : fs::directory_iterator(m_dir + folder))
        {
            const std::string name = entry.path().filename().string();
            EXPECT_FALSE(name.size() > 3 && name.compare(name.size() - 3, 3, "tmp") == 0) << name;
        }
    EXPECT_EQ(Run("--check-saves"), 0) << m_out;
}

TEST_F(SkarvelExitEndToEnd, ASecondGameOnTheSameFolderStopsAtOnceAndTheFirstSaves)
{
    WriteScript("");
    const std::string trace = m_dir + "/first-trace.txt";
    StopsAtTheEnd running{Start("--headless --trace '" + trace + "'", "first-")};
    const pid_t first = running.pid;
    ASSERT_GT(first, 0);
    // The first holds the folder from before its loading; at the title it waits for its end.
    ASSERT_TRUE(WaitForTrace(first, trace, "task", 1)) << SkarvelRun::ReadAll(m_dir + "/first-err.txt");

    EXPECT_EQ(Run("--headless --frames 5"), 1) << m_err;
    EXPECT_TRUE(ErrHas("/run is in use by another Skarvel (process " + std::to_string(first) + ")")) << m_err;
    // It stopped before the game read or wrote anything.
    EXPECT_FALSE(OutHas("game:")) << m_out;

    ASSERT_EQ(kill(first, SIGTERM), 0);
    EXPECT_EQ(Finish(running.Release(), "first-"), 0) << m_err;
    EXPECT_TRUE(OutHas("(exit), progress saved")) << m_out;
    EXPECT_EQ(std::filesystem::file_size(MainFile()), 328u);
}

TEST_F(SkarvelExitEndToEnd, AWindowThatGoesAwayUnderTheGameEndsItAsAClose)
{
    if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") != 0)
        GTEST_SKIP() << "needs Xvfb and xdotool";
    // A display of our own, on the first free number.
    int display = 90;
    while (display < 200 && (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(display)) ||
                             std::filesystem::exists("/tmp/.X" + std::to_string(display) + "-lock")))
        ++display;
    const std::string name = ":" + std::to_string(display);
    const pid_t server = fork();
    if (server == 0)
    {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        execlp("Xvfb", "Xvfb", name.c_str(), "-nolisten", "tcp", "-screen", "0", "1280x720x24",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(server, 0);
    // The display server cleans its socket and lock up on SIGTERM.
    StopsAtTheEnd serverStop{server, SIGTERM};
    while (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(display)))
    {
        int serverStatus = 0;
        if (waitpid(server, &serverStatus, WNOHANG) == server)
        {
            serverStop.pid = -1;
            GTEST_SKIP() << "Xvfb did not start";
        }
        usleep(20000);
    }

    // Destroyed by another client (no window manager to ask), and its client killed.
    WriteScript("");
    for (const char* how : {"windowclose", "windowkill"})
    {
        const std::string trace = m_dir + "/" + how + "-trace.txt";
        StopsAtTheEnd game{Start("--trace '" + trace + "'", how, "DISPLAY=" + name)};
        ASSERT_GT(game.pid, 0);
        ASSERT_TRUE(WaitForTrace(game.pid, trace, "task", 1)) << SkarvelRun::ReadAll(m_dir + "/" + how + "err.txt");
        EXPECT_EQ(std::system(("DISPLAY=" + name + " xdotool search --name '^Skarvel$' " + how).c_str()), 0) << how;
        EXPECT_EQ(Finish(game.Release(), how), 0) << how << "\n" << m_err;
        EXPECT_TRUE(ErrHas("the window is gone")) << how << "\n" << m_err;
        EXPECT_TRUE(OutHas("(exit), progress saved")) << how << "\n" << m_out;
    }
}

TEST_F(SkarvelExitEndToEnd, TheSavedTaskStateIsReadBackAndNeverEmptied)
{
    // A run ended by the platform: the play task's 24 bytes are saved.
    ASSERT_EQ(FromTheEndedRun(), 0) << m_err;
    std::string task = SkarvelRun::ReadAll(TaskFile());
    ASSERT_EQ(task.size(), 24u) << m_out;

    // Without the run's snapshot, the next start restores the play task and reads its state
    // (stage 54 in update 15), then starts at the title. Ending at the title keeps the run's
    // state rather than writing the title's empty one over it.
    ForgetSavedRun();
    ASSERT_EQ(RunWithScript("", "--frames 30"), 0) << m_err;
    EXPECT_TRUE(OutHas("task 2 (play) entered (update 15)")) << m_out;
    EXPECT_TRUE(OutHas("game: saved task 2 restored, its state read back")) << m_out;
    EXPECT_LT(m_out.find("saved task 2 restored"), m_out.find("task 1 (title) entered (update 15)")) << m_out;
    EXPECT_TRUE(OutHas("progress saved")) << m_out;
    EXPECT_EQ(SkarvelRun::ReadAll(TaskFile()), task);

    // The title was saved as the task: the next start stays at the title.
    ASSERT_EQ(RunWithScript("", "--frames 30"), 0) << m_err;
    EXPECT_TRUE(OutHas("game: saved task 1 restored")) << m_out;
    EXPECT_FALSE(OutHas("task 2 (play) entered")) << m_out;
    EXPECT_EQ(SkarvelRun::ReadAll(TaskFile()), task);
}

TEST_F(SkarvelExitEndToEnd, ANormalExitLeavesNoComplaintBehind)
{
    // OpenAL's silent output stands in for a sound card, so a device is open.
    ASSERT_EQ(FromTheEndedRun(), 0) << m_err;
    EXPECT_TRUE(OutHas("progress saved")) << m_out;
    EXPECT_FALSE(ErrHas("No audio device could be opened")) << m_err;
    EXPECT_FALSE(ErrHas("Unable to query egl surface dimensions")) << m_err;
    // OpenAL's report, at its own exit, of devices left open.
    EXPECT_FALSE(ErrHas("not closed")) << m_err;
}

TEST_F(SkarvelExitEndToEnd, TheSaveCheckPassesTheGamesOwnSavesAndNamesEachDamagedOrLostFile)
{
    // A run ended by the platform leaves every progress file, the run's snapshot included.
    ASSERT_EQ(FromTheEndedRun(), 0) << m_err;
    ASSERT_EQ(Run("--check-saves"), 0) << m_out;
    EXPECT_TRUE(OutHas("every one loads")) << m_out;
    // The game's own loaders read them, the snapshot brought the run back.
    const std::string log = SkarvelRun::ReadAll(m_dir + "/run/savecheck.log");
    EXPECT_NE(log.find("game: the run is restored from its snapshot"), std::string::npos) << log;

    // A main record cut short, a document of the online service that no longer decrypts, and
    // a file gone from the save folder though its backup is there: each is named.
    std::filesystem::resize_file(MainFile(), 100);
    std::ofstream(m_dir + "/run/data/savedir/quenwick/corvixnet/skarvel/guest/bank.json") << "not a cipher text";
    std::filesystem::remove(CoinGroupFile());
    ASSERT_EQ(Run("--check-saves"), 1) << m_out;
    EXPECT_TRUE(OutHas("save check: MainSaveData.dat: the save folder's copy does not load")) << m_out;
    EXPECT_TRUE(OutHas("Guest/Bank.json: the document does not decrypt")) << m_out;
    EXPECT_TRUE(OutHas("save check: coingroupmanagersavedata.dat: in the save cache but lost from the save folder"))
        << m_out;
    EXPECT_TRUE(OutHas("save check: FAILED, 3 problems")) << m_out;
}

TEST_F(SkarvelExitEndToEnd, TheSaveCheckPassesACopyStepCutShortAndNamesACopyThatDoesNotMatch)
{
    ASSERT_EQ(FromTheEndedRun(), 0) << m_err;
    const std::string cache = m_dir + "/run/cachesave/";
    const std::string statistics = "statisticsmanagersavedata.dat";
    const std::string fresh = SkarvelRun::ReadAll(cache + statistics);
    ASSERT_FALSE(fresh.empty());

    // What a stop inside the copy step leaves: the save's mark that its copies are not all
    // made, a copy still the older one, a copy half written under its temporary name. The
    // check's start removes the leftover and makes the copies, and the check passes.
    std::ofstream(m_dir + "/run/data/savedir/backupspending.dat");
    std::ofstream(cache + statistics, std::ios::binary) << fresh.substr(0, fresh.size() / 2) << "older";
    std::ofstream(cache + "mainsavedata.dattmp", std::ios::binary) << "half a record";
    ASSERT_EQ(Run("--check-saves"), 0) << m_out;
    EXPECT_TRUE(OutHas("every one loads")) << m_out;
    const std::string log = SkarvelRun::ReadAll(m_dir + "/run/savecheck.log");
    EXPECT_NE(log.find("game: the backups are made"), std::string::npos) << log;
    EXPECT_FALSE(std::filesystem::exists(cache + "mainsavedata.dattmp"));
    EXPECT_FALSE(std::filesystem::exists(m_dir + "/run/data/savedir/backupspending.dat"));

    // A copy that differs from its file with no such mark (a copy step that failed unseen)
    // is named.
    std::ofstream(cache + statistics, std::ios::binary) << "older";
    ASSERT_EQ(Run("--check-saves"), 1) << m_out;
    EXPECT_TRUE(OutHas("save check: " + statistics + ": the save cache's copy does not match the save folder's"))
        << m_out;
    EXPECT_TRUE(OutHas("save check: FAILED, 1 problem")) << m_out;
}

namespace
{
    // The save folder's files by name, but for the crash guards, which every start writes.
    std::map<std::string, std::string> SaveFolder(const std::string& folder)
    {
        std::map<std::string, std::string> files;
        for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder))
        {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && name.find("safetyfallback") == std::string::npos)
                files[name] = SkarvelRun::ReadAll(entry.path().string());
        }
        return files;
    }

    bool Temporary(const std::string& name)
    {
        return name.size() > 3 && name.compare(name.size() - 3, 3, "tmp") == 0;
    }

    // The files the save check's start loaded, as it kept them before its closing save
    // (which adds the wall-clock seconds it ran to the time played).
    std::string Loaded(const std::string& run, const std::string& name)
    {
        return SkarvelRun::ReadAll(run + "/savecheck-loaded/" + name);
    }
}

TEST_F(SkarvelExitEndToEnd, AKillBetweenTwoRenamesOfASaveLeavesTheWholeNewSetAndACutBeforeThemTheWholeOld)
{
    namespace fs = std::filesystem;
    ASSERT_EQ(FromTheEndedRun(), 0) << m_err;
    const std::string saves = m_dir + "/run/data/savedir/";
    const std::map<std::string, std::string> old = SaveFolder(saves);

    // The results screen's save, killed right after its second progress file landed.
    const int status = RunWithScript(SAVE_AT_RESULTS, SaveAtResultsOptions(),
                                     "LD_PRELOAD='" RENAME_KILL_LIBRARY "' RENAME_KILL_AFTER=2 "
                                     "RENAME_KILL_SUFFIX=savedata.dat");
    ASSERT_NE(status, 0) << m_out;
    const std::map<std::string, std::string> cut = SaveFolder(saves);
    ASSERT_EQ(cut.count("backupspending.dattmp"), 1u) << "killed between the renames";
    // The set the save wrote: the files in place, the rest under their temporary names.
    std::map<std::string, std::string> fresh;
    for (const auto& file : cut)
        if (!Temporary(file.first) && file.first != "backupspending.dat")
            fresh[file.first] = cut.count(file.first + "tmp") ? cut.at(file.first + "tmp") : file.second;
    ASSERT_NE(cut.at("mainsavedata.dat"), old.at("mainsavedata.dat"));
    ASSERT_NE(fresh.at("statisticsmanagersavedata.dat"), old.at("statisticsmanagersavedata.dat"))
        << "the run's statistics are new after the second rename";
    const std::string cutCopy = m_dir + "/cut";
    fs::copy(m_dir + "/run", cutCopy, fs::copy_options::recursive | fs::copy_options::copy_symlinks);

    // The save's files were all written: the next start puts the rest in place.
    EXPECT_EQ(Run("--check-saves"), 0) << m_out;
    std::string log = SkarvelRun::ReadAll(m_dir + "/run/savecheck.log");
    EXPECT_NE(log.find("game: the last save stopped while its files were put in place; it is finished now"),
              std::string::npos)
        << log;
    std::map<std::string, std::string> now = SaveFolder(saves);
    for (const auto& file : now)
        EXPECT_FALSE(Temporary(file.first)) << file.first;
    for (const auto& file : fresh)
        EXPECT_TRUE(Loaded(m_dir + "/run", file.first) == file.second) << file.first << ": not the new one";
    // The copies remade (the closing save writes the same again, with its time played).
    for (const char* name : {"mainsavedata.dat", "missionmanagersavedata.dat", "statisticsmanagersavedata.dat"})
        EXPECT_TRUE(SkarvelRun::ReadAll(m_dir + "/run/cachesave/" + name) == now[name]) << name << "'s copy";

    // A save stopped while its files were still written (the last one half): no marker, no
    // rename yet. The start drops them and loads the set before.
    fs::remove_all(m_dir + "/run");
    fs::copy(cutCopy, m_dir + "/run", fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    for (const auto& file : cut)
        fs::remove(saves + file.first);
    for (const auto& file : old)
        std::ofstream(saves + file.first, std::ios::binary) << file.second;
    for (const char* name : {"mainsavedata.dat", "missionmanagersavedata.dat", "statisticsmanagersavedata.dat"})
    {
        const std::string& bytes = fresh.at(name);
        std::ofstream(saves + name + "tmp", std::ios::binary)
            << (std::string(name) == "statisticsmanagersavedata.dat" ? bytes.substr(0, bytes.size() / 2) : bytes);
    }
    ASSERT_EQ(Run("--check-saves"), 0) << m_out;
    log = SkarvelRun::ReadAll(m_dir + "/run/savecheck.log");
    EXPECT_NE(log.find("game: the last save stopped before all its files were written; the one before it is kept"),
              std::string::npos)
        << log;
    now = SaveFolder(saves);
    for (const auto& file : now)
        EXPECT_FALSE(Temporary(file.first)) << file.first;
    for (const auto& file : old)
        EXPECT_TRUE(Loaded(m_dir + "/run", file.first) == file.second) << file.first << ": not the one before";
}
