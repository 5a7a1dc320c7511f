#pragma once
// The file system over the C library's files under one root folder, with a read-only
// switch, lower-case names on disk and writing through temporary files.

#include "Source/File/IFileSystem.h"
#include "Source/Types/AsciiString.h"
#include "Source/Types/Types.h"

namespace Ombrel
{

class FileSystem_Direct : public IFileSystem
{
public:
    // A translated path (root and name) holds at most 255 characters.
    static const u32 PATH_BUFFER_SIZE = 256;
    // The translated path lowered, with room for the "tmp" suffix of a write.
    static const u32 PLATFORM_PATH_BUFFER_SIZE = 275;

    FileSystem_Direct();
    virtual ~FileSystem_Direct();

    virtual bool FileExists(const char* filename);
    virtual s32 FileSize(const char* filename);
    virtual bool GetFileData(const char* filename, void** data, u32* dataSize, bool& memory_allocated);
    virtual IFile* OpenFile(const char* filename, u32 access);
    virtual bool RemoveDirectory(const char* dir);
    virtual bool RemoveFile(const char* filename);
    virtual bool PlaceTemporaryFile(const char* filename);

    // Joins the root and the name into dest (destSize bytes). False, with dest empty,
    // when the name is absolute, climbs above the root with "..", or does not fit:
    // names come from data files and must stay inside the root.
    virtual bool TranslateFileName(const char* src, char* dest, u32 destSize);
    // A null or empty root means names are used relative to the working folder. A relative
    // root is lowered with the names on disk; an absolute one (a host folder) is kept as given.
    virtual void Initialise(const char* rootDir, bool read_only);

    const char* RootDir() const { return m_rootDir; }
    bool IsReadOnly() const { return m_read_only; }

private:
    FileSystem_Direct(const FileSystem_Direct&);
    FileSystem_Direct& operator=(const FileSystem_Direct&);

    // The translated path of a name, lower-cased but for an absolute root
    // (PLATFORM_PATH_BUFFER_SIZE bytes).
    bool PlatformPath(const char* filename, char* dest);

    char* m_rootDir;
    bool m_read_only;
};

// Creates the folder and any missing parents; true when the folder exists afterwards.
bool FileSystemDirectCreateDirectory(AsciiString path);
// Removal of non-empty folders is not offered on this platform: always false.
bool PlatformSpecificRemoveFolder(const char* path);

} // namespace Ombrel
