// Vehicle definitions: the defaults, which element sets what, texts that are cut, left
// out or looked up, and the head file's frames.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include <tinyxml.h>

#include "Game/App/GameWork.h"
#include "Game/LevelGeneration/VehicleInfo.h"
#include "Source/File/StringHash.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"
#include "tools/strtab/StringTableCompiler.h"

namespace
{
    // The definition read from a "vehicle_file" element with that body.
    VehicleInfo VehicleInfoFrom(const std::string& body)
    {
        TiXmlDocument document;
        // The body becomes the children of vehicle_file, and that root element is what
        // GetVehicleInfo reads.
        document.Parse(("<vehicle_file>" + body + "</vehicle_file>").c_str());
        return GetVehicleInfo(document.RootElement());
    }

    class VehicleInfoTest : public ::testing::Test
    {
    protected:
        void SetUp() override { SpriteTest::Folder(); }
        void TearDown() override
        {
            // The string table is cleared so that entries loaded by one test do not reach the
            // next. The head asset is removed whether or not the test wrote it.
            game_work.stringTable.Clear();
            SpriteTest::RemoveAsset("textures/heads_test.xml");
        }
    };
}

TEST_F(VehicleInfoTest, ABareDefinitionKeepsTheDefaults)
{
    // A null element and a definition holding only a name must both leave every field at its
    // default.
    for (const VehicleInfo& info : {GetVehicleInfo(nullptr), VehicleInfoFrom("<vehicleName value='Dragon'/>")})
    {
        EXPECT_EQ(info.health, 1);
        EXPECT_EQ(info.jumpCount, -1);
        EXPECT_EQ(info.boostFrameCount, 0);
        EXPECT_EQ(info.startVelocity, -1.0f);
        EXPECT_EQ(info.maxVelocity, -1.0f);
        EXPECT_EQ(info.recency, 1.0f);
        EXPECT_EQ(info.probability, 0.0f);
        EXPECT_EQ(info.streak1Colour.element, Colour::White.element);
        EXPECT_EQ(info.streak2Colour.element, Colour::White.element);
        EXPECT_FALSE(info.sequenceFirstFront);
        EXPECT_TRUE(info.heads.empty());
        EXPECT_STREQ(info.spritePath, "");
        EXPECT_EQ(info.streakHash, 0u);
    }
    const VehicleInfo dragon = VehicleInfoFrom("<vehicleName value='Dragon'/>");
    EXPECT_STREQ(dragon.vehicleName, "Dragon");
    EXPECT_EQ(dragon.nameHash, StringHash("Dragon"));
    // With no element at all, nameHash is 0 rather than the hash of an empty name.
    EXPECT_EQ(GetVehicleInfo(nullptr).nameHash, 0u);
}

TEST_F(VehicleInfoTest, NumbersComeFromTheFirstElementAndTheSuitsNamesWin)
{
    // Each case names a float member through a pointer to member, together with the value the body
    // must give. In these cases UP_GRAVITY sets gravity over GRAVITY in either order, and
    // DOWN_JUMP sets boost over BOOST.
    struct Case
    {
        const char* body;
        float VehicleInfo::*member;
        float value;
    } const cases[] = {
        {"<GRAVITY value='5'/><UP_GRAVITY value='7'/>", &VehicleInfo::gravity, 7.0f},
        {"<UP_GRAVITY value='7'/><GRAVITY value='5'/>", &VehicleInfo::gravity, 7.0f},
        {"<INITIAL_BOOST value='1'/><UP_JUMP value='2'/>", &VehicleInfo::initialBoost, 2.0f},
        {"<DOWN_JUMP value='3'/><BOOST value='9'/>", &VehicleInfo::boost, 3.0f},
        {"<FINAL_BOOST value='4'/><DOWN_GRAVITY value='-6.5'/>", &VehicleInfo::finalBoost, -6.5f},
        {"<probability value='3'/><probability value='8'/>", &VehicleInfo::probability, 3.0f},
        {"<probability/><probability value='8'/>", &VehicleInfo::probability, 0.0f},
        {"<START_VELOCITY/>", &VehicleInfo::startVelocity, 0.0f},
        {"<MAX_VELOCITY value='900'/>", &VehicleInfo::maxVelocity, 900.0f},
        {"<duration value='12.5'/>", &VehicleInfo::duration, 12.5f},
        {"<FRICTION value='0.9'/><VELOCITY_SCALAR value='1.5'/><VELOCITY_INCREASE value='2'/>", &VehicleInfo::friction,
         0.9f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VehicleInfoFrom(c.body).*c.member, c.value) << c.body;

    struct IntCase
    {
        const char* body;
        s32 VehicleInfo::*member;
        s32 value;
    } const ints[] = {
        {"<health/>", &VehicleInfo::health, 1},
        {"<health value='4'/><health value='2'/>", &VehicleInfo::health, 4},
        {"<JUMP_COUNT/>", &VehicleInfo::jumpCount, 0},
        {"<JUMP_COUNT value='2'/>", &VehicleInfo::jumpCount, 2},
        {"<BOOST_FRAME_COUNT value='6'/>", &VehicleInfo::boostFrameCount, 6},
    };
    for (const IntCase& c : ints)
        EXPECT_EQ(VehicleInfoFrom(c.body).*c.member, c.value) << c.body;
}

TEST_F(VehicleInfoTest, OnlyTheThreeSpellingsOfTrueAreTrue)
{
    const struct
    {
        const char* value;
        bool front;
    } cases[] = {{"true", true}, {"True", true}, {"TRUE", true}, {"yes", false}, {"1", false}, {"tRUE", false}};
    for (const auto& c : cases)
        EXPECT_EQ(VehicleInfoFrom(std::string("<SequenceFirstFront value='") + c.value + "'/>").sequenceFirstFront,
                  c.front)
            << c.value;
}

TEST_F(VehicleInfoTest, TextsAreCutOrFormedAndAnElementWithoutValueCountsAsAbsent)
{
    const std::string longName(140, 'n');
    const VehicleInfo cut = VehicleInfoFrom("<vehicleName value='" + longName + "'/><fragsDir value='" +
                                            std::string(40, 'f') + "'/>");
    // The 140-character name keeps its first 127 characters, and nameHash is the hash of that cut
    // name. fragsDir keeps 31 of its 40 characters.
    EXPECT_EQ(std::string(cut.vehicleName), longName.substr(0, 127));
    EXPECT_EQ(cut.nameHash, StringHash(longName.substr(0, 127).c_str()));
    EXPECT_EQ(std::string(cut.fragsDir), std::string(31, 'f'));

    // sprite and GoldSprite gain a "textures/" prefix. sequenceBar gains "textures/vehicles/" and
    // ".tex". ComponentsDir is copied unchanged.
    const VehicleInfo paths = VehicleInfoFrom("<sprite value='characters/vehicles/mech.xml'/><sequenceBar value='bar'/>"
                                              "<GoldSprite value='gold.xml'/><ComponentsDir value='mech'/>");
    EXPECT_STREQ(paths.spritePath, "textures/characters/vehicles/mech.xml");
    EXPECT_STREQ(paths.goldSpritePath, "textures/gold.xml");
    EXPECT_STREQ(paths.sequenceBarPath, "textures/vehicles/bar.tex");
    EXPECT_STREQ(paths.componentsDir, "mech");

    // A path that does not fit would name another file: it is left out, with a log line.
    testing::internal::CaptureStderr();
    // Counting the added text, sprite is 9 + 119 = 128 characters and sequenceBar is 18 + 106 + 4
    // = 128, so both are left out. GoldSprite is 9 + 118 = 127, so it is kept whole.
    const VehicleInfo tooLong = VehicleInfoFrom("<sprite value='" + std::string(119, 's') + "'/><sequenceBar value='" +
                                                std::string(106, 'b') + "'/><GoldSprite value='" +
                                                std::string(118, 'g') + "'/>");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_STREQ(tooLong.spritePath, "");
    EXPECT_STREQ(tooLong.sequenceBarPath, "");
    EXPECT_EQ(std::string(tooLong.goldSpritePath), "textures/" + std::string(118, 'g'));
    EXPECT_NE(log.find("sprite path"), std::string::npos) << log;
    EXPECT_NE(log.find("sequenceBar path"), std::string::npos) << log;

    // The first vehicleName is taken even without a value and counts as absent, so the later
    // 'Late' is never read. The other valueless elements likewise leave their fields empty or 0.
    const VehicleInfo absent = VehicleInfoFrom("<vehicleName/><vehicleName value='Late'/><displayName/><MissionText/>"
                                               "<sprite/><GoldSprite/><STREAK/><GoldParticle/><headData/>"
                                               "<GoldInventoryName/>");
    EXPECT_STREQ(absent.vehicleName, "");
    EXPECT_EQ(absent.nameHash, 0u);
    EXPECT_STREQ(absent.displayName, "");
    EXPECT_STREQ(absent.missionText, "");
    EXPECT_STREQ(absent.spritePath, "");
    EXPECT_STREQ(absent.goldSpritePath, "");
    EXPECT_EQ(absent.streakHash, 0u);
    EXPECT_EQ(absent.goldParticleHash, 0u);
    EXPECT_TRUE(absent.heads.empty());

    const VehicleInfo hashes = VehicleInfoFrom("<STREAK value='MechStreak'/><GoldParticle value='gold_sparkle'/>");
    EXPECT_EQ(hashes.streakHash, StringHash("MechStreak"));
    EXPECT_EQ(hashes.goldParticleHash, StringHash("gold_sparkle"));
}

TEST_F(VehicleInfoTest, DisplayAndMissionTextsAreLookedUpInTheStringTable)
{
    std::string header, language, error;
    // The source lines take the form "KEY - text". The compiled header and language data are
    // written as assets and loaded into game_work's string table, where displayName and
    // MissionText keys are looked up.
    ASSERT_TRUE(StringTableCompiler::Compile("VEHICLE_NAME_HOG - Roz Ari Red\nVEHICLE_MISSION_HOG - the bike\n", header,
                                             language, error))
        << error;
    SpriteTest::WriteAsset("stringtables/vehicle_header.str", header);
    SpriteTest::WriteAsset("stringtables/vehicle_english.str", language);
    game_work.stringTable.Clear();
    ASSERT_TRUE(game_work.stringTable.LoadHeader("stringtables/vehicle_header.str"));
    ASSERT_TRUE(game_work.stringTable.LoadLanguage("stringtables/vehicle_english.str", false));

    const VehicleInfo info =
        VehicleInfoFrom("<displayName value='VEHICLE_NAME_HOG'/><MissionText value='VEHICLE_MISSION_HOG'/>");
    EXPECT_STREQ(info.displayName, "Roz Ari Red");
    EXPECT_STREQ(info.missionText, "the bike");
}

TEST_F(VehicleInfoTest, ColoursAndOffsetsReadWhatIsThere)
{
    // Channel values wrap into a byte: 300 gives 44 and -1 gives 255. A missing channel gives 0,
    // alpha is 255, and a single offset number leaves y at 0.
    const VehicleInfo info = VehicleInfoFrom("<Streak1Colour r='300' g='-1' b='7'/><Streak2Colour g='40'/>"
                                             "<ComponentsOffset value='3,-4.5'/><GoldParticleOffset value='12'/>");
    EXPECT_EQ(info.streak1Colour.r, 44);
    EXPECT_EQ(info.streak1Colour.g, 255);
    EXPECT_EQ(info.streak1Colour.b, 7);
    EXPECT_EQ(info.streak1Colour.a, 255);
    EXPECT_EQ(info.streak2Colour.r, 0);
    EXPECT_EQ(info.streak2Colour.g, 40);
    EXPECT_EQ(info.streak2Colour.b, 0);
    EXPECT_EQ(info.componentsOffset.x, 3.0f);
    EXPECT_EQ(info.componentsOffset.y, -4.5f);
    EXPECT_EQ(info.goldParticleOffset.x, 12.0f);
    EXPECT_EQ(info.goldParticleOffset.y, 0.0f);
    // Blanks act as separators as well as the comma.
    const VehicleInfo blanks = VehicleInfoFrom("<ComponentsOffset value=' 8   9 '/>");
    EXPECT_EQ(blanks.componentsOffset.x, 8.0f);
    EXPECT_EQ(blanks.componentsOffset.y, 9.0f);
}

TEST_F(VehicleInfoTest, TheHeadFileGivesOneRecordPerFrameWithCellsFromOne)
{
    // Frames are gathered from every player_head_data element, including one nested in group, and
    // non-frame elements such as note are skipped. headFrame counts from one and is stored from
    // zero: 1 and 6 give 0 and 5, while 0, negative values and INT_MIN give 0. A sprite frame of
    // -3 or an absent one gives 0.
    SpriteTest::WriteAsset("textures/heads_test.xml",
                           "<heads><player_head_data>"
                           "<frame value='2' offset='4 -6' rotation='15' priority='3' headFrame='1'/>"
                           "<note value='9'/>"
                           "<frame value='-3' headFrame='0'/>"
                           "</player_head_data><group><player_head_data>"
                           "<frame value='5' headFrame='6'/><frame headFrame='-2147483648'/>"
                           "</player_head_data></group></heads>");
    const VehicleInfo info = VehicleInfoFrom("<headData value='heads_test.xml'/>");
    struct Expected
    {
        s32 spriteFrame, priority, headFrame;
        float x, y, rotation;
    } const expected[] = {
        {2, 3, 0, 4.0f, -6.0f, 15.0f},
        {0, 0, 0, 0.0f, 0.0f, 0.0f},
        {5, 0, 5, 0.0f, 0.0f, 0.0f},
        {0, 0, 0, 0.0f, 0.0f, 0.0f},
    };
    ASSERT_EQ(info.heads.size(), sizeof(expected) / sizeof(expected[0]));
    for (size_t i = 0; i < info.heads.size(); ++i)
    {
        const HEAD_DATA& h = info.heads[i];
        EXPECT_EQ(h.spriteFrame, expected[i].spriteFrame) << i;
        EXPECT_EQ(h.priority, expected[i].priority) << i;
        EXPECT_EQ(h.headFrame, expected[i].headFrame) << i;
        EXPECT_EQ(h.offset.x, expected[i].x) << i;
        EXPECT_EQ(h.offset.y, expected[i].y) << i;
        EXPECT_EQ(h.rotation, expected[i].rotation) << i;
    }

    testing::internal::CaptureStderr();
    // A head file that cannot be loaded leaves heads empty, and the rest of the definition is
    // still read. The log line is captured only to keep it out of the test output.
    const VehicleInfo missing = VehicleInfoFrom("<headData value='no_such_heads.xml'/><vehicleName value='Bird'/>");
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(missing.heads.empty());
    EXPECT_STREQ(missing.vehicleName, "Bird");
}
