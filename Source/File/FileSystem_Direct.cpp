/*
 * Maps engine file names onto host folders under one root, using the C standard I/O and stat
 * calls. Each entry point first turns the name into a host path through PlatformPath, which cleans
 * the name with TranslateFileName. Writes go to a sibling file whose name ends in tmp, which the
 * stream or PlaceTemporaryFile later puts in place. A read-only system refuses every call that
 * would change files.
 */
#include "Source/File/FileSystem_Direct.h"

#include <cerrno>
#include <cstdio>
#include <cctype>
#include <cstring>
#include <new>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "Source/File/IFile_Direct.h"
#include "Source/File/PathFunctions.h"
#include "Source/File/StringFunctions.h"

namespace Ombrel
{

FileSystem_Direct::FileSystem_Direct() : m_rootDir(nullptr), m_read_only(false)
{
}

FileSystem_Direct::~FileSystem_Direct()
{
    delete[] m_rootDir;
}

void FileSystem_Direct::Initialise(const char* rootDir, bool read_only)
{
    // A null or empty root leaves names without a prefix.
    delete[] m_rootDir;
    m_rootDir = nullptr;
    if (rootDir && rootDir[0])
    {
        const size_t length = strlen(rootDir);
        m_rootDir = new char[length + 1];
        memcpy(m_rootDir, rootDir, length + 1);
    }
    m_read_only = read_only;
}

bool FileSystem_Direct::TranslateFileName(const char* src, char* dest, u32 destSize)
{
    if (!dest || destSize == 0)
        return false;
    dest[0] = 0;
    if (!src)
        return false;

    // Resolve "." and ".." inside the name only; leading separators are dropped, so
    // an absolute name stays inside the root too.
    std::vector<AsciiString> kept;
    // E.g. a/./b/../c keeps a and c, while ../x fails because there is nothing to pop.
    for (const AsciiString& token : Tokenize(AsciiString(src), g_PathSeperators, false))
    {
        if (IsThisFolderToken(token))
            continue;
        if (IsParentFolderToken(token))
        {
            if (kept.empty())
                return false;
            kept.pop_back();
            continue;
        }
        if (IsRootToken(token))
            return false;
        kept.push_back(token);
    }
    const AsciiString name = PathFromTokens(kept, 0, (u32)kept.size());

    if (m_rootDir)
    {
        // The join drops leading separators: an absolute root gets its own back.
        const u32 lead = m_rootDir[0] == '/' ? 1 : 0;
        // Room is kept for the separator put back in front. E.g. root /data and name a/b give
        // /data/a/b.
        if (destSize <= lead ||
            !CombineFilePaths(m_rootDir, name.c_str(), dest + lead, (int)(destSize - lead), false))
        {
            dest[0] = 0;
            return false;
        }
        if (lead)
            dest[0] = '/';
        return true;
    }
    // Without a root, the cleaned name is the result if it fits with its terminator.
    if (name.Length() + 1 > destSize)
        return false;
    memcpy(dest, name.c_str(), name.Length() + 1);
    return true;
}

bool FileSystem_Direct::PlatformPath(const char* filename, char* dest)
{
    char translated[PATH_BUFFER_SIZE];
    if (!m_rootDir || m_rootDir[0] != '/')
    {
        if (!TranslateFileName(filename, translated, PATH_BUFFER_SIZE))
            return false;
        // A relative or missing root goes through CreateBBCompatiblePath, which writes at most
        // PLATFORM_PATH_BUFFER_SIZE bytes into dest.
        return CreateBBCompatiblePath(translated, dest, PLATFORM_PATH_BUFFER_SIZE);
    }
    // An absolute root is a folder of the host, whose name may have capitals: only the
    // name under it is lowered.
    if (!filename)
        return false;
    // E.g. Textures/A.PNG under the root /Games/Data becomes /Games/Data/textures/a.png.
    std::string lowered(filename);
    for (char& c : lowered)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    if (!TranslateFileName(lowered.c_str(), translated, PATH_BUFFER_SIZE))
        return false;
    memcpy(dest, translated, strlen(translated) + 1);
    return true;
}

bool FileSystem_Direct::FileExists(const char* filename)
{
    char path[PLATFORM_PATH_BUFFER_SIZE];
    if (!PlatformPath(filename, path))
        return false;
    struct stat info;
    // Any entry that stat can see counts as existing, folders included.
    return stat(path, &info) == 0;
}

s32 FileSystem_Direct::FileSize(const char* filename)
{
    char path[PLATFORM_PATH_BUFFER_SIZE];
    if (!PlatformPath(filename, path))
        return -1;
    struct stat info;
    // A size beyond the s32 range is reported as missing instead of being truncated.
    if (stat(path, &info) != 0 || info.st_size > 0x7FFFFFFF)
        return -1;
    return (s32)info.st_size;
}

// The size of an open stream, which is left at its start; -1 when it cannot be told.
static long StreamSize(FILE* file)
{
    // rewind leaves the stream at its start for the read that follows; a failed ftell comes back
    // as -1.
    if (fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long size = ftell(file);
    rewind(file);
    return size;
}

bool FileSystem_Direct::GetFileData(const char* filename, void** data, u32* dataSize, bool& memory_allocated)
{
    char path[PLATFORM_PATH_BUFFER_SIZE];
    if (!PlatformPath(filename, path))
        return false;
    FILE* file = fopen(path, "rb");
    if (!file)
        return false;

    const long size = StreamSize(file);
    // The upper bound keeps the size within the u32 that dataSize holds.
    if (size <= 0 || (unsigned long)size > 0xFFFFFFFFul)
    {
        // Empty files cannot be loaded whole; unreadable sizes neither.
        fclose(file);
        return false;
    }

    bool allocatedHere = false;
    if (*data)
    {
        // With a caller's buffer, at most its size is read: a 100-byte file into a 64-byte buffer
        // reads 64. The caller keeps ownership of the buffer.
        if ((u32)size < *dataSize)
            *dataSize = (u32)size;
        memory_allocated = false;
    }
    else
    {
        *data = new (std::nothrow) u8[(size_t)size];
        if (!*data)
        {
            fclose(file);
            return false;
        }
        *dataSize = (u32)size;
        memory_allocated = true;
        allocatedHere = true;
    }

    // fread with a count of 1 succeeds only if the whole block arrives.
    const bool result = *dataSize > 0 && fread(*data, *dataSize, 1, file) == 1;
    // Only memory allocated by this call is freed on failure.
    if (!result && allocatedHere)
    {
        delete[] static_cast<u8*>(*data);
        *data = nullptr;
    }
    fclose(file);
    return result;
}

IFile* FileSystem_Direct::OpenFile(const char* filename, u32 access)
{
    char path[PLATFORM_PATH_BUFFER_SIZE];
    if (!PlatformPath(filename, path))
        return nullptr;

    FILE* file = nullptr;
    // Access 0 reads the real file; any other access works on the tmp copy.
    if (access == 0)
    {
        file = fopen(path, "rb");
    }
    else
    {
        if (m_read_only)
            return nullptr;
        // The stream is written under the name followed by "tmp" and put in place at Close.
        const size_t length = strlen(path);
        // Four bytes are needed: three letters and the terminator.
        if (length + 4 > sizeof(path))
            return nullptr;
        memcpy(path + length, "tmp", 4);

        // Access 1, WRITE alone, needs the tmp file to exist already; any other nonzero access
        // creates or empties it.
        if (access == 1)
        {
            file = fopen(path, "r+b");
        }
        else
        {
            file = fopen(path, "w+b");
            if (!file)
            {
                // The parent helper drops an absolute root's leading separator.
                AsciiString parent = PathGetParent(AsciiString(path));
                if (path[0] == '/')
                    parent = AsciiString("/") + parent;
                // Missing parent folders are created once and the open is retried.
                if (FileSystemDirectCreateDirectory(parent))
                    file = fopen(path, "w+b");
            }
        }
    }
    if (!file)
        return nullptr;

    const long size = StreamSize(file);
    // A negative size from StreamSize becomes 0. The stream is given the path it actually opened,
    // which ends in tmp for writes.
    IFile_Direct* stream = new IFile_Direct(this, file, size < 0 ? 0 : (u32)size);
    stream->access = access;
    const size_t length = strlen(path);
    memcpy(stream->m_filename, path, length + 1);
    return stream;
}

bool FileSystem_Direct::RemoveDirectory(const char* dir)
{
    if (m_read_only)
        return false;
    char path[PATH_BUFFER_SIZE];
    if (!TranslateFileName(dir, path, PATH_BUFFER_SIZE))
        return false;
    // remove handles files and empty folders. PlatformSpecificRemoveFolder is tried next, and it
    // always returns false.
    if (remove(path) == 0)
        return true;
    if (PlatformSpecificRemoveFolder(path))
        return true;
    perror("Error deleting file");
    return false;
}

bool FileSystem_Direct::RemoveFile(const char* filename)
{
    char path[PLATFORM_PATH_BUFFER_SIZE];
    // The read-only flag is checked first, so a read-only system never builds a path.
    return !m_read_only && PlatformPath(filename, path) && remove(path) == 0;
}

bool FileSystem_Direct::PlaceTemporaryFile(const char* filename)
{
    char path[PLATFORM_PATH_BUFFER_SIZE];
    if (m_read_only || !PlatformPath(filename, path))
        return false;
    struct stat info;
    // Only an existing tmp sibling is moved into place; SyncFolderOf then runs on the folder of
    // the final path.
    if (stat((std::string(path) + "tmp").c_str(), &info) != 0 || !IFile_Direct::PlaceTemporary(path))
        return false;
    IFile_Direct::SyncFolderOf(path);
    return true;
}

bool FileSystemDirectCreateDirectory(AsciiString path)
{
    if (path.IsEmpty())
        return false;
    const bool absolute = path[0] == '/';
    const std::vector<AsciiString> tokens = Tokenize(path, g_PathSeperators, false);
    // Folders are made one level at a time from the top, e.g. /a and then /a/b; a folder that
    // already exists (EEXIST) is passed over.
    AsciiString current = absolute ? AsciiString("/") : AsciiString();
    for (size_t i = 0; i < tokens.size(); ++i)
    {
        if (i > 0)
            current.Append('/');
        current.Append(tokens[i]);
        if (mkdir(current.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    struct stat info;
    // This final check rejects a path whose last part exists but is a file.
    return stat(current.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool PlatformSpecificRemoveFolder(const char* path)
{
    // There is no folder removal here: it always returns false.
    return false;
}

} // namespace Ombrel
