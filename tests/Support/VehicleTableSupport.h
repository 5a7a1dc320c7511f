#pragma once
// A pacing file whose Default set names one vehicle table of the given definitions, written
// under an asset folder and loaded into the pacing system; unloaded and its files removed
// when the object goes.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Game/LevelGeneration/LevelPacingSystem.h"

namespace VehicleTableTest
{

    class Loaded
    {
    public:
        // Each definition is the body of one "vehicle_file" element, one file each; settings
        // are the table's own elements.
        Loaded(const std::string& folder, const std::vector<std::string>& definitions,
               const std::string& settings = "<spawnRange value='500'/>")
            : m_folder(folder)
        {
            std::string table = "<t><vehicle_file>" + settings;
            for (size_t i = 0; i < definitions.size(); ++i)
            {
                const std::string name = "vehicle_test_" + std::to_string(i) + ".xml";
                Write("xml/vehicles/" + name, "<v><vehicle_file>" + definitions[i] + "</vehicle_file></v>");
                table += "<vehicleType filename='" + name + "'/>";
            }
            Write("xml/vehicles_test.xml", table + "</vehicle_file></t>");
            Write("xml/levelpacing.xml", "<p><level_sequencing><Default><File type='VEHICLE' "
                                         "filename='vehicles_test.xml'/></Default></level_sequencing></p>");
            loaded = LevelPacingSystem::GetInstance()->LoadContent();
        }
        ~Loaded()
        {
            LevelPacingSystem::GetInstance()->UnloadContent();
            std::error_code error;
            for (const std::filesystem::path& path : m_written)
                std::filesystem::remove(path, error);
        }

        bool loaded;

    private:
        void Write(const std::string& rel, const std::string& text)
        {
            const std::filesystem::path path = std::filesystem::path(m_folder) / rel;
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary) << text;
            m_written.push_back(path);
        }

        std::string m_folder;
        std::vector<std::filesystem::path> m_written;
    };
}
