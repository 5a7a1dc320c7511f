/*
 * Gives each test a scratch folder of its own that the game's file layer reads and writes, and
 * writes settings documents into it. The constructor creates the folder, points the file layer at
 * it and adds the save-over-working-folder setup, in that order. Member order matters: m_dir is
 * built first, m_folder then copies that path, and m_files is destroyed before m_folder removes
 * the folder. Settings wraps achievement, leaderboard and provider fragments in the document root,
 * so each test writes only the part it checks.
 */
#pragma once
// A scratch folder as the game's file layer (read as "base", written as "save") for the
// social settings files, removed when the fixture goes.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/Support/DirectFiles.h"

namespace SocialSettingsTest
{
    class Files
    {
    public:
        // The folder exists before m_files is built over it; copying is deleted so two fixtures
        // never remove the same folder.
        Files() : m_dir(MakeFolder()), m_files(m_dir) { TestFiles::AddSaveOverWorkingFolder(); }
        Files(const Files&) = delete;
        Files& operator=(const Files&) = delete;

        void Write(const std::string& name, const std::string& text) const
        {
            // Names may hold subfolders, such as "xml/x.xml", so the parent folders are created
            // before the file is opened; trunc replaces any earlier text.
            std::filesystem::create_directories(std::filesystem::path(m_dir + "/" + name).parent_path());
            std::ofstream(m_dir + "/" + name, std::ios::binary | std::ios::trunc) << text;
        }
        std::string Read(const std::string& name) const
        {
            std::ifstream in(m_dir + "/" + name, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            return text.str();
        }

    private:
        // Holds its own copy of the path and removes the whole tree when destroyed, files
        // included.
        struct Folder
        {
            std::string path;
            ~Folder() { std::filesystem::remove_all(path); }
        };
        static std::string MakeFolder()
        {
            // mkdtemp replaces the six X's in this writable buffer and creates the folder, so
            // concurrent tests get distinct folders.
            char pattern[] = "/tmp/social-settings-XXXXXX";
            return mkdtemp(pattern);
        }

        std::string m_dir;
        Folder m_folder{m_dir};
        TestFiles::DirectFiles m_files;
    };

    // A settings document around the given achievements, leaderboards and providers.
    inline std::string Settings(const std::string& achievements, const std::string& leaderboards = "",
                                const std::string& providers = "")
    {
        // Empty fragments still give all three sections, so a document with no achievements still
        // has an empty achievements element.
        return "<socialNetworkProviderSettings><achievements>" + achievements + "</achievements><leaderboards>" +
               leaderboards + "</leaderboards><providers>" + providers + "</providers></socialNetworkProviderSettings>";
    }
}
