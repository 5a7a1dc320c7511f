// strtab SOURCE OUTPUT_FOLDER TABLE LANGUAGE
// Compiles SOURCE into OUTPUT_FOLDER/TABLE_header.str and OUTPUT_FOLDER/TABLE_LANGUAGE.str.

#include "tools/strtab/StringTableCompiler.h"

#include <cstdio>
#include <string>

namespace
{

// Appends to bytes rather than replacing it. A read error caught by ferror returns false, while
// end of file simply ends the loop.
bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return false;
    char block[4096];
    size_t got = 0;
    while ((got = fread(block, 1, sizeof(block), file)) > 0)
        bytes.append(block, got);
    const bool ok = !ferror(file);
    fclose(file);
    return ok;
}

// Written beside the final name and renamed over it, so a failed run leaves the old file.
bool WriteWholeFile(const std::string& path, const std::string& bytes)
{
    const std::string temporary = path + ".tmp";
    FILE* file = fopen(temporary.c_str(), "wb");
    if (!file)
        return false;
    const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose is checked too, because buffered data can fail to reach the disk when the stream
    // flushes at close. Either failure deletes the temporary file.
    if (fclose(file) != 0 || !written)
    {
        remove(temporary.c_str());
        return false;
    }
    return rename(temporary.c_str(), path.c_str()) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Exit codes are 2 for wrong usage and 1 for read, compile or write failures.
    if (argc != 5)
    {
        fprintf(stderr, "usage: strtab SOURCE OUTPUT_FOLDER TABLE LANGUAGE\n");
        return 2;
    }
    std::string source;
    if (!ReadWholeFile(argv[1], source))
    {
        fprintf(stderr, "strtab: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string header;
    std::string language;
    std::string error;
    if (!StringTableCompiler::Compile(source, header, language, error))
    {
        fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const std::string folder = argv[2];
    // For example, the arguments out ui en give out/ui_header.str and out/ui_en.str.
    const std::string headerPath = folder + "/" + argv[3] + "_header.str";
    const std::string languagePath = folder + "/" + argv[3] + "_" + argv[4] + ".str";
    // The header is written first, so if the language file then fails, the new header is already
    // in place.
    if (!WriteWholeFile(headerPath, header) || !WriteWholeFile(languagePath, language))
    {
        fprintf(stderr, "strtab: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
