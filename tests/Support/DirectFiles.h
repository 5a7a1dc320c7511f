#pragma once
// A folder as the working folder and the game's only file system, the way the game sees
// its asset pack; both are put back when the object goes.

#include <filesystem>
#include <string>

#include "Source/File/FileManager.h"
#include "Source/File/FileSystem_Direct.h"
#include "Source/File/StringHash.h"

namespace TestFiles
{
    // The staged asset pack of this build.
    inline std::string AssetPack()
    {
        return std::string(OMBREL_BINARY_DIR) + "/assetpack/app/native/assets";
    }

    // A fresh, empty folder (any path) registered as the game's "cache" file system
    // beside the others; gone with them when the DirectFiles object goes.
    inline void AddCacheFolder(const std::string& folder)
    {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Ombrel::FileSystem_Direct* cache = new Ombrel::FileSystem_Direct();
        // An absolute root is kept as given, capitals and all.
        const std::string root = std::filesystem::absolute(folder).string() + "/";
        cache->Initialise(root.c_str(), false);
        FileManager::GetInstance().AddSystem(cache, StringHash("cache"), 0);
    }

    // The working folder as a writable "save" file system, where the game's bare file
    // names are written.
    inline void AddSaveOverWorkingFolder()
    {
        Ombrel::FileSystem_Direct* save = new Ombrel::FileSystem_Direct();
        save->Initialise("", false);
        FileManager::GetInstance().AddSystem(save, StringHash("save"), 1);
    }

    class DirectFiles
    {
    public:
        explicit DirectFiles(const std::string& folder) : m_saved(std::filesystem::current_path())
        {
            // File roots are relative to the working folder.
            std::filesystem::current_path(folder);
            FileManager& files = FileManager::GetInstance();
            files.ClearSystems();
            Ombrel::FileSystem_Direct* base = new Ombrel::FileSystem_Direct();
            base->Initialise("", true);
            files.AddSystem(base, StringHash("base"), 3);
        }
        ~DirectFiles()
        {
            FileManager::GetInstance().ClearSystems();
            std::filesystem::current_path(m_saved);
        }
        DirectFiles(const DirectFiles&) = delete;
        DirectFiles& operator=(const DirectFiles&) = delete;

    private:
        std::filesystem::path m_saved;
    };
}
