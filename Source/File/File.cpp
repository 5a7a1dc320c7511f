/*
 * Implements File on top of FileManager and the IFile streams it hands out. Load fetches a whole
 * file into memory, either into its own allocation or the caller's buffer, and unscrambles .xml
 * files in place when s_useXMLEncryption is set. Open obtains a stream; Read, Write, Seek and
 * GetPosition forward to it, and Close deletes it. Unload clears both the loaded data and the
 * stream. Each IFile is registered with its parent file system for its whole lifetime.
 */
#include "Source/File/File.h"

#include <cstring>

#include "Source/File/FileManager.h"
#include "Source/File/IFileSystem.h"

namespace Ombrel
{

// Load applies this table by XOR at index i % 255, so the same pass that scrambles the bytes also
// unscrambles them.
const u8 key[255] = {
    0x73, 0x6E, 0xE1, 0xC4, 0x4F, 0xE3, 0x5B, 0x59, 0xD6, 0xF3, 0x8E, 0xCE, 0xC8, 0x0C, 0x77, 0xBC,
    0xD9, 0x51, 0xF7, 0xC5, 0x40, 0x36, 0x3B, 0x98, 0xFE, 0xDE, 0xED, 0xA2, 0xEF, 0x34, 0x1C, 0x95,
    0x92, 0xCB, 0xEC, 0x9A, 0x98, 0x76, 0xFD, 0x55, 0x2E, 0xA7, 0x9C, 0x9C, 0x0A, 0x88, 0xAC, 0xF7,
    0x37, 0xDB, 0x52, 0xD7, 0xA1, 0x92, 0x63, 0x97, 0x60, 0x2D, 0x8F, 0x33, 0xC4, 0xD8, 0x4A, 0xCB,
    0x25, 0x40, 0x7E, 0xD6, 0x67, 0x39, 0xF2, 0x25, 0x4F, 0x11, 0x78, 0x9E, 0x89, 0xB1, 0xD9, 0xB6,
    0x75, 0x79, 0x81, 0xAB, 0xB5, 0xD9, 0xEB, 0x87, 0x77, 0xB0, 0xCA, 0xD5, 0x83, 0x65, 0xFC, 0x20,
    0x04, 0xC6, 0x30, 0x2F, 0x16, 0xA3, 0x51, 0x03, 0x13, 0x29, 0xB9, 0x8D, 0x9D, 0x00, 0x17, 0x2F,
    0x6B, 0x24, 0x1C, 0xF9, 0xD5, 0x84, 0xE8, 0xA0, 0x1D, 0x5C, 0x38, 0x3D, 0x83, 0x53, 0x4C, 0xCC,
    0x07, 0x54, 0x99, 0x5F, 0xFC, 0x2C, 0x33, 0x25, 0x51, 0xE8, 0xF9, 0x1E, 0x9F, 0xEC, 0x7E, 0x9C,
    0xF2, 0xD4, 0xBA, 0x79, 0x57, 0x0B, 0x75, 0x1A, 0x2A, 0x2C, 0x6F, 0x26, 0x1C, 0x1B, 0x50, 0x06,
    0x06, 0xE2, 0x52, 0x1D, 0x71, 0x4D, 0xB0, 0xC4, 0xE1, 0x46, 0xCE, 0x0C, 0xE6, 0xEE, 0x25, 0x33,
    0xE0, 0x7F, 0xF4, 0xE2, 0x95, 0xE4, 0xA8, 0x2C, 0x74, 0x15, 0x08, 0x47, 0xA6, 0x34, 0x20, 0x08,
    0xDA, 0x69, 0xF3, 0x20, 0xCD, 0x7E, 0xE0, 0x19, 0x9C, 0x39, 0xD0, 0x0E, 0xC9, 0x7D, 0x25, 0x2D,
    0x0F, 0x1F, 0x62, 0xEE, 0xE6, 0x89, 0x9A, 0x10, 0xD4, 0x11, 0x9A, 0x58, 0x7A, 0x17, 0xD6, 0x09,
    0x5A, 0xE1, 0x14, 0x22, 0x69, 0x36, 0xDA, 0x5A, 0x58, 0xBC, 0x98, 0xDC, 0xA2, 0x12, 0x96, 0xC2,
    0x56, 0xAC, 0x9C, 0x53, 0xA2, 0x72, 0x63, 0xFD, 0x23, 0x18, 0xBE, 0x11, 0xEE, 0x3B, 0x88,
};

bool File::s_useXMLEncryption = false;
CriticalSection File::s_sharedFileCriticalSection;

// A null parent skips both registration here and deregistration in the destructor.
IFile::IFile(IFileSystem* parent) : m_parentSystem(parent)
{
    if (m_parentSystem)
        m_parentSystem->RegisterIFile(this);
}

IFile::~IFile()
{
    if (m_parentSystem)
        m_parentSystem->DeregisterIFile(this);
}

// This default writes nothing and reports failure, so File::Write of an .xml file fails on any
// stream that does not override it.
bool IFile::EncryptWrite(const void* src, u32 len)
{
    return false;
}

File::File(const char* name, int mode, u32 sysHash)
    : m_file_interface(nullptr),
      m_sys_hash(sysHash),
      m_file_name(name),
      m_file_data(nullptr),
      m_file_opened(false),
      m_file_locked(false),
      m_file_loaded(false),
      m_cleanUp(true),
      m_file_size(0),
      m_mode(mode)
{
}

File::~File()
{
    Unload();
}

bool File::Exists(const char* name, u32 sysHash)
{
    return FileManager::GetInstance().FileExists(name, sysHash);
}

s32 File::SizeOfFile(const char* name, u32 sysHash)
{
    return FileManager::GetInstance().FileSize(name, sysHash);
}

// This is a substring test, so a.xml.bak matches as well as a.xml.
bool File::UsesXMLEncryption() const
{
    return s_useXMLEncryption && strstr(m_file_name.c_str(), ".xml") != nullptr;
}

bool File::Load(void* buffer, u32 bufferSize)
{
    // A second Load does nothing, even if it is given a different buffer.
    if (m_file_loaded)
        return true;

    if (buffer)
    {
        // With a caller's buffer, bufferSize goes to the file system as the most it may fill, and
        // m_cleanUp is cleared so that Unload leaves the buffer alone.
        m_file_data = static_cast<u8*>(buffer);
        m_file_size = bufferSize;
        m_cleanUp = false;
    }
    else
    {
        // Null data asks the file system to allocate; it reports through m_cleanUp whether it did.
        m_file_data = nullptr;
        m_file_size = 0;
    }
    // Loading counts as read access whatever mode the File was built with, which also affects
    // CanWrite and Seek.
    m_mode = READ;

    void* data = m_file_data;
    m_file_loaded = FileManager::GetInstance().GetFileData(m_file_name.c_str(), &data, &m_file_size,
                                                           m_sys_hash, m_cleanUp);
    m_file_data = static_cast<u8*>(data);
    if (!m_file_loaded)
    {
        // After a failure no pointer or size is kept, so Unload has nothing to free.
        m_file_data = nullptr;
        m_file_size = 0;
        return false;
    }

    if (UsesXMLEncryption())
    {
        // The XOR works in place, so a caller's buffer holds the unscrambled bytes.
        for (u32 i = 0; i < m_file_size; ++i)
            m_file_data[i] ^= key[i % 255];
    }
    return true;
}

void File::Unload()
{
    // Memory is freed only when the last Load said this File owns it; Unload leaves m_cleanUp
    // unchanged.
    if (m_cleanUp)
        delete[] m_file_data;
    m_file_data = nullptr;
    Close();
    m_file_loaded = false;
    m_file_locked = false;
    m_file_opened = false;
    m_file_size = 0;
}

bool File::Open(IFileSystem* fileSystem)
{
    if (m_file_opened)
        return true;

    const char* name = m_file_name.c_str();
    const bool exists = fileSystem ? fileSystem->FileExists(name)
                                   : FileManager::GetInstance().FileExists(name, m_sys_hash);
    // A missing file is opened only in a write mode, where the file system may create it.
    if (!exists && !CanWrite())
        return false;

    m_file_interface = fileSystem ? fileSystem->OpenFile(name, (u32)m_mode)
                                  : FileManager::GetInstance().OpenFile(name, (u32)m_mode, m_sys_hash);
    if (m_file_interface)
    {
        m_file_opened = true;
        // The size now comes from the stream and replaces any loaded size.
        m_file_size = m_file_interface->Size();
    }
    return m_file_opened;
}

bool File::Close()
{
    bool result = true;
    if (m_file_opened && m_file_interface)
    {
        // The stream is deleted whatever Close returns; for a written stream, false means the data
        // was not put in place.
        result = m_file_interface->Close();
        delete m_file_interface;
    }
    m_file_opened = false;
    m_file_interface = nullptr;
    m_file_size = 0;
    return result;
}

bool File::Read(void* dst, u32 len)
{
    if (!m_file_interface)
        return false;
    return m_file_interface->Read(dst, len);
}

bool File::Write(const void* src, u32 len)
{
    if (!m_file_interface)
        return false;
    // Writes to .xml files go through EncryptWrite instead of Write.
    if (UsesXMLEncryption())
        return m_file_interface->EncryptWrite(src, len);
    return m_file_interface->Write(src, len);
}

bool File::Write(const char* text)
{
    return Write(static_cast<const void*>(text), (u32)strlen(text));
}

bool File::Write(char* text)
{
    return Write(static_cast<const char*>(text));
}

bool File::Seek(FileSeekMode mode, s32 offset)
{
    if (!m_file_interface)
        return false;
    // The last argument tells the stream whether this File is in read mode.
    return m_file_interface->Seek((u32)mode, offset, m_mode == READ);
}

u32 File::GetPosition()
{
    if (!m_file_interface)
        return 0;
    return m_file_interface->Tell();
}

void File::LockSharedFileAccess()
{
    // One process-wide lock is shared by every File, so Lock and Unlock calls must pair up.
    s_sharedFileCriticalSection.Enter();
}

void File::UnlockSharedFileAccess()
{
    s_sharedFileCriticalSection.Leave();
}

} // namespace Ombrel
