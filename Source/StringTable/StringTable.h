#pragma once
// A localised string table: a header file of identifiers, sorted bytewise, and one
// language file of texts. A string's number is the position of its identifier in the
// header. Both files are kept in memory as loaded, with every stored offset turned
// into a pointer.
//
// Both kinds of file (all numbers u32 little-endian):
//   FileHeader (72 bytes): Version (1), Hash (64-byte stamp shared by a header file
//                          and its language files), RemainingFileSize
//   count, then count entries, then the text area: UTF-8 texts, each zero-terminated
// StringEntry in the file (12 bytes): offset from the text area, code points, bytes
// HeaderLookup in the file (40 bytes): EnumName, Cameo, Command (StringEntry each),
//                                      stringTableIdx (entry in the language file)
//
// Files are outside input: counts, offsets and lengths are checked against the file,
// and a file that does not hold together is refused with the table unchanged.

#include "Source/Types/Types.h"

namespace Ombrel
{

class File;

namespace StringTableData
{

struct FileHeader
{
    u32 Version;
    u8 Hash[64];
    u32 RemainingFileSize;

    // An all-zero currentHash adopts this file's stamp.
    bool Check(u8 (&currentHash)[64]) const;
};

static_assert(sizeof(FileHeader) == 72, "the file header is stored as it is");

struct StringEntry
{
    static constexpr u32 FILE_SIZE = 12;

    const char* Utf8;
    u32 NumChars;
    // Without the terminating zero.
    u32 LengthInBytes;
};

struct HeaderLookup
{
    static constexpr u32 FILE_SIZE = 40;

    StringEntry EnumName;
    // Loaded and resolved like the others; read by nothing.
    StringEntry Cameo;
    StringEntry Command;
    u32 stringTableIdx;
};

} // namespace StringTableData

class StringTable
{
public:
    // The entries followed by the text area in one block that the data owns.
    template <class T>
    class FileData
    {
    public:
        FileData();
        ~FileData();

        // Reads the count and the remainingSize - 4 bytes after it; with flag, language
        // entries are reordered for right-to-left display. False, with the data as it
        // was, when the body does not hold together.
        bool Load(File& file, u32 remainingSize, bool flag);
        // The data remembers whether it holds reordered texts; flag adds nothing.
        void Clear(bool flag);
        void Swap(FileData& other);

        u32 Size() const { return m_count; }
        T& Entry(u32 idx) { return m_entries[idx]; }
        const T& Entry(u32 idx) const { return m_entries[idx]; }
        T& operator[](u32 idx) { return m_entries[idx]; }
        const T& operator[](u32 idx) const { return m_entries[idx]; }

    private:
        FileData(const FileData&);
        FileData& operator=(const FileData&);

        u32 m_count;
        T* m_entries;
        bool m_reordered;
    };

    StringTable();
    ~StringTable();

    void Clear();

    // Any registered file system; false when the file is missing or refused.
    bool LoadHeader(const char* filename);
    bool LoadHeader(File& file);
    // All callers pass false.
    bool LoadLanguage(const char* filename, bool doBIDIAlgorithm);
    bool LoadLanguage(File& file);

    // Null when no identifier matches.
    const StringTableData::HeaderLookup* GetInfo(const char* stringTableEnumName) const;
    // Null when idx is not below the header's count.
    const StringTableData::HeaderLookup* GetInfo(u32 idx) const;
    // Null for a null header, or one whose entry the language file lacks.
    const StringTableData::StringEntry* GetString(const StringTableData::HeaderLookup* header) const;
    const StringTableData::StringEntry* GetString(u32 idx) const;
    const StringTableData::StringEntry* GetString(const char* stringTableEnumName) const;

    const u8* GetHash() const { return m_hash; }
    u32 GetHeaderCount() const { return m_header.Size(); }
    u32 GetLanguageCount() const { return m_translatedStrings.Size(); }

private:
    StringTable(const StringTable&);
    StringTable& operator=(const StringTable&);

    template <class T>
    bool LoadFile(File& file, FileData<T>& into);

    u8 m_hash[64];
    FileData<StringTableData::HeaderLookup> m_header;
    FileData<StringTableData::StringEntry> m_translatedStrings;
    bool m_doBIDIAlgorithm;
};

} // namespace Ombrel
