/*
 * Tests PipeMessage's text format and the MemoryWriter behind it. A built message is a
 * MemoryWriter holding each string followed by a comma; a string containing , { } ( or ) gets a
 * length prefix "(n)", raw data gets "(dn)", and groups are braces. GetNext reads a received text
 * back element by element, reporting each type and, for prefixed strings and data, the length.
 * Copies of a built message take its text and leave the source empty, while copies of a received
 * message share one read buffer. A fuzz test checks that randomly edited texts read to the end.
 */
#include "Source/Debug/DebugBridgeInstance.h"
#include "Source/Debug/MemoryWriter.h"
#include "Source/Debug/PipeMessage.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace Ombrel;

namespace
{

// Flattens the writer's blocks into a string sized by GetTotalSize, so zero bytes inside the text
// survive.
std::string Built(PipeMessage& message)
{
    MemoryWriter& writer = message.GetMessage();
    std::string text((size_t)writer.GetTotalSize(), '\0');
    writer.GetAllData(&text[0]);
    return text;
}

struct Element
{
    int type;
    std::string text;
    int size;
};

// Reads until GetNext gives null, which must leave the type at END; the guard of 1000 stops a
// reader that never ends.
std::vector<Element> ReadAll(PipeMessage& message)
{
    std::vector<Element> elements;
    for (int guard = 0; guard < 1000; ++guard)
    {
        const char* text = message.GetNext();
        if (!text)
        {
            EXPECT_EQ(message.GetLastElementType(), PipeMessage::END);
            break;
        }
        const int size = message.GetLastSize();
        const int type = message.GetLastElementType();
        // A prefixed string (size 0 or more) is copied by its length so zero bytes stay; an
        // unprefixed one runs to its first zero.
        elements.push_back({type, type == PipeMessage::STRING && size >= 0 ? std::string(text, (size_t)size)
                                                                           : std::string(text),
                            type == PipeMessage::STRING ? size : 0});
    }
    return elements;
}

class RecordingBridge : public DebugBridgeInstance
{
public:
    bool DataPending() override { return false; }
    bool InitialiseAsServer() override { return true; }
    bool InitialiseAsClient() override { return true; }
    int ClientCount() override { return 0; }
    void Update() override {}
    PipeMessage ReadPM() override { return PipeMessage(); }
    void Write(PipeMessage& message, bool clear) override
    {
        sent = Built(message);
        if (clear)
            message.ClearMessage();
    }

    std::string sent;
};

} // namespace

TEST(PipeMessageTest, BuildingPrefixesOnlyWhereNeeded)
{
    const struct
    {
        const char* str;
        const char* text;
    } cases[] = {
        {"size", "size,"},
        {"a,b", "(3)a,b,"},
        {"a{b", "(3)a{b,"},
        {"x)", "(2)x),"},
        {"(", "(1)(,"},
        {"}", "(1)},"},
        {"", ","},
        {"caf\xc3\xa9 \x80\xff", "caf\xc3\xa9 \x80\xff,"},
    };
    // Only strings with one of , { } ( ) get a length prefix; bytes above 127 pass through as they
    // are, and the empty string is just ",".
    for (const auto& c : cases)
    {
        PipeMessage message;
        message.AddString(c.str);
        EXPECT_EQ(Built(message), c.text) << c.str;
    }
}

TEST(PipeMessageTest, GroupsStringsAndDataMakeOneText)
{
    PipeMessage message;
    message.BeginGroup().AddString("key").AddString(AsciiString("a{b")).AddData("x\0y", 3).EndGroup();
    // "{" + "key," + "(3)a{b," + "(d3)x\0y," + "}" is 1 + 4 + 7 + 8 + 1 = 21 bytes; a group end
    // takes no comma.
    EXPECT_EQ(Built(message), std::string("{key,(3)a{b,(d3)x\0y,}", 21));

    PipeMessage nested;
    // An empty group is "{}", and "z," follows the outer "}" directly.
    nested.BeginGroup().AddString("size").AddString("a,b").BeginGroup().EndGroup().EndGroup().AddString("z");
    EXPECT_EQ(Built(nested), "{size,(3)a,b,{}}z,");

    nested.ClearMessage();
    EXPECT_EQ(nested.GetMessage().GetTotalSize(), 0);
}

TEST(PipeMessageTest, ReadingWalksElementsInOrder)
{
    PipeMessage message("{key,(3)a{b,}");
    // Before the first GetNext a received message reports BEGIN.
    EXPECT_EQ(message.GetLastElementType(), PipeMessage::BEGIN);
    const std::vector<Element> elements = ReadAll(message);
    ASSERT_EQ(elements.size(), 4u);
    EXPECT_EQ(elements[0].type, PipeMessage::BEGIN_GROUP);
    EXPECT_EQ(elements[0].text, "");
    EXPECT_EQ(elements[1].type, PipeMessage::STRING);
    EXPECT_EQ(elements[1].text, "key");
    // An unprefixed string reports size -1; the prefixed "a{b" reports 3.
    EXPECT_EQ(elements[1].size, -1);
    EXPECT_EQ(elements[2].text, "a{b");
    EXPECT_EQ(elements[2].size, 3);
    EXPECT_EQ(elements[3].type, PipeMessage::END_GROUP);
    EXPECT_EQ(message.GetNext(), nullptr);
}

TEST(PipeMessageTest, ACommaAfterAGroupEndIsSkipped)
{
    // The comma after "}" is skipped, so four elements come back, not five; a leading comma, as in
    // ",x", reads as an empty string.
    PipeMessage message("{a,},b,");
    const std::vector<Element> elements = ReadAll(message);
    ASSERT_EQ(elements.size(), 4u);
    EXPECT_EQ(elements[1].text, "a");
    EXPECT_EQ(elements[2].type, PipeMessage::END_GROUP);
    EXPECT_EQ(elements[3].text, "b");

    PipeMessage empty(",x");
    const std::vector<Element> more = ReadAll(empty);
    ASSERT_EQ(more.size(), 2u);
    EXPECT_EQ(more[0].text, "");
    EXPECT_EQ(more[1].text, "x");
}

TEST(PipeMessageTest, RawDataWithZeroBytesReadsBackThroughTheFilledBuffer)
{
    PipeMessage built;
    built.BeginGroup().AddData("\0(,)\0", 5).AddString("tail").EndGroup();
    const std::string text = Built(built);

    // The sized constructor makes a read buffer that the caller fills through GetReadBuffer.
    PipeMessage received((int)text.size());
    memcpy(received.GetReadBuffer(), text.data(), text.size());
    const std::vector<Element> elements = ReadAll(received);
    ASSERT_EQ(elements.size(), 4u);
    // The "(d5)" prefix lets zeros, commas and parentheses in the data come back whole.
    EXPECT_EQ(elements[1].text, std::string("\0(,)\0", 5));
    EXPECT_EQ(elements[1].size, 5);
    EXPECT_EQ(elements[2].text, "tail");
}

TEST(PipeMessageTest, CopiesShareReadBlocksAndMoveBuiltText)
{
    PipeMessage built;
    built.AddString("one").AddString("two");
    // Copying a built message moves its text: the copy has "one,two," and built is left empty.
    PipeMessage copy(built);
    EXPECT_EQ(Built(copy), "one,two,");
    EXPECT_EQ(built.GetMessage().GetTotalSize(), 0);
    PipeMessage assigned;
    assigned.AddString("old");
    // Assignment likewise drops the target's "old" text and empties copy.
    assigned = copy;
    EXPECT_EQ(Built(assigned), "one,two,");
    EXPECT_EQ(copy.GetMessage().GetTotalSize(), 0);

    PipeMessage read("a,b,");
    PipeMessage shared(read);
    // Copies of a received message point at the same buffer.
    EXPECT_EQ(shared.GetReadBuffer(), read.GetReadBuffer());
    EXPECT_STREQ(read.GetNext(), "a");
    // A copy taken after a read goes on from the same position, so its next element is "b".
    PipeMessage later = read;
    EXPECT_STREQ(later.GetNext(), "b");
    {
        PipeMessage third(shared);
        third = read;
    }
    // Copying, assigning and destroying third leave the shared buffer usable; it reads as "a"
    // because reading put a terminator where the comma was.
    EXPECT_STREQ(shared.GetReadBuffer(), "a");
}

TEST(PipeMessageTest, SendingHandsTheMessageToTheBridge)
{
    RecordingBridge bridge;
    PipeMessage message;
    // SendDownPipe takes the bridge by reference or by pointer; false keeps the 6 bytes of
    // "hello,", true clears them.
    message.AddString("hello").SendDownPipe(bridge, false);
    EXPECT_EQ(bridge.sent, "hello,");
    EXPECT_EQ(message.GetMessage().GetTotalSize(), 6);
    message.SendDownPipe(&bridge, true);
    EXPECT_EQ(message.GetMessage().GetTotalSize(), 0);
}

TEST(MemoryWriterTest, ReadDropsFromTheFrontAcrossBlocks)
{
    std::string bytes(200, '\0');
    for (int i = 0; i < 200; ++i)
        bytes[(size_t)i] = (char)i;
    MemoryWriter writer;
    writer.Write(bytes.data(), 200);
    EXPECT_EQ(writer.GetTotalSize(), 200);
    // Read drops bytes from the front: 200 - 50 leaves 150, starting at byte 50.
    writer.Read(50);
    EXPECT_EQ(writer.GetTotalSize(), 150);
    std::string rest(150, '\0');
    writer.GetAllData(&rest[0]);
    EXPECT_EQ(rest, bytes.substr(50));
    // One block of exactly 200: the next write starts another.
    writer.Write("xyz");
    EXPECT_EQ(writer.GetTotalSize(), 153);
    char peek[4] = {};
    // PeakRead copies from the front without dropping anything.
    EXPECT_EQ(writer.PeakRead(peek, 3), 3);
    EXPECT_EQ(peek[0], (char)50);
    // CondenceAllData gives one contiguous run that the test does not free, unlike GetAllData's
    // arrays below.
    EXPECT_EQ(std::string(static_cast<char*>(writer.CondenceAllData()) + 150, 3), "xyz");
    // Reading past the end empties the writer, after which both accessors give null.
    writer.Read(1000);
    EXPECT_EQ(writer.GetTotalSize(), 0);
    EXPECT_EQ(writer.GetAllData(), nullptr);
    EXPECT_EQ(writer.CondenceAllData(), nullptr);
}

TEST(MemoryWriterTest, ReferencedCopiedAndMovedBytesKeepTheirOrder)
{
    const char big[] = "referenced bytes";
    MemoryWriter source;
    source.Write("ab");
    // Ten bytes are taken by reference; the Read(1) drops "a", leaving "b", "referenced", "c".
    source.RefWrite(big, 10);
    source.Write('c');
    source.Read(1);

    MemoryWriter copy;
    // true copies the source's bytes; false moves them and empties the source.
    copy.Write(source, true);
    MemoryWriter moved;
    moved.Write("<");
    moved.Write(source, false);
    moved.Write(">");
    EXPECT_EQ(source.GetTotalSize(), 0);

    u8* copied = copy.GetAllData();
    EXPECT_EQ(std::string((char*)copied, (size_t)copy.GetTotalSize()), "breferencedc");
    // GetAllData returns a new[] array that the caller deletes.
    delete[] copied;
    u8* all = moved.GetAllData();
    EXPECT_EQ(std::string((char*)all, (size_t)moved.GetTotalSize()), "<breferencedc>");
    delete[] all;

    // Write(n) reserves n bytes and returns where to fill them: 14 + 3 = 17.
    char* into = static_cast<char*>(moved.Write(3));
    memcpy(into, "!!!", 3);
    EXPECT_EQ(moved.GetTotalSize(), 17);
    EXPECT_EQ(std::string(static_cast<char*>(moved.CondenceAllData()), 17), "<breferencedc>!!!");
}

// Received texts come from outside: any bytes walk to the end without reading past
// the block.
TEST(PipeMessageTest, FuzzedTextsReadToTheEndSafely)
{
    // Each seed picks one of these texts and applies one to six random edits.
    const char* seeds[] = {"{key,(3)a{b,(d3)x0y,}", "{a,},b,", "(99)ab", "(d5", "(", "((((,", "}}},{{"};
    for (u32 seed = 0; seed < 300; ++seed)
    {
        std::mt19937 rng(seed);
        std::string text = seeds[seed % (sizeof(seeds) / sizeof(seeds[0]))];
        const int edits = 1 + (int)(rng() % 6);
        for (int e = 0; e < edits; ++e)
        {
            const char alphabet[] = "(){},d0123456789x\0";
            // sizeof minus 1 drops the literal's implicit terminator but keeps the explicit zero
            // byte, so zeros can be inserted.
            const char c = alphabet[rng() % (sizeof(alphabet) - 1)];
            // at can equal the size, giving an insert at the end; a replacement wraps it with at %
            // size.
            const size_t at = text.empty() ? 0 : rng() % (text.size() + 1);
            if (rng() % 2 || text.empty())
                text.insert(at, 1, c);
            else
                text[at % text.size()] = c;
        }
        PipeMessage message((int)text.size());
        memcpy(message.GetReadBuffer(), text.data(), text.size());
        int steps = 0;
        // The step cap turns a reader that never ends into a failure instead of a hang.
        while (message.GetNext() && steps < 10000)
        {
            // No reported length may exceed the text's own length.
            ASSERT_LE(message.GetLastSize(), (int)text.size());
            ++steps;
        }
        ASSERT_LT(steps, 10000);
    }
}
