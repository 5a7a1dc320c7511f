#pragma once
// The XML document as the engine loads it: through the engine's files (so from the
// registered file systems in priority order, descrambled when needed), as text or as
// binary XML, with line ends normalised and DOCTYPE kept as one node; printed back into
// engine files. Always use this class rather than TiXmlDocument directly: the library's
// own LoadFile and SaveFile open paths relative to the working folder.

#include <string>
#include <vector>
#include <tinyxml.h>

#include "Source/Types/Types.h"

namespace Ombrel
{

class File;

class XmlDocument : public TiXmlDocument
{
public:
    // The error numbers ErrorId reports. The library sets its own numbering, one lower
    // from "Error parsing Element." on, and the document rewrites it; compare by these names.
    enum
    {
        ERROR_NONE = 0,
        ERROR_GENERIC = 1,
        ERROR_OPENING_FILE = 2,
        ERROR_PARSING_ELEMENT = 4,
        ERROR_PARSING_UNKNOWN = 10,
        ERROR_DOCUMENT_EMPTY = 13
    };

    XmlDocument();
    explicit XmlDocument(const char* documentName);

    // The document's value names the file.
    bool LoadFile(TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);
    // Read mode over every file system (hash 0).
    bool LoadFile(const char* filename, TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);
    bool LoadFile(File* file, TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);
    // Text or binary; true when the document has no error afterwards.
    bool LoadFileFromMemory(const char* buf, int size, TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);

    // Dispatches on the binary signature. A binary buffer is parsed only when its length
    // is known (through LoadFileFromMemory); otherwise it is refused as unreadable.
    virtual const char* Parse(const char* p, TiXmlParsingData* data = 0,
                              TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);
    const char* _ParseBin(const char* p, u32 length);

    bool SaveFile() const;
    // Write, create and truncate over every file system: the first that accepts it.
    // False when the file cannot be opened or written, or not put in place.
    bool SaveFile(const char* filename) const;
    // False for a null file or when a write fails.
    bool SaveFile(File* file) const;

    static int ToEngineErrorId(int libraryErrorId);
    // Makes the document's error number the engine's (ErrorId reads it), whichever type
    // the caller holds the document by. Called wherever an error may have been set.
    static void UseEngineErrorId(TiXmlDocument& document);

private:
    const char* ParseText(const char* p, TiXmlParsingData* data, TiXmlEncoding encoding);
    // The DOCTYPE nodes of the prolog get their unmasked text back, in order.
    void ConvertDoctypePlaceholders(const std::vector<std::string>& values);

    // Bytes available to the next Parse; 0 when unknown.
    u32 m_parseLength;
};

// Prints a node and its children: to cfile (with indentation and line breaks) when it
// is not null, and to str when it is not null. False when a write to cfile failed.
bool PrintXmlNode(const TiXmlNode& node, File* cfile, int depth, std::string* str);

// Line ends made '\n': CR LF and lone CR alike. The text ends at the first NUL or
// after size bytes.
std::string NormaliseLineEnds(const char* buf, int size);

} // namespace Ombrel
