#pragma once
// Texture sources over texture files and blocks of file bytes: the bytes are parsed only
// while the source is locked. The probe offers them to the readers Tex3, DDS, Tex2, Tex1.

#include "Source/Texture/TextureSource.h"
#include "Source/Types/AsciiString.h"
#include "Source/Types/Delegates.h"

namespace Ombrel
{

class File;

// The record of the first reader that accepts the bytes, or null; the caller owns it.
const TextureSource::Data* Load(const void* data, u32 size);
const TextureSource::Data* Load(File& file);

class TextureLoader : public TextureSource
{
public:
    // A file loader; nothing is read until the first lock.
    explicit TextureLoader(const AsciiString& filename);
    // A memory loader over a block handed over by the caller; filedataCleanupFunc gets the
    // block when the loader goes.
    TextureLoader(const void* filedata, u32 filesize, const Delegate1<void, const void*>& filedataCleanupFunc);
    ~TextureLoader() override;

    // Null when no file system has the file. Backslashes become slashes.
    static SmartPtr<TextureLoader> CreateLoader(const AsciiString& filename);
    // Copies the block; the caller keeps its own.
    static SmartPtr<TextureLoader> CreateLoader(const void* filedata, u32 filesize);
    // Takes over a block made with new u8[] and deletes it when destroyed.
    static SmartPtr<TextureLoader> CreateLoaderAutoDelete(const void* filedata, u32 filesize);
    static SmartPtr<TextureLoader> CreateLoader(const void* filedata, u32 filesize,
                                                const Delegate1<void, const void*>& filedataCleanupFunc);

    const Data* LockLayers() override;
    void UnlockLayers(const Data* data) override;
    u32 GetHash() override { return m_hash; }
    AsciiString Debug_ToString() override;

private:
    TextureLoader(const TextureLoader&);
    TextureLoader& operator=(const TextureLoader&);

    AsciiString m_filename;
    // Present only while locked.
    File* m_file;
    const Data* m_lockedData;
    u32 m_lockCount;
    u32 m_hash;
    const void* m_filedata;
    u32 m_filesize;
    Delegate1<void, const void*> m_filedataCleanupFunc;
};

// Substitutes a sibling file (Prefix before the base name, Postfix after the whole name)
// for the named one, keeping the named file's apparent size.
class AlternativeTextureLoader
{
public:
    static SmartPtr<TextureSource> CreateLoader(const AsciiString& filename);

    static AsciiString Prefix;
    static AsciiString Postfix;
};

// The digits from pPos up to pEnd or the first tab, line feed, carriage return or space;
// false (out untouched) when another character is among them.
bool ParseInt(const char* pPos, const char* pEnd, u32* pDimension);
// The number after the first '=' preceded by dimensionChar, e.g. 'h' in "w=256 h=128".
bool ParseDimension(const char* pFileData, int iFileSize, char dimensionChar, u32* pDimension);

}  // namespace Ombrel
