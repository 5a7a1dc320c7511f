#pragma once
// Shared set-up of the level tests: the sprite tests' scratch asset root and draw queue,
// the logical screen, the chunk and layer pools, a level in the game record, and room
// files written on demand with stand-in textures registered under the names they give.

#include <string>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/LevelGeneration.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"

namespace LevelTest
{
    // A room file of one room: the room element's attributes and its children.
    inline std::string RoomFile(const std::string& attributes, const std::string& body)
    {
        return "<room><level_file><roomType " + attributes + ">" + body + "</roomType></level_file></room>";
    }

    // One chunk of one strip of the image, texel range [u0, u1) of an image `width` wide.
    inline std::string Chunk(const std::string& flags, const std::string& image, int width, int u0, int u1)
    {
        return "<chunk " + flags + "><texture name='" + image + "' width='" + std::to_string(width) + "' u0='" +
               std::to_string(u0) + "' u1='" + std::to_string(u1) + "'/></chunk>";
    }

    // The game record's parts a level needs, the pools, and the tuning values of a run; all
    // put back afterwards.
    class Parts
    {
    public:
        Parts()
        {
            SpriteTest::Folder();
            game_work.screenSize = _Vector2<float>(480.0f, 320.0f);
            game_work.fastHardware = 1;
            game_work.dualCore = 1;
            game_work.frameTime = 1.0f / 60.0f;
            game_work.rewinding = 0;
            LevelChunk::HeapCreate();
            LevelBG::HeapCreate();
            Settings::DISTANCE_DIVISOR = 10.0f;
            Settings::MARKER_RANGE = 500.0f;
            Settings::START_VELOCITY = 300.0f;
            Settings::END_VELOCITY = 600.0f;
            Settings::VELOCITY_STOP_DISTANCE = 3000.0f;
            Settings::CURRENT_LEVEL_VELOCITY = 300.0f;
            level = new Level();
            game_work.pLevel = level;
        }
        ~Parts()
        {
            LevelGeneration::UnloadContent();
            game_work.pLevel = nullptr;
            delete level;
            LevelChunk::HeapDestroy();
            LevelBG::HeapDestroy();
            ActorManager::Instance()->Clear();
            Settings::DISTANCE_DIVISOR = 0.0f;
            Settings::MARKER_RANGE = 0.0f;
            Settings::START_VELOCITY = Settings::END_VELOCITY = Settings::VELOCITY_STOP_DISTANCE = 0.0f;
            Settings::CURRENT_LEVEL_VELOCITY = 0.0f;
            game_work.frameTime = 0.0f;
            game_work.rewinding = 0;
        }

        // A stand-in image the texture manager hands out for the path while the parts live.
        Ombrel::Texture2DPtr Image(const std::string& path, u32 width, u32 height)
        {
            images.push_back(SpriteTest::RegisterTexture(path.c_str(), width, height));
            return images.back();
        }

        // Writes the generation file naming the rooms (file name, weight) and reads it.
        void Load(const std::vector<std::pair<std::string, std::string>>& rooms, const std::string& extra = "")
        {
            std::string body = "<generation><level_file>" + extra;
            for (const auto& room : rooms)
                body += "<roomType filename='" + room.first + "' probability='" + room.second + "'/>";
            SpriteTest::WriteAsset("xml/levelfiles/levelgeneration.xml", body + "</level_file></generation>");
            LevelGeneration::LoadContent();
        }

        static void Room(const std::string& name, const std::string& text)
        {
            SpriteTest::WriteAsset("xml/levelfiles/" + name, text);
        }

        SpriteTest::GameParts game;
        Level* level = nullptr;
        std::vector<Ombrel::Texture2DPtr> images;
    };
}
