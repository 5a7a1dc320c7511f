#pragma once
// A version text of the form major.minor.revision with its three numbers.

namespace Ombrel
{

class Version
{
public:
    enum
    {
        VERSION_MAX_SIZE = 64
    };

    Version(const char* version);
    virtual ~Version() {}

    // Numbers missing from the text keep their value; a text longer than 63 characters is
    // cut in m_version but its numbers are read from the whole text.
    void Init(const char* version);

    int GetMajor() const { return m_major; }
    int GetMinor() const { return m_minor; }
    int GetRevision() const { return m_revision; }
    const char* GetVersionString() const { return m_version; }

    // Compare the numbers only; the text takes no part.
    bool operator==(const Version& rhs) const;
    bool operator!=(const Version& rhs) const { return !(*this == rhs); }
    bool operator>(const Version& rhs) const;
    bool operator<(const Version& rhs) const;
    bool operator>=(const Version& rhs) const { return *this > rhs || *this == rhs; }
    bool operator<=(const Version& rhs) const { return *this < rhs || *this == rhs; }

private:
    int m_major;
    int m_minor;
    int m_revision;
    char m_version[VERSION_MAX_SIZE];
};

} // namespace Ombrel
