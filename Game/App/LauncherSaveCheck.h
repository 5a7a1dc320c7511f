#pragma once
// The launcher's save check: the game starts on a data folder as it always does, its own
// loaders read every saved file (the progress records, the missions, achievements, gadgets,
// statistics, the current task's state with the slot machine's, the badges, the coin groups,
// the shop, the in-run snapshot with the title's record, and the online-service client's
// documents), and the check ends the program once the saved progress is in. It fails, naming
// the file, when a loader refused a file, when a file of the save cache is missing from the
// save folder (written once, now lost), when a copy in the save cache does not match its file
// once the load has made the copies a stopped save left undone, when a document was set
// aside as unreadable, or when the progress was never loaded. Temporary files are ignored. The start-up writes into the folder as any start does, so
// check a copy when the folder must stay as it is.

#include <string>
#include <vector>

namespace LauncherSaveCheck
{
    // One line per refusal reported by the loaders in the output of a start-up, naming the
    // file, e.g. "MainSaveData.dat: the save folder's copy does not load".
    std::vector<std::string> ProblemsInLog(const std::string& log);
    // One line per file of DIR/cachesave missing from DIR/data/savedir and per document under
    // DIR/data set aside as unreadable (".bad"); `checked` counts the saved files looked at.
    std::vector<std::string> ProblemsInFolder(const std::string& dir, int* checked = nullptr);

    // After the load: one line per file of `names` whose copy in DIR/cachesave differs from
    // the non-empty file of DIR/data/savedir.
    std::vector<std::string> ProblemsInCopies(const std::string& dir, const std::vector<std::string>& names);

    // Where the check keeps the save folder's files as its start loaded them (under DIR),
    // and the list of every file name of a save, kept or missing, one a line.
    constexpr const char* LOADED_FOLDER = "savecheck-loaded";
    constexpr const char* LOADED_LIST = "savecheck-loaded.txt";
    // Copies each of `names` found in DIR/data/savedir into DIR/LOADED_FOLDER, lists every
    // name in DIR/LOADED_LIST and logs a line: taken after the load and before any save, so
    // a tool can tell what the start loaded from what its closing save wrote afterwards.
    void KeepLoadedFiles(const std::string& dir, const std::vector<std::string>& names);

    // Before the game starts: looks at the folder and sends the standard output and error
    // into DIR/savecheck.log, to be read back by Finish.
    bool Begin(const std::string& dir);
    // After each presented frame: asks for the exit once the progress has been loaded and
    // the start-up has settled, or when it never is.
    void Frame(int frame);
    // After the game has ended with `status`: the output goes back where it was, the log is
    // echoed and read, and the verdict printed. The program's exit status: 0 when every
    // file loaded, else 1.
    int Finish(int status);
}
