/*
 * Tests the binary XML form. WriteBinary emits a fixed header, a pool of NUL-terminated strings,
 * and node records that refer into the pool by offset; ParseBinary reads it back. Bit-exact cases
 * pin the layout, and the tests show byte 4 holding the version, byte 6 the maximum depth, and
 * bytes 8 to 11 the little-endian pool length. Round trips check that text, binary and document
 * agree. Corrupt and randomly mutated buffers must fail with the expected error and must not read
 * outside the buffer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Source/TinyXML/BinaryXml.h"
#include "Source/TinyXML/TiXmlDTDInfo.h"
#include "Source/TinyXML/XmlDocument.h"
#include "tests/Source/TinyXML/XmlFuzzEdits.h"

using namespace Ombrel;

namespace
{

// Writer callback: appends each chunk to the std::string passed as userData.
void Append(const void* data, unsigned int size, void* userData)
{
    std::string* out = static_cast<std::string*>(userData);
    out->append(static_cast<const char*>(data), size);
}

std::string ToBinary(const TiXmlDocument& document)
{
    std::string out;
    // Every write in these tests is expected to succeed.
    EXPECT_TRUE(WriteBinary(document, Append, &out));
    return out;
}

// Builds bytes from ints, so NULs and values above 127 fit into the string.
std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out += (char)v;
    return out;
}

// The tree as one line of text, for comparing documents.
std::string TreeText(const TiXmlNode& node)
{
    std::string out;
    PrintXmlNode(node, nullptr, 0, &out);
    return out;
}

// Parses bytes from an exactly sized heap copy, so any overread is caught.
bool ParseExact(XmlDocument& document, const std::string& bytes, const char** end = nullptr)
{
    // An empty input still gets a one-byte block instead of new char[0]. Only the given length is
    // passed to the parser.
    char* copy = new char[bytes.size() ? bytes.size() : 1];
    memcpy(copy, bytes.data(), bytes.size());
    const char* result = ParseBinary(document, copy, (u32)bytes.size());
    if (end)
        *end = result ? bytes.data() + (result - copy) : nullptr;
    delete[] copy;
    return result != nullptr;
}

const std::string kOneElement = Bytes({0x62, 0x78, 0x6D, 0x6C, 0x01, 0x00, 0x02, 0x00, 0x06, 0x00, 0x00, 0x00,
                                       0x61, 0x00, 0x62, 0x00, 0x63, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00,
                                       0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x04,
                                       0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});

} // namespace

TEST(BinaryXml, OneElementDocumentIsBitExact)
{
    ASSERT_EQ(kOneElement.size(), 43u);
    XmlDocument document;
    TiXmlElement* a = new TiXmlElement("a");
    a->SetAttribute("b", "c");
    document.LinkEndChild(a);
    EXPECT_EQ(ToBinary(document), kOneElement);

    XmlDocument read;
    const char* end = nullptr;
    // end must be one past the last byte, so the whole 43-byte buffer was consumed with nothing
    // left over.
    ASSERT_TRUE(ParseExact(read, kOneElement, &end));
    EXPECT_EQ(end, kOneElement.data() + 43);
    EXPECT_FALSE(read.Error());
    EXPECT_EQ(TreeText(read), "<a b=\"c\" />");
    // Writing the parsed document again gives the same bytes.
    EXPECT_EQ(ToBinary(read), kOneElement);
}

TEST(BinaryXml, DeclarationAddressesEmptyPartsAtATerminator)
{
    XmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
    // The pool holds only "1.0" and its terminator. The empty encoding and standalone both point
    // at offset 3, that terminator, so no separate empty string is stored.
    const std::string expected = Bytes({0x62, 0x78, 0x6D, 0x6C, 1, 0, 1, 0, 4, 0, 0, 0, '1', '.', '0', 0,
                                        1, 0, 0, 0, 5, 0, 0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0});
    EXPECT_EQ(ToBinary(document), expected);

    XmlDocument read;
    ASSERT_TRUE(ParseExact(read, expected));
    const TiXmlDeclaration* declaration = read.FirstChild()->ToDeclaration();
    ASSERT_NE(declaration, nullptr);
    EXPECT_STREQ(declaration->Version(), "1.0");
    EXPECT_STREQ(declaration->Encoding(), "");
}

TEST(BinaryXml, PoolSharesSuffixesAndTheLaterMatchWins)
{
    XmlDocument document;
    // "de" occurs as a suffix of both "abcde" (offset 3) and "wxde" (offset 8); the writer must
    // pick the later one.
    TiXmlElement* element = new TiXmlElement("abcde");
    element->SetAttribute("wxde", "de");
    document.LinkEndChild(element);
    const std::string binary = ToBinary(document);

    // Five letters, NUL, four letters, NUL: eleven bytes; "de" is not stored again.
    ASSERT_GE(binary.size(), 23u);
    // Bytes 8 to 11 hold the pool length, little-endian.
    EXPECT_EQ(binary.substr(8, 4), Bytes({11, 0, 0, 0}));
    EXPECT_EQ(binary.substr(12, 11), std::string("abcde\0wxde\0", 11));
    // Records: count, type, name 0, attribute count 1, name 6, value 8 (inside "wxde").
    EXPECT_EQ(binary.substr(23), Bytes({1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 6, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(BinaryXml, MaxDepthCountsTheDocumentAsOneLevel)
{
    XmlDocument document;
    TiXmlElement* root = new TiXmlElement("root");
    root->LinkEndChild(new TiXmlElement("child"));
    document.LinkEndChild(root);
    // The writer stores 3 in byte 6, one level each for the document, root and child.
    std::string binary = ToBinary(document);
    EXPECT_EQ(binary[6], 3);

    // Any limit of 2 or more is enough to read this tree back unchanged.
    for (int depth : {2, 3, 200})
    {
        binary[6] = (char)depth;
        XmlDocument read;
        EXPECT_TRUE(ParseExact(read, binary)) << depth;
        EXPECT_EQ(TreeText(read), "<root><child /></root>");
    }

    // With a limit of 1 the child is too deep, and parsing fails with the element error.
    binary[6] = 1;
    XmlDocument shallow;
    EXPECT_FALSE(ParseExact(shallow, binary));
    EXPECT_EQ(shallow.ErrorId(), XmlDocument::ERROR_PARSING_ELEMENT);
    EXPECT_STREQ(shallow.ErrorDesc(), "Error parsing Element.");
    // The element that went too deep stays, as do those before it.
    ASSERT_NE(shallow.RootElement(), nullptr);
    EXPECT_NE(shallow.RootElement()->FirstChildElement("child"), nullptr);
}

TEST(BinaryXml, OtherVersionsAreRejected)
{
    std::string binary = kOneElement;
    // Byte 4 is the format version. Any value other than the written one is refused as an open
    // error, with no nodes read.
    binary[4] = 2;
    XmlDocument read;
    EXPECT_FALSE(ParseExact(read, binary));
    EXPECT_EQ(read.ErrorId(), XmlDocument::ERROR_OPENING_FILE);
    EXPECT_STREQ(read.ErrorDesc(), "Failed to open file");
    EXPECT_EQ(read.FirstChild(), nullptr);
}

TEST(BinaryXml, RepeatedAttributeKeepsTheSecondValue)
{
    XmlDocument document;
    TiXmlElement* element = new TiXmlElement("e");
    element->SetAttribute("x", "1");
    element->SetAttribute("y", "2");
    document.LinkEndChild(element);
    std::string binary = ToBinary(document);
    // Pool "1 2 e x y" (all one letter, byte order): point the second name at "x".
    const size_t records = 12 + 10 + 4;
    // After those come the element's 1-byte type, its 4-byte name, its 4-byte attribute count and
    // the first 8-byte name-value pair, so the second name starts at byte 43.
    const size_t secondName = records + 1 + 4 + 4 + 8;
    ASSERT_EQ(binary[secondName], 8);
    // Now both attributes are named "x". The reader keeps one of them, with the second value.
    binary[secondName] = 6;

    XmlDocument read;
    ASSERT_TRUE(ParseExact(read, binary));
    const TiXmlElement* e = read.RootElement();
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->Attribute("x"), "2");
    EXPECT_EQ(e->FirstAttribute()->Next(), nullptr);
}

TEST(BinaryXml, TextToBinaryToDocumentKeepsTheTree)
{
    const char* text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE level [ <!ENTITY x \"y\"> ]>\n"
        "<!-- rooms -->\n"
        "<level name=\"lab\" speed='1.5' note=\"a &amp; b\">\n"
        "  <room id=\"1\"><coin x=\"3\" y=\"4\"/><coin x=\"5\" y=\"4\"/></room>\n"
        "  <room id=\"2\">text &lt;here&gt;</room>\n"
        "  <empty/>\n"
        "</level>\n";
    XmlDocument document;
    ASSERT_TRUE(document.LoadFileFromMemory(text, (int)strlen(text))) << document.ErrorDesc();
    const std::string binary = ToBinary(document);

    XmlDocument read;
    // LoadFileFromMemory recognises the binary form from its bytes.
    ASSERT_TRUE(read.LoadFileFromMemory(binary.data(), (int)binary.size())) << read.ErrorDesc();

    // The DOCTYPE node is not part of the binary form.
    XmlDocument withoutDoctype;
    withoutDoctype.LoadFileFromMemory(text, (int)strlen(text));
    // Removes the DOCTYPE node from a second load of the text, because the binary form does not
    // carry it.
    for (TiXmlNode* n = withoutDoctype.FirstChild(); n; n = n->NextSibling())
    {
        if (IsDTDNode(n))
        {
            withoutDoctype.RemoveChild(n);
            break;
        }
    }
    EXPECT_EQ(TreeText(read), TreeText(withoutDoctype));
    // Writing the document read from binary gives the same bytes again.
    EXPECT_EQ(ToBinary(read), binary);

    // Whether a text came from a CDATA section is not recorded.
    const char* cdata = "<r><![CDATA[raw <cdata>]]></r>";
    XmlDocument withCdata;
    ASSERT_TRUE(withCdata.LoadFileFromMemory(cdata, (int)strlen(cdata)));
    const std::string cdataBinary = ToBinary(withCdata);
    XmlDocument plain;
    ASSERT_TRUE(plain.LoadFileFromMemory(cdataBinary.data(), (int)cdataBinary.size()));
    EXPECT_STREQ(plain.RootElement()->GetText(), "raw <cdata>");
    // The text comes back as a plain text node.
    EXPECT_FALSE(plain.RootElement()->FirstChild()->ToText()->CDATA());
}

TEST(BinaryXml, CorruptBuffersFailCleanly)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        int error;
    };
    // The pool of kOneElement holds "a", "b" and "c" with terminators, six bytes at 12 to 17.
    // Bytes 18 to 21 are the top-level count, so byte 22 is the first node's type.
    std::string badType = kOneElement;
    badType[18 + 4] = 9;
    std::string badOffset = kOneElement;
    // Byte 23 starts the element's name offset; 6 is one past the end of the six-byte pool.
    badOffset[23] = 6;
    std::string unterminatedPool = kOneElement;
    // Byte 17 is the terminator of the last pool string.
    unterminatedPool[17] = 'x';
    std::string zeroDepth = kOneElement;
    zeroDepth[6] = 0;
    std::string hugePool = kOneElement;
    // Byte 11 is the high byte of the pool length, which becomes far larger than the buffer.
    hugePool[11] = 0x7F;
    // The attribute name pointed at the terminator of "a": an empty name.
    std::string emptyName = kOneElement;
    emptyName[31] = 1;
    std::string hugeCount = kOneElement;
    // Byte 21 is the high byte of the top-level count.
    hugeCount[21] = 0x7F;
    // A buffer too short for its header or pool, a bad header field, or a pool longer than the
    // data gives an open error. Failures found while reading the nodes give a generic error, and
    // that includes a pool string with no terminator.
    const Case cases[] = {
        {"empty", "", XmlDocument::ERROR_OPENING_FILE},
        {"signature only", "bxml", XmlDocument::ERROR_OPENING_FILE},
        {"header cut", kOneElement.substr(0, 11), XmlDocument::ERROR_OPENING_FILE},
        {"pool cut", kOneElement.substr(0, 15), XmlDocument::ERROR_OPENING_FILE},
        {"nodes cut", kOneElement.substr(0, 30), XmlDocument::ERROR_GENERIC},
        {"no top-level count", kOneElement.substr(0, 20), XmlDocument::ERROR_GENERIC},
        {"node type 9", badType, XmlDocument::ERROR_GENERIC},
        {"offset past the pool", badOffset, XmlDocument::ERROR_GENERIC},
        {"string without terminator", unterminatedPool, XmlDocument::ERROR_GENERIC},
        {"empty attribute name", emptyName, XmlDocument::ERROR_GENERIC},
        {"MaxDepth 0", zeroDepth, XmlDocument::ERROR_OPENING_FILE},
        {"pool longer than the data", hugePool, XmlDocument::ERROR_OPENING_FILE},
        {"top-level count beyond the data", hugeCount, XmlDocument::ERROR_GENERIC},
    };
    for (const Case& c : cases)
    {
        XmlDocument read;
        // Each case runs on an exactly sized copy, so the sanitizer catches any read past the end.
        EXPECT_FALSE(ParseExact(read, c.bytes)) << c.what;
        EXPECT_TRUE(read.Error()) << c.what;
        EXPECT_EQ(read.ErrorId(), c.error) << c.what;
    }
}

// Random mutations of a real document's binary form under the sanitizers.
TEST(BinaryXmlFuzz, MutatedDocumentsNeverReadOutside)
{
    XmlDocument document;
    const char* text = "<?xml version=\"1.0\"?><a x=\"1\" y=\"22\"><b><c>t</c><!--n--></b><d z=\"1\"/>tail</a>";
    ASSERT_TRUE(document.LoadFileFromMemory(text, (int)strlen(text)));
    // The seed has a declaration, attributes, nested elements, a comment and text.
    const std::string seed = ToBinary(document);

    for (u32 run = 0; run < 4; ++run)
    {
        // Fixed seeds make each run reproducible.
        std::mt19937 random(77 + run);
        for (int iteration = 0; iteration < 3000; ++iteration)
        {
            std::string data = seed;
            const int mutations = 1 + (int)(random() % 8);
            for (int m = 0; m < mutations; ++m)
            {
                // Kinds 0 to 2 go to the shared byte editor. Kind 3 writes a value from 0 to 11
                // into one byte after the 12-byte header, but only when the data is longer than 16
                // bytes.
                const unsigned kind = random() % 4;
                if (kind < 3)
                    EditXmlBytes(data, random, kind, (char)random());
                else if (data.size() > 16)
                    data[12 + random() % (data.size() - 12)] = (char)(random() % 12);
            }
            XmlDocument read;
            // Results are ignored: the test only requires that neither the exact-copy parse nor
            // the memory load crashes or trips the sanitizers.
            ParseExact(read, data);
            XmlDocument loaded;
            loaded.LoadFileFromMemory(data.data(), (int)data.size());
        }
    }
}
