/*
 * Converts between the document tree and the binary form. ParseBinary checks the header, then
 * reads node records with an explicit stack of suspended parents and their unread child counts,
 * and resolves each string as a checked pool offset. WriteBinary records the node stream through a
 * visitor and builds a pool that stores each distinct string once, or inside a longer string it
 * ends. It then patches the offsets and emits the header, pool and stream.
 */
#include "Source/TinyXML/BinaryXml.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Source/TinyXML/TiXmlDTDInfo.h"
#include "Source/TinyXML/XmlDocument.h"

namespace Ombrel
{

namespace
{

const char kSignature[4] = {'b', 'x', 'm', 'l'};

// Reads little-endian values from any alignment, never past end.
struct BinaryCursor
{
    const u8* pos;
    const u8* end;

    bool ReadU8(u8& value)
    {
        // Comparing the remaining byte count, rather than advancing pos first, keeps each read
        // from stepping past end.
        if (end - pos < 1)
            return false;
        value = *pos++;
        return true;
    }
    bool ReadU16(u16& value)
    {
        if (end - pos < 2)
            return false;
        value = (u16)(pos[0] | (pos[1] << 8));
        pos += 2;
        return true;
    }
    bool ReadU32(u32& value)
    {
        if (end - pos < 4)
            return false;
        value = (u32)pos[0] | ((u32)pos[1] << 8) | ((u32)pos[2] << 16) | ((u32)pos[3] << 24);
        pos += 4;
        return true;
    }
};

struct StringPool
{
    const char* start;
    u32 length;

    // A string must start inside the pool and end with a NUL inside it.
    const char* Get(u32 offset) const
    {
        if (offset >= length)
            return nullptr;
        // The NUL search stops at the pool's end, so a string that runs on into the node stream is
        // rejected: with pool length 6, offset 4 and the bytes 'a', 'b' there, the lookup fails.
        if (!memchr(start + offset, 0, length - offset))
            return nullptr;
        return start + offset;
    }
};

bool ReadString(BinaryCursor& cursor, const StringPool& pool, const char*& text)
{
    u32 offset = 0;
    if (!cursor.ReadU32(offset))
        return false;
    text = pool.Get(offset);
    return text != nullptr;
}

// One suspended level: the parent to return to and how many of its children are still unread.
struct MiniStack
{
    u32 remainingNodes;
    TiXmlNode* currParent;
};

// Returns null so callers can return its result directly; the library error number it sets is
// rewritten to the engine's numbering.
const char* Fail(TiXmlDocument& document, int error)
{
    document.SetError(error, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
    XmlDocument::UseEngineErrorId(document);
    return nullptr;
}

} // namespace

bool IsBinaryFile(const char* data)
{
    // The loop stops at the first mismatch, so a NUL in a short buffer ends it before any byte
    // past the NUL is read.
    if (!data)
        return false;
    for (int i = 0; i < 4; ++i)
    {
        if (data[i] != kSignature[i])
            return false;
    }
    return true;
}

bool IsBinaryFile(const char* fileStart, int length)
{
    return length > 4 && IsBinaryFile(fileStart);
}

const char* ParseBinary(TiXmlDocument& document, const char* data, u32 length)
{
    document.ClearError();
    // Checking for the 12-byte header length first is why the unchecked header reads below cannot
    // fail.
    if (!data || length < sizeof(BinaryHeader) || !IsBinaryFile(data))
        return Fail(document, TiXmlBase::TIXML_ERROR_OPENING_FILE);

    BinaryCursor cursor = {reinterpret_cast<const u8*>(data) + 4, reinterpret_cast<const u8*>(data) + length};
    u16 version = 0;
    u16 maxDepth = 0;
    u32 poolLength = 0;
    cursor.ReadU16(version);
    if (version != 1)
        return Fail(document, TiXmlBase::TIXML_ERROR_OPENING_FILE);
    cursor.ReadU16(maxDepth);
    cursor.ReadU32(poolLength);
    // The document itself takes the first level.
    if (maxDepth == 0 || poolLength > (u32)(cursor.end - cursor.pos))
        return Fail(document, TiXmlBase::TIXML_ERROR_OPENING_FILE);

    // The pool was checked to fit inside the buffer, so StringPool::Get never reads past it.
    const StringPool pool = {reinterpret_cast<const char*>(cursor.pos), poolLength};
    cursor.pos += poolLength;

    std::vector<MiniStack> stack;
    // Capped at 64 so that a large MaxDepth in a corrupt header cannot force a large allocation up
    // front.
    stack.reserve(std::min<u32>(maxDepth, 64));
    // The document is the first parent, and its child count is the u32 right after the pool.
    MiniStack top = {0, &document};
    if (!cursor.ReadU32(top.remainingNodes))
        return Fail(document, TiXmlBase::TIXML_ERROR);
    stack.push_back(top);

    // Each pass resumes the innermost suspended parent with its unread child count, once the inner
    // loop has used up a deeper level.
    while (!stack.empty())
    {
        TiXmlNode* parent = stack.back().currParent;
        u32 remaining = stack.back().remainingNodes;
        stack.pop_back();

        while (remaining != 0)
        {
            // Counted down before the node is read, so a count saved for an element's parent
            // excludes that element.
            --remaining;
            u8 type = 0;
            if (!cursor.ReadU8(type))
                return Fail(document, TiXmlBase::TIXML_ERROR);

            if (type == TiXmlNode::TINYXML_ELEMENT)
            {
                const char* name = nullptr;
                u32 attributeCount = 0;
                if (!ReadString(cursor, pool, name) || !cursor.ReadU32(attributeCount))
                    return Fail(document, TiXmlBase::TIXML_ERROR);
                TiXmlElement* element = new TiXmlElement(name);
                parent->LinkEndChild(element);
                for (u32 i = 0; i < attributeCount; ++i)
                {
                    const char* attributeName = nullptr;
                    const char* attributeValue = nullptr;
                    // The library cannot hold two attributes while one has an empty name
                    // (it adds new attributes unnamed, then names them); text never has one.
                    if (!ReadString(cursor, pool, attributeName) || !ReadString(cursor, pool, attributeValue) ||
                        !attributeName[0])
                        return Fail(document, TiXmlBase::TIXML_ERROR);
                    element->SetAttribute(attributeName, attributeValue);
                }
                // The check counts suspended levels. With MaxDepth 2, a top-level element finds
                // none and its element child finds one, so both pass, while a grandchild element
                // finds two and fails. The element is already linked, so it stays in the document.
                if (stack.size() >= maxDepth)
                    return Fail(document, TiXmlBase::TIXML_ERROR_PARSING_ELEMENT);
                // The parent's remaining count is saved so that its later siblings are read after
                // this element's children.
                MiniStack pending = {remaining, parent};
                stack.push_back(pending);
                parent = element;
                // The element's own child count follows its attributes, and the loop goes on with
                // the element as the parent.
                if (!cursor.ReadU32(remaining))
                    return Fail(document, TiXmlBase::TIXML_ERROR);
                continue;
            }

            if (type == TiXmlNode::TINYXML_DECLARATION)
            {
                const char* version = nullptr;
                const char* encoding = nullptr;
                const char* standalone = nullptr;
                if (!ReadString(cursor, pool, version) || !ReadString(cursor, pool, encoding) ||
                    !ReadString(cursor, pool, standalone))
                    return Fail(document, TiXmlBase::TIXML_ERROR);
                parent->LinkEndChild(new TiXmlDeclaration(version, encoding, standalone));
                continue;
            }

            // Comment, unknown and text records share one string field; any other type byte fails.
            if (type != TiXmlNode::TINYXML_COMMENT && type != TiXmlNode::TINYXML_UNKNOWN &&
                type != TiXmlNode::TINYXML_TEXT)
                return Fail(document, TiXmlBase::TIXML_ERROR);

            const char* text = nullptr;
            if (!ReadString(cursor, pool, text))
                return Fail(document, TiXmlBase::TIXML_ERROR);
            TiXmlNode* node = nullptr;
            if (type == TiXmlNode::TINYXML_COMMENT)
                node = new TiXmlComment(text);
            else if (type == TiXmlNode::TINYXML_TEXT)
                node = new TiXmlText(text);
            else
            {
                node = new TiXmlUnknown();
                node->SetValue(text);
            }
            parent->LinkEndChild(node);
        }
    }
    return reinterpret_cast<const char*>(cursor.pos);
}

namespace
{

struct Fixup
{
    u32 pos;
    std::string str;
};

// Records the node stream with a zero placeholder for every string.
class WriteVisitor : public TiXmlVisitor
{
public:
    WriteVisitor() : currDepth(0), maxDepth(0) {}

    // The document is level 1, so a document that holds only leaves records MaxDepth 1.
    virtual bool VisitEnter(const TiXmlDocument& doc)
    {
        Enter();
        // Document-type children are left out of the count: this visitor is not a TiXmlDTDVisitor,
        // so their Accept never calls it and they write no record.
        WriteU32(CountWrittenChildren(doc));
        return true;
    }
    virtual bool VisitExit(const TiXmlDocument& doc)
    {
        --currDepth;
        return true;
    }
    virtual bool VisitEnter(const TiXmlElement& element, const TiXmlAttribute* firstAttribute)
    {
        Enter();
        WriteU8(TiXmlNode::TINYXML_ELEMENT);
        WriteString(element.ValueStr());
        u32 attributeCount = 0;
        for (const TiXmlAttribute* a = firstAttribute; a; a = a->Next())
            ++attributeCount;
        WriteU32(attributeCount);
        for (const TiXmlAttribute* a = firstAttribute; a; a = a->Next())
        {
            WriteString(a->NameTStr());
            WriteString(a->ValueStr());
        }
        WriteU32(CountWrittenChildren(element));
        return true;
    }
    virtual bool VisitExit(const TiXmlElement& element)
    {
        --currDepth;
        return true;
    }
    virtual bool Visit(const TiXmlDeclaration& declaration)
    {
        WriteU8(TiXmlNode::TINYXML_DECLARATION);
        WriteString(declaration.Version());
        WriteString(declaration.Encoding());
        WriteString(declaration.Standalone());
        return true;
    }
    virtual bool Visit(const TiXmlText& text)
    {
        WriteU8(TiXmlNode::TINYXML_TEXT);
        WriteString(text.ValueStr());
        return true;
    }
    virtual bool Visit(const TiXmlComment& comment)
    {
        WriteU8(TiXmlNode::TINYXML_COMMENT);
        WriteString(comment.ValueStr());
        return true;
    }
    virtual bool Visit(const TiXmlUnknown& unknown)
    {
        WriteU8(TiXmlNode::TINYXML_UNKNOWN);
        WriteString(unknown.ValueStr());
        return true;
    }

    // The depths count levels with the document as 1, and maxDepth becomes the header's MaxDepth.
    u32 currDepth;
    u32 maxDepth;
    std::vector<u8> dataPoints;
    std::vector<Fixup> fixups;

private:
    void Enter()
    {
        ++currDepth;
        // Example: a document holding an element with one child element reaches depth 3.
        maxDepth = std::max(maxDepth, currDepth);
    }
    static u32 CountWrittenChildren(const TiXmlNode& node)
    {
        u32 count = 0;
        for (const TiXmlNode* child = node.FirstChild(); child; child = child->NextSibling())
        {
            if (!IsDTDNode(child))
                ++count;
        }
        return count;
    }
    void WriteU8(u8 value) { dataPoints.push_back(value); }
    void WriteU32(u32 value)
    {
        for (int i = 0; i < 4; ++i)
            dataPoints.push_back((u8)(value >> (8 * i)));
    }
    void WriteString(const std::string& str)
    {
        // The position is an index rather than a pointer, so it stays valid as dataPoints grows.
        Fixup fixup = {(u32)dataPoints.size(), str};
        fixups.push_back(fixup);
        WriteU32(0);
    }
};

// Points into a Fixup's string, so it is valid only while the visitor's fixups are unchanged.
struct StringRef
{
    const char* ptr;
    size_t length;
};

// Longer first; equal lengths in ascending byte order.
bool StringRefBefore(const StringRef& a, const StringRef& b)
{
    // Longer strings sort first, so every string that could hold another as its ending is placed
    // before it.
    if (a.length != b.length)
        return a.length > b.length;
    return strcmp(a.ptr, b.ptr) < 0;
}

void PutU32(u8* at, u32 value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = (u8)(value >> (8 * i));
}

} // namespace

bool WriteBinary(const TiXmlDocument& document, BinaryWriteFunc writeFunc, void* userData)
{
    WriteVisitor visitor;
    document.Accept(&visitor);

    // One entry per distinct string; a string that ends another one is addressed inside
    // it. The later match in the order wins, as stored files expect.
    std::vector<StringRef> entries;
    size_t reserve = 0;
    {
        // Only the first occurrence of each string becomes an entry.
        std::map<std::string, bool> seen;
        for (const Fixup& fixup : visitor.fixups)
        {
            reserve += fixup.str.size() + 1;
            if (seen.emplace(fixup.str, true).second)
            {
                StringRef ref = {fixup.str.c_str(), fixup.str.size()};
                entries.push_back(ref);
            }
        }
    }
    std::sort(entries.begin(), entries.end(), StringRefBefore);

    std::vector<char> pool;
    pool.reserve(reserve);
    std::map<std::string, u32> offsets;
    std::vector<u32> entryOffsets(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const StringRef& entry = entries[i];
        bool matched = false;
        // Only earlier entries, which are longer, can host this one; an equal-length entry is a
        // different string and never matches.
        for (size_t j = 0; j < i; ++j)
        {
            const StringRef& earlier = entries[j];
            if (earlier.length >= entry.length &&
                memcmp(earlier.ptr + (earlier.length - entry.length), entry.ptr, entry.length) == 0)
            {
                // Example: with "header" at offset 0, "der" is addressed at 0 + (6 - 3) = 3.
                entryOffsets[i] = entryOffsets[j] + (u32)(earlier.length - entry.length);
                matched = true;
            }
        }
        if (!matched)
        {
            // An unmatched string is appended with its NUL, starting at the current pool size.
            entryOffsets[i] = (u32)pool.size();
            pool.insert(pool.end(), entry.ptr, entry.ptr + entry.length);
            pool.push_back(0);
        }
        offsets[std::string(entry.ptr, entry.length)] = entryOffsets[i];
    }

    // Every fixup's string became an entry, so each lookup finds an offset and never inserts a new
    // one.
    for (const Fixup& fixup : visitor.fixups)
        PutU32(&visitor.dataPoints[fixup.pos], offsets[fixup.str]);

    u8 header[12];
    memcpy(header, kSignature, 4);
    // Written byte by byte so the header is little-endian on any host; Version 1 is the bytes 01
    // 00.
    header[4] = 1;
    header[5] = 0;
    header[6] = (u8)visitor.maxDepth;
    header[7] = (u8)(visitor.maxDepth >> 8);
    PutU32(header + 8, (u32)pool.size());

    writeFunc(header, 12, userData);
    writeFunc(pool.data(), (unsigned int)pool.size(), userData);
    writeFunc(visitor.dataPoints.data(), (unsigned int)visitor.dataPoints.size(), userData);
    return true;
}

} // namespace Ombrel
