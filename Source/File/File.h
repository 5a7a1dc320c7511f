#pragma once
// Every byte the engine reads from or writes to storage passes through File: a name
// relative to the roots of the registered file systems, loaded whole (Load) or opened
// as a stream (Open, Read, Write, Seek).

#include <type_traits>

#include "Source/Threading/CriticalSection.h"
#include "Source/Types/AsciiString.h"
#include "Source/Types/Types.h"

namespace Ombrel
{

class IFileSystem;

enum FileSeekMode
{
    FILESEEK_SET = 0,
    FILESEEK_CUR = 1,
    FILESEEK_END = 2
};

// The scrambling table of ".xml" files; byte i of a file is XORed with key[i % 255].
extern const u8 key[255];

// A stream handed out by a file system.
class IFile
{
public:
    explicit IFile(IFileSystem* parent);
    virtual ~IFile();

    virtual u32 Size() = 0;
    // False when written data did not reach its final name (the old file is then kept).
    virtual bool Close() = 0;
    virtual bool Read(void* dst, u32 len) = 0;
    // Writes a scrambled copy of the block; streams that cannot scramble write nothing.
    virtual bool EncryptWrite(const void* src, u32 len);
    virtual bool Write(const void* src, u32 len) = 0;
    virtual bool Seek(u32 origin, s32 offset, bool read_only) = 0;
    virtual u32 Tell() = 0;

protected:
    IFileSystem* m_parentSystem;
};

class File
{
public:
    enum OpenMode
    {
        READ = 0,
        WRITE = 1,
        CREATE = 2,
        TRUNCATE = 4
    };

    // sysHash 0 searches every registered file system in priority order.
    File(const char* name, int mode, u32 sysHash);
    ~File();

    static bool Exists(const char* name, u32 sysHash);
    // -1 when no file system has the file.
    static s32 SizeOfFile(const char* name, u32 sysHash);

    // Without a buffer the whole file is allocated and owned by this File.
    bool Load(void* buffer, u32 bufferSize);
    void Unload();

    const void* Data() const { return m_file_data; }
    u32 Size() const { return m_file_size; }
    const AsciiString& FileName() const { return m_file_name; }
    u32 Hash() const { return m_file_name.Hash(); }

    // A null file system lets the file manager search.
    bool Open(IFileSystem* fileSystem);
    // False when written data could not be put in place under the file's name.
    bool Close();

    bool Read(void* dst, u32 len);
    bool Write(const void* src, u32 len);
    bool Write(const char* text);
    bool Write(char* text);
    bool Seek(FileSeekMode mode, s32 offset);
    u32 GetPosition();

    bool IsLoaded() const { return m_file_loaded; }
    bool IsOpen() const { return m_file_opened; }
    bool IsLocked() const { return m_file_locked; }
    void Lock(bool lock) { m_file_locked = lock; }
    bool CanWrite() const { return (m_mode & WRITE) != 0; }

    // sizeof(T) raw bytes in host byte order.
    template <typename T>
    bool Read(T& value)
    {
        static_assert(std::is_trivially_copyable<T>::value, "only plain records are read raw");
        return Read(static_cast<void*>(&value), sizeof(T));
    }
    template <typename T>
    bool Write(const T& value)
    {
        static_assert(std::is_trivially_copyable<T>::value, "only plain records are written raw");
        return Write(static_cast<const void*>(&value), sizeof(T));
    }

    static void LockSharedFileAccess();
    static void UnlockSharedFileAccess();

    static bool s_useXMLEncryption;

private:
    File(const File&);
    File& operator=(const File&);

    bool UsesXMLEncryption() const;

    IFile* m_file_interface;
    u32 m_sys_hash;
    AsciiString m_file_name;
    u8* m_file_data;
    bool m_file_opened;
    bool m_file_locked;
    bool m_file_loaded;
    bool m_cleanUp;
    u32 m_file_size;
    int m_mode;

    static CriticalSection s_sharedFileCriticalSection;
};

} // namespace Ombrel
