/*
 * Parses the texture manifest into ManifestEntry records. ReadManifest reads a line at a time,
 * drops everything from #, splits on whitespace and skips blank lines. Each remaining line needs a
 * path, a WxH size, a format and a CxR grid, followed by options. ParseSize, ParseColour and
 * IsKnownFormat check single fields, and after the options, cross-checks reject combinations that
 * do not fit. The first bad line stops the read with an error prefixed by file and line, and
 * entries read before it stay in the vector.
 */
#pragma once
// Reads assets/textures.manifest: one texture per line (format in the file's header).
// Shared by the generator and the test that checks the pack against it.

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace texgen
{

struct ManifestEntry
{
    std::string path;    // under app/native/assets/, lower case
    unsigned width = 0;
    unsigned height = 0;
    std::string format;  // rgba8888, rgb888, rgb565, rgba4444, rgba5551, l8, la88, dxt1, dxt3, dxt5
    unsigned columns = 1;
    unsigned rows = 1;
    // Mip levels, checked to lie between 1 and the number of halvings of the larger side plus one.
    unsigned mips = 1;
    bool sprite = false;  // transparent outside each cell's shape
    bool hues = false;    // each cell its own colour, so a drawn frame can be told apart
    bool arrowDown = false;  // each cell an arrow pointing down, transparent around it
    bool flat = false;    // fill=RRGGBBAA: one plain colour, no outline or label
    // Red, green, blue and alpha from fill=, used only when flat is set.
    unsigned char fill[4] = {0, 0, 0, 0};
    // cells=RRGGBBAA,...: one plain colour per cell, row by row, no outline or label
    std::vector<std::array<unsigned char, 4>> cellColours;
    // paint=<name>[:<param>]: drawn by the named painter (tools/texgen/painters/)
    std::string paint;
    // The text after the first colon of paint=, empty without one; any further colons stay in it.
    std::string paintParam;
    // The manifest line the entry came from, counting from 1.
    int line = 0;

    // Needs more than the suffix: a path of just ".dds" is not one.
    bool IsDDS() const { return path.size() > 4 && path.compare(path.size() - 4, 4, ".dds") == 0; }
    // .atlas: an atlas file whose items are the image's cells, named by items=
    bool IsAtlas() const { return path.size() > 6 && path.compare(path.size() - 6, 6, ".atlas") == 0; }
    // From items=, split at commas in order; an empty name between two commas is kept.
    std::vector<std::string> items;
    bool IsDXT() const { return format == "dxt1" || format == "dxt3" || format == "dxt5"; }
};

inline bool ParseSize(const std::string& text, unsigned& a, unsigned& b)
{
    // "64x32" sets 64 and 32. Text after the second number, a separator other than x, or a zero
    // side makes it fail, and a and b may already be written when it does.
    char x = 0;
    std::istringstream in(text);
    return (in >> a >> x >> b) && x == 'x' && in.peek() == EOF && a > 0 && b > 0;
}

// "RRGGBBAA" into four bytes.
inline bool ParseColour(const std::string& text, unsigned char (&out)[4])
{
    // Needs exactly eight hex digits, and out is untouched on failure; "FF8000C0" gives 255, 128,
    // 0, 192.
    if (text.size() != 8 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    for (int k = 0; k < 4; ++k)
        out[k] = (unsigned char)std::stoul(text.substr(2 * k, 2), nullptr, 16);
    return true;
}

inline bool IsKnownFormat(const std::string& f)
{
    static const char* known[] = {"rgba8888", "rgb888", "rgb565", "rgba4444", "rgba5551", "l8", "la88",
                                  "dxt1",     "dxt3",   "dxt5"};
    for (const char* k : known)
        if (f == k)
            return true;
    return false;
}

// Parses the manifest; on a bad line sets error and returns false.
inline bool ReadManifest(const std::string& fileName, std::vector<ManifestEntry>& entries, std::string& error)
{
    std::ifstream file(fileName);
    if (!file)
    {
        error = "cannot open " + fileName;
        return false;
    }
    std::string text;
    int lineNumber = 0;
    while (std::getline(file, text))
    {
        ++lineNumber;
        // A # anywhere ends the line, even inside a word.
        const size_t hash = text.find('#');
        if (hash != std::string::npos)
            text.erase(hash);
        std::istringstream in(text);
        std::vector<std::string> words;
        for (std::string w; in >> w;)
            words.push_back(w);
        if (words.empty())
            continue;
        const std::string where = fileName + ":" + std::to_string(lineNumber) + ": ";
        // Four fixed words come first; any words after them are options.
        if (words.size() < 4)
        {
            error = where + "expected <path> <w>x<h> <format> <cols>x<rows> [mips=N] [sprite]";
            return false;
        }
        ManifestEntry e;
        e.line = lineNumber;
        e.path = words[0];
        e.format = words[2];
        // The path must be entirely lower case; isupper gets an unsigned char, so bytes above 127
        // are valid input.
        for (char c : e.path)
            if (std::isupper((unsigned char)c))
            {
                error = where + "file names are lower case: " + e.path;
                return false;
            }
        const bool tex = e.path.size() > 4 && e.path.compare(e.path.size() - 4, 4, ".tex") == 0;
        if (!tex && !e.IsDDS() && !e.IsAtlas())
        {
            error = where + "the path must end in .tex, .dds or .atlas";
            return false;
        }
        // Each side must be from 1 to 4096.
        if (!ParseSize(words[1], e.width, e.height) || e.width > 4096 || e.height > 4096)
        {
            error = where + "bad size " + words[1];
            return false;
        }
        // DXT formats are allowed only for .dds paths.
        if (!IsKnownFormat(e.format) || (e.IsDXT() && !e.IsDDS()))
        {
            error = where + "bad format " + e.format + " (DXT formats go into .dds files)";
            return false;
        }
        // The grid may have no more columns than texels across, or rows than texels down, so every
        // cell is at least one texel.
        if (!ParseSize(words[3], e.columns, e.rows) || e.columns > e.width || e.rows > e.height)
        {
            error = where + "bad grid " + words[3];
            return false;
        }
        for (size_t i = 4; i < words.size(); ++i)
        {
            // Options may come in any order. A repeated flag is harmless, a repeated paint= or
            // mips= keeps the last, and repeated cells= or items= add to the list.
            if (words[i] == "sprite")
                e.sprite = true;
            else if (words[i] == "hues")
                e.hues = true;
            else if (words[i] == "arrowdown")
                e.arrowDown = true;
            else if (words[i].compare(0, 5, "fill=") == 0 && ParseColour(words[i].substr(5), e.fill))
                e.flat = true;
            else if (words[i].compare(0, 6, "cells=") == 0)
            {
                std::istringstream list(words[i].substr(6));
                for (std::string item; std::getline(list, item, ',');)
                {
                    std::array<unsigned char, 4> c;
                    unsigned char bytes[4];
                    if (!ParseColour(item, bytes))
                    {
                        error = where + "bad cell colour " + item + " (RRGGBBAA)";
                        return false;
                    }
                    std::copy(bytes, bytes + 4, c.begin());
                    e.cellColours.push_back(c);
                }
            }
            else if (words[i].compare(0, 6, "paint=") == 0 && words[i].size() > 6)
            {
                const std::string value = words[i].substr(6);
                const size_t colon = value.find(':');
                e.paint = value.substr(0, colon);
                e.paintParam = colon == std::string::npos ? std::string() : value.substr(colon + 1);
                if (e.paint.empty())
                {
                    error = where + "paint= wants a painter's name";
                    return false;
                }
            }
            else if (words[i].compare(0, 6, "items=") == 0)
            {
                std::istringstream list(words[i].substr(6));
                for (std::string item; std::getline(list, item, ',');)
                    e.items.push_back(item);
            }
            else if (words[i].compare(0, 5, "mips=") == 0)
            {
                // atoi gives 0 for text that is not a number, which the range check refuses. most
                // counts levels down to a 1-texel side: 256 x 64 halves from 256 to 2 in eight
                // steps, so most is 9.
                e.mips = (unsigned)std::atoi(words[i].c_str() + 5);
                unsigned most = 1;
                for (unsigned side = e.width > e.height ? e.width : e.height; side > 1; side /= 2)
                    ++most;
                if (e.mips < 1 || e.mips > most)
                {
                    error = where + "bad mip count " + words[i];
                    return false;
                }
            }
            else
            {
                error = where + "unknown option " + words[i];
                return false;
            }
        }
        // A painter draws the whole cell, so the flags that shape the built-in drawing cannot go
        // with it.
        if (!e.paint.empty() && (e.flat || !e.cellColours.empty() || e.arrowDown || e.hues || e.sprite))
        {
            error = where + "a painted texture takes none of sprite, hues, arrowdown, fill= or cells=";
            return false;
        }
        // For example, a 4 x 2 grid wants eight cell colours.
        if (!e.cellColours.empty() && e.cellColours.size() != (size_t)e.columns * e.rows)
        {
            error = where + "cells= wants one colour per cell";
            return false;
        }
        // Having items= and being an .atlas must go together; an atlas also needs one name per
        // cell, rgba8888 and a single mip.
        if (e.IsAtlas() != !e.items.empty() || (e.IsAtlas() && (e.items.size() != (size_t)e.columns * e.rows ||
                                                                e.format != "rgba8888" || e.mips != 1)))
        {
            error = where + "an .atlas wants rgba8888, one mip and items= naming every cell (and only it does)";
            return false;
        }
        entries.push_back(e);
    }
    return true;
}

}  // namespace texgen
