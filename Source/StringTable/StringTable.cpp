/*
 * Loads two linked files: a header of name lookups, sorted by name and each holding an index, and
 * a language file of translated texts. Each file opens with a version and hash, and the first file
 * accepted fixes the hash the other must match. Stored little-endian offsets become pointers into
 * one heap block per file, optionally followed by right-to-left reordering of each text. Name
 * lookups search the header by halving, then index into the translated texts.
 */
#include "Source/StringTable/StringTable.h"

#include "Source/File/File.h"
#include "Source/Font/BIDI.h"
#include "Source/StringTable/utf8.h"

#include <cstdlib>
#include <cstring>

namespace Ombrel
{

using StringTableData::FileHeader;
using StringTableData::HeaderLookup;
using StringTableData::StringEntry;

namespace
{

// Work buffer of the right-to-left reordering, in wide characters.
const int BIDI_BUFFER_CHARS = 2048;

u32 ReadU32(const u8* at)
{
    // Assembles the value from little-endian bytes whatever the host order, with no alignment
    // need.
    return (u32)at[0] | ((u32)at[1] << 8) | ((u32)at[2] << 16) | ((u32)at[3] << 24);
}

// A stored reference is sound when its text and terminating zero lie in the text area
// and it claims no more code points than bytes.
bool ResolveEntry(const u8* stored, const char* textArea, u32 textSize, StringEntry& entry)
{
    // A stored entry is three little-endian words: text offset, code-point count, byte length.
    const u32 offset = ReadU32(stored);
    const u32 numChars = ReadU32(stored + 4);
    const u32 length = ReadU32(stored + 8);
    // The length test is written against textSize - offset so it cannot overflow: with textSize 10
    // and offset 4, a length up to 5 passes, and byte 9 must be zero.
    if (offset >= textSize || length >= textSize - offset || textArea[offset + length] != 0 ||
        numChars > length)
        return false;
    entry.Utf8 = textArea + offset;
    entry.NumChars = numChars;
    entry.LengthInBytes = length;
    return true;
}

bool ResolveEntry(const u8* stored, const char* textArea, u32 textSize, HeaderLookup& entry)
{
    // A stored lookup is three such entries at bytes 0, 12 and 24 for name, cameo and command,
    // then the index at byte 36; any failing entry fails the lookup.
    entry.stringTableIdx = ReadU32(stored + 36);
    return ResolveEntry(stored, textArea, textSize, entry.EnumName) &&
           ResolveEntry(stored + 12, textArea, textSize, entry.Cameo) &&
           ResolveEntry(stored + 24, textArea, textSize, entry.Command);
}

// Bytewise, a shorter name before a longer one that begins with it.
int CompareNames(const StringEntry& a, const StringEntry& b)
{
    const u32 n = a.LengthInBytes < b.LengthInBytes ? a.LengthInBytes : b.LengthInBytes;
    const int result = memcmp(a.Utf8, b.Utf8, n);
    if (result != 0)
        return result;
    return a.LengthInBytes < b.LengthInBytes ? -1 : (a.LengthInBytes > b.LengthInBytes ? 1 : 0);
}

// The search by halving relies on the header's order.
bool InOrder(const StringEntry*, u32)
{
    // Translated texts are only reached by index, so their order is not checked.
    return true;
}

bool InOrder(const HeaderLookup* entries, u32 count)
{
    for (u32 i = 1; i < count; ++i)
    {
        if (CompareNames(entries[i - 1].EnumName, entries[i].EnumName) > 0)
            return false;
    }
    return true;
}

// The text is decoded, reordered and encoded back into a block of its own, never
// longer than the stored byte length.
void BIDI_TranslateStringEntry(StringEntry& entry)
{
    const u32 length = entry.LengthInBytes;
    // calloc with one spare byte gives the copy a terminator, which stops the decoding loop below.
    char* block = static_cast<char*>(calloc(1, (size_t)length + 1));
    if (!block)
        abort();
    memcpy(block, entry.Utf8, length);

    wchar_t* wide = new wchar_t[BIDI_BUFFER_CHARS];
    int count = 0;
    const char* read = block;
    // Texts past 2048 code points are cut at that count.
    while (count < BIDI_BUFFER_CHARS)
    {
        const u32 ch = utf8::decode_next_unicode_character(&read);
        if (ch == 0)
            break;
        wide[count++] = (wchar_t)ch;
    }

    if (count > 0)
    {
        int reordered = BIDI_Process(wide, count);
        // Clamped so a stray result from BIDI_Process never reads past the decoded characters.
        if (reordered < 0)
            reordered = 0;
        if (reordered > count)
            reordered = count;
        memset(block, 0, (size_t)length + 1);
        int written = 0;
        int chars = 0;
        for (; chars < reordered; ++chars)
        {
            char encoded[8];
            int size = 0;
            utf8::encode_unicode_character(encoded, &size, (u32)wide[chars]);
            // A character that would pass the stored byte length ends the text, and NumChars then
            // counts only the characters written.
            if ((u32)(written + size) > length)
                break;
            memcpy(block + written, encoded, (size_t)size);
            written += size;
        }
        entry.NumChars = (u32)chars;
    }
    delete[] wide;
    // The entry now owns the block instead of pointing into the file's data; FreeReordered
    // releases it.
    entry.Utf8 = block;
}

void BIDI_FreeEntry(StringEntry& entry)
{
    free(const_cast<char*>(entry.Utf8));
    entry.Utf8 = nullptr;
}

void Reorder(StringEntry& entry)
{
    BIDI_TranslateStringEntry(entry);
}

void Reorder(HeaderLookup&)
{
}

void FreeReordered(StringEntry& entry)
{
    BIDI_FreeEntry(entry);
}

void FreeReordered(HeaderLookup&)
{
}

} // namespace

bool FileHeader::Check(u8 (&currentHash)[64]) const
{
    if (Version != 1)
        return false;
    if (memcmp(Hash, currentHash, sizeof(Hash)) == 0)
        return true;
    // When the held hash is all zeros, as after construction or Clear, the file's hash is copied
    // into currentHash; any other mismatch rejects the file.
    for (u8 byte : currentHash)
    {
        if (byte != 0)
            return false;
    }
    memcpy(currentHash, Hash, sizeof(Hash));
    return true;
}

template <class T>
StringTable::FileData<T>::FileData() : m_count(0), m_entries(nullptr), m_reordered(false)
{
}

template <class T>
StringTable::FileData<T>::~FileData()
{
    Clear(false);
}

template <class T>
void StringTable::FileData<T>::Clear(bool flag)
{
    // Only reordered entries own their text; the others point into the block freed below.
    if (m_reordered)
    {
        for (u32 i = 0; i < m_count; ++i)
            FreeReordered(m_entries[i]);
    }
    free(m_entries);
    m_entries = nullptr;
    m_count = 0;
    m_reordered = false;
}

template <class T>
void StringTable::FileData<T>::Swap(FileData& other)
{
    // Lets LoadFile build into a temporary and move it in only on success, so a failed load leaves
    // the current data in place.
    const u32 count = m_count;
    T* entries = m_entries;
    const bool reordered = m_reordered;
    m_count = other.m_count;
    m_entries = other.m_entries;
    m_reordered = other.m_reordered;
    other.m_count = count;
    other.m_entries = entries;
    other.m_reordered = reordered;
}

template <class T>
bool StringTable::FileData<T>::Load(File& file, u32 remainingSize, bool flag)
{
    if (remainingSize < 4)
        return false;
    u32 count = 0;
    if (!file.Read(count))
        return false;
    const u64 bodySize = remainingSize - 4;
    // Widened to 64 bits so a huge count cannot wrap the product and slip past the size check.
    if ((u64)count * T::FILE_SIZE > bodySize)
        return false;

    // In memory the entries take sizeof(T) each, ahead of the body as read; the
    // stored entries are resolved front to back, so no write reaches one not yet read.
    const size_t entriesSize = (size_t)count * sizeof(T);
    u8* block = static_cast<u8*>(malloc(entriesSize + (size_t)bodySize + 1));
    if (!block)
        return false;
    u8* body = block + entriesSize;
    if (bodySize > 0 && !file.Read(body, (u32)bodySize))
    {
        free(block);
        return false;
    }
    body[bodySize] = 0;

    const char* textArea = reinterpret_cast<const char*>(body) + (size_t)count * T::FILE_SIZE;
    // The text area is what follows the stored entries; the check above keeps its size from
    // underflowing.
    const u32 textSize = (u32)(bodySize - (u64)count * T::FILE_SIZE);
    T* entries = reinterpret_cast<T*>(block);
    for (u32 i = 0; i < count; ++i)
    {
        T entry;
        if (!ResolveEntry(body + (size_t)i * T::FILE_SIZE, textArea, textSize, entry))
        {
            free(block);
            return false;
        }
        entries[i] = entry;
    }
    if (!InOrder(entries, count))
    {
        free(block);
        return false;
    }

    // The old data is released only after the new block is fully checked.
    Clear(false);
    m_count = count;
    m_entries = entries;
    if (flag)
    {
        // For lookups Reorder does nothing, so only translated texts change, though both tables
        // are marked.
        for (u32 i = 0; i < m_count; ++i)
            Reorder(m_entries[i]);
        m_reordered = true;
    }
    return true;
}

template class StringTable::FileData<HeaderLookup>;
template class StringTable::FileData<StringEntry>;

StringTable::StringTable() : m_doBIDIAlgorithm(false)
{
    memset(m_hash, 0, sizeof(m_hash));
}

StringTable::~StringTable()
{
    m_header.Clear(false);
    m_translatedStrings.Clear(m_doBIDIAlgorithm);
}

void StringTable::Clear()
{
    memset(m_hash, 0, sizeof(m_hash));
    m_header.Clear(false);
    m_translatedStrings.Clear(m_doBIDIAlgorithm);
}

template <class T>
bool StringTable::LoadFile(File& file, FileData<T>& into)
{
    FileHeader header;
    if (!file.Read(header))
        return false;
    u8 hash[64];
    // The check works on a copy; m_hash changes only after the whole file loads.
    memcpy(hash, m_hash, sizeof(hash));
    if (!header.Check(hash))
        return false;

    const u32 size = file.Size();
    const u32 position = file.GetPosition();
    // Written as a subtraction to avoid overflow; a claimed size past the file end rejects the
    // file.
    if (position > size || header.RemainingFileSize > size - position)
        return false;

    FileData<T> loaded;
    if (!loaded.Load(file, header.RemainingFileSize, m_doBIDIAlgorithm))
        return false;
    into.Swap(loaded);
    memcpy(m_hash, hash, sizeof(m_hash));
    return true;
}

bool StringTable::LoadHeader(const char* filename)
{
    File file(filename, File::READ, 0);
    if (!file.Open(nullptr))
        return false;
    return LoadHeader(file);
}

bool StringTable::LoadHeader(File& file)
{
    return LoadFile(file, m_header);
}

bool StringTable::LoadLanguage(const char* filename, bool doBIDIAlgorithm)
{
    // Stored before the open, so it stays set for later loads even when this one fails.
    m_doBIDIAlgorithm = doBIDIAlgorithm;
    File file(filename, File::READ, 0);
    if (!file.Open(nullptr))
        return false;
    return LoadLanguage(file);
}

bool StringTable::LoadLanguage(File& file)
{
    return LoadFile(file, m_translatedStrings);
}

const HeaderLookup* StringTable::GetInfo(const char* stringTableEnumName) const
{
    if (!stringTableEnumName)
        return nullptr;
    const size_t n = strlen(stringTableEnumName);
    u32 start = 0;
    u32 end = m_header.Size();
    while (start != end)
    {
        const u32 mid = start + (end - start) / 2;
        const HeaderLookup& entry = m_header[mid];
        // One byte more than the shorter text, so that its terminator takes part.
        const size_t compared = (n < entry.EnumName.LengthInBytes ? n : entry.EnumName.LengthInBytes) + 1;
        const int result = memcmp(stringTableEnumName, entry.EnumName.Utf8, compared);
        if (result < 0)
            end = mid;
        else if (result > 0)
            start = mid + 1;
        else
            return &entry;
    }
    return nullptr;
}

const HeaderLookup* StringTable::GetInfo(u32 idx) const
{
    if (idx >= m_header.Size())
        return nullptr;
    return &m_header[idx];
}

const StringEntry* StringTable::GetString(const HeaderLookup* header) const
{
    // A null header, as from a failed name lookup, or an index past the loaded texts gives null.
    if (!header || header->stringTableIdx >= m_translatedStrings.Size())
        return nullptr;
    return &m_translatedStrings[header->stringTableIdx];
}

const StringEntry* StringTable::GetString(u32 idx) const
{
    return GetString(GetInfo(idx));
}

const StringEntry* StringTable::GetString(const char* stringTableEnumName) const
{
    return GetString(GetInfo(stringTableEnumName));
}

} // namespace Ombrel
