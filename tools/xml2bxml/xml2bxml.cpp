// xml2bxml <input.xml> <output.bxml>
// Parses a text XML file with the engine's document loader and writes its binary form.
// The output is written to a temporary name and renamed into place once complete.

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "Source/TinyXML/BinaryXml.h"
#include "Source/TinyXML/XmlDocument.h"

namespace
{

// Appends the file's bytes to the end of bytes in 64 KiB reads, so the caller passes an empty
// vector to hold just this file; returns false if the file can't be opened or a read error
// occurred.
bool ReadWholeFile(const char* path, std::vector<char>& bytes)
{
    FILE* file = fopen(path, "rb");
    if (!file)
        return false;
    char block[65536];
    size_t got = 0;
    while ((got = fread(block, 1, sizeof(block), file)) > 0)
        bytes.insert(bytes.end(), block, block + got);
    const bool ok = !ferror(file);
    fclose(file);
    return ok;
}

// Sink passed to WriteBinary: userData must point to a std::vector<char>, and blocks are appended
// in the order they arrive.
void AppendBlock(const void* data, unsigned int size, void* userData)
{
    std::vector<char>* out = static_cast<std::vector<char>*>(userData);
    const char* bytes = static_cast<const char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

bool WriteWholeFile(const char* path, const std::vector<char>& bytes)
{
    const std::string temporary = std::string(path) + "tmp";
    FILE* file = fopen(temporary.c_str(), "wb");
    if (!file)
        return false;
    // An empty buffer counts as written, since fwrite with a zero size returns 0 rather than 1.
    bool ok = bytes.empty() || fwrite(bytes.data(), bytes.size(), 1, file) == 1;
    // Each of these steps runs even when an earlier one failed, so the file is always closed, and
    // ok stays false once any step fails.
    ok = fflush(file) == 0 && ok;
    ok = fsync(fileno(file)) == 0 && ok;
    ok = fclose(file) == 0 && ok;
    // On any failure the temporary file is deleted and path is not replaced.
    if (!ok || rename(temporary.c_str(), path) != 0)
    {
        remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Exit code 2 marks a usage error; 1 marks any read, parse or write failure.
    if (argc != 3)
    {
        fprintf(stderr, "usage: %s <input.xml> <output.bxml>\n", argv[0]);
        return 2;
    }

    std::vector<char> input;
    if (!ReadWholeFile(argv[1], input))
    {
        perror(argv[1]);
        return 1;
    }
    // LoadFileFromMemory takes the length as an int, so larger inputs are rejected before the
    // cast.
    if (input.size() > 0x7FFFFFFFu)
    {
        fprintf(stderr, "%s: too large\n", argv[1]);
        return 1;
    }

    Ombrel::XmlDocument document(argv[1]);
    if (!document.LoadFileFromMemory(input.data(), (int)input.size(), TIXML_ENCODING_UNKNOWN))
    {
        // Reports as file:row:column: description (error id).
        fprintf(stderr, "%s:%d:%d: %s (error %d)\n", argv[1], document.ErrorRow(), document.ErrorCol(),
                document.ErrorDesc(), document.ErrorId());
        return 1;
    }

    std::vector<char> output;
    Ombrel::WriteBinary(document, AppendBlock, &output);
    if (!WriteWholeFile(argv[2], output))
    {
        perror(argv[2]);
        return 1;
    }
    return 0;
}
