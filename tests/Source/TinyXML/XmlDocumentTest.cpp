/*
 * Tests XmlDocument on text and on files: line-end normalisation, where input ends (at a NUL or at
 * the given length), the DOCTYPE node, error numbers, printed forms, and loading and saving
 * through the file systems. XmlPageEndText places text that must not be read past against an
 * unreadable page, so any overread faults at once. The file tests use a fixture with a read-only
 * assets tree and a writable data tree. Names given to LoadFile and SaveFile are looked up through
 * these, and saves land in data.
 */
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Source/TinyXML/BinaryXml.h"
#include "Source/TinyXML/TiXmlDTDInfo.h"
#include "Source/TinyXML/XmlDocument.h"
#include "tests/Source/File/TempFolderFixture.h"
#include "tests/Source/TinyXML/XmlFuzzEdits.h"

using namespace Ombrel;

namespace
{

// Prints the whole tree into one string, for comparing documents.
std::string DocumentTreeText(const TiXmlNode& node)
{
    std::string out;
    PrintXmlNode(node, nullptr, 0, &out);
    return out;
}

bool Load(XmlDocument& document, const std::string& text)
{
    // Passes the length, so the text need not end in a NUL.
    return document.LoadFileFromMemory(text.data(), (int)text.size());
}

// "assets" is a read-only base searched first, "data" the writable save root.
class XmlDocumentFileTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        MakeFolder("assets");
        MakeFolder("assets/xml");
        MakeFolder("data");
        AddDirect("base", "assets", true, 3);
        AddDirect("save", "data", false, 1);
    }
};

} // namespace

TEST(XmlDocument, LineEndsAreNormalised)
{
    const std::string lf = "<a>\n<b x=\"1\"/>\n<c>t\nu</c>\n</a>\n";
    XmlDocument reference;
    ASSERT_TRUE(Load(reference, lf));

    // The CRLF and lone-CR variants must parse to the same tree, and to the same text inside c, as
    // plain LF.
    const std::string variants[] = {
        "<a>\r\n<b x=\"1\"/>\r\n<c>t\r\nu</c>\r\n</a>\r\n",
        "<a>\r<b x=\"1\"/>\r<c>t\ru</c>\r</a>\r",
    };
    for (const std::string& text : variants)
    {
        XmlDocument document;
        ASSERT_TRUE(Load(document, text));
        EXPECT_EQ(DocumentTreeText(document), DocumentTreeText(reference));
        EXPECT_STREQ(document.RootElement()->FirstChildElement("c")->GetText(),
                     reference.RootElement()->FirstChildElement("c")->GetText());
    }
    // Each lone CR and each CR LF pair becomes one LF: "a", then CR to LF, then CR LF to LF, then
    // "b", then CR to LF, giving "a\n\nb\n".
    EXPECT_EQ(NormaliseLineEnds("a\r\r\nb\r", 7), "a\n\nb\n");
}

TEST(XmlDocument, TextEndsAtTheFirstNul)
{
    // The length covers both elements, but parsing stops at the NUL, so only "<a/>" is read.
    const std::string text("<a/>\0<b/>", 9);
    XmlDocument document;
    ASSERT_TRUE(Load(document, text));
    EXPECT_EQ(DocumentTreeText(document), "<a />");
}

namespace
{

// Text placed at the very end of a readable page, with an unreadable page after it: a
// read past the text's end faults at once, also inside the library, which the sanitizer
// does not see into.
class XmlPageEndText
{
public:
    // Maps two pages read-write, then makes the second one unreadable.
    XmlPageEndText() : m_page((size_t)sysconf(_SC_PAGESIZE))
    {
        void* block = mmap(nullptr, m_page * 2, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // If the mapping fails, the block stays null and Ready reports false.
        m_block = block == MAP_FAILED ? nullptr : static_cast<char*>(block);
        if (m_block)
            mprotect(m_block + m_page, m_page, PROT_NONE);
    }
    ~XmlPageEndText()
    {
        if (m_block)
            munmap(m_block, m_page * 2);
    }
    bool Ready() const { return m_block != nullptr; }
    // The bytes, and the terminator when asked, ending where the unreadable page starts.
    const char* Place(const std::string& bytes, bool terminated)
    {
        const size_t length = bytes.size() + (terminated ? 1 : 0);
        // Returns null when the mapping failed, or when the bytes plus the terminator do not fit
        // in one page.
        if (!m_block || length > m_page)
            return nullptr;
        // Every call reuses the same page, so each placement overwrites the one before it.
        char* at = m_block + m_page - length;
        memcpy(at, bytes.data(), bytes.size());
        if (terminated)
            at[bytes.size()] = '\0';
        return at;
    }

private:
    size_t m_page;
    char* m_block = nullptr;
};

} // namespace

TEST(XmlDocument, TextEndingInsideAUtf8SequenceIsNotReadPastItsEnd)
{
    XmlPageEndText guarded;
    ASSERT_TRUE(guarded.Ready());
    const std::string declaration = "<?xml version=\"1.0\" ?>";
    // Each case holds the text, whether it parses, and the expected root name when there is one. A
    // partial or lone lead byte after a complete root is tolerated; one inside an element or with
    // no root fails.
    const struct
    {
        std::string text;
        bool parses;
        const char* root;
    } cases[] = {
        // The library stepped over the three bytes its lead byte announces, past the end.
        {declaration + "<a>\xEF", false, nullptr},
        {declaration + "<a/>\xE2\x82", true, "a"},
        {declaration + "<a/>\xF0", true, "a"},
        {"<a\xF0\x9F\x98", false, nullptr},
        {"<b>\xE2\x82\xAC</b>\xC3", true, "b"},
        {"<b>x\xE2\x82", false, nullptr},
        {"\xEF", false, nullptr},
    };
    // 22 bytes of declaration, three of "<a>" and one lead byte, so the lead byte is the last
    // readable byte.
    EXPECT_EQ(cases[0].text.size(), 26u);
    for (const auto& c : cases)
    {
        XmlDocument loaded;
        // First pass: with a length and no terminator.
        EXPECT_EQ(loaded.LoadFileFromMemory(guarded.Place(c.text, false), (int)c.text.size()), c.parses) << c.text;
        EXPECT_EQ(loaded.Error(), !c.parses) << c.text;
        if (c.root)
        {
            ASSERT_NE(loaded.RootElement(), nullptr) << c.text;
            EXPECT_EQ(loaded.RootElement()->ValueStr(), c.root) << c.text;
        }

        // Second pass: with a terminator, through Parse. The end it returns must not pass the
        // terminator.
        const char* terminated = guarded.Place(c.text, true);
        XmlDocument parsed;
        const char* end = parsed.Parse(terminated);
        EXPECT_EQ(parsed.Error(), !c.parses) << c.text;
        if (end)
        {
            EXPECT_LE(end, terminated + c.text.size()) << c.text;
        }
    }

    // A whole character at the end stays.
    XmlDocument euro;
    // A complete three-byte sequence at the end of a text is kept whole.
    ASSERT_TRUE(Load(euro, "<a>\xE2\x82\xAC</a>"));
    EXPECT_STREQ(euro.RootElement()->GetText(), "\xE2\x82\xAC");
}

// Mutated text documents, each at the end of a page: a reader of outside input fails
// cleanly and never reads past what it was given.
TEST(XmlDocumentFuzz, MutatedTextNeverReadsOutside)
{
    XmlPageEndText guarded;
    ASSERT_TRUE(guarded.Ready());
    // The third entry ends in a lone lead byte, the case where the library stepped past the end.
    const std::vector<std::string> corpus = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a x=\"1\" y='\xC3\xA9'><b>t&amp;\xE2\x82\xAC</b>"
        "<!--n--><![CDATA[<raw>]]><c/></a>\n",
        "<!DOCTYPE level [ <!ENTITY e 'v'> ]>\r\n<level>5</level>",
        std::string("<?xml version=\"1.0\" ?><a>") + "\xEF",
    };
    for (size_t seed = 0; seed < corpus.size(); ++seed)
    {
        // A fixed seed for each corpus entry makes failures reproducible.
        std::mt19937 random(31 + (unsigned)seed);
        for (int iteration = 0; iteration < 2000; ++iteration)
        {
            std::string data = corpus[seed];
            const int mutations = 1 + (int)(random() % 6);
            // Inserted bytes are UTF-8 lead bytes, the ones the library steps over.
            for (int m = 0; m < mutations; ++m)
                EditXmlBytes(data, random, random() % 3, (char)(0xC0 + random() % 0x40));
            XmlDocument loaded;
            // Each mutated text is read both by length and, with a terminator, through Parse. Only
            // faults matter here, not the results.
            loaded.LoadFileFromMemory(guarded.Place(data, false), (int)data.size());
            XmlDocument parsed;
            parsed.Parse(guarded.Place(data, true));
        }
    }
}

TEST(XmlDocument, ErrorNumbersAreTheEnginesThroughTheLibraryType)
{
    XmlDocument endTag;
    // Each document below fails in a different way, so its error id and description can be
    // checked.
    EXPECT_FALSE(Load(endTag, "<a><b></a>"));
    XmlDocument unknown;
    // Parsing a DOCTYPE text without its leading '<' fails. Because the node is linked into the
    // document, the error is recorded there.
    unknown.LinkEndChild(new TiXmlDTDInfo())->Parse("DOCTYPE", nullptr, TIXML_ENCODING_UNKNOWN);
    XmlDocument nested;
    nested.LinkEndChild(new TiXmlElement("root"))->LinkEndChild(new TiXmlElement("child"));
    std::string binary;
    WriteBinary(nested, [](const void* data, unsigned int size, void* out) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
    }, &binary);
    binary[6] = 1; // MaxDepth too small for the child
    XmlDocument shallowBinary;
    EXPECT_FALSE(shallowBinary.LoadFileFromMemory(binary.data(), (int)binary.size()));
    XmlDocument missing;
    // A missing file reports document-empty, not an open error.
    EXPECT_FALSE(missing.LoadFile("no/such/file.xml"));

    // 9 is the engine's number for the end-tag error, the same number ToEngineErrorId gives
    // further down.
    const struct
    {
        const TiXmlDocument& document;
        int error;
        const char* description;
    } cases[] = {
        {endTag, 9, "Error reading end tag."},
        {unknown, XmlDocument::ERROR_PARSING_UNKNOWN, "Error parsing Unknown."},
        {shallowBinary, XmlDocument::ERROR_PARSING_ELEMENT, "Error parsing Element."},
        {missing, XmlDocument::ERROR_DOCUMENT_EMPTY, "Error document empty."},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.document.ErrorId(), c.error) << c.description;
        EXPECT_STREQ(c.document.ErrorDesc(), c.description);
    }

    // Asking again does not move the number on.
    XmlDocument::UseEngineErrorId(endTag);
    // Read through the library's base type, ErrorId still gives the engine number after
    // UseEngineErrorId is called a second time.
    EXPECT_EQ(static_cast<const TiXmlDocument&>(endTag).ErrorId(), 9);
}

TEST(XmlDocument, DoctypeWithInternalSubsetIsOneNode)
{
    const std::string doctype = "!DOCTYPE level [\n  <!ENTITY a \"x\">\n  <!ELEMENT level (#PCDATA)>\n]";
    const std::string text = "<?xml version=\"1.0\"?>\n<" + doctype + ">\n<level>5</level>\n";
    XmlDocument document;
    ASSERT_TRUE(Load(document, text)) << document.ErrorDesc();

    // The declaration comes first; the DOCTYPE is its next sibling.
    const TiXmlNode* node = document.FirstChild()->NextSibling();
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(IsDTDNode(node));
    // The node's value is the text between '<' and '>', including the internal subset and its line
    // breaks.
    EXPECT_EQ(node->ValueStr(), doctype);
    // Row 2, because the declaration and its line break come first.
    EXPECT_EQ(node->Row(), 2);
    EXPECT_EQ(node->NextSibling(), document.RootElement());
    EXPECT_STREQ(document.RootElement()->GetText(), "5");

    // The file gets it back as written; the library's printer leaves it out.
    std::string printed;
    PrintXmlNode(document, nullptr, 0, &printed);
    EXPECT_NE(printed.find("<" + doctype + ">"), std::string::npos);
    TiXmlPrinter printer;
    document.Accept(&printer);
    EXPECT_EQ(std::string(printer.CStr()).find("DOCTYPE"), std::string::npos);

    // Without a closing '>' the node takes the rest of the text and is not an error.
    XmlDocument open;
    EXPECT_TRUE(Load(open, "<!DOCTYPE x [ <!ENTITY e 'v'>"));
    ASSERT_NE(open.FirstChild(), nullptr);
    // The value is everything after '<', up to the end of the text.
    EXPECT_EQ(open.FirstChild()->ValueStr(), "!DOCTYPE x [ <!ENTITY e 'v'>");
}

TEST(XmlDocument, DoctypeNodeParsesAndCopies)
{
    TiXmlDTDInfo dtd;
    // The '>' inside quotes does not end the node; only the '>' after ']' does.
    const char* text = "<!DOCTYPE a [ <!ENTITY b '>'> ]> rest";
    const char* end = dtd.Parse(text, nullptr, TIXML_ENCODING_UNKNOWN);
    ASSERT_NE(end, nullptr);
    // end points just past the closing '>'.
    EXPECT_STREQ(end, " rest");
    EXPECT_EQ(dtd.ValueStr(), "!DOCTYPE a [ <!ENTITY b '>'> ]");

    XmlDocument document;
    TiXmlDTDInfo* bad = new TiXmlDTDInfo();
    document.LinkEndChild(bad);
    // Without a leading '<' the parse fails, and because the node is linked, it reports the error
    // into document.
    EXPECT_EQ(bad->Parse("DOCTYPE", nullptr, TIXML_ENCODING_UNKNOWN), nullptr);
    EXPECT_EQ(document.ErrorId(), XmlDocument::ERROR_PARSING_UNKNOWN);
    EXPECT_STREQ(document.ErrorDesc(), "Error parsing Unknown.");

    // Clone keeps the DOCTYPE type and value. The caller owns the copy and deletes it.
    TiXmlNode* clone = dtd.Clone();
    EXPECT_TRUE(IsDTDNode(clone));
    EXPECT_EQ(clone->ValueStr(), dtd.ValueStr());
    delete clone;
}

TEST(XmlDocument, PrintedForms)
{
    const char* text =
        "<?xml version=\"1.0\" standalone=\"yes\"?>"
        "<root a=\"say &quot;hi&quot;\" b=\"x&amp;y\">"
        "<track>3</track><!--note--><mixed>t<i/></mixed><c><![CDATA[<raw>]]></c><deep><deeper><!x></deeper></deep>"
        "</root>";
    XmlDocument document;
    ASSERT_TRUE(Load(document, text)) << document.ErrorDesc();

    std::string str;
    std::string file;
    {
        // Print into a string only, then check the file form through a real file below.
        PrintXmlNode(document, nullptr, 0, &str);
    }
    // The string form adds " ?>" with a space to the declaration and writes " />" for empty
    // elements. It switches to single quotes for an attribute that holds a double quote, and puts
    // a line break after a CDATA section.
    EXPECT_EQ(str,
              "<?xml version=\"1.0\" standalone=\"yes\" ?>"
              "<root a='say &quot;hi&quot;' b=\"x&amp;y\">"
              "<track>3</track><!--note--><mixed>t<i /></mixed><c><![CDATA[<raw>]]>\n</c>"
              "<deep><deeper><!x></deeper></deep></root>");
}

TEST_F(XmlDocumentFileTest, PrintedFileIndentsByFourSpacesPerLevel)
{
    const char* text =
        "<root a=\"1\"><track>3</track><!--note--><mixed>t<i/></mixed>"
        "<c><![CDATA[<raw>]]></c><deep><deeper><!x></deeper></deep><e/></root>";
    XmlDocument document;
    ASSERT_TRUE(document.LoadFileFromMemory(text, (int)strlen(text)));
    // Saved into the writable data tree.
    ASSERT_TRUE(document.SaveFile("out.xml"));
    // Four spaces per level. The text inside mixed stays on its start tag's line, and the child
    // after it is indented.
    EXPECT_EQ(ReadDiskFile("data/out.xml"),
              "<root a=\"1\">\n"
              "    <track>3</track>\n"
              "    <!--note-->\n"
              "    <mixed>t\n"
              "        <i />\n"
              "    </mixed>\n"
              // A lone CDATA child counts as the one text child: no indent before the end tag.
              "    <c>\n"
              "        <![CDATA[<raw>]]>\n"
              "</c>\n"
              "    <deep>\n"
              "        <deeper>\n"
              "            <!x>\n"
              "        </deeper>\n"
              "    </deep>\n"
              "    <e />\n"
              "</root>\n");

    // The saved file loads back to the same tree.
    XmlDocument reloaded("out.xml");
    // The name came from the constructor; LoadFile here takes only the encoding.
    ASSERT_TRUE(reloaded.LoadFile(TIXML_ENCODING_UNKNOWN)) << reloaded.ErrorDesc();
    EXPECT_EQ(DocumentTreeText(reloaded), DocumentTreeText(document));
}

TEST_F(XmlDocumentFileTest, LoadsTextBinaryAndScrambledFilesThroughTheFileSystems)
{
    WriteDiskFile("assets/xml/settings.xml", "<settings speed=\"2\"/>");
    // The name differs in case from the file on disk, and is found through the read-only assets
    // tree.
    XmlDocument text("xml/Settings.xml");
    ASSERT_TRUE(text.LoadFile(TIXML_ENCODING_UNKNOWN));
    EXPECT_STREQ(text.RootElement()->Attribute("speed"), "2");

    std::string binary;
    WriteBinary(text, [](const void* data, unsigned int size, void* out) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
    }, &binary);
    WriteDiskFile("assets/xml/settings.bxml", binary);
    XmlDocument fromBinary;
    // The .bxml file is read as binary and gives the same tree as the text.
    ASSERT_TRUE(fromBinary.LoadFile("xml/settings.bxml"));
    EXPECT_EQ(DocumentTreeText(fromBinary), DocumentTreeText(text));

    // With this set, the saved file no longer holds the element name as plain text, yet it loads
    // back to the same tree.
    File::s_useXMLEncryption = true;
    ASSERT_TRUE(text.SaveFile("level.xml"));
    EXPECT_EQ(ReadDiskFile("data/level.xml").find("settings"), std::string::npos);
    XmlDocument scrambled("level.xml");
    ASSERT_TRUE(scrambled.LoadFile());
    EXPECT_EQ(DocumentTreeText(scrambled), DocumentTreeText(text));
}

TEST_F(XmlDocumentFileTest, LoadFailuresReportTheirErrors)
{
    WriteDiskFile("data/empty.xml", "");
    WriteDiskFile("data/blank.xml", "   \n ");
    WriteDiskFile("data/broken.xml", "<a><b></a>");
    WriteDiskFile("data/four.xml", "bxml");
    // A missing, empty or whitespace-only file is document-empty. A file of only the four bytes
    // the binary tests use as the signature is an open error.
    const struct
    {
        const char* name;
        int error;
    } cases[] = {
        {"missing.xml", XmlDocument::ERROR_DOCUMENT_EMPTY},
        {"empty.xml", XmlDocument::ERROR_DOCUMENT_EMPTY},
        {"blank.xml", XmlDocument::ERROR_DOCUMENT_EMPTY},
        {"four.xml", XmlDocument::ERROR_OPENING_FILE},
    };
    for (const auto& c : cases)
    {
        XmlDocument document;
        EXPECT_FALSE(document.LoadFile(c.name)) << c.name;
        EXPECT_EQ(document.ErrorId(), c.error) << c.name;
        // A failed load leaves no nodes.
        EXPECT_EQ(document.FirstChild(), nullptr) << c.name;
    }

    XmlDocument broken;
    EXPECT_FALSE(broken.LoadFile("broken.xml"));
    EXPECT_TRUE(broken.Error());
    // ToEngineErrorId maps the library's enum values to the engine's numbers, for example
    // reading-end-tag to 9 and opening-file to 2.
    EXPECT_EQ(XmlDocument::ToEngineErrorId(TiXmlBase::TIXML_ERROR_READING_END_TAG), 9);
    EXPECT_EQ(XmlDocument::ToEngineErrorId(TiXmlBase::TIXML_ERROR_OPENING_FILE), 2);

    XmlDocument nullFile;
    // A null File pointer is refused with the open error.
    EXPECT_FALSE(nullFile.LoadFile(static_cast<File*>(nullptr)));
    EXPECT_EQ(nullFile.ErrorId(), XmlDocument::ERROR_OPENING_FILE);
    EXPECT_STREQ(nullFile.ErrorDesc(), "Failed to open file");

    // A binary buffer handed to Parse without its length is refused, not over-read.
    XmlDocument direct;
    EXPECT_EQ(direct.Parse("bxml"), nullptr);
    EXPECT_EQ(direct.ErrorId(), XmlDocument::ERROR_OPENING_FILE);

    // A failed load leaves an earlier document empty.
    XmlDocument reused;
    ASSERT_TRUE(reused.LoadFileFromMemory("<a/>", 4));
    EXPECT_FALSE(reused.LoadFile("missing.xml"));
    EXPECT_EQ(reused.FirstChild(), nullptr);
}

TEST_F(XmlDocumentFileTest, SavingFallsThroughReadOnlySystemsAndKeepsTheOldFileOnFailure)
{
    XmlDocument document;
    ASSERT_TRUE(document.LoadFileFromMemory("<a>1</a>", 8));
    // The name exists in the read-only base; the save lands in the writable root.
    WriteDiskFile("assets/xml/state.xml", "<a>0</a>");
    // The base holds the same name, yet the save goes to data/xml and the base file stays
    // untouched.
    ASSERT_TRUE(document.SaveFile("xml/state.xml"));
    // The saved file ends with a line break.
    EXPECT_EQ(ReadDiskFile("data/xml/state.xml"), "<a>1</a>\n");
    EXPECT_EQ(ReadDiskFile("assets/xml/state.xml"), "<a>0</a>");

    // A path that climbs out of the roots is refused, and no file appears outside them.
    EXPECT_FALSE(document.SaveFile("../escape.xml"));
    EXPECT_FALSE(DiskFileExists("escape.xml"));

    // A save that fails half-way reports it and leaves the previous file.
    XmlDocument bigger;
    ASSERT_TRUE(bigger.LoadFileFromMemory("<a>22222222</a>", 15));
    // Makes a write fail partway through the save. -1 is set afterwards so that later writes go
    // through.
    IFile_Direct::SetWriteFaultForTesting(4);
    EXPECT_FALSE(bigger.SaveFile("xml/state.xml"));
    IFile_Direct::SetWriteFaultForTesting(-1);
    EXPECT_EQ(ReadDiskFile("data/xml/state.xml"), "<a>1</a>\n");
}
