/*
 * Keeps the file systems in a list ordered by descending priority and owns them: removing one, or
 * destroying the manager, deletes it. Every lookup walks the list from the front and stops at the
 * first system that answers, so a higher-priority system hides a lower one that has the same file
 * name. A nonzero hash limits the walk to systems with that hash.
 */
#include "Source/File/FileManager.h"

#include "Source/File/IFileSystem.h"

using Ombrel::IFile;
using Ombrel::IFileSystem;

FileManager& FileManager::GetInstance()
{
    // This function-local static is built on first use and destroyed at exit, which deletes any
    // systems still registered.
    static FileManager s_instance;
    return s_instance;
}

FileManager::~FileManager()
{
    ClearSystems();
}

void FileManager::AddSystem(IFileSystem* fs, unsigned int hash, int priority)
{
    if (!fs)
        return;
    // A duplicate hash is accepted; FindSystem and RemoveSystem by hash then reach the earlier of
    // the two in the list.
    fs->m_hash = hash;
    fs->m_priority = priority;
    auto it = m_fileSystems.begin();
    // Systems of equal or higher priority are skipped, so a newcomer goes after its equals. E.g.
    // adding 3 to the list 5, 3 gives 5, 3, new 3.
    while (it != m_fileSystems.end() && !((*it)->m_priority < priority))
        ++it;
    m_fileSystems.insert(it, fs);
}

void FileManager::RemoveSystem(unsigned int hash)
{
    for (auto it = m_fileSystems.begin(); it != m_fileSystems.end(); ++it)
    {
        if ((*it)->m_hash == hash)
        {
            IFileSystem* fs = *it;
            // The function returns straight after erasing, so the invalidated iterator is never
            // advanced.
            m_fileSystems.erase(it);
            delete fs;
            return;
        }
    }
}

void FileManager::RemoveSystem(IFileSystem* fs)
{
    if (!fs)
        return;
    for (auto it = m_fileSystems.begin(); it != m_fileSystems.end(); ++it)
    {
        if (*it == fs)
        {
            m_fileSystems.erase(it);
            delete fs;
            return;
        }
    }
}

void FileManager::ClearSystems()
{
    while (!m_fileSystems.empty())
    {
        IFileSystem* fs = m_fileSystems.front();
        // The system leaves the list before it is deleted, so the list never holds a freed
        // pointer.
        m_fileSystems.pop_front();
        delete fs;
    }
}

IFileSystem* FileManager::FindSystem(unsigned int hash)
{
    for (IFileSystem* fs : m_fileSystems)
    {
        if (fs->m_hash == hash)
            return fs;
    }
    return nullptr;
}

bool FileManager::FileExists(const char* filename, u32 sys_hash)
{
    for (IFileSystem* fs : m_fileSystems)
    {
        if ((sys_hash == 0 || sys_hash == fs->m_hash) && fs->FileExists(filename))
            return true;
    }
    return false;
}

s32 FileManager::FileSize(const char* filename, u32 sys_hash)
{
    for (IFileSystem* fs : m_fileSystems)
    {
        if (sys_hash != 0 && sys_hash != fs->m_hash)
            continue;
        const s32 size = fs->FileSize(filename);
        // -1 means this system lacks the file, so the search moves to the next one.
        if (size != -1)
            return size;
    }
    return -1;
}

bool FileManager::GetFileData(const char* filename, void** data, u32* dataSize, u32 sys_hash,
                              bool& memory_allocated)
{
    for (IFileSystem* fs : m_fileSystems)
    {
        // memory_allocated is set by whichever system succeeds; systems that fail are passed over.
        if ((sys_hash == 0 || sys_hash == fs->m_hash) &&
            fs->GetFileData(filename, data, dataSize, memory_allocated))
            return true;
    }
    return false;
}

IFile* FileManager::OpenFile(const char* filename, u32 access, u32 sys_hash)
{
    for (IFileSystem* fs : m_fileSystems)
    {
        if (sys_hash != 0 && sys_hash != fs->m_hash)
            continue;
        // The first system that returns a stream wins. E.g. a read-only system refuses a write, so
        // a later system gets to open the file.
        if (IFile* file = fs->OpenFile(filename, access))
            return file;
    }
    return nullptr;
}

bool FileManager::GetSaveRootDirectory(char* rootDirectory, const char* gameDirectory, bool userSpecific,
                                       bool forcePlatformPreferredLocation)
{
    return false;
}
