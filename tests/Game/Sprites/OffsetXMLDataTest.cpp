// Frame offset tables: entries from the root's first "frame" child on, their defaults, the
// offset turned from the stored one at each lookup, and offset texts too long for their
// buffer.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cfloat>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Game/Sprites/OffsetXMLData.h"
#include "tests/Support/DirectFiles.h"

namespace
{
    // A scratch folder of XML files as the only file system.
    struct OffsetFiles : public ::testing::Test
    {
        void SetUp() override
        {
            folder = std::string(OMBREL_BINARY_DIR) + "/scratch_offsets_" + std::to_string(getpid());
            std::filesystem::create_directories(folder + "/xml");
            files.reset(new TestFiles::DirectFiles(folder));
        }
        void TearDown() override
        {
            files.reset();
            std::filesystem::remove_all(folder);
        }
        void Write(const char* name, const std::string& text) { std::ofstream(folder + "/" + name) << text; }

        std::unique_ptr<TestFiles::DirectFiles> files;
        std::string folder;
    };
}

TEST_F(OffsetFiles, ReadsEntriesWithTheirDefaults)
{
    Write("xml/a.xml", "<offsets><note/>"
                       "<frame value='1' offset='10, -4' rotation='15' renderFrame='3' priority='2'/>"
                       "<item value='2' offset='5'/>"
                       "<frame offset='1 2' renderFrame='1'/>"
                       "<frame value='4'/></offsets>");
    OffsetXMLData table("xml/a.xml");
    ASSERT_TRUE(table.IsLoaded());

    OffsetXMLData::OFFSET_XML_INFO* e = table.GetOffsetInformation(1, 0.0f);
    ASSERT_NE(e, nullptr);
    EXPECT_NEAR(e->current.offset.x, 10.0f, 0.05f);
    EXPECT_NEAR(e->current.offset.y, -4.0f, 0.05f);
    EXPECT_FLOAT_EQ(e->current.rotation, 15.0f);
    EXPECT_EQ(e->current.renderFrame, 2);
    EXPECT_EQ(e->current.priority, 2);

    // Elements after the first frame count whatever their name; one number leaves y at 800.
    e = table.GetOffsetInformation(2, 0.0f);
    ASSERT_NE(e, nullptr);
    EXPECT_FLOAT_EQ(e->stored.offset.x, 5.0f);
    EXPECT_FLOAT_EQ(e->stored.offset.y, 800.0f);
    EXPECT_EQ(e->stored.renderFrame, 0);
    EXPECT_EQ(e->stored.priority, 0);
    EXPECT_FLOAT_EQ(e->stored.rotation, 0.0f);

    // Without value the entry is frame -1; "1" and no renderFrame both give 0.
    e = table.GetOffsetInformation(-1, 0.0f);
    ASSERT_NE(e, nullptr);
    EXPECT_FLOAT_EQ(e->stored.offset.y, 2.0f);
    EXPECT_EQ(e->stored.renderFrame, 0);

    // Without offset both coordinates stay far off the screen.
    e = table.GetOffsetInformation(4, 0.0f);
    ASSERT_NE(e, nullptr);
    EXPECT_FLOAT_EQ(e->stored.offset.x, 800.0f);
    EXPECT_FLOAT_EQ(e->stored.offset.y, 800.0f);

    EXPECT_EQ(table.GetOffsetInformation(0, 0.0f), nullptr);
    EXPECT_EQ(table.GetOffsetInformation(3, 0.0f), nullptr);
}

TEST_F(OffsetFiles, LookupsTurnTheStoredOffsetCounterClockwise)
{
    Write("xml/b.xml", "<o><frame value='1' offset='10,-4'/><frame value='1' offset='99,99'/></o>");
    OffsetXMLData table("xml/b.xml");
    struct Case
    {
        float angle, x, y;
    } cases[] = {{0.0f, 10.0f, -4.0f}, {90.0f, 4.0f, 10.0f}, {180.0f, -10.0f, 4.0f}, {-90.0f, -4.0f, -10.0f},
                 {90.0f, 4.0f, 10.0f}};
    for (const Case& c : cases)
    {
        OffsetXMLData::OFFSET_XML_INFO* e = table.GetOffsetInformation(1, c.angle);
        ASSERT_NE(e, nullptr);
        // The first entry of the frame always; turned from the stored offset, never the last result.
        EXPECT_FLOAT_EQ(e->stored.offset.x, 10.0f);
        EXPECT_NEAR(e->current.offset.x, c.x, 0.05f) << c.angle;
        EXPECT_NEAR(e->current.offset.y, c.y, 0.05f) << c.angle;
    }
    // A lookup that finds nothing changes nothing.
    OffsetXMLData::OFFSET_XML_INFO* e = table.GetOffsetInformation(1, 90.0f);
    EXPECT_EQ(table.GetOffsetInformation(7, 0.0f), nullptr);
    EXPECT_NEAR(e->current.offset.x, 4.0f, 0.05f);
}

TEST_F(OffsetFiles, TablesThatLoadNothing)
{
    Write("xml/declared.xml", "<?xml version='1.0'?><o><frame value='1' offset='1,1'/></o>");
    Write("xml/noframes.xml", "<o><item value='1' offset='1,1'/></o>");
    Write("xml/broken.xml", "<o><frame value='1'");
    const char* files[] = {"xml/declared.xml", "xml/noframes.xml", "xml/broken.xml", "xml/missing.xml"};
    for (const char* file : files)
    {
        OffsetXMLData table(file);
        EXPECT_FALSE(table.IsLoaded()) << file;
        EXPECT_EQ(table.GetOffsetInformation(1, 0.0f), nullptr) << file;
    }
    OffsetXMLData empty;
    EXPECT_FALSE(empty.IsLoaded());
}

TEST_F(OffsetFiles, ASecondInitialiseAppends)
{
    Write("xml/c.xml", "<o><frame value='1' offset='1,1'/></o>");
    Write("xml/d.xml", "<o><frame value='1' offset='2,2'/><frame value='2' offset='3,3'/></o>");
    OffsetXMLData table("xml/c.xml");
    table.Initialise("xml/d.xml");
    EXPECT_FLOAT_EQ(table.GetOffsetInformation(1, 0.0f)->stored.offset.x, 1.0f);
    EXPECT_FLOAT_EQ(table.GetOffsetInformation(2, 0.0f)->stored.offset.x, 3.0f);
}

TEST_F(OffsetFiles, LongOffsetTextsAreReadBounded)
{
    // 63 characters fit; past that the text is cut, so the second number is lost.
    const std::string fits = std::string(57, ' ') + "7,-9.5";
    const std::string cut = std::string(61, ' ') + "7,9";
    const std::string huge = "1," + std::string(5000, '2');
    Write("xml/long.xml", "<o><frame value='1' offset='" + fits + "'/><frame value='2' offset='" + cut +
                              "'/><frame value='3' offset='" + huge + "'/></o>");
    OffsetXMLData table("xml/long.xml");
    EXPECT_FLOAT_EQ(table.GetOffsetInformation(1, 0.0f)->stored.offset.x, 7.0f);
    EXPECT_FLOAT_EQ(table.GetOffsetInformation(1, 0.0f)->stored.offset.y, -9.5f);
    EXPECT_FLOAT_EQ(table.GetOffsetInformation(2, 0.0f)->stored.offset.x, 7.0f);
    EXPECT_FLOAT_EQ(table.GetOffsetInformation(2, 0.0f)->stored.offset.y, 800.0f);
    EXPECT_FLOAT_EQ(table.GetOffsetInformation(3, 0.0f)->stored.offset.x, 1.0f);
    EXPECT_FLOAT_EQ(table.GetOffsetInformation(3, 0.0f)->stored.offset.y, FLT_MAX);
}
