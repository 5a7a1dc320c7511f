/*
 * Splits the GL extension string into names at spaces and tabs, keeps the names sorted and answers
 * membership by binary search. The instance lives in a RebuildableSingleton, so the string is read
 * on first use and again after Rebuild.
 */
#include "Source/Texture/OpenGL/ExtensionSupportTester.h"

#include <GLES/gl.h>

#include <algorithm>

namespace Ombrel
{
namespace OpenGL
{

namespace
{
bool IsSeparator(char c) { return c == ' ' || c == '\t'; }
}

ExtensionSupportTester& ExtensionSupportTester::GetInstance()
{
    return RebuildableSingleton<ExtensionSupportTester>::Get();
}

void ExtensionSupportTester::Rebuild()
{
    RebuildableSingleton<ExtensionSupportTester>::Rebuild();
}

bool ExtensionSupportTester::IsSupported(const AsciiString& extension)
{
    return GetInstance().IsExtensionSupported(extension);
}

ExtensionSupportTester::ExtensionSupportTester() : m_numExtensions(0), m_extensions(nullptr)
{
    const char* text = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (text == nullptr)
        return;
    bool inName = false;
    // The first pass counts names by their first character, so "  A B\tC " counts 3; the second
    // pass then fills exactly that many slots.
    for (const char* p = text; *p != '\0'; ++p)
    {
        if (!IsSeparator(*p) && !inName)
            ++m_numExtensions;
        inName = !IsSeparator(*p);
    }
    if (m_numExtensions == 0)
        return;
    m_extensions = new AsciiString[m_numExtensions];
    u32 n = 0;
    const char* p = text;
    while (*p != '\0')
    {
        while (*p != '\0' && IsSeparator(*p))
            ++p;
        const char* start = p;
        while (*p != '\0' && !IsSeparator(*p))
            ++p;
        if (p > start && n < m_numExtensions)
            m_extensions[n++] = AsciiString(start, (u32)(p - start));
    }
    // This sort order must match the one lower_bound uses in IsExtensionSupported.
    std::sort(m_extensions, m_extensions + m_numExtensions);
}

ExtensionSupportTester::~ExtensionSupportTester()
{
    delete[] m_extensions;
}

bool ExtensionSupportTester::IsExtensionSupported(const AsciiString& extension) const
{
    const AsciiString* begin = m_extensions;
    const AsciiString* end = begin + m_numExtensions;
    // With no names, begin equals end and the answer is false.
    const AsciiString* found = std::lower_bound(begin, end, extension);
    return found != end && *found == extension;
}

}  // namespace OpenGL
}  // namespace Ombrel
