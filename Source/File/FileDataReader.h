#pragma once
// The resource container's byte source over an engine file.

#include "Source/File/DataReader.h"
#include "Source/File/File.h"

namespace Ombrel
{

class FileDataReader : public DataReader
{
public:
    explicit FileDataReader(const char* path);
    ~FileDataReader() override;

    bool IsValid() const { return m_opened; }

    // Exactly length bytes, those past the end of the file zero; empty when length is
    // more than the whole file could ever supply.
    std::vector<u8> ReadByteVector(u32 length) override;
    u32 BytesLeft() const override;

private:
    FileDataReader(const FileDataReader&) = delete;
    FileDataReader& operator=(const FileDataReader&) = delete;

    mutable File m_file;
    bool m_opened;
};

} // namespace Ombrel
