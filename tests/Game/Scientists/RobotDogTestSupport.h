/*
 * Sets up the robot dog's shared content for tests. The Content constructor copies each listed
 * sprite sheet's XML from the source assets into the scratch asset folder and registers a texture
 * of the listed size for it. It then copies the three offset tables, registers three more textures
 * that have no XML copied, and calls RobotDog::LoadContent last, once every file and texture is in
 * place. The destructor calls UnloadContent. The registered texture handles are held for as long
 * as the Content object lives.
 */
#pragma once
// The robot dog for the tests: a probe that reaches its fields and handlers, and its shared
// content loaded from the shipped sprite files and offset tables copied into the scratch
// asset root, with textures of the manifest's sizes registered.

#include <string>
#include <vector>

#include "Game/Scientists/RobotDog.h"
#include "tests/Game/Scientists/RobotDogProbe.h"
#include "tests/Game/Scientists/WorkerTestSupport.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"

namespace RobotDogTest
{
    // One sprite sheet: its path below textures/characters/robotdog/ and the width and height
    // registered for its texture.
    struct RobotDogTestSheet
    {
        const char* file;
        u32 width, height;
    };
    // The sprite files and their sheets (textures.manifest).
    const RobotDogTestSheet DOG_SHEETS[] = {{"robodog", 256, 128},
                                            {"bark", 128, 32},
                                            {"vehicles/miniprofitbird", 128, 32},
                                            {"vehicles/miniprofitbirdgold", 128, 32},
                                            {"vehicles/doghead", 64, 16},
                                            {"vehicles/mechrocket", 64, 16},
                                            {"vehicles/mechrocketgold", 64, 16},
                                            {"vehicles/mechrocketflame", 64, 16},
                                            {"vehicles/teleporthelmet", 64, 16},
                                            {"vehicles/teleporthelmetgold", 64, 16}};
    // Offset table names; each is copied as xml/powerups/flash/<name>.xml from the source assets
    // into the scratch folder.
    const char* const DOG_TABLES[] = {"teleportvisoroffsets", "mechrocketoffsets", "gravityfinoffsets"};

    class Content
    {
    public:
        Content()
        {
            // Called before any asset is written; its returned path is not used here.
            SpriteTest::Folder();
            for (const RobotDogTestSheet& sheet : DOG_SHEETS)
            {
                // For example, "vehicles/doghead" reads
                // assets/textures/characters/robotdog/vehicles/doghead.xml, writes it to the same
                // relative path, and registers vehicles/doghead.tex at 64 by 16.
                const std::string rel = std::string("textures/characters/robotdog/") + sheet.file;
                SpriteTest::WriteAsset(rel + ".xml", WorkerTest::ReadSource("assets/" + rel + ".xml"));
                // The handle is kept in m_textures, so the texture stays registered for the life
                // of this object.
                m_textures.push_back(SpriteTest::RegisterTexture((rel + ".tex").c_str(), sheet.width, sheet.height));
            }
            for (const char* table : DOG_TABLES)
            {
                const std::string rel = std::string("xml/powerups/flash/") + table + ".xml";
                SpriteTest::WriteAsset(rel, WorkerTest::ReadSource("assets/" + rel));
            }
            // The shadow and the two gravity blade sheets are only registered as textures; no XML
            // is copied for them.
            m_textures.push_back(SpriteTest::RegisterTexture("textures/effect_shadow.tex", 64, 32));
            m_textures.push_back(
                SpriteTest::RegisterTexture("textures/characters/robotdog/vehicles/gravityblade.tex", 128, 64));
            m_textures.push_back(
                SpriteTest::RegisterTexture("textures/characters/robotdog/vehicles/gravitybladegold.tex", 128, 64));
            RobotDog::LoadContent();
        }
        // Member destruction follows the destructor body, so m_textures still holds its textures
        // while UnloadContent runs.
        ~Content() { RobotDog::UnloadContent(); }

    private:
        // Copying is declared private and left undefined, so a second object cannot share the
        // content and unload it a second time.
        Content(const Content&);
        Content& operator=(const Content&);
        std::vector<Ombrel::Texture2DPtr> m_textures;
    };
}
