#pragma once
// A stream of the direct file system over a C library FILE. Files opened for writing
// live under a temporary name (the final name followed by "tmp") until Close puts them
// in place, so the previous file stays intact until the new one is complete on disk.

#include <atomic>
#include <cstdio>

#include "Source/File/File.h"
#include "Source/Types/Types.h"

namespace Ombrel
{

class IFile_Direct : public IFile
{
public:
    // Room for the longest platform path with its "tmp" suffix.
    static const u32 FILENAME_SIZE = 280;

    IFile_Direct(IFileSystem* system, FILE* p_file, u32 size);
    // Forgets the stream without closing it; File::Close calls Close first.
    virtual ~IFile_Direct();

    virtual u32 Size() { return m_size; }
    virtual bool Close();
    virtual bool Read(void* dst, u32 len);
    virtual bool EncryptWrite(const void* src, u32 len);
    virtual bool Write(const void* src, u32 len);
    virtual bool Seek(u32 origin, s32 offset, bool read_only);
    virtual u32 Tell() { return m_pos; }

    // For tests: after this many more bytes every write fails (a full disk half-way
    // through a save), or with killed the process dies there (SIGKILL) with the bytes before
    // it on disk; a negative value switches the fault off.
    static void SetWriteFaultForTesting(s64 bytesBeforeFailure, bool killed = false);

    // A group of writes on this thread: while it is open, a completed file waits under its
    // temporary name; the commit puts every one in place, the discard removes them all, so
    // a set of files is replaced only when each of them was written whole.
    static void BeginWriteGroup();
    // False when one could not be put in place (its name in failedName): it and the ones
    // after it stay under their temporary names, whole and synced, for the next start to put
    // in place (a group whose renames were cut short is never undone, only finished).
    static bool CommitWriteGroup(AsciiString* failedName = nullptr);
    static void DiscardWriteGroup();

    // Renames the temporary of finalPath (finalPath followed by "tmp") over it; false, with
    // the C library's reason printed, when it could not.
    static bool PlaceTemporary(const char* finalPath);
    // Syncs the folder holding path, so that a rename in it survives a power loss.
    static void SyncFolderOf(const char* path);

    u32 m_size;
    u32 m_pos;
    FILE* m_file;
    u32 access;
    char m_filename[FILENAME_SIZE];

private:
    bool WriteBlock(const void* src, u32 len);

    // Set by a failed write: the temporary file is then discarded at Close.
    bool m_writeFailed;

    static std::atomic<s64> s_writeFaultBudget;
    static std::atomic<bool> s_killAtWriteFault;
};

} // namespace Ombrel
