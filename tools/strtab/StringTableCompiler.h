#pragma once
// The string-table compiler: turns a readable source into a header file and a language
// file of the engine's string-table format.
//
// Source format, one string per line:
//   IDENTIFIER  NUMBER  text to the end of the line
// NUMBER is the string's fixed number (its position in the sorted header, which code
// uses to address it) or "-" for none. Fields are separated by spaces or tabs; the text
// starts at the first character after them and may be empty. In the text, "\n" stands
// for a line break, "\t" for a tab and "\\" for a backslash. Identifiers are letters,
// digits and '_'. Blank lines and lines starting with '#' are ignored.
//
// A string's number is its identifier's position in bytewise order, so filler
// identifiers (with empty texts) are placed between the real ones until every fixed
// number lands where it must. A fixed number that cannot be reached (too many
// identifiers sort before it) is an error.

#include "Source/Types/Types.h"

#include <string>
#include <vector>

namespace StringTableCompiler
{

struct SourceString
{
    std::string id;
    // -1: none.
    long fixedNumber;
    std::string text;
    int line;
};

// False with a message naming the line on a malformed source.
bool ParseSource(const std::string& source, std::vector<SourceString>& strings, std::string& error);

// The strings in number order, fillers included (their line is 0).
bool PlaceStrings(const std::vector<SourceString>& strings, std::vector<SourceString>& placed,
                  std::string& error);

// The 64-byte stamp of a header and the language files made with it: derived from the
// identifiers, so every language compiled from the same identifiers shares it.
void MakeStamp(const std::vector<SourceString>& placed, u8 (&stamp)[64]);

// Both files' bytes, entry i of the language file holding string i's text.
void BuildFiles(const std::vector<SourceString>& placed, std::string& headerFile, std::string& languageFile);

// Parses, places and builds in one step.
bool Compile(const std::string& source, std::string& headerFile, std::string& languageFile,
             std::string& error);

} // namespace StringTableCompiler
