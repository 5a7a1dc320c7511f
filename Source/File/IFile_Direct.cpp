#include "Source/File/IFile_Direct.h"

#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "Source/File/PathFunctions.h"

namespace Ombrel
{

std::atomic<s64> IFile_Direct::s_writeFaultBudget{-1};
std::atomic<bool> IFile_Direct::s_killAtWriteFault{false};

namespace
{
    // The open group's files, as (temporary, final) paths in the order they were completed.
    struct WriteGroup
    {
        bool open = false;
        std::vector<std::pair<std::string, std::string>> files;
    };
    thread_local WriteGroup t_group;
}

IFile_Direct::IFile_Direct(IFileSystem* system, FILE* p_file, u32 size)
    : IFile(system), m_size(size), m_pos(0), m_file(p_file), access(0), m_writeFailed(false)
{
    m_filename[0] = 0;
}

IFile_Direct::~IFile_Direct()
{
    m_file = nullptr;
}

void IFile_Direct::SetWriteFaultForTesting(s64 bytesBeforeFailure, bool killed)
{
    s_killAtWriteFault = killed;
    s_writeFaultBudget = bytesBeforeFailure;
}

bool IFile_Direct::Read(void* dst, u32 len)
{
    m_pos += len;
    if (!m_file || len == 0)
        return false;
    return fread(dst, len, 1, m_file) == 1;
}

bool IFile_Direct::WriteBlock(const void* src, u32 len)
{
    if (!m_file || len == 0)
        return false;
    // Files may be written from more than one thread: the budget is taken in one step.
    s64 budget = s_writeFaultBudget.load();
    while (budget >= 0 && (s64)len <= budget && !s_writeFaultBudget.compare_exchange_weak(budget, budget - (s64)len))
    {
    }
    if (budget >= 0 && (s64)len > budget)
    {
        s_writeFaultBudget = 0;
        // Part of the block reaches the disk, as when the disk fills up or the process dies.
        if (budget > 0)
            fwrite(src, (size_t)budget, 1, m_file);
        if (s_killAtWriteFault)
        {
            fflush(m_file);
            raise(SIGKILL);
        }
        m_writeFailed = true;
        return false;
    }
    if (fwrite(src, len, 1, m_file) != 1)
    {
        m_writeFailed = true;
        return false;
    }
    return true;
}

bool IFile_Direct::Write(const void* src, u32 len)
{
    m_pos += len;
    return WriteBlock(src, len);
}

bool IFile_Direct::EncryptWrite(const void* src, u32 len)
{
    const u32 start = m_pos;
    m_pos += len;
    if (len == 0)
        return false;
    std::vector<u8> copy(static_cast<const u8*>(src), static_cast<const u8*>(src) + len);
    for (u32 i = 0; i < len; ++i)
        copy[i] ^= key[(u32)(((u64)start + i) % 255)];
    return WriteBlock(copy.data(), len);
}

bool IFile_Direct::Seek(u32 origin, s32 offset, bool read_only)
{
    if (!m_file)
        return false;
    if (fseek(m_file, offset, (int)origin) != 0)
        return false;
    const long pos = ftell(m_file);
    m_pos = pos < 0 ? 0 : (u32)pos;
    return true;
}

// Makes a rename inside dir survive a power loss.
void IFile_Direct::SyncFolderOf(const char* path)
{
    AsciiString parent = PathGetParent(AsciiString(path));
    if (path[0] == '/')
        parent = AsciiString("/") + parent;
    const char* dir = parent.IsEmpty() ? "." : parent.c_str();
    const int fd = open(dir, O_RDONLY | O_DIRECTORY);
    if (fd >= 0)
    {
        fsync(fd);
        close(fd);
    }
}

void IFile_Direct::BeginWriteGroup()
{
    DiscardWriteGroup();
    t_group.open = true;
}

void IFile_Direct::DiscardWriteGroup()
{
    for (const auto& file : t_group.files)
        remove(file.first.c_str());
    t_group.files.clear();
    t_group.open = false;
}

// The folders of the paths, each synced once.
static void SyncFoldersOf(const std::vector<std::string>& paths)
{
    std::set<std::string> synced;
    for (const std::string& path : paths)
        if (synced.insert(path.substr(0, path.find_last_of('/') + 1)).second)
            IFile_Direct::SyncFolderOf(path.c_str());
}

bool IFile_Direct::PlaceTemporary(const char* finalPath)
{
    const std::string temporary = std::string(finalPath) + "tmp";
    // rename replaces the old file in one step; removing it first would lose the save
    // if the process died between the two.
    if (rename(temporary.c_str(), finalPath) != 0)
    {
        perror("Error renaming file");
        return false;
    }
    return true;
}

bool IFile_Direct::CommitWriteGroup(AsciiString* failedName)
{
    std::vector<std::pair<std::string, std::string>> files;
    files.swap(t_group.files);
    t_group.open = false;
    std::vector<std::string> temporaries, placed;
    for (const auto& file : files)
        temporaries.push_back(file.first);
    // Every temporary is synced; their names must be too before the first rename, so that a
    // stop between two renames leaves the whole group for the next start to put in place.
    SyncFoldersOf(temporaries);
    for (const auto& file : files)
    {
        if (!PlaceTemporary(file.second.c_str()))
        {
            if (failedName)
                *failedName = AsciiString(file.second.c_str());
            SyncFoldersOf(placed);
            return false;
        }
        placed.push_back(file.second);
    }
    SyncFoldersOf(placed);
    return true;
}

bool IFile_Direct::Close()
{
    if (!m_file)
        return true;

    const bool temporary = access != 0 && m_filename[0] != 0;
    bool complete = !m_writeFailed;
    if (temporary)
    {
        // The new bytes must be on disk before they replace the old file.
        if (fflush(m_file) != 0 || fsync(fileno(m_file)) != 0)
            complete = false;
    }
    if (fclose(m_file) != 0)
        complete = false;
    m_file = nullptr;
    m_pos = 0;

    if (!temporary)
        return true;

    if (!complete)
    {
        // An incomplete save never replaces the previous one.
        remove(m_filename);
        return false;
    }

    const size_t length = strlen(m_filename);
    if (length <= 3)
        return false;
    char finalPath[FILENAME_SIZE];
    memcpy(finalPath, m_filename, length - 3);
    finalPath[length - 3] = 0;

    if (t_group.open)
    {
        // The same name written again in the group: its temporary file already holds the newer bytes.
        for (const auto& file : t_group.files)
            if (file.second == finalPath)
                return true;
        t_group.files.emplace_back(m_filename, finalPath);
        return true;
    }

    if (!PlaceTemporary(finalPath))
        return false;
    SyncFolderOf(finalPath);
    return true;
}

} // namespace Ombrel
