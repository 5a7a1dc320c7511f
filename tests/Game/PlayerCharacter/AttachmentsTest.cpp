// The glasses and shoes attachments: their tables from the shipped pack and a test head's
// own glasses file (a default table and one per piece that names its own file), the shoe
// file's frames, and the choice of table at Load, which needs the gadget equipped then.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>
#include <string>
#include <vector>
#include <tinyxml.h>

#include "Game/App/Batch.h"
#include "Game/App/GameWork.h"
#include "Game/PlayerCharacter/AirTovlos.h"
#include "Game/PlayerCharacter/Clothing.h"
#include "Game/PlayerCharacter/XRayGlasses.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Sprites/OffsetXMLData.h"
#include "Source/File/FileManager.h"
#include "Source/File/FileSystem_Direct.h"
#include "Source/File/StringHash.h"
#include "tests/Support/DirectFiles.h"
#include "tests/Support/HeadlessGL.h"
#include "tests/Support/ActorSupport.h"

namespace
{
    struct Attachments : public ::testing::Test
    {
        void SetUp() override
        {
            EnsureSupportActors();
            ASSERT_TRUE(HeadlessGL::Ensure());
            files.reset(new TestFiles::DirectFiles(TestFiles::AssetPack()));
            // The pack's costumes and one more head with x-ray glasses of its own, searched
            // before the pack: no piece the shop sells has its own glasses.
            const std::string extra = ::testing::TempDir() + "attachments_" + std::to_string(getpid());
            std::filesystem::remove_all(extra);
            std::filesystem::create_directories(extra + "/xml/powerups/xray");
            std::string clothing = ReadText(TestFiles::AssetPack() + "/xml/clothing.xml");
            const size_t end = clothing.rfind("</clothing_file>");
            ASSERT_NE(end, std::string::npos);
            clothing.insert(end, "<clothing><type>HEAD</type><name>HEAD_GOGGLES</name>"
                                 "<texture>characters/heads/defaulthead</texture><offsetX>2</offsetX>"
                                 "<offsetY>18</offsetY><priority>2</priority><XRayGlasses>goggles</XRayGlasses>"
                                 "</clothing>\n");
            std::ofstream(extra + "/xml/clothing.xml") << clothing;
            std::ofstream(extra + "/xml/powerups/xray/goggles.xml")
                << "<xRayOffsets><frame value='1' offset='5, 23' rotation='0' renderFrame='1' priority='1'/>"
                   "</xRayOffsets>";
            Ombrel::FileSystem_Direct* over = new Ombrel::FileSystem_Direct();
            over->Initialise((std::filesystem::absolute(extra).string() + "/").c_str(), true);
            FileManager::GetInstance().AddSystem(over, StringHash("override"), 9);
            m_extra = extra;
            ASSERT_TRUE(Clothing::LoadContent());
            AirTovlos::m_airInfo.clear();
            XRayGlasses::UnloadContent();
            AirTovlos::LoadContent();
            XRayGlasses::LoadContent();
            Equip(0, 0);
        }
        void TearDown() override
        {
            Equip(0, 0);
            AirTovlos::UnloadContent();
            AirTovlos::m_airInfo.clear();
            XRayGlasses::UnloadContent();
            Clothing::UnloadContent();
            files.reset();
            std::filesystem::remove_all(m_extra);
        }
        static std::string ReadText(const std::string& path)
        {
            std::ifstream in(path);
            std::stringstream text;
            text << in.rdbuf();
            return text.str();
        }
        static void Equip(u32 first, u32 second)
        {
            PerkSystemManager::GetInstance()->SetPerkInSlot(0, first);
            PerkSystemManager::GetInstance()->SetPerkInSlot(1, second);
        }
        static ClothingInfo* Piece(int kind, const char* name)
        {
            for (int i = 0; i < Clothing::Count(kind); ++i)
                if (Clothing::GetClothingInfoPtrFromIdx(kind, i)->nameHash == StringHash(name))
                    return Clothing::GetClothingInfoPtrFromIdx(kind, i);
            return nullptr;
        }
        std::unique_ptr<TestFiles::DirectFiles> files;
        std::string m_extra;
    };
}

TEST_F(Attachments, ThePackHasADefaultTableAndOnePerNamedFile)
{
    ASSERT_EQ(XRayGlasses::m_glassInfo.size(), 2u);
    EXPECT_EQ(XRayGlasses::m_glassInfo[0].nameHash, 0u);
    EXPECT_EQ(XRayGlasses::m_glassInfo[1].nameHash, StringHash("HEAD_GOGGLES"));
    for (int frame = 1; frame <= 16; ++frame)
        EXPECT_NE(XRayGlasses::m_glassInfo[0].offsets->GetOffsetInformation(frame, 0.0f), nullptr) << frame;
    ASSERT_EQ(AirTovlos::m_airInfo.size(), 2u);
    EXPECT_EQ(AirTovlos::m_airInfo[1].nameHash, StringHash("SUIT_UP"));
    for (int frame = 0; frame < 16; ++frame)
        EXPECT_LT(AirTovlos::m_airInfo[0].shoes[frame][1].offset.x, 800.0f) << frame;
    EXPECT_TRUE(AirTovlos::pBack);
    EXPECT_TRUE(AirTovlos::pFront);
}

TEST_F(Attachments, LoadChoosesThePiecesTableWhileTheGadgetIsEquipped)
{
    XRayGlasses glasses;
    AirTovlos shoes;
    // Not equipped at Load: nothing, even once it is equipped.
    glasses.Load(Piece(1, "HEAD_GOGGLES"));
    shoes.Load(Piece(2, "SUIT_UP"));
    EXPECT_EQ(glasses.GetCurrent(), nullptr);
    EXPECT_EQ(shoes.GetCurrent(), nullptr);

    Equip(PerkSystemManager::PERK_IDENTIFY_VEHICLES, 0);
    EXPECT_EQ(glasses.GetCurrent(), nullptr);
    glasses.Load(Piece(1, "HEAD_GOGGLES"));
    EXPECT_EQ(glasses.GetCurrent(), &XRayGlasses::m_glassInfo[1]);
    glasses.Load(Piece(1, "DEFAULT_HEAD"));
    EXPECT_EQ(glasses.GetCurrent(), &XRayGlasses::m_glassInfo[0]);
    glasses.Load(nullptr);
    EXPECT_EQ(glasses.GetCurrent(), nullptr);
    shoes.Load(Piece(2, "SUIT_UP"));
    EXPECT_EQ(shoes.GetCurrent(), nullptr);

    Equip(PerkSystemManager::PERK_IDENTIFY_VEHICLES, PerkSystemManager::PERK_GROUND_BOOST);
    shoes.Load(Piece(2, "SUIT_UP"));
    EXPECT_EQ(shoes.GetCurrent(), &AirTovlos::m_airInfo[1]);
    shoes.Load(Piece(2, "DEFAULT_BODY"));
    EXPECT_EQ(shoes.GetCurrent(), &AirTovlos::m_airInfo[0]);

    // The shoes need both images.
    AirTovlos::UnloadContent();
    shoes.Load(Piece(2, "SUIT_UP"));
    EXPECT_EQ(shoes.GetCurrent(), nullptr);
    // Without any table there is nothing to wear.
    XRayGlasses::UnloadContent();
    glasses.Load(Piece(1, "HEAD_GOGGLES"));
    EXPECT_EQ(glasses.GetCurrent(), nullptr);
}

TEST_F(Attachments, ShoeFramesOutsideOneToSixteenAreIgnored)
{
    AirTovlos::m_airInfo.clear();
    TiXmlDocument doc;
    const std::string xml = "<x><airTovloOffsets><note value='1' backOffset='9,9'/>"
                            "<frame value='0' backOffset='1,1' frontOffset='1,1'/>"
                            "<frame value='17' backOffset='2,2' frontOffset='2,2'/>"
                            "<frame backOffset='3,3' frontOffset='3,3'/>"
                            "<shoe value='16' backOffset='5' backRotation='30' frontOffset='6 7'/>"
                            "<frame value='2' frontOffset='" + std::string(300, '8') + "'/>"
                            "</airTovloOffsets><airTovloOffsets/></x>";
    doc.Parse(xml.c_str());
    ASSERT_FALSE(doc.Error());
    AirTovlos::ParseFile(77, &doc);
    ASSERT_EQ(AirTovlos::m_airInfo.size(), 2u);
    const AirTovlos::AIR_TOVLOS_INFO& info = AirTovlos::m_airInfo[0];
    EXPECT_EQ(info.nameHash, 77u);
    for (int frame = 0; frame < 15; ++frame)
        if (frame != 1)
            for (int shoe = 0; shoe < 2; ++shoe)
            {
                EXPECT_FLOAT_EQ(info.shoes[frame][shoe].offset.x, 800.0f) << frame;
                EXPECT_FLOAT_EQ(info.shoes[frame][shoe].offset.y, 800.0f) << frame;
            }
    EXPECT_FLOAT_EQ(info.shoes[15][0].offset.x, 5.0f);
    EXPECT_FLOAT_EQ(info.shoes[15][0].offset.y, 800.0f);
    EXPECT_FLOAT_EQ(info.shoes[15][0].rotation, 30.0f);
    EXPECT_FLOAT_EQ(info.shoes[15][1].offset.x, 6.0f);
    EXPECT_FLOAT_EQ(info.shoes[15][1].offset.y, 7.0f);
    EXPECT_FLOAT_EQ(info.shoes[15][1].rotation, 0.0f);
    // A 300-character offset is read bounded; the back shoe keeps its default.
    EXPECT_GT(info.shoes[1][1].offset.x, 1e30f);
    EXPECT_FLOAT_EQ(info.shoes[1][0].offset.x, 800.0f);
    // An empty element still makes a table.
    EXPECT_EQ(AirTovlos::m_airInfo[1].nameHash, 77u);
}

namespace
{
    // The glasses' quads on one layer of a fresh draw queue.
    struct GlassesDrawing : public Attachments
    {
        void SetUp() override
        {
            EnsureSupportActors();
            Attachments::SetUp();
            game_work.pBatch = new Batch();
            game_work.pBatch->Begin();
        }
        void TearDown() override
        {
            delete game_work.pBatch;
            game_work.pBatch = nullptr;
            Attachments::TearDown();
        }
        static const List<QuadBatchEntry*>& Queued(int layer) { return game_work.pBatch->Quads(layer); }
    };
}

TEST_F(GlassesDrawing, TheSheetFlashesOnceAndRestsOnThePlainGlasses)
{
    ASSERT_TRUE(XRayGlasses::pGlasses.IsLoaded());
    XRayGlasses glasses;
    const float savedFrameTime = game_work.frameTime;
    game_work.frameTime = 5.0f / 60.0f;  // past one frame's 4/60 s
    std::vector<u32> shown;
    for (int i = 0; i < 6; ++i)
    {
        shown.push_back(XRayGlasses::pGlasses.GetSpriteFrame());
        glasses.Update();
    }
    EXPECT_EQ(shown, (std::vector<u32>{2, 3, 4, 1, 1, 1}));
    glasses.FlashGlasses();
    EXPECT_EQ(XRayGlasses::pGlasses.GetSpriteFrame(), 2u);
    game_work.frameTime = savedFrameTime;
}

TEST_F(GlassesDrawing, DrawLooksUpTheNextFrameTurnedByTheRotation)
{
    XRayGlasses glasses;
    Equip(PerkSystemManager::PERK_IDENTIFY_VEHICLES, 0);
    glasses.Load(Piece(1, "DEFAULT_HEAD"));
    ASSERT_EQ(glasses.GetCurrent(), &XRayGlasses::m_glassInfo[0]);
    // Frame 0 is the table's frame 1: offset (2.4, -3.4) from the head's centre (y up: on the eye, right of
    // and below the centre), priority 1; turned counter-clockwise at the precision of the engine's angle tables.
    const _Vector2<float> at(100.0f, 50.0f);
    glasses.Draw(at, 0, false, 10, 0.0f);
    ASSERT_EQ(Queued(11).Size(), 1);
    EXPECT_NEAR((*Queued(11).Begin())->position.x, 102.4f, 0.25f);
    EXPECT_NEAR((*Queued(11).Begin())->position.y, 46.6f, 0.25f);

    game_work.pBatch->Begin();
    glasses.Draw(at, 0, false, 10, 90.0f);
    ASSERT_EQ(Queued(11).Size(), 1);
    EXPECT_NEAR((*Queued(11).Begin())->position.x, 103.4f, 0.25f);
    EXPECT_NEAR((*Queued(11).Begin())->position.y, 52.4f, 0.25f);
    EXPECT_NEAR((*Queued(11).Begin())->rotation, 90.0f, 0.01f);

    // On a head drawn upside down (the gravity suit on the ceiling, its head turned by the
    // upright head's rotation negated) the glasses sit on its eye, now above the head's centre,
    // turned and flipped with it: the upright placement mirrored about the head's centre.
    struct Mirror
    {
        float rotation;
        float x, y;
    } const mirrors[] = {{0.0f, 102.4f, 53.4f}, {-90.0f, 103.4f, 47.6f}};
    for (const Mirror& m : mirrors)
    {
        SCOPED_TRACE(m.rotation);
        game_work.pBatch->Begin();
        glasses.Draw(at, 0, false, 10, m.rotation, true);
        ASSERT_EQ(Queued(11).Size(), 1);
        const QuadBatchEntry* quad = *Queued(11).Begin();
        EXPECT_NEAR(quad->position.x, m.x, 0.25f);
        EXPECT_NEAR(quad->position.y, m.y, 0.25f);
        EXPECT_NEAR(quad->rotation, m.rotation, 0.01f);
        EXPECT_LT(quad->scale.y * (quad->v1 - quad->v0), 0.0f) << "the glasses drawn upside down";
    }

    // Frame 15 is the table's last; 16 and negative frames have no place.
    struct Case
    {
        int frame;
        int quads;
    } cases[] = {{15, 1}, {16, 0}, {-1, 0}};
    for (const Case& c : cases)
    {
        game_work.pBatch->Begin();
        glasses.Draw(at, c.frame, false, 10, 0.0f);
        EXPECT_EQ(Queued(11).Size(), c.quads) << c.frame;
    }

    // The gadget is tested again at every draw.
    Equip(0, 0);
    game_work.pBatch->Begin();
    glasses.Draw(at, 0, false, 10, 0.0f);
    EXPECT_EQ(Queued(11).Size(), 0);
}
