#pragma once
// The registry of file systems: every File asks it to find, size, load or open a file,
// either in one file system named by its hash or across all of them in search order.

#include <list>

#include "Source/Types/Types.h"

namespace Ombrel
{
class IFile;
class IFileSystem;
} // namespace Ombrel

class FileManager
{
public:
    static FileManager& GetInstance();

    // Inserted before the first system of strictly lower priority; owned from then on.
    void AddSystem(Ombrel::IFileSystem* fs, unsigned int hash, int priority);
    void RemoveSystem(unsigned int hash);
    void RemoveSystem(Ombrel::IFileSystem* fs);
    void ClearSystems();
    Ombrel::IFileSystem* FindSystem(unsigned int hash);

    // sys_hash 0 considers every system in search order.
    bool FileExists(const char* filename, u32 sys_hash);
    s32 FileSize(const char* filename, u32 sys_hash);
    bool GetFileData(const char* filename, void** data, u32* dataSize, u32 sys_hash, bool& memory_allocated);
    Ombrel::IFile* OpenFile(const char* filename, u32 access, u32 sys_hash);

    // There is no per-user save root on this platform: writes nothing, returns false.
    bool GetSaveRootDirectory(char* rootDirectory, const char* gameDirectory, bool userSpecific,
                              bool forcePlatformPreferredLocation);

private:
    FileManager() {}
    ~FileManager();
    FileManager(const FileManager&);
    FileManager& operator=(const FileManager&);

    std::list<Ombrel::IFileSystem*> m_fileSystems;
};
