#pragma once
// A named root of files, registered with the file manager under the hash of its name
// and a search priority.

#include "Source/Types/Types.h"

namespace Ombrel
{

class IFile;

class IFileSystem
{
public:
    IFileSystem() : m_hash(0), m_priority(0) {}
    virtual ~IFileSystem() {}

    virtual bool FileExists(const char* filename) = 0;
    // -1 when the file is missing.
    virtual s32 FileSize(const char* filename) = 0;
    // With *data set, fills that buffer with at most *dataSize bytes; otherwise
    // allocates an array (new[]) of exactly the file's size and sets memory_allocated.
    virtual bool GetFileData(const char* filename, void** data, u32* dataSize, bool& memory_allocated) = 0;
    // access is the File::OpenMode bits; null when the file cannot be opened so.
    virtual IFile* OpenFile(const char* filename, u32 access) = 0;
    virtual bool RemoveDirectory(const char* dir) = 0;
    // Removes one file; false when it was not there or could not be removed.
    virtual bool RemoveFile(const char* /*filename*/) { return false; }
    // Puts the file left under its temporary name by a write group cut short between its
    // renames in place of the file; false when there is none or it could not be moved.
    virtual bool PlaceTemporaryFile(const char* /*filename*/) { return false; }

    void RegisterIFile(IFile* file) {}
    void DeregisterIFile(IFile* file) {}

    u32 m_hash;
    int m_priority;
};

} // namespace Ombrel
