/*
 * Runs the built xml2bxml tool as a child process on files in a fresh temporary folder and checks
 * what it leaves behind. SetUp creates the folder with mkdtemp and TearDown deletes it, so each
 * test starts empty. The good-input test parses the same text in-process and serialises it with
 * WriteBinary, so the tool's file must match the engine's own writer byte for byte. The bad-input
 * test requires a nonzero exit and no output file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "Source/TinyXML/BinaryXml.h"
#include "Source/TinyXML/XmlDocument.h"

namespace
{

const std::string kTool = std::string(OMBREL_BINARY_DIR) + "/tools/xml2bxml/xml2bxml";

class Xml2BxmlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/ombrel_xml2bxml_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override
    {
        const std::string command = "rm -rf '" + m_folder + "'";
        EXPECT_EQ(system(command.c_str()), 0);
    }

    std::string Path(const char* name) const { return m_folder + "/" + name; }

    static void WriteText(const std::string& path, const std::string& text)
    {
        FILE* file = fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fwrite(text.data(), text.size(), 1, file);
        fclose(file);
    }
    static std::string ReadBytes(const std::string& path)
    {
        FILE* file = fopen(path.c_str(), "rb");
        // A missing file yields a marker string rather than an empty one, so an absent output can
        // be told apart from an empty output.
        if (!file)
            return "<missing>";
        std::string out;
        char block[4096];
        size_t got = 0;
        while ((got = fread(block, 1, sizeof(block), file)) > 0)
            out.append(block, got);
        fclose(file);
        return out;
    }
    static int Run(const std::string& input, const std::string& output)
    {
        // Each path is wrapped in single quotes so the shell keeps spaces intact, and the tool's
        // error messages are discarded.
        const std::string command = "'" + kTool + "' '" + input + "' '" + output + "' 2>/dev/null";
        return system(command.c_str());
    }

    std::string m_folder;
};

// Callback for WriteBinary: appends each chunk it is handed to the std::string passed as userData.
void Append(const void* data, unsigned int size, void* userData)
{
    static_cast<std::string*>(userData)->append(static_cast<const char*>(data), size);
}

} // namespace

TEST_F(Xml2BxmlTest, ConvertsTextToTheBinaryFormTheLoaderReads)
{
    ASSERT_EQ(access(kTool.c_str(), X_OK), 0) << kTool;
    const std::string text = "<a b=\"c\"/>";
    WriteText(Path("in.xml"), text);
    ASSERT_EQ(Run(Path("in.xml"), Path("out.bxml")), 0);

    const std::string binary = ReadBytes(Path("out.bxml"));
    EXPECT_EQ(binary.size(), 43u);
    Ombrel::XmlDocument fromText;
    ASSERT_TRUE(fromText.LoadFileFromMemory(text.data(), (int)text.size()));
    std::string expected;
    Ombrel::WriteBinary(fromText, Append, &expected);
    EXPECT_EQ(binary, expected);
    // The tool must not leave its temporary file beside the output once it finishes.
    EXPECT_EQ(access(Path("out.bxmltmp").c_str(), F_OK), -1);
}

TEST_F(Xml2BxmlTest, MalformedInputWritesNothing)
{
    ASSERT_EQ(access(kTool.c_str(), X_OK), 0) << kTool;
    WriteText(Path("bad.xml"), "<a><b></a>");
    EXPECT_NE(Run(Path("bad.xml"), Path("out.bxml")), 0);
    EXPECT_EQ(ReadBytes(Path("out.bxml")), "<missing>");
    EXPECT_NE(Run(Path("absent.xml"), Path("out.bxml")), 0);
}
