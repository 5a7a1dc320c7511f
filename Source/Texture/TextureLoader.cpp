/*
 * Turns texture bytes into TextureSource records and builds 2D textures from them. Load offers the
 * bytes to each reader in s_probe in turn. TextureLoader holds a file name or a memory block and
 * parses it only on the first of nested locks; the last unlock frees the record and the file.
 * AlternativeTextureLoader pairs a named file with a prefixed and postfixed sibling. Texture::Load
 * and Texture2D::Load lock a source to check its record before building a texture.
 */
#include "Source/Texture/TextureLoader.h"

#include <cstdio>
#include <cstring>

#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/Texture/FileFormats/DDSFormat.h"
#include "Source/Texture/FileFormats/Tex1Format.h"
#include "Source/Texture/FileFormats/Tex2Format.h"
#include "Source/Texture/FileFormats/Tex3Format.h"
#include "Source/Texture/Texture.h"
#include "Source/Texture/Utils/SubstituteApparentSizeTextureSource.h"

namespace Ombrel
{

namespace
{
typedef const TextureSource::Data* (*Reader)(const void*, u32);

// Order matters: the first reader that returns a record wins, so Tex3 is tried before DDS, Tex2
// and Tex1.
const Reader s_probe[] = {
    &TextureFileFormat::Tex3Format::Read,
    &TextureFileFormat::DDSFormat::Read,
    &TextureFileFormat::Tex2Format::Read,
    &TextureFileFormat::Tex1Format::Read,
};

void DeleteBlock(const void* block)
{
    delete[] static_cast<const u8*>(block);
}

// Why a record the readers accepted cannot be drawn, or null when it can.
const char* UndrawableReason(const TextureInfo::DataInfo& info)
{
    // The checks run in this order and only the first failure is reported. TT_MAX is what Read
    // gives for an out-of-range stored type.
    if (info.type >= TextureInfo::TT_MAX)
        return "unknown texture type";
    if (info.layers == 0 || info.mipmaps == 0)
        return "no image levels";
    if (info.width == 0 || info.height == 0)
        return "a side of 0 texels";
    // Empty slots (0 bits) are skipped. A used slot with a 7-bit type from 6 to 127 is refused.
    for (const TextureInfo::ChannelDescription& channel : info.channelInfo)
        if (channel.Bits != 0 && channel.Type >= TextureInfo::ChannelDescription::ChannelType_Count)
            return "unknown channel type";
    return nullptr;
}

// The lock's record as a 2D texture: TT_3D and TT_Cube are refused quietly, a record that
// cannot be drawn with a line naming the texture.
bool IsDrawable2D(const TextureSource::AutoLock& lock, TextureSource& source)
{
    if (!lock)
        return false;
    if (const char* reason = UndrawableReason(lock->format))
    {
        std::fprintf(stderr, "Texture %s cannot be drawn: %s\n", source.Debug_ToString().c_str(), reason);
        return false;
    }
    return lock->format.type == TextureInfo::TT_2D;
}
}  // namespace

const TextureSource::Data* Load(const void* data, u32 size)
{
    for (Reader read : s_probe)
    {
        const TextureSource::Data* record = read(data, size);
        if (record != nullptr)
            return record;
    }
    return nullptr;
}

const TextureSource::Data* Load(File& file)
{
    return Load(file.Data(), file.Size());
}

AsciiString AlternativeTextureLoader::Prefix;
AsciiString AlternativeTextureLoader::Postfix;

TextureLoader::TextureLoader(const AsciiString& filename)
    : m_filename(filename), m_file(nullptr), m_lockedData(nullptr), m_lockCount(0),
      m_hash(FileStringHash(filename.c_str())), m_filedata(nullptr), m_filesize(0)
{
}

TextureLoader::TextureLoader(const void* filedata, u32 filesize, const Delegate1<void, const void*>& filedataCleanupFunc)
    : m_file(nullptr), m_lockedData(nullptr), m_lockCount(0), m_hash(0), m_filedata(filedata), m_filesize(filesize),
      m_filedataCleanupFunc(filedataCleanupFunc)
{
}

TextureLoader::~TextureLoader()
{
    // Normally unlocked by now; a holder that forgot to unlock must not leak the file.
    delete m_lockedData;
    m_lockedData = nullptr;
    if (m_file != nullptr)
    {
        m_file->Unload();
        delete m_file;
        m_file = nullptr;
    }
    if (m_filedata != nullptr)
    {
        m_filedataCleanupFunc(m_filedata);
        m_filedata = nullptr;
        m_filedataCleanupFunc = Delegate1<void, const void*>();
    }
}

SmartPtr<TextureLoader> TextureLoader::CreateLoader(const AsciiString& filename)
{
    SmartPtr<TextureLoader> loader;
    // Normalising first means the existence check, the stored name and so the hash all use forward
    // slashes.
    const AsciiString name = filename.ReplaceAll('\\', '/');
    if (File::Exists(name.c_str(), 0))
        loader = new TextureLoader(name);
    return loader;
}

SmartPtr<TextureLoader> TextureLoader::CreateLoader(const void* filedata, u32 filesize)
{
    // A zero size still allocates one byte, so the auto-delete path always has a new[] block to
    // delete; the loader still records size 0.
    u8* copy = new u8[filesize > 0 ? filesize : 1];
    if (filedata != nullptr && filesize > 0)
        std::memcpy(copy, filedata, filesize);
    return CreateLoaderAutoDelete(copy, filesize);
}

SmartPtr<TextureLoader> TextureLoader::CreateLoaderAutoDelete(const void* filedata, u32 filesize)
{
    return CreateLoader(filedata, filesize, Delegate1<void, const void*>(&DeleteBlock));
}

SmartPtr<TextureLoader> TextureLoader::CreateLoader(const void* filedata, u32 filesize,
                                                    const Delegate1<void, const void*>& filedataCleanupFunc)
{
    return SmartPtr<TextureLoader>(new TextureLoader(filedata, filesize, filedataCleanupFunc));
}

const TextureSource::Data* TextureLoader::LockLayers()
{
    // Nested locks return the record parsed by the first lock without touching the file again.
    ++m_lockCount;
    if (m_lockCount > 1)
        return m_lockedData;
    // A File object is made even for memory loaders. With an empty name, the block in m_filedata
    // is parsed instead.
    m_file = new File(m_filename.c_str(), File::READ, 0);
    if (!m_filename.IsEmpty() && m_file->Load(nullptr, 0))
        m_lockedData = Ombrel::Load(*m_file);
    else
        m_lockedData = Ombrel::Load(m_filedata, m_filesize);
    if (m_lockedData != nullptr)
        return m_lockedData;
    // On failure the count is rolled back, so the next lock tries the parse again.
    --m_lockCount;
    m_file->Unload();
    delete m_file;
    m_file = nullptr;
    return nullptr;
}

void TextureLoader::UnlockLayers(const Data* data)
{
    // A pointer other than the current record, or an unlock with no lock held, is ignored, so the
    // count never wraps below zero.
    if (data != m_lockedData || m_lockCount == 0)
        return;
    --m_lockCount;
    if (m_lockCount != 0)
        return;
    // Only the last unlock releases the file and the record; the memory block stays until
    // destruction.
    if (m_file != nullptr)
    {
        m_file->Unload();
        delete m_file;
        m_file = nullptr;
    }
    if (m_lockedData != nullptr)
    {
        delete m_lockedData;
        m_lockedData = nullptr;
    }
}

AsciiString TextureLoader::Debug_ToString()
{
    if (m_filedata == nullptr)
        return AsciiString("(TextureLoader)") + m_filename;
    char text[48];
    // Memory loaders are named by the block's address. The 48-byte buffer fits the 23-character
    // prefix plus 16 hex digits.
    std::snprintf(text, sizeof text, "(TextureLoader) mem: 0x%08llx", (unsigned long long)(uintptr_t)m_filedata);
    return AsciiString(text);
}

SmartPtr<TextureSource> AlternativeTextureLoader::CreateLoader(const AsciiString& filename)
{
    SmartPtr<TextureSource> named = TextureLoader::CreateLoader(filename);
    if (Prefix.IsEmpty() && Postfix.IsEmpty())
        return named;
    const char* text = filename.c_str();
    const char* slash = std::strrchr(text, '/');
    const char* backslash = std::strrchr(text, '\\');
    // Whichever separator comes last ends the directory part, and dirLength includes it. For
    // example, 'art/ui/logo.tex' with Prefix 'hd_' and Postfix '.alt' has its last '/' at index 6,
    // so dirLength is 7 and the sibling is 'art/ui/hd_logo.tex.alt'.
    const char* split = slash > backslash ? slash : backslash;
    const u32 dirLength = split != nullptr ? (u32)(split - text + 1) : 0;
    const AsciiString sibling = AsciiString(text, dirLength) + Prefix + AsciiString(text + dirLength) + Postfix;
    SmartPtr<TextureSource> other = TextureLoader::CreateLoader(sibling);
    // Either file alone is returned as is. Only when both exist is the sibling wrapped so that it
    // keeps the named file's apparent size.
    if (!other)
        return named;
    if (!named)
        return other;
    return SmartPtr<TextureSource>(new SubstituteApparentSizeTextureSource(other, named));
}

SmartPtr<Texture> Texture::Load(const char* filename, Pow2RescaleMethod method)
{
    const AsciiString name(filename);
    SmartPtr<TextureSource> source;
    if (UseAlternativeTextureLoader)
        source = AlternativeTextureLoader::CreateLoader(name);
    else
        source = TextureLoader::CreateLoader(name);
    return Load(source, method);
}

SmartPtr<Texture> Texture::Load(const SmartPtr<TextureSource>& source, Pow2RescaleMethod method)
{
    SmartPtr<Texture> texture;
    if (!source)
        return texture;
    // The lock stays held while Texture2D::Load runs, so a nested lock on a TextureLoader returns
    // the same parsed record instead of reading the file again.
    TextureSource::AutoLock lock(source);
    if (!IsDrawable2D(lock, *source))
        return texture;
    texture = Texture2D::Load(source, 0, method);
    return texture;
}

SmartPtr<Texture2D> Texture2D::Load(const char* fileName, u32 mipmapLevels, Pow2RescaleMethod method)
{
    SmartPtr<TextureSource> source;
    if (UseAlternativeTextureLoader)
        source = AlternativeTextureLoader::CreateLoader(AsciiString(fileName));
    else
        source = TextureLoader::CreateLoader(AsciiString(fileName));
    SmartPtr<Texture2D> texture;
    if (!source)
        return texture;
    TextureSource::AutoLock lock(source);
    if (!IsDrawable2D(lock, *source))
        return texture;
    return Load(source, mipmapLevels, method);
}

bool ParseInt(const char* pPos, const char* pEnd, u32* pDimension)
{
    u32 value = 0;
    for (const char* p = pPos; p < pEnd; ++p)
    {
        const char c = *p;
        // Whitespace ends the number early and still counts as success, and an empty range gives
        // 0. For example, '128 ' gives 128, while '12x' gives false.
        if (c == '\t' || c == '\n' || c == '\r' || c == ' ')
            break;
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (u32)(c - '0');
    }
    *pDimension = value;
    return true;
}

bool ParseDimension(const char* pFileData, int iFileSize, char dimensionChar, u32* pDimension)
{
    for (int i = 0; i < iFileSize; ++i)
    {
        // Only the single character before '=' is matched. With 'h' in 'w=256 h=128', the '=' at
        // index 7 follows 'h', so ParseInt reads from index 8 and yields 128.
        const char before = i > 0 ? pFileData[i - 1] : 0;
        if (pFileData[i] == '=' && before == dimensionChar)
            return ParseInt(pFileData + i + 1, pFileData + iFileSize, pDimension);
    }
    return false;
}

}  // namespace Ombrel
