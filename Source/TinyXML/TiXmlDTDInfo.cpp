/*
 * Implements the document-type node. Parse and StreamIn keep everything up to the first '>'
 * outside square brackets, Print puts the value back between angle brackets, and Accept reaches
 * only TiXmlDTDVisitor visitors.
 */
#include "Source/TinyXML/TiXmlDTDInfo.h"

#include <istream>

#include "Source/File/File.h"
#include "Source/TinyXML/XmlDocument.h"

// The cast is needed because DTD lies outside the library's node-type enum.
TiXmlDTDInfo::TiXmlDTDInfo() : TiXmlNode((TiXmlNode::NodeType)DTD)
{
}

TiXmlDTDInfo::TiXmlDTDInfo(const TiXmlDTDInfo& copy) : TiXmlNode((TiXmlNode::NodeType)DTD)
{
    SetValue(copy.ValueStr());
    location = copy.location;
}

TiXmlDTDInfo& TiXmlDTDInfo::operator=(const TiXmlDTDInfo& copy)
{
    // Clear drops any children first, so the assigned node holds only the copied value and
    // location.
    Clear();
    SetValue(copy.ValueStr());
    location = copy.location;
    return *this;
}

void TiXmlDTDInfo::Print(Ombrel::File* cfile, int depth, std::string* str) const
{
    // Only the file output is indented; str gets the bare form.
    if (cfile)
    {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "    ";
        text += "<";
        text += ValueStr();
        text += ">";
        cfile->Write(text.c_str());
    }
    if (str)
    {
        *str += "<";
        *str += ValueStr();
        *str += ">";
    }
}

void TiXmlDTDInfo::Print(FILE* cfile, int depth) const
{
    if (!cfile)
        return;
    for (int i = 0; i < depth; ++i)
        fputs("    ", cfile);
    fputc('<', cfile);
    fputs(Value(), cfile);
    fputc('>', cfile);
}

const char* TiXmlDTDInfo::Parse(const char* p, TiXmlParsingData* data, TiXmlEncoding encoding)
{
    TiXmlDocument* document = GetDocument();
    // The parsing data's layout is private to the library; the document's own parse
    // records where top-level nodes start.
    p = SkipWhiteSpace(p, encoding);
    // Fails unless the first non-space character is '<'; the error number is then renumbered like
    // other parse errors.
    if (!p || *p != '<')
    {
        if (document)
        {
            document->SetError(TIXML_ERROR_PARSING_UNKNOWN, p, data, encoding);
            Ombrel::XmlDocument::UseEngineErrorId(*document);
        }
        return nullptr;
    }
    // The value starts after the '<', which matches what Print puts back.
    ++p;
    std::string text;
    bool inSubset = false;
    while (*p && (inSubset || *p != '>'))
    {
        if (*p == '[')
            inSubset = true;
        else if (*p == ']')
            inSubset = false;
        text += *p;
        ++p;
    }
    SetValue(text);
    // An unclosed declaration leaves p at the terminator.
    if (*p == '>')
        ++p;
    return p;
}

TiXmlNode* TiXmlDTDInfo::Clone() const
{
    return new TiXmlDTDInfo(*this);
}

bool TiXmlDTDInfo::Accept(TiXmlVisitor* visitor) const
{
    if (TiXmlDTDVisitor* dtdVisitor = dynamic_cast<TiXmlDTDVisitor*>(visitor))
        return dtdVisitor->Visit(*this);
    // Other visitors get true, so the traversal goes on past this node.
    return true;
}

void TiXmlDTDInfo::StreamIn(std::istream* in, TIXML_STRING* tag)
{
    bool inSubset = false;
    while (in->good())
    {
        const int c = in->get();
        // c <= 0 stops at the end of the stream as well as at a NUL.
        if (c <= 0)
            return;
        (*tag) += (char)c;
        if (c == '[')
            inSubset = true;
        else if (c == ']')
            inSubset = false;
        else if (c == '>' && !inSubset)
            return;
    }
}
