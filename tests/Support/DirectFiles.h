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
