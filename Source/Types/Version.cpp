/*
 * Parses a dotted version text into integer major, minor and revision numbers, and orders versions
 * by those numbers. Init keeps a bounded copy of the text, reads the first number, then reads each
 * later number after the next '.' with a saturating strtol. The comparisons are lexicographic over
 * the three fields.
 */
#include "Source/Types/Version.h"

#include "Source/InAppStore/StringUtils.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace Ombrel
{

namespace
{

// atoi, except that out-of-range numbers (the text may come from the online service)
// saturate instead of being undefined.
int ReadNumber(const char* text)
{
    // strtol skips leading spaces and takes an optional sign and digits. It stops at the first
    // other character, so "12abc" gives 12 and text with no digits gives 0.
    const long value = strtol(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace

Version::Version(const char* version) : m_major(0), m_minor(0), m_revision(0)
{
    m_version[0] = 0;
    Init(version);
}

void Version::Init(const char* version)
{
    // A null text reads as the empty text.
    if (version == nullptr)
        version = "";
    strncpy_safe(m_version, version, VERSION_MAX_SIZE - 1);
    // The last byte is made a terminator whatever the copy wrote, so m_version is always a
    // terminated string.
    m_version[VERSION_MAX_SIZE - 1] = 0;

    m_major = ReadNumber(version);
    // Each field starts after the next '.': "1..5" reads 1, then 0 from the empty field, then 5
    // after the second dot.
    const char* minor = strchr(version, '.');
    if (minor == nullptr)
        return;
    ++minor;
    m_minor = ReadNumber(minor);
    const char* revision = strchr(minor, '.');
    if (revision == nullptr)
        return;
    m_revision = ReadNumber(revision + 1);
}

bool Version::operator==(const Version& rhs) const
{
    return m_major == rhs.m_major && m_minor == rhs.m_minor && m_revision == rhs.m_revision;
}

// The first differing field decides, so 2.0.0 > 1.9.9 and 1.10.0 > 1.9.0.
bool Version::operator>(const Version& rhs) const
{
    if (m_major != rhs.m_major)
        return m_major > rhs.m_major;
    if (m_minor != rhs.m_minor)
        return m_minor > rhs.m_minor;
    return m_revision > rhs.m_revision;
}

bool Version::operator<(const Version& rhs) const
{
    if (m_major != rhs.m_major)
        return m_major < rhs.m_major;
    if (m_minor != rhs.m_minor)
        return m_minor < rhs.m_minor;
    return m_revision < rhs.m_revision;
}

} // namespace Ombrel
