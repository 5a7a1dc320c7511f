/*
 * Checks a save folder by letting the game start on it and judging what happened. Begin gathers
 * the folder's problems first, then sends standard output and error into DIR/savecheck.log. Frame
 * runs after each presented frame: once the save system reports ready, it keeps the loaded files,
 * compares the cache copies and, after a settling period or a give-up limit, asks for the exit.
 * Finish restores both streams, scans the log for the loaders' refusal lines and prints the
 * verdict. The static state below carries results from Begin and Frame to Finish, so the three
 * must run in that order.
 */
#include "Game/App/LauncherSaveCheck.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "Game/Progress/GameSaveSystem.h"
#include "PlatformStandIn/StandIn.h"

namespace
{
    // Frames the start-up is given after the progress is in, for the documents read later.
    const int SETTLE_FRAMES = 60;
    // A start-up that has not loaded the progress by then has failed.
    const int GIVE_UP_FRAMES = 3600;

    std::string s_dir;
    std::string s_logPath;
    // Duplicates of the original standard output and error taken by Begin; -1 while none is held,
    // so Finish restores each stream at most once.
    int s_savedOut = -1, s_savedErr = -1;
    std::vector<std::string> s_folderProblems;
    int s_checked = 0;
    // 0 means the progress has not yet been seen ready.
    int s_readyFrame = 0;
    // Once set, Frame returns at once, so the exit is pushed a single time.
    bool s_exitAsked = false;
    bool s_neverLoaded = false;

    bool IsFile(const std::string& path)
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    }

    // The regular files under a folder, as paths relative to it, sorted.
    void ListFiles(const std::string& root, const std::string& relative, std::vector<std::string>& out)
    {
        // Recursion passes relative paths ending in '/', so nested files come out as "sub/file"; a
        // folder that cannot be opened adds nothing.
        DIR* dir = opendir((root + relative).c_str());
        if (!dir)
            return;
        while (dirent* entry = readdir(dir))
        {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            const std::string path = relative + name;
            struct stat info;
            // An entry that cannot be stat-ed is skipped; stat follows links, so a link to a
            // regular file counts as a file.
            if (stat((root + path).c_str(), &info) != 0)
                continue;
            if (S_ISDIR(info.st_mode))
                ListFiles(root, path + "/", out);
            else if (S_ISREG(info.st_mode))
                out.push_back(path);
        }
        closedir(dir);
        // Each recursion level sorts the shared list again, so the final order is plain string
        // order over the full relative paths.
        std::sort(out.begin(), out.end());
    }

    bool ReadFile(const std::string& path, std::string& out)
    {
        if (!IsFile(path))
            return false;
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        out = bytes.str();
        // Reading through rdbuf does not change the input stream's state, so this is false mainly
        // when the file could not be opened.
        return static_cast<bool>(in);
    }

    bool EndsWith(const std::string& text, const std::string& end)
    {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    }

    // The text between `before` and `after` in the line, when the line holds both in order.
    bool Between(const std::string& line, const std::string& before, const std::string& after, std::string& out)
    {
        const size_t start = line.find(before);
        if (start == std::string::npos)
            return false;
        const size_t from = start + before.size();
        const size_t end = line.find(after, from);
        if (end == std::string::npos)
            return false;
        out = line.substr(from, end - from);
        return true;
    }
}

std::vector<std::string> LauncherSaveCheck::ProblemsInLog(const std::string& log)
{
    std::vector<std::string> problems;
    std::istringstream lines(log);
    std::string line, name;
    while (std::getline(lines, line))
    {
        // The backup pattern is tested first because its lines also start with "game: "; the
        // save-folder pattern needs "; not applied" after the name. For example, "game: the backup
        // of A.dat does not read whole" yields "A.dat: the save cache's copy does not load".
        if (Between(line, "game: the backup of ", " does not read whole", name))
            problems.push_back(name + ": the save cache's copy does not load");
        else if (Between(line, "game: ", " does not read whole; not applied", name))
            problems.push_back(name + ": the save folder's copy does not load");
        else if (line.find("game: the run's snapshot does not read whole") != std::string::npos)
            problems.push_back(std::string(GameSaveDataFilename) + ": the run's snapshot does not load");
        else if (Between(line, "CorvixNet: ", " does not decrypt to a document", name))
            problems.push_back(name + ": the document does not decrypt");
        else if (Between(line, "CorvixNet: ", " does not parse", name))
            problems.push_back(name + ": the document does not parse");
    }
    return problems;
}

std::vector<std::string> LauncherSaveCheck::ProblemsInFolder(const std::string& dir, int* checked)
{
    std::vector<std::string> problems;
    std::vector<std::string> cached, data;
    // Each list is relative to its own root, so cache entry "x.dat" is looked up below as
    // data/savedir/x.dat; the data list also holds the savedir files themselves.
    ListFiles(dir + "/cachesave/", "", cached);
    ListFiles(dir + "/data/", "", data);
    // Temporary files left by a stop inside a save or a copy step; the next start removes them.
    for (std::vector<std::string>* files : {&cached, &data})
        files->erase(std::remove_if(files->begin(), files->end(),
                                    [](const std::string& name) { return EndsWith(name, "tmp"); }),
                     files->end());
    for (const std::string& name : cached)
    {
        if (!IsFile(dir + "/data/savedir/" + name))
            problems.push_back(name + ": in the save cache but lost from the save folder");
    }
    for (const std::string& name : data)
        if (EndsWith(name, ".bad"))
            problems.push_back(name.substr(0, name.size() - 4) + ": set aside as unreadable by an earlier start");
    // Both lists are counted, so a file present in the cache and in savedir counts twice.
    if (checked)
        *checked = static_cast<int>(cached.size() + data.size());
    return problems;
}

std::vector<std::string> LauncherSaveCheck::ProblemsInCopies(const std::string& dir,
                                                              const std::vector<std::string>& names)
{
    std::vector<std::string> problems;
    for (std::string name : names)
    {
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // A mismatch is reported only when both files read and the folder's file is non-empty; a
        // missing cache copy is not reported here.
        std::string record, copy;
        // An empty file in the save folder keeps its earlier copy (the snapshot outside a run).
        if (ReadFile(dir + "/data/savedir/" + name, record) && !record.empty() &&
            ReadFile(dir + "/cachesave/" + name, copy) && copy != record)
            problems.push_back(name + ": the save cache's copy does not match the save folder's");
    }
    return problems;
}

void LauncherSaveCheck::KeepLoadedFiles(const std::string& dir, const std::vector<std::string>& names)
{
    const std::string kept = dir + "/" + LOADED_FOLDER;
    mkdir(kept.c_str(), 0755);
    // The list is truncated on every call; a failing mkdir, such as for an existing folder, is
    // ignored.
    std::ofstream list(dir + "/" + LOADED_LIST, std::ios::binary | std::ios::trunc);
    int count = 0;
    for (std::string name : names)
    {
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Every name is listed, including missing ones, while count covers only the files actually
        // copied.
        list << name << "\n";
        std::string bytes;
        if (!ReadFile(dir + "/data/savedir/" + name, bytes))
            continue;
        std::ofstream(kept + "/" + name, std::ios::binary | std::ios::trunc) << bytes;
        ++count;
    }
    // The soak reads this line's place among the writer's lines: no save may come before it.
    std::printf("save check: the %d loaded save files are kept in %s\n", count, LOADED_FOLDER);
    std::fflush(stdout);
}

bool LauncherSaveCheck::Begin(const std::string& dir)
{
    s_dir = dir;
    s_folderProblems = ProblemsInFolder(dir, &s_checked);
    s_logPath = dir + "/savecheck.log";
    // The folder is examined before the redirection and before the game writes to it. If the log
    // cannot be created, nothing is redirected and false is returned.
    const int log = open(s_logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (log < 0)
        return false;
    // Buffered text written so far is flushed first, so it reaches the original destination rather
    // than the log.
    std::fflush(stdout);
    std::fflush(stderr);
    s_savedOut = dup(STDOUT_FILENO);
    s_savedErr = dup(STDERR_FILENO);
    dup2(log, STDOUT_FILENO);
    dup2(log, STDERR_FILENO);
    close(log);
    // False when either original stream could not be duplicated.
    return s_savedOut >= 0 && s_savedErr >= 0;
}

void LauncherSaveCheck::Frame(int frame)
{
    if (s_exitAsked)
        return;
    if (s_readyFrame == 0 && GameSaveSystem::GetInstance()->IsReady())
    {
        s_readyFrame = frame;
        // Pending writes are finished first, so the files copied next are complete.
        GameSaveSystem::WaitForWrites();
        // After the load, which makes the copies the last save left undone, and before the
        // end's save writes them again.
        KeepLoadedFiles(s_dir, GameSaveSystem::CopiedFiles());
        // A file the load refused is named by the loader; its copy is the good one.
        std::vector<std::string> names = GameSaveSystem::CopiedFiles();
        // Names the loader refused are dropped, because their cache copy is expected to differ.
        names.erase(std::remove_if(names.begin(), names.end(), &GameSaveSystem::RefusedInSaveFolder), names.end());
        for (const std::string& problem : ProblemsInCopies(s_dir, names))
            s_folderProblems.push_back(problem);
    }
    // If the progress is ready at frame 300, the exit is pushed at frame 360; otherwise the check
    // gives up at frame 3600.
    if (s_readyFrame != 0 && frame >= s_readyFrame + SETTLE_FRAMES)
        s_exitAsked = true;
    else if (frame >= GIVE_UP_FRAMES)
        s_exitAsked = s_neverLoaded = true;
    if (s_exitAsked)
        StandIn::PushExit();
}

int LauncherSaveCheck::Finish(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
    if (s_savedOut >= 0)
    {
        dup2(s_savedOut, STDOUT_FILENO);
        close(s_savedOut);
        s_savedOut = -1;
    }
    if (s_savedErr >= 0)
    {
        dup2(s_savedErr, STDERR_FILENO);
        close(s_savedErr);
        s_savedErr = -1;
    }
    // The log is read after the streams are restored, so the verdict goes to the original output.
    std::ifstream in(s_logPath);
    std::ostringstream text;
    text << in.rdbuf();
    // Problems are reported in this order: the folder and copy problems, then the log's refusals,
    // the load timeout and a non-zero status.
    std::vector<std::string> problems = s_folderProblems;
    for (const std::string& problem : ProblemsInLog(text.str()))
        problems.push_back(problem);
    if (s_neverLoaded)
        problems.push_back("the saved progress was not loaded within " + std::to_string(GIVE_UP_FRAMES) + " frames");
    if (status != 0)
        problems.push_back("the game ended with status " + std::to_string(status));
    for (const std::string& problem : problems)
        std::printf("save check: %s\n", problem.c_str());
    if (problems.empty())
        std::printf("save check: %d saved files, every one loads (log: %s)\n", s_checked, s_logPath.c_str());
    else
        std::printf("save check: FAILED, %zu problem%s (log: %s)\n", problems.size(), problems.size() == 1 ? "" : "s",
                    s_logPath.c_str());
    std::fflush(stdout);
    // The exit status is 0 only when no problem of any kind was found.
    return problems.empty() ? 0 : 1;
}
