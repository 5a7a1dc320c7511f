#pragma once
// A document-type declaration kept whole as one node, internal subset included; the
// XML library would make an unknown node that ends at the first '>'.

#include <string>
#include <tinyxml.h>

namespace Ombrel
{
class File;
}

class TiXmlDTDInfo;

// A visitor that also sees document-type nodes. Other visitors (the library's printer
// among them) skip them.
class TiXmlDTDVisitor : public TiXmlVisitor
{
public:
    using TiXmlVisitor::Visit;
    virtual bool Visit(const TiXmlDTDInfo& dtd) { return true; }
};

class TiXmlDTDInfo : public TiXmlNode
{
public:
    // The node type, one past the library's TINYXML_DECLARATION.
    static const int DTD = 6;

    TiXmlDTDInfo();
    TiXmlDTDInfo(const TiXmlDTDInfo& copy);
    TiXmlDTDInfo& operator=(const TiXmlDTDInfo& copy);
    virtual ~TiXmlDTDInfo() {}

    // Indent, then '<', the value, '>'; to cfile and str when they are not null.
    void Print(Ombrel::File* cfile, int depth, std::string* str) const;
    virtual void Print(FILE* cfile, int depth) const;

    // From the "<!": the value runs to the first '>' outside an internal subset
    // ('[' to ']'), or to the end of the text, which is not an error.
    virtual const char* Parse(const char* p, TiXmlParsingData* data, TiXmlEncoding encoding);

    virtual TiXmlNode* Clone() const;
    virtual bool Accept(TiXmlVisitor* visitor) const;

    // Where the node was read, for a node built outside the parser (0-based).
    void SetLocation(int row, int col)
    {
        location.row = row;
        location.col = col;
    }

protected:
    virtual void StreamIn(std::istream* in, TIXML_STRING* tag);
};

inline bool IsDTDNode(const TiXmlNode* node)
{
    return node && node->Type() == TiXmlDTDInfo::DTD;
}
