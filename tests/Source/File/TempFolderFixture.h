/*
 * Gives each test a fresh folder made by mkdtemp under /tmp and makes it the working folder, so
 * paths the test writes or reads land inside it. SetUp and TearDown both clear the FileManager's
 * systems, so nothing registered by one test is still registered in the next. TearDown also puts
 * back global switches a test may change, returns to the saved working folder and deletes the
 * whole folder tree. The static helpers read and write disk files directly, so tests can check
 * what the file systems did without going through them.
 */
#pragma once
// A fixture that runs each test in its own temporary folder (the file systems' roots
// are relative to the working folder) with no file systems registered.

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Source/File/File.h"
#include "Source/File/FileManager.h"
#include "Source/File/FileSystem_Direct.h"
#include "Source/File/IFile_Direct.h"
#include "Source/File/StringHash.h"

class TempFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp rewrites the trailing XXXXXX in place, so the pattern must be a writable array,
        // not a string literal.
        char pattern[] = "/tmp/ombrel_file_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
        m_previousFolder = cwd;
        ASSERT_EQ(chdir(m_folder.c_str()), 0);
        FileManager::GetInstance().ClearSystems();
    }

    void TearDown() override
    {
        FileManager::GetInstance().ClearSystems();
        // These are process-wide switches, so they are reset here or a test that sets them would
        // leak them into later tests.
        Ombrel::IFile_Direct::SetWriteFaultForTesting(-1);
        Ombrel::File::s_useXMLEncryption = false;
        // Leave the temporary folder before deleting it, so the tree being removed is not the
        // working folder.
        ASSERT_EQ(chdir(m_previousFolder.c_str()), 0);
        // FTW_DEPTH visits a folder's entries before the folder itself, so remove() only ever
        // meets empty folders; FTW_PHYS removes symbolic links without following them.
        nftw(m_folder.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    }

    // The name is hashed with StringHash for registration; the returned pointer lets the test use
    // the new system directly.
    Ombrel::FileSystem_Direct* AddDirect(const char* name, const char* root, bool readOnly, int priority)
    {
        Ombrel::FileSystem_Direct* fs = new Ombrel::FileSystem_Direct();
        fs->Initialise(root, readOnly);
        FileManager::GetInstance().AddSystem(fs, StringHash(name), priority);
        return fs;
    }

    // The result of mkdir is ignored, so making a folder that already exists is not an error.
    static void MakeFolder(const std::string& path) { mkdir(path.c_str(), 0755); }

    // A failing ASSERT here only returns from this helper; the calling test carries on.
    static void WriteDiskFile(const std::string& path, const std::string& bytes)
    {
        FILE* file = fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr) << path;
        // With no bytes the file is still created, empty.
        if (!bytes.empty())
            fwrite(bytes.data(), bytes.size(), 1, file);
        fclose(file);
    }

    // Returns "<missing>" when the file cannot be opened, so a missing file differs from an empty
    // one, which gives "".
    static std::string ReadDiskFile(const std::string& path)
    {
        std::string bytes;
        FILE* file = fopen(path.c_str(), "rb");
        if (!file)
            return "<missing>";
        char block[4096];
        size_t got = 0;
        while ((got = fread(block, 1, sizeof(block), file)) > 0)
            bytes.append(block, got);
        fclose(file);
        return bytes;
    }

    // True for folders as well as files.
    static bool DiskFileExists(const std::string& path)
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0;
    }

    std::string m_folder;

private:
    // nftw stops the walk if this returns nonzero, so the first failed remove() ends the cleanup.
    static int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
    {
        return remove(path);
    }

    std::string m_previousFolder;
};
