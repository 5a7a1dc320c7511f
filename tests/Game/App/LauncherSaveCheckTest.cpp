// The save check's reading of a start-up's output and of the save folders.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Game/App/LauncherSaveCheck.h"
#include "tests/Source/File/TempFolderFixture.h"

namespace
{
    // One log line fed to the check, paired with the single problem it must produce.
    struct LogCase
    {
        const char* line;
        // A null problem means the line must add nothing to the list; otherwise the list must hold
        // exactly this one string.
        const char* problem; // null: none
    };

    // Each refusal maps to a problem that names the file and drops the log's wording. "Does not
    // read whole" on a file becomes "the save folder's copy does not load". "The backup of" a file
    // becomes "the save cache's copy". "The run's snapshot" is named as GameSaveData.dat. A
    // document kept as .bad keeps its path and says whether it failed to decrypt or to parse. The
    // last three lines come from sound start-ups and must yield nothing.
    const LogCase SAVE_CHECK_LOG_CASES[] = {
        {"game: MainSaveData.dat does not read whole; not applied", "MainSaveData.dat: the save folder's copy does not load"},
        {"game: the backup of ShopSaveData.dat does not read whole; not applied",
         "ShopSaveData.dat: the save cache's copy does not load"},
        {"game: the run's snapshot does not read whole; starting at the title",
         "GameSaveData.dat: the run's snapshot does not load"},
        {"CorvixNet: Quenwick/CorvixNet/skarvel/Guest/Bank.json does not decrypt to a document; kept as "
         "Quenwick/CorvixNet/skarvel/Guest/Bank.json.bad, starting empty",
         "Quenwick/CorvixNet/skarvel/Guest/Bank.json: the document does not decrypt"},
        {"CorvixNet: Quenwick/CorvixNet/Device.json_meta does not parse; kept as Quenwick/CorvixNet/Device.json_meta.bad, "
         "starting empty",
         "Quenwick/CorvixNet/Device.json_meta: the document does not parse"},
        // What a sound start-up says.
        {"game: saved task 2 restored, its state read back", nullptr},
        {"game: the run is restored from its snapshot, paused", nullptr},
        {"game: end after 76 updates (exit), progress saved", nullptr},
    };

    // Builds a save cache and a save folder with matching lowercase copies of the main and shop
    // files, plus two files found only in the save folder, including one nested a level deeper:
    // six files in all.
    class LauncherSaveCheckFolder : public TempFolderTest
    {
    protected:
        void SetUp() override
        {
            // The base set-up runs before m_folder is read on the next line.
            TempFolderTest::SetUp();
            m_dir = m_folder;
            // create_directories also makes the intermediate data and savedir folders.
            for (const char* folder : {"/cachesave", "/data/savedir/quenwick"})
                std::filesystem::create_directories(m_dir + folder);
            // Every file holds the same single byte, so each cache copy equals its save-folder
            // file and none is empty. That is why the first copy check in the copy test reports
            // nothing.
            for (const char* file : {"/cachesave/mainsavedata.dat", "/data/savedir/mainsavedata.dat",
                                     "/cachesave/shopsavedata.dat", "/data/savedir/shopsavedata.dat",
                                     "/data/savedir/gamesafetyfallback.dat", "/data/savedir/quenwick/bank.json"})
                std::ofstream(m_dir + file) << "x";
        }

        // Kept as a string so paths can be built by appending with +.
        std::string m_dir;
    };
}

// Each line is wrapped between the unrelated lines "x" and "y". The check must pick it out from
// among other lines, and those lines must add nothing.
TEST(LauncherSaveCheckLog, EachRefusalOfALoaderNamesItsFileAndNothingElseCounts)
{
    for (const LogCase& c : SAVE_CHECK_LOG_CASES)
    {
        const std::vector<std::string> problems = LauncherSaveCheck::ProblemsInLog(std::string("x\n") + c.line + "\ny\n");
        if (c.problem)
            EXPECT_EQ(problems, std::vector<std::string>{c.problem}) << c.line;
        else
            EXPECT_TRUE(problems.empty()) << c.line;
    }
}

// Two cache files and four save-folder files, the nested one included, give 6. Nothing is reported
// because every cached file still has its save-folder counterpart and no .bad file exists.
TEST_F(LauncherSaveCheckFolder, AWholeFolderHasNoProblemAndCountsItsFiles)
{
    int checked = 0;
    EXPECT_TRUE(LauncherSaveCheck::ProblemsInFolder(m_dir, &checked).empty());
    EXPECT_EQ(checked, 6);
}

TEST_F(LauncherSaveCheckFolder, AFileLostFromTheSaveFolderAndADocumentSetAsideAreNamed)
{
    // The cache still holds shopsavedata.dat, so removing its save-folder copy must be reported as
    // lost.
    std::filesystem::remove(m_dir + "/data/savedir/shopsavedata.dat");
    // A .bad file beside bank.json is read as the document having been set aside. The problem
    // gives its path from the data folder down, without the .bad ending.
    std::ofstream(m_dir + "/data/savedir/quenwick/bank.json.bad") << "y";
    const std::vector<std::string> expected = {"shopsavedata.dat: in the save cache but lost from the save folder",
                                               "savedir/quenwick/bank.json: set aside as unreadable by an earlier start"};
    // Called without the count pointer. The two problems are expected in this order: the lost
    // file, then the set-aside document.
    EXPECT_EQ(LauncherSaveCheck::ProblemsInFolder(m_dir), expected);
}

TEST_F(LauncherSaveCheckFolder, FilesLeftUnderTheirTemporaryNamesAreNoProblem)
{
    // What a stop inside a save or its copy step leaves; the next start removes them.
    for (const char* file : {"/cachesave/shopsavedata.dattmp", "/cachesave/inventorybackup7.baktmp",
                             "/cachesave/coingroupmanagersavedata.dattmp", "/data/savedir/mainsavedata.dattmp"})
        std::ofstream(m_dir + file) << "partly";
    int checked = 0;
    EXPECT_TRUE(LauncherSaveCheck::ProblemsInFolder(m_dir, &checked).empty());
    // The four temporary files are neither counted nor reported, so the count stays at the
    // fixture's 6.
    EXPECT_EQ(checked, 6);
}

TEST_F(LauncherSaveCheckFolder, ACopyThatDiffersFromItsFileIsNamedUnlessTheFileIsEmptyOrEitherIsMissing)
{
    // The names are given in mixed case. The check looks for their lowercase forms on disk, and it
    // names problems in lowercase too.
    const std::vector<std::string> names = {"MainSaveData.dat", "ShopSaveData.dat", "GameSaveData.dat",
                                            "MissionManagerSaveData.dat", "InventoryUID.dat"};
    // Main and shop match. The other three names exist in neither folder, so there is nothing to
    // compare.
    EXPECT_TRUE(LauncherSaveCheck::ProblemsInCopies(m_dir, names).empty());
    // A copy one save behind; a run's snapshot emptied by a save outside the run keeps its
    // earlier copy; a file never copied; a copy whose file is gone (named by the folder check).
    std::ofstream(m_dir + "/cachesave/shopsavedata.dat") << "older";
    // An empty save-folder file is not compared, even though its cache copy "run" differs.
    std::ofstream(m_dir + "/data/savedir/gamesavedata.dat");
    std::ofstream(m_dir + "/cachesave/gamesavedata.dat") << "run";
    // The file exists only in the save folder, and the other file exists only in the cache.
    // Neither is reported here.
    std::ofstream(m_dir + "/data/savedir/missionmanagersavedata.dat") << "m";
    std::ofstream(m_dir + "/cachesave/inventoryuid.dat") << "7";
    // Only shop is reported: its cache copy "older" differs from the save folder's "x".
    EXPECT_EQ(LauncherSaveCheck::ProblemsInCopies(m_dir, names),
              std::vector<std::string>{"shopsavedata.dat: the save cache's copy does not match the save folder's"});
}

// KeepLoadedFiles copies each named file from the save folder into LOADED_FOLDER. It also writes
// LOADED_LIST with every name in lowercase, one per line, in the order given.
TEST_F(LauncherSaveCheckFolder, TheLoadedFilesAreKeptByteForByteAndEveryNameIsListed)
{
    // What the soak compares with the sets before and after a save: a file missing from the
    // save folder is listed but not kept, a copy in the save cache is not taken for it.
    std::ofstream(m_dir + "/data/savedir/mainsavedata.dat") << "main record";
    // gamesavedata.dat exists only in the cache, so it is listed but never kept.
    std::ofstream(m_dir + "/cachesave/gamesavedata.dat") << "run";
    LauncherSaveCheck::KeepLoadedFiles(m_dir, {"MainSaveData.dat", "GameSaveData.dat", "ShopSaveData.dat"});
    const std::string kept = m_dir + "/" + LauncherSaveCheck::LOADED_FOLDER;
    // Opened in binary so the comparison sees the exact bytes copied.
    std::ifstream record(kept + "/mainsavedata.dat", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(record), {}), "main record");
    // Shop is kept with the fixture's content, since its save-folder file exists.
    EXPECT_TRUE(std::filesystem::is_regular_file(kept + "/shopsavedata.dat"));
    EXPECT_FALSE(std::filesystem::exists(kept + "/gamesavedata.dat"));
    std::ifstream list(m_dir + "/" + LauncherSaveCheck::LOADED_LIST);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(list), {}), "mainsavedata.dat\ngamesavedata.dat\nshopsavedata.dat\n");
}
