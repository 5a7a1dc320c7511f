#pragma once
// A progress body held in memory: a manager writes its whole stream here before anything
// reaches the disk, and reads a file's bytes back from here, so a stream that stops part way
// neither replaces a file nor is read past the bytes the file held.

#include <vector>

#include "Source/File/File.h"
#include "Source/File/IFileSystem.h"
#include "Source/Types/Types.h"

class SaveBuffer : public Ombrel::IFileSystem
{
public:
    explicit SaveBuffer(std::vector<u8>& bytes) : m_bytes(bytes) {}

    bool FileExists(const char*) override { return true; }
    s32 FileSize(const char*) override { return static_cast<s32>(m_bytes.size()); }
    bool GetFileData(const char*, void**, u32*, bool&) override { return false; }
    Ombrel::IFile* OpenFile(const char* filename, u32 access) override;
    bool RemoveDirectory(const char*) override { return false; }

    // Runs write(File*) on an empty buffer; the buffer keeps what was written either way.
    template <typename Writer> static bool Build(std::vector<u8>& bytes, Writer write)
    {
        bytes.clear();
        SaveBuffer buffer(bytes);
        Ombrel::File file("body", Ombrel::File::WRITE | Ombrel::File::CREATE, 0);
        if (!file.Open(&buffer))
            return false;
        const bool written = write(&file);
        file.Close();
        return written;
    }

    // Runs read(File*) over the bytes.
    template <typename Reader> static bool Apply(const std::vector<u8>& bytes, Reader read)
    {
        std::vector<u8> copy(bytes);
        SaveBuffer buffer(copy);
        Ombrel::File file("body", Ombrel::File::READ, 0);
        if (!file.Open(&buffer))
            return false;
        const bool whole = read(&file);
        file.Close();
        return whole;
    }

private:
    std::vector<u8>& m_bytes;
};
