// The costume catalogue: records from child texts, the catalogue's walk, clamped kinds,
// the worn-piece lookup (inventory, player's definition, defaults) and the texture that a
// piece holds while it is referenced.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <tinyxml.h>
#include <unistd.h>

#include "Game/App/GameWork.h"
#include "Game/PlayerCharacter/Clothing.h"
#include "Game/PlayerCharacter/Player.h"
#include "Source/File/StringHash.h"
#include "Source/InventoryManager/InventoryManager.h"
#include "tests/Support/DirectFiles.h"
#include "tests/Support/HeadlessGL.h"

namespace
{
    std::string ClothingXml(const char* type, const char* name, const std::string& extra = "",
                            const char* tag = "clothing")
    {
        return std::string("<") + tag + "><type>" + type + "</type><name>" + name +
               "</name><offsetX>1.5</offsetX><offsetY>-2</offsetY><priority>1</priority>"
               "<texture>test/grid_2x2</texture>" + extra + "</" + tag + ">";
    }

    // Works from the staged asset pack, whose test textures the pieces name.
    struct Catalogue : public ::testing::Test
    {
        void SetUp() override
        {
            // A GL context must exist before any texture can load. The catalogue is emptied first
            // so no test sees the records of the one before it.
            ASSERT_TRUE(HeadlessGL::Ensure());
            files.reset(new TestFiles::DirectFiles(TestFiles::AssetPack()));
            Clothing::UnloadContent();
            // The global player is saved here and restored in TearDown. Setting it to null makes
            // the worn lookup use the inventory alone, as the end of
            // ThePlayersDefinitionChoosesTheWornVorizuv shows.
            savedPlayer = game_work.pPlayer;
            game_work.pPlayer = nullptr;
        }
        void TearDown() override
        {
            Clothing::UnloadContent();
            // The inventory is one process-wide instance, so equipping an empty name in every
            // clothing location undoes whatever a test equipped. clothingLocations is indexed by
            // kind: 0 vorizuv, 1 head, 2 body.
            for (const char* location : clothingLocations)
                Ombrel::InventoryManager::GetInstance()->EquipItem("", location);
            game_work.pPlayer = savedPlayer;
            files.reset();
        }
        void Parse(const std::string& xml)
        {
            TiXmlDocument doc;
            doc.Parse(xml.c_str());
            // The XML goes into the failure message, so a malformed fixture string can be seen.
            ASSERT_FALSE(doc.Error()) << xml;
            Clothing::ParseClothingData(&doc);
        }
        // The three default pieces and one more of each kind.
        void ParseShop()
        {
            // Each kind lists its default piece first and its others in document order. So vorizuv
            // index 0 is VORIZUV_DEFAULT and index 2 is VORIZUV_SNOW, which the clamping test
            // relies on.
            Parse("<clothing_file>" + ClothingXml("VORIZUV", "VORIZUV_DEFAULT") +
                  ClothingXml("VORIZUV", "VORIZUV_BUBBLE") + ClothingXml("VORIZUV", "VORIZUV_SNOW") +
                  ClothingXml("HEAD", "DEFAULT_HEAD") + ClothingXml("HEAD", "HEAD_HELMET") +
                  ClothingXml("BODY", "DEFAULT_BODY") + ClothingXml("BODY", "BODY_SUIT") + "</clothing_file>");
        }
        // Keeps the staged asset pack readable for the whole test. It is released last in
        // TearDown, after the catalogue is unloaded.
        std::unique_ptr<TestFiles::DirectFiles> files;
        Player* savedPlayer;
    };
}

TEST_F(Catalogue, ReadsARecordFromItsChildTexts)
{
    // These 200 characters are more than the texture field holds, so the check below shows that
    // 127 are kept and then terminated.
    const std::string longTexture(200, 't');
    // The second record has no name, offsets or priority. It shows the zero values these read as.
    Parse("<clothing_file>" +
          ClothingXml("HEAD", "HEAD_HELMET",
                      "<fragsDir>helmetbits</fragsDir><spawnOnDeath>true</spawnOnDeath>"
                      "<AirTovlos>suitshoes</AirTovlos><XRayGlasses>helmetglasses</XRayGlasses>") +
          "<clothing><type>BODY</type><texture>" + longTexture + "</texture><fragsDir>" + std::string(80, 'f') +
          "</fragsDir><AirTovlos>" + std::string(40, 'a') + "</AirTovlos></clothing></clothing_file>");
    ASSERT_EQ(Clothing::Count(CLOTHING_KIND_HEAD), 1);
    // Kind 1 is the head kind, the same as CLOTHING_KIND_HEAD above. Index 0 is the first head
    // record read.
    const ClothingInfo* head = Clothing::GetClothingInfoPtrFromIdx(1, 0);
    EXPECT_EQ(head->kind, 1);
    EXPECT_FLOAT_EQ(head->offset.x, 1.5f);
    EXPECT_FLOAT_EQ(head->offset.y, -2.0f);
    EXPECT_EQ(head->priority, 1);
    EXPECT_EQ(head->nameHash, StringHash("HEAD_HELMET"));
    EXPECT_STREQ(head->fragsDir, "helmetbits");
    EXPECT_TRUE(head->spawnOnDeath);
    EXPECT_STREQ(head->airTovlosFile, "suitshoes");
    EXPECT_STREQ(head->xRayGlassesFile, "helmetglasses");
    EXPECT_STREQ(head->texture, "test/grid_2x2");
    // Parsing leaves each record unreferenced and without a texture. Only a lookup through
    // GetClothingInfoPtr loads one.
    EXPECT_EQ(head->refCount, 0);
    EXPECT_FALSE(head->pTexture);

    // Texts longer than their fields are cut and terminated; no name gives hash 0.
    const ClothingInfo* body = Clothing::GetClothingInfoPtrFromIdx(2, 0);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(std::string(body->texture), longTexture.substr(0, 127));
    // 80 'f's are cut to 63 and 40 'a's to 31. Each text field keeps one character fewer than its
    // size, for the terminator.
    EXPECT_EQ(std::strlen(body->fragsDir), 63u);
    EXPECT_EQ(std::strlen(body->airTovlosFile), 31u);
    EXPECT_EQ(body->nameHash, 0u);
    EXPECT_FLOAT_EQ(body->offset.x, 0.0f);
    EXPECT_EQ(body->priority, 0);
}

TEST_F(Catalogue, EmptyElementsReadAsEmptyOrAbsent)
{
    // Each row gives the extra elements for one body record, and what spawnOnDeath and fragsDir
    // must then read.
    struct Case
    {
        const char* extra;
        bool spawnOnDeath;
        const char* fragsDir;
    } cases[] = {{"<spawnOnDeath>True</spawnOnDeath>", false, ""},
                 {"<spawnOnDeath></spawnOnDeath><fragsDir></fragsDir>", false, ""},
                 {"<spawnOnDeath>true</spawnOnDeath><fragsDir>bits</fragsDir>", true, "bits"}};
    // Capitalised "True" reads false, the same as an empty element, so only the exact text "true"
    // sets spawnOnDeath. The catalogue is unloaded each round so that index 0 is this round's
    // record.
    for (const Case& c : cases)
    {
        Clothing::UnloadContent();
        Parse("<clothing_file>" + ClothingXml("BODY", "B", c.extra) + "</clothing_file>");
        const ClothingInfo* body = Clothing::GetClothingInfoPtrFromIdx(2, 0);
        ASSERT_NE(body, nullptr) << c.extra;
        EXPECT_EQ(body->spawnOnDeath, c.spawnOnDeath) << c.extra;
        EXPECT_STREQ(body->fragsDir, c.fragsDir) << c.extra;
    }
    // An empty "type" drops the record; an empty "offsetX" reads 0.
    Clothing::UnloadContent();
    Parse("<clothing_file><clothing><type></type></clothing><clothing><type>HEAD</type><offsetX/></clothing>"
          "</clothing_file>");
    EXPECT_EQ(Clothing::Count(0) + Clothing::Count(1) + Clothing::Count(2), 1);
    // The self-closing <offsetX/> is read as 0; the record is still kept.
    EXPECT_FLOAT_EQ(Clothing::GetClothingInfoPtrFromIdx(1, 0)->offset.x, 0.0f);
}

TEST_F(Catalogue, RecordsStartAtTheFirstClothingElementOfEveryCatalogue)
{
    // BEFORE is skipped because reading starts at the first <clothing> element. After that, the
    // sibling <item> AFTER is taken as a record too. Lowercase "head" and the unknown "HAT" are
    // dropped. The catalogue nested inside <x> is found, and the empty <clothing_file/> adds
    // nothing.
    Parse("<root><clothing_file>" + ClothingXml("HEAD", "BEFORE", "", "item") + ClothingXml("HEAD", "FIRST") +
          ClothingXml("HEAD", "AFTER", "", "item") + ClothingXml("head", "LOWER") +
          ClothingXml("HAT", "UNKNOWN") + "</clothing_file><x><clothing_file>" + ClothingXml("BODY", "NESTED") +
          "</clothing_file></x><clothing_file/></root>");
    ASSERT_EQ(Clothing::Count(CLOTHING_KIND_HEAD), 2);
    EXPECT_EQ(Clothing::GetClothingInfoPtrFromIdx(1, 0)->nameHash, StringHash("FIRST"));
    EXPECT_EQ(Clothing::GetClothingInfoPtrFromIdx(1, 1)->nameHash, StringHash("AFTER"));
    ASSERT_EQ(Clothing::Count(CLOTHING_KIND_BODY), 1);
    EXPECT_EQ(Clothing::GetClothingInfoPtrFromIdx(2, 0)->nameHash, StringHash("NESTED"));
    EXPECT_EQ(Clothing::Count(CLOTHING_KIND_VORIZUV), 0);
}

TEST_F(Catalogue, ParsingPreCachesEachTextureButLoadsNone)
{
    // The pieces' texture is magnified into a fresh cache folder.
    const std::string cache = ::testing::TempDir() + "clothing_precache_" + std::to_string(getpid());
    // Removes the folder when the scope ends, even when an assertion returns early.
    struct RemoveWhenDone
    {
        std::string folder;
        ~RemoveWhenDone() { std::filesystem::remove_all(folder); }
    } removeCache{cache};
    // Points the cache at the fresh folder, so the file checked below can only have come from this
    // parse.
    TestFiles::AddCacheFolder(cache);
    ParseShop();
    // The magnified copy mirrors the texture's path test/grid_2x2 under upscaled_textures/textures
    // with a .tex ending.
    EXPECT_TRUE(std::filesystem::is_regular_file(cache + "/upscaled_textures/textures/test/grid_2x2.tex"));
    // The file is written, yet no record of any kind holds a loaded texture after parsing.
    for (int kind = 0; kind < CLOTHING_KIND_COUNT; ++kind)
        for (int i = 0; i < Clothing::Count(kind); ++i)
            EXPECT_FALSE(Clothing::GetClothingInfoPtrFromIdx(kind, i)->pTexture);
}

TEST_F(Catalogue, KindsAreClampedAndIndexesBounded)
{
    ParseShop();
    // Kind -5 is clamped to 0 (vorizuv) and 7 to 2 (body), so both hash lookups land in those
    // kinds.
    EXPECT_EQ(Clothing::GetClothingInfoPtr(-5, static_cast<unsigned long>(StringHash("VORIZUV_SNOW"))),
              Clothing::GetClothingInfoPtrFromIdx(0, 2));
    EXPECT_EQ(Clothing::GetClothingInfoPtr(7, static_cast<unsigned long>(StringHash("BODY_SUIT"))),
              Clothing::GetClothingInfoPtrFromIdx(2, 1));
    // A lookup searches only the given kind, so a body name under the head kind finds nothing.
    EXPECT_EQ(Clothing::GetClothingInfoPtr(1, static_cast<unsigned long>(StringHash("BODY_SUIT"))), nullptr);
    // Heads hold two pieces, so indexes 2 and -1 give null. Kind 9 is clamped to 2, the same as in
    // the hash lookup.
    EXPECT_EQ(Clothing::GetClothingInfoPtrFromIdx(1, 2), nullptr);
    EXPECT_EQ(Clothing::GetClothingInfoPtrFromIdx(1, -1), nullptr);
    EXPECT_EQ(Clothing::GetClothingInfoPtrFromIdx(9, 0), Clothing::GetClothingInfoPtrFromIdx(2, 0));
}

TEST_F(Catalogue, APieceHoldsItsTextureWhileReferenced)
{
    ParseShop();
    const unsigned long helmet = StringHash("HEAD_HELMET");
    // Each lookup by hash takes a reference, and the first one also loads the texture.
    ClothingInfo* piece = Clothing::GetClothingInfoPtr(1, helmet);
    ASSERT_NE(piece, nullptr);
    ASSERT_TRUE(piece->pTexture);
    EXPECT_EQ(Clothing::GetClothingInfoPtr(1, helmet), piece);
    EXPECT_EQ(piece->refCount, 2);
    Clothing::ReleaseClothingInfoPtr(piece);
    // The texture stays while one reference remains and goes when the count reaches 0.
    EXPECT_TRUE(piece->pTexture);
    Clothing::ReleaseClothingInfoPtr(piece);
    EXPECT_FALSE(piece->pTexture);
    EXPECT_EQ(piece->refCount, 0);
    // A release at 0 leaves the count at 0 instead of taking it negative.
    Clothing::ReleaseClothingInfoPtr(piece);
    EXPECT_EQ(piece->refCount, 0);
    // A fresh lookup after the last release loads the texture again and counts from 1.
    EXPECT_EQ(Clothing::GetClothingInfoPtr(1, helmet), piece);
    EXPECT_TRUE(piece->pTexture);
    EXPECT_EQ(piece->refCount, 1);
    // Releasing null is accepted.
    Clothing::ReleaseClothingInfoPtr(nullptr);
}

TEST_F(Catalogue, WornPiecesComeFromTheInventoryOrTheDefaults)
{
    ParseShop();
    Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance();
    // Each row gives a kind, the name equipped in that kind's location, and the piece expected to
    // be worn.
    struct Case
    {
        int kind;
        const char* item;
        const char* worn;
    } cases[] = {
        {1, "", "DEFAULT_HEAD"},          {1, "HEAD_HELMET", "HEAD_HELMET"}, {1, "HEAD_CROWN", "DEFAULT_HEAD"},
        {1, "default_head", "DEFAULT_HEAD"}, {2, "BODY_SUIT", "BODY_SUIT"},  {0, "VORIZUV_BUBBLE", "VORIZUV_BUBBLE"},
        {-1, "VORIZUV_SNOW", "VORIZUV_SNOW"},
    };
    // An empty slot, the unknown HEAD_CROWN and the lowercase "default_head" all fall back to the
    // kind's default, so the name match is case-sensitive. Kind -1 is clamped to vorizuv.
    for (const Case& c : cases)
    {
        // A negative kind cannot index clothingLocations, so it is mapped to 0, the same way the
        // lookup clamps it.
        inventory->EquipItem(c.item, clothingLocations[c.kind < 0 ? 0 : c.kind]);
        // With false the equipped piece is chosen; with true, below, only the default is.
        ClothingInfo* piece = Clothing::GetClothingInfoPtr(c.kind, false);
        ASSERT_NE(piece, nullptr) << c.item;
        EXPECT_EQ(piece->nameHash, StringHash(c.worn)) << c.item;
        EXPECT_TRUE(piece->pTexture) << c.item;
        // Each lookup holds a reference, so each round releases it before the next round equips
        // again.
        Clothing::ReleaseClothingInfoPtr(piece);
    }
    // The default alone, whatever is equipped.
    inventory->EquipItem("HEAD_HELMET", "CLOTHING_HEAD");
    ClothingInfo* piece = Clothing::GetClothingInfoPtr(1, true);
    EXPECT_EQ(piece->nameHash, StringHash("DEFAULT_HEAD"));
    Clothing::ReleaseClothingInfoPtr(piece);
}

TEST_F(Catalogue, WithoutTheDefaultPieceTheWornLookupFindsNothing)
{
    Parse("<clothing_file>" + ClothingXml("HEAD", "HEAD_HELMET") + "</clothing_file>");
    // Neither the equipped HEAD_CROWN nor DEFAULT_HEAD is in the catalogue, so both the worn
    // lookup and the default lookup give null.
    Ombrel::InventoryManager::GetInstance()->EquipItem("HEAD_CROWN", "CLOTHING_HEAD");
    EXPECT_EQ(Clothing::GetClothingInfoPtr(1, false), nullptr);
    EXPECT_EQ(Clothing::GetClothingInfoPtr(1, true), nullptr);
    // An empty catalogue finds nothing at all.
    Clothing::UnloadContent();
    EXPECT_EQ(Clothing::GetClothingInfoPtr(0, false), nullptr);
}

TEST_F(Catalogue, ThePlayersDefinitionChoosesTheWornVorizuv)
{
    ParseShop();
    // The inventory names BUBBLE so the test can tell which source wins.
    Ombrel::InventoryManager::GetInstance()->EquipItem("VORIZUV_BUBBLE", "CLOTHING_VORIZUV");
    Player player;
    // With a player set, the hash in its definition overrides the inventory for the vorizuv kind.
    player.GetWeaponInfo()->ClothingVorizuv = StringHash("VORIZUV_SNOW");
    game_work.pPlayer = &player;
    ClothingInfo* piece = Clothing::GetClothingInfoPtr(0, false);
    EXPECT_EQ(piece->nameHash, StringHash("VORIZUV_SNOW"));
    Clothing::ReleaseClothingInfoPtr(piece);
    // A definition naming a piece the catalogue lacks wears the default.
    player.GetWeaponInfo()->ClothingVorizuv = StringHash("VORIZUV_GONE");
    piece = Clothing::GetClothingInfoPtr(0, false);
    EXPECT_EQ(piece->nameHash, StringHash("VORIZUV_DEFAULT"));
    Clothing::ReleaseClothingInfoPtr(piece);
    // Heads and bodies ignore it; without a player the inventory's vorizuv is worn.
    piece = Clothing::GetClothingInfoPtr(1, false);
    EXPECT_EQ(piece->nameHash, StringHash("DEFAULT_HEAD"));
    Clothing::ReleaseClothingInfoPtr(piece);
    // Cleared before the test returns, so the global never points at this local player once it is
    // gone.
    game_work.pPlayer = nullptr;
    piece = Clothing::GetClothingInfoPtr(0, false);
    EXPECT_EQ(piece->nameHash, StringHash("VORIZUV_BUBBLE"));
    Clothing::ReleaseClothingInfoPtr(piece);
}

TEST_F(Catalogue, ReleasesAfterUnloadingAreIgnored)
{
    ParseShop();
    ClothingInfo* piece = Clothing::GetClothingInfoPtr(2, true);
    ASSERT_NE(piece, nullptr);
    // The copy takes the live record's state: refCount 1 from the lookup and a loaded texture.
    ClothingInfo copy = *piece;
    EXPECT_EQ(copy.refCount, 1);
    EXPECT_TRUE(copy.pTexture);
    Clothing::UnloadContent();
    // The pointer is stale now; a release must not touch it.
    Clothing::ReleaseClothingInfoPtr(&copy);
    // The count and texture are unchanged, so the release did not act on a record that the
    // catalogue no longer holds.
    EXPECT_EQ(copy.refCount, 1);
    EXPECT_TRUE(copy.pTexture);
}

TEST(ClothingTemplate, StartsEmpty)
{
    // A default-built template has kind 0, an empty fragsDir and zero velocity.
    ClothingTemplate t;
    EXPECT_EQ(t.kind, 0);
    EXPECT_STREQ(t.fragsDir, "");
    EXPECT_FLOAT_EQ(t.velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(t.velocity.y, 0.0f);
    ClothingInfo* a = nullptr;
    ClothingInfo b;
    ClothingInfo* pb = &b;
    // SWAP exchanges the two pointers, so the null and the address trade places.
    SWAP(a, pb);
    EXPECT_EQ(a, &b);
    EXPECT_EQ(pb, nullptr);
}
