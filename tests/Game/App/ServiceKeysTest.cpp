/*
 * Checks that ServiceKey reads "name=value" lines from servicekeys.txt in the "save" file system.
 * Each test runs in a fresh temporary folder made the current directory, registers a direct file
 * system there under "save", and writes the keys file only when it needs one. ResetServiceKeys
 * runs at the start of each test, before any file exists, and again at the end, after the file is
 * removed.
 */
#include "Game/App/ServiceKeys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "Source/File/FileManager.h"
#include "Source/File/FileSystem_Direct.h"
#include "Source/File/StringHash.h"

namespace
{
// A "save" file system over a fresh temporary folder, as the game registers its data folder.
class ServiceKeys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp rewrites the six X's in place, so the array must be writable and afterwards
        // holds the created folder's path.
        char pattern[] = "/tmp/skarvel-keys-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
        m_previous = cwd;
        ASSERT_EQ(chdir(m_folder.c_str()), 0);
        Ombrel::FileSystem_Direct* save = new Ombrel::FileSystem_Direct();
        save->Initialise(nullptr, false);
        FileManager::GetInstance().AddSystem(save, StringHash("save"), 1);
        ResetServiceKeys();
    }

    void TearDown() override
    {
        FileManager::GetInstance().RemoveSystem(StringHash("save"));
        // rmdir only removes an empty folder, so the keys file goes first.
        std::remove((m_folder + "/servicekeys.txt").c_str());
        ASSERT_EQ(chdir(m_previous.c_str()), 0);
        rmdir(m_folder.c_str());
        ResetServiceKeys();
    }

    void Write(const std::string& text)
    {
        FILE* file = std::fopen((m_folder + "/servicekeys.txt").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }

    std::string m_folder;
    std::string m_previous;
};
} // namespace

TEST_F(ServiceKeys, UnsetKeysAnswerTheEmptyText)
{
    EXPECT_STREQ(ServiceKey("OpenFeintSecret"), "");
    EXPECT_STREQ(ServiceKey(nullptr), "");
}

TEST_F(ServiceKeys, KeysComeFromTheSaveFolder)
{
    // Mixes CRLF and LF endings, a comment, a blank line, an empty key, a line without '=', and a
    // final key with no value or newline.
    Write("# service keys\r\nOpenFeintSecret=abc=def\r\n\r\n=orphan\nAdToken=3F9A2C71\nbroken line\nPlayhavenToken=");
    // Only the first '=' splits the line, so the value keeps the second.
    EXPECT_STREQ(ServiceKey("OpenFeintSecret"), "abc=def");
    EXPECT_STREQ(ServiceKey("AdToken"), "3F9A2C71");
    EXPECT_STREQ(ServiceKey("PlayhavenToken"), "");
    EXPECT_STREQ(ServiceKey("broken line"), "");
    EXPECT_STREQ(ServiceKey(""), "");
}
