/*
 * Loads, parses and saves documents on top of the XML library. Loading reads the whole file.
 * Binary data goes to ParseBinary with its length passed through m_parseLength, which Parse reads
 * and clears. Text has its line ends normalised and is parsed as a padded copy in which each
 * prolog DOCTYPE is masked, then rebuilt as a DOCTYPE node. After each parse the library's error
 * number is shifted to the engine's numbering, and saving prints the whole tree into one string
 * that is written in one call.
 */
#include "Source/TinyXML/XmlDocument.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "Source/File/File.h"
#include "Source/TinyXML/BinaryXml.h"
#include "Source/TinyXML/TiXmlDTDInfo.h"

namespace Ombrel
{

XmlDocument::XmlDocument() : m_parseLength(0)
{
}

XmlDocument::XmlDocument(const char* documentName) : TiXmlDocument(documentName), m_parseLength(0)
{
}

int XmlDocument::ToEngineErrorId(int libraryErrorId)
{
    // With TIXML_ERROR_PARSING_ELEMENT as 3, an opening-file error 2 stays 2 and a parsing-element
    // error 3 becomes 4.
    return libraryErrorId >= TIXML_ERROR_PARSING_ELEMENT ? libraryErrorId + 1 : libraryErrorId;
}

namespace
{

// The library keeps its error number private and returns it from a non-virtual ErrorId,
// so a caller holding a TiXmlDocument would read the library's numbering. An explicit
// instantiation may name a private member; it hands out the member pointer to rewrite it.
struct XmlErrorIdMember
{
    typedef int TiXmlDocument::*type;
    // Declared here so that XmlDocumentErrorIdOf is found by argument-dependent lookup on this tag
    // type.
    friend type XmlDocumentErrorIdOf(XmlErrorIdMember);
};

template <typename Tag, typename Tag::type Member>
struct XmlPrivateMemberAccess
{
    // The explicit instantiation below defines this friend, which returns the pointer to the
    // private member.
    friend typename Tag::type XmlDocumentErrorIdOf(Tag) { return Member; }
};

template struct XmlPrivateMemberAccess<XmlErrorIdMember, &TiXmlDocument::errorId>;

} // namespace

void XmlDocument::UseEngineErrorId(TiXmlDocument& document)
{
    if (!document.Error())
        return;
    const int id = document.ErrorId();
    // Still the library's number while the description is the one the library gives it;
    // the engine's number for the same description is one higher from 3 on, so a second
    // call leaves it alone.
    if (id < TIXML_ERROR_PARSING_ELEMENT || id >= TIXML_ERROR_STRING_COUNT ||
        strcmp(document.ErrorDesc(), errorString[id]) != 0)
        return;
    // Writes the number through the member pointer and leaves the description unchanged.
    document.*XmlDocumentErrorIdOf(XmlErrorIdMember()) = ToEngineErrorId(id);
}

bool XmlDocument::LoadFile(TiXmlEncoding encoding)
{
    // The name is copied because the overload below sets the document's value, which ValueStr
    // refers to.
    const std::string name = ValueStr();
    return LoadFile(name.c_str(), encoding);
}

bool XmlDocument::LoadFile(const char* filename, TiXmlEncoding encoding)
{
    SetValue(filename ? filename : "");
    File file(filename, File::READ, 0);
    return LoadFile(&file, encoding);
}

bool XmlDocument::LoadFile(File* file, TiXmlEncoding encoding)
{
    // Clearing before any check means a failed load leaves an empty document.
    Clear();
    ClearError();
    if (!file)
    {
        // Error 2 is below 3, so it needs no renumbering.
        SetError(TIXML_ERROR_OPENING_FILE, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    if (!file->Load(nullptr, 0))
    {
        SetError(TIXML_ERROR_DOCUMENT_EMPTY, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        UseEngineErrorId(*this);
        return false;
    }
    // A size above 0x7FFFFFFF would not survive the cast to int below.
    if (file->Size() == 0 || file->Size() > 0x7FFFFFFFu)
    {
        file->Close();
        SetError(TIXML_ERROR_DOCUMENT_EMPTY, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        UseEngineErrorId(*this);
        return false;
    }
    const bool result = LoadFileFromMemory(static_cast<const char*>(file->Data()), (int)file->Size(), encoding);
    // Closed only after parsing, because the parse reads from file->Data().
    file->Close();
    return result;
}

std::string NormaliseLineEnds(const char* buf, int size)
{
    std::string text;
    if (!buf || size <= 0)
        return text;
    // Stops at the first NUL. Example: a, CR, LF, b, CR, c becomes a, LF, b, LF, c.
    const char* end = static_cast<const char*>(memchr(buf, 0, (size_t)size));
    if (!end)
        end = buf + size;
    text.reserve((size_t)(end - buf));
    for (const char* p = buf; p < end; ++p)
    {
        if (*p == '\r')
        {
            text += '\n';
            if (p + 1 < end && p[1] == '\n')
                ++p;
        }
        else
        {
            text += *p;
        }
    }
    return text;
}

bool XmlDocument::LoadFileFromMemory(const char* buf, int size, TiXmlEncoding encoding)
{
    Clear();
    ClearError();
    // Binary data is passed unchanged, because its offsets and counts may contain CR bytes.
    if (IsBinaryFile(buf, size))
    {
        // Parse has no length parameter, so the length travels in m_parseLength.
        m_parseLength = (u32)size;
        Parse(buf, nullptr, encoding);
    }
    else
    {
        const std::string text = NormaliseLineEnds(buf, size);
        m_parseLength = (u32)text.size();
        Parse(text.c_str(), nullptr, encoding);
    }
    m_parseLength = 0;
    return !Error();
}

const char* XmlDocument::Parse(const char* p, TiXmlParsingData* data, TiXmlEncoding encoding)
{
    const u32 length = m_parseLength;
    m_parseLength = 0;
    const char* end;
    if (p && IsBinaryFile(p))
    {
        // A direct Parse call on binary data has no length, so it fails instead of reading an
        // unknown extent.
        if (length == 0)
        {
            // The library keeps the first error it is given, so any earlier error is cleared for
            // this one to take effect.
            ClearError();
            SetError(TIXML_ERROR_OPENING_FILE, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
            return nullptr;
        }
        end = _ParseBin(p, length);
    }
    else
    {
        end = ParseText(p, data, encoding);
    }
    // Renumbers errors from the text path; an error from the binary path was already renumbered
    // and is left alone.
    UseEngineErrorId(*this);
    return end;
}

const char* XmlDocument::_ParseBin(const char* p, u32 length)
{
    return ParseBinary(*this, p, length);
}

namespace
{

bool StartsWith(const char* p, const char* prefix)
{
    return strncmp(p, prefix, strlen(prefix)) == 0;
}

struct DoctypeSpan
{
    size_t start; // at the '<'
    size_t end;   // one past the closing '>', or the end of the text
    bool closed;
};

// The DOCTYPE constructs of the prolog (before the first element), found the way the
// document's nodes are delimited: a '>' inside an internal subset does not end one.
std::vector<DoctypeSpan> FindPrologDoctypes(const char* text)
{
    std::vector<DoctypeSpan> spans;
    const char* p = text;
    // A UTF-8 byte order mark before the prolog is skipped.
    if (StartsWith(p, "\xEF\xBB\xBF"))
        p += 3;
    for (;;)
    {
        while (*p && (isspace((unsigned char)*p) || *p == '\n' || *p == '\r'))
            ++p;
        if (StartsWith(p, "<?"))
        {
            const char* close = strchr(p, '>');
            if (!close)
                break;
            p = close + 1;
        }
        else if (StartsWith(p, "<!--"))
        {
            const char* close = strstr(p + 4, "-->");
            if (!close)
                break;
            p = close + 3;
        }
        else if (StartsWith(p, "<!") && !StartsWith(p, "<![CDATA["))
        {
            // Any other "<!" construct except CDATA counts as a DOCTYPE span.
            DoctypeSpan span;
            span.start = (size_t)(p - text);
            p += 2;
            bool inSubset = false;
            while (*p && (inSubset || *p != '>'))
            {
                if (*p == '[')
                    inSubset = true;
                else if (*p == ']')
                    inSubset = false;
                ++p;
            }
            // An unclosed construct runs to the end of the text, and the scan then ends because p
            // is at the NUL.
            span.closed = *p == '>';
            if (span.closed)
                ++p;
            span.end = (size_t)(p - text);
            spans.push_back(span);
        }
        else
        {
            // Anything else, such as the first element, ends the prolog.
            break;
        }
    }
    return spans;
}

// Unknown nodes the library made of "<!...>" constructs become DOCTYPE nodes.
void ConvertBangUnknowns(TiXmlNode* parent)
{
    for (TiXmlNode* child = parent->FirstChild(); child;)
    {
        // next is read first, because ReplaceChild inserts a clone of the local dtd and deletes
        // child.
        TiXmlNode* next = child->NextSibling();
        if (child->ToUnknown() && child->ValueStr().size() > 0 && child->ValueStr()[0] == '!')
        {
            TiXmlDTDInfo dtd;
            dtd.SetValue(child->ValueStr());
            // Row and Column are 1-based and SetLocation takes 0-based values, so the location is
            // unchanged.
            dtd.SetLocation(child->Row() - 1, child->Column() - 1);
            parent->ReplaceChild(child, dtd);
        }
        else if (child->ToElement())
        {
            ConvertBangUnknowns(child);
        }
        child = next;
    }
}

// The length of text without a UTF-8 sequence cut short at its end. The library takes
// the length of a character from its lead byte and steps over all of it, past the
// terminator when the text ends inside one.
size_t CompleteUtf8Length(const std::string& text)
{
    size_t length = text.size();
    // Example: with length 10 and the byte at index 8 naming a 3-byte sequence, 8 + 3 > 10 cuts
    // the length to 8, and the new tail is checked again.
    for (bool cut = true; cut;)
    {
        cut = false;
        for (size_t i = length > 3 ? length - 3 : 0; i < length && !cut; ++i)
        {
            if (i + (size_t)TiXmlBase::utf8ByteTable[(unsigned char)text[i]] > length)
            {
                length = i;
                cut = true;
            }
        }
    }
    return length;
}

// Longer than any sequence the library steps over.
const size_t XML_TEXT_PADDING = 4;

} // namespace

const char* XmlDocument::ParseText(const char* p, TiXmlParsingData* data, TiXmlEncoding encoding)
{
    // Null or empty text goes straight to the library's parse.
    if (!p || !*p)
        return TiXmlDocument::Parse(p, data, encoding);

    // The library reads its own copy: complete characters only, then NUL bytes.
    const size_t givenLength = strlen(p);
    std::string text(p, givenLength);
    text.resize(CompleteUtf8Length(text));
    const size_t textLength = text.size();
    // The NUL padding keeps a step over a sequence inside the buffer.
    text.append(XML_TEXT_PADDING, '\0');

    // The library ends an unknown node at the first '>', so the '>' inside each DOCTYPE
    // is masked (the length stays, so rows and columns stay right); the nodes then get
    // their real text back.
    const std::vector<DoctypeSpan> spans = FindPrologDoctypes(text.c_str());
    std::vector<std::string> values;
    for (const DoctypeSpan& span : spans)
    {
        // Example: for "<!DOCTYPE a [<!E>]>" at 0, end is 19, valueEnd is 18 and the value is
        // "!DOCTYPE a [<!E>]"; the '>' at index 16 becomes a space.
        const size_t valueEnd = span.closed ? span.end - 1 : span.end;
        values.push_back(text.substr(span.start + 1, valueEnd - span.start - 1));
        // Starts after the "<!", and the closing '>' at valueEnd stays.
        for (size_t i = span.start + 2; i < valueEnd; ++i)
        {
            if (text[i] == '>')
                text[i] = ' ';
        }
    }

    const char* end = TiXmlDocument::Parse(text.c_str(), data, encoding);
    // Runs even when the parse failed, so the nodes already made get their real text.
    ConvertDoctypePlaceholders(values);
    if (!end)
        return nullptr;
    // Masking kept every offset, so the end maps straight back into p, and the minimum keeps it
    // out of the padding and the cut tail. Example: givenLength 10 cut to 8, with end in the
    // padding, gives p + 8.
    return p + std::min((size_t)(end - text.c_str()), std::min(textLength, givenLength));
}

void XmlDocument::ConvertDoctypePlaceholders(const std::vector<std::string>& values)
{
    std::vector<TiXmlNode*> placeholders;
    // The first values.size() top-level unknowns that start with '!' are the placeholders, in the
    // order their spans were found.
    for (TiXmlNode* child = FirstChild(); child && placeholders.size() < values.size(); child = child->NextSibling())
    {
        if (child->ToUnknown() && !child->ValueStr().empty() && child->ValueStr()[0] == '!')
            placeholders.push_back(child);
    }
    for (size_t i = 0; i < placeholders.size(); ++i)
    {
        TiXmlDTDInfo dtd;
        dtd.SetValue(values[i]);
        dtd.SetLocation(placeholders[i]->Row() - 1, placeholders[i]->Column() - 1);
        ReplaceChild(placeholders[i], dtd);
    }
    // The remaining '!' unknowns, nested or after the prolog, become DOCTYPE nodes with the text
    // the library gave them.
    ConvertBangUnknowns(this);
}

bool XmlDocument::SaveFile() const
{
    const std::string name = ValueStr();
    return SaveFile(name.c_str());
}

bool XmlDocument::SaveFile(const char* filename) const
{
    File file(filename, File::WRITE | File::CREATE | File::TRUNCATE, 0);
    // A file that cannot be opened fails before anything is printed.
    if (!file.Open(nullptr))
        return false;
    const bool written = SaveFile(&file);
    const bool closed = file.Close();
    return written && closed;
}

bool XmlDocument::SaveFile(File* file) const
{
    if (!file)
        return false;
    return PrintXmlNode(*this, file, 0, nullptr);
}

namespace
{

// Collects the file's text; it is written in one block at the end.
struct PrintSink
{
    // Either pointer may be null; file collects the text for the file, and str is the caller's
    // string.
    std::string* file;
    std::string* str;

    // Only Both reaches str, so str gets the markup without the indentation and newlines added for
    // the file.
    void Both(const std::string& text)
    {
        if (file)
            *file += text;
        if (str)
            *str += text;
    }
    void FileOnly(const std::string& text)
    {
        if (file)
            *file += text;
    }
    void Indent(int depth)
    {
        if (file)
        {
            for (int i = 0; i < depth; ++i)
                *file += "    ";
        }
    }
};

std::string Encoded(const std::string& text)
{
    std::string out;
    TiXmlBase::EncodeString(text, &out);
    return out;
}

std::string AttributeForm(const TiXmlAttribute& attribute)
{
    const std::string name = Encoded(attribute.NameTStr());
    const std::string value = Encoded(attribute.ValueStr());
    // Uses double quotes unless the raw value contains one, and single quotes otherwise.
    if (attribute.ValueStr().find('"') == std::string::npos)
        return name + "=\"" + value + "\"";
    return name + "='" + value + "'";
}

void PrintNode(const TiXmlNode& node, int depth, PrintSink& sink)
{
    if (const TiXmlDocument* document = node.ToDocument())
    {
        for (const TiXmlNode* child = document->FirstChild(); child; child = child->NextSibling())
        {
            // Top-level nodes print at depth 0, each followed by a newline in the file.
            PrintNode(*child, 0, sink);
            sink.FileOnly("\n");
        }
        return;
    }
    if (const TiXmlElement* element = node.ToElement())
    {
        sink.Indent(depth);
        sink.Both("<" + element->ValueStr());
        for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
            sink.Both(" " + AttributeForm(*a));
        const TiXmlNode* first = element->FirstChild();
        if (!first)
        {
            sink.Both(" />");
        }
        else if (first == element->LastChild() && first->ToText())
        {
            // A single text child stays on the element's line.
            sink.Both(">");
            PrintNode(*first, depth + 1, sink);
            sink.Both("</" + element->ValueStr() + ">");
        }
        else
        {
            sink.Both(">");
            for (const TiXmlNode* child = first; child; child = child->NextSibling())
            {
                // Only non-text children start a new line, so text stays next to the markup before
                // it.
                if (!child->ToText())
                    sink.FileOnly("\n");
                PrintNode(*child, depth + 1, sink);
            }
            sink.FileOnly("\n");
            sink.Indent(depth);
            sink.Both("</" + element->ValueStr() + ">");
        }
        return;
    }
    if (const TiXmlText* text = node.ToText())
    {
        if (text->CDATA())
        {
            // CDATA goes on its own indented line in the file.
            sink.FileOnly("\n");
            sink.Indent(depth);
            sink.Both("<![CDATA[" + text->ValueStr() + "]]>\n");
        }
        else
        {
            sink.Both(Encoded(text->ValueStr()));
        }
        return;
    }
    if (const TiXmlDeclaration* declaration = node.ToDeclaration())
    {
        // Only non-empty fields are written, each followed by a space: a version alone gives <?xml
        // version="1.0" ?>.
        std::string out = "<?xml ";
        if (*declaration->Version())
            out += std::string("version=\"") + declaration->Version() + "\" ";
        if (*declaration->Encoding())
            out += std::string("encoding=\"") + declaration->Encoding() + "\" ";
        if (*declaration->Standalone())
            out += std::string("standalone=\"") + declaration->Standalone() + "\" ";
        sink.Both(out + "?>");
        return;
    }
    if (node.ToComment())
    {
        sink.Indent(depth);
        sink.Both("<!--" + node.ValueStr() + "-->");
        return;
    }
    // Unknown and DOCTYPE nodes print alike.
    sink.Indent(depth);
    // A DOCTYPE value begins with '!', so this prints "<!DOCTYPE ...>".
    sink.Both("<" + node.ValueStr() + ">");
}

} // namespace

bool PrintXmlNode(const TiXmlNode& node, File* cfile, int depth, std::string* str)
{
    std::string fileText;
    // File text is collected only when cfile is given.
    PrintSink sink = {cfile ? &fileText : nullptr, str};
    PrintNode(node, depth, sink);
    // Having nothing to write counts as success.
    if (!cfile || fileText.empty())
        return true;
    return cfile->Write(fileText.data(), (u32)fileText.size());
}

} // namespace Ombrel
