#pragma once
// Answers whether the current GL's extension string names an extension.

#include "Source/Texture/OpenGL/RebuildableSingleton.h"
#include "Source/Types/AsciiString.h"
#include "Source/Types/Types.h"

namespace Ombrel
{
namespace OpenGL
{

class ExtensionSupportTester
{
public:
    // Built from the current context on first use.
    static ExtensionSupportTester& GetInstance();
    static bool IsSupported(const AsciiString& extension);
    // Reads the extension string again (a new context answers differently).
    static void Rebuild();

    // Whole names only: a name that merely starts with extension does not count.
    bool IsExtensionSupported(const AsciiString& extension) const;

    ~ExtensionSupportTester();

private:
    ExtensionSupportTester();
    ExtensionSupportTester(const ExtensionSupportTester&);
    ExtensionSupportTester& operator=(const ExtensionSupportTester&);

    friend class RebuildableSingleton<ExtensionSupportTester>;

    u32 m_numExtensions;
    // Sorted with AsciiString's order (length, hash, bytes).
    AsciiString* m_extensions;
};

}  // namespace OpenGL
}  // namespace Ombrel
