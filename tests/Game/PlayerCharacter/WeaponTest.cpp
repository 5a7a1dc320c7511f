// The vorizuv definitions: conversions of the child texts, defaults of the optional ones,
// the first definition of a type winning across nested files, the clamped lookups, and
// the repairs of values the shots cannot use.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tinyxml.h>

#include "Game/PlayerCharacter/Weapon.h"
#include "Source/File/StringHash.h"

namespace
{
    // One "weapon" element with every required child; extra children go in before the end,
    // and the children named in `drop` (separated by commas) are left out.
    std::string WeaponXml(const char* type, const std::string& extra = "", const std::string& drop = "",
                          const char* tag = "weapon")
    {
        // Each row is a child name and its text, chosen so every conversion shows up in the
        // record, such as frame counts that become milliseconds and the fractional, negative spawn
        // offset.
        const char* required[][2] = {
            {"rateOfFire", "3"},       {"range", "100"},          {"recoil", "1"},
            {"damageDuration", "2"},   {"life", "60"},            {"effectDisplayLife", "6"},
            {"frameCount", "4"},       {"spawnOffsetX", "-14"},   {"spawnOffsetY", "-18.5"},
            {"effectFrameCount", "4"}, {"roundCount", "3"},       {"spreadAngle", "10"},
            {"initialVelocity", "9"},  {"additiveVelocity", "1.5"}, {"initialAngle", "180"},
            {"additiveAngle", "270"},  {"projectileScaleTime", "10"}, {"reloadTime", "30"},
            {"minFireCount", "2"},
        };
        // The type child always comes first, ahead of the required children and then `extra`.
        std::string xml = std::string("<") + tag + "><type>" + type + "</type>";
        // Both the list and each name are wrapped in commas so only whole names match: with drop
        // "spreadAngle,effectFrameCount" the list becomes ",spreadAngle,effectFrameCount," and
        // ",spreadAngle," is found. An empty drop gives ",," and removes nothing.
        for (auto& r : required)
            if (("," + drop + ",").find(std::string(",") + r[0] + ",") == std::string::npos)
                xml += std::string("<") + r[0] + ">" + r[1] + "</" + r[0] + ">";
        // `extra` lands after the required children, so a child given in both places would appear
        // twice; the single-value tests therefore also name that child in `drop`.
        return xml + extra + "</" + tag + ">";
    }

    struct WeaponFile : public ::testing::Test
    {
        void SetUp() override
        {
            // Unloading first and handing the parser a fresh map means each test starts with no
            // definitions, whatever an earlier test left loaded.
            Weapon::UnloadContent();
            // ParseWeaponsData fills this map, so it has to exist before any Parse call; after
            // UnloadContent the lookups return nullptr, as the last test shows.
            Weapon::weaponInfo = new std::map<s32, WeaponInfo>();
        }
        void TearDown() override { Weapon::UnloadContent(); }

        void Parse(const std::string& xml)
        {
            TiXmlDocument doc;
            doc.Parse(xml.c_str());
            // A failed assertion here returns only from this helper, not from the test, after
            // printing the XML; the test's later expectations then fail on their own.
            ASSERT_FALSE(doc.Error()) << xml;
            Weapon::ParseWeaponsData(&doc);
        }
        // The record of one definition of the default type with the given children.
        WeaponInfo One(const std::string& extra, const std::string& drop = "")
        {
            // Emptying the map keeps loop cases apart; without it the first-definition-wins rule
            // would keep returning the first case's record.
            Weapon::weaponInfo->clear();
            Parse("<weapons_file>" + WeaponXml("VORIZUV_DEFAULT", extra, drop) + "</weapons_file>");
            EXPECT_EQ(Weapon::Count(), 1) << extra;
            // Index 0 is VORIZUV_DEFAULT, the type every definition built here declares.
            return Weapon::GetWeaponInfo(0);
        }
    };
}

TEST_F(WeaponFile, ReadsEveryValueWithItsConversion)
{
    WeaponInfo w = One("<TOVLO_VELOCITY_SCALAR>0.3</TOVLO_VELOCITY_SCALAR><TOVLO_GRAVITY>0.4</TOVLO_GRAVITY>"
                       "<TOVLO_BOOST>0.9</TOVLO_BOOST><TOVLO_FRICTION>0.92</TOVLO_FRICTION>"
                       "<minSpinAngle>-30</minSpinAngle><maxSpinAngle>45</maxSpinAngle><scale>0.8</scale>"
                       "<ClothingVorizuv>VORIZUV_BUBBLE</ClothingVorizuv>");
    EXPECT_EQ(w.type, 0);
    // Frame counts become milliseconds at 16.666668 per frame: 3 frames read as 3 × 16.666668 =
    // 50.000004.
    EXPECT_FLOAT_EQ(w.rateOfFire, 50.000004f);
    EXPECT_FLOAT_EQ(w.range, 100.0f);
    EXPECT_FLOAT_EQ(w.recoil, 1.0f);
    EXPECT_FLOAT_EQ(w.damageDuration, 2.0f);
    // life, effectDisplayLife, projectileScaleTime and reloadTime take the same
    // frames-to-milliseconds conversion; range, recoil and damageDuration are read unchanged.
    EXPECT_FLOAT_EQ(w.life, 60 * 16.666668f);
    EXPECT_FLOAT_EQ(w.effectDisplayLife, 6 * 16.666668f);
    EXPECT_EQ(w.frameCount, 4);
    EXPECT_FLOAT_EQ(w.spawnOffset.x, -14.0f);
    EXPECT_FLOAT_EQ(w.spawnOffset.y, -18.5f);
    EXPECT_EQ(w.effectFrameCount, 4);
    EXPECT_EQ(w.roundCount, 3);
    EXPECT_FLOAT_EQ(w.spreadAngle, 10.0f);
    EXPECT_FLOAT_EQ(w.initialVelocity, 9.0f);
    EXPECT_FLOAT_EQ(w.additiveVelocity, 1.5f);
    EXPECT_FLOAT_EQ(w.initialAngle, 180.0f);
    EXPECT_FLOAT_EQ(w.additiveAngle, 270.0f);
    EXPECT_FLOAT_EQ(w.projectileScaleTime, 10 * 16.666668f);
    EXPECT_FLOAT_EQ(w.reloadTime, 30 * 16.666668f);
    EXPECT_EQ(w.minFireCount, 2);
    EXPECT_FLOAT_EQ(w.TOVLO_VELOCITY_SCALAR, 0.3f);
    EXPECT_FLOAT_EQ(w.TOVLO_GRAVITY, 0.4f);
    EXPECT_FLOAT_EQ(w.TOVLO_BOOST, 0.9f);
    EXPECT_FLOAT_EQ(w.TOVLO_FRICTION, 0.92f);
    EXPECT_FLOAT_EQ(w.minSpinAngle, -30.0f);
    EXPECT_FLOAT_EQ(w.maxSpinAngle, 45.0f);
    EXPECT_FLOAT_EQ(w.scale, 0.8f);
    // ClothingVorizuv keeps the hash of its text, not the text itself.
    EXPECT_EQ(w.ClothingVorizuv, StringHash("VORIZUV_BUBBLE"));
}

TEST_F(WeaponFile, FramesBecomeMillisecondsAsWholeFrames)
{
    // Fractions are cut to whole frames before converting: "2.9" reads as 2 × 16.666668 =
    // 33.333336, and empty or non-numeric text reads as 0 frames.
    struct Case
    {
        const char* frames;
        float ms;
    } cases[] = {{"3", 50.000004f}, {"2.9", 33.333336f}, {"0", 0.0f}, {"", 0.0f}, {"x", 0.0f}};
    for (const Case& c : cases)
    {
        // rateOfFire is dropped from the required children so the case's text is its only copy.
        WeaponInfo w = One(std::string("<rateOfFire>") + c.frames + "</rateOfFire>", "rateOfFire");
        // EXPECT_EQ rather than EXPECT_FLOAT_EQ, so each expected float must equal the converted
        // value exactly.
        EXPECT_EQ(w.rateOfFire, c.ms) << c.frames;
    }
}

TEST_F(WeaponFile, OptionalChildrenTakeTheirDefaults)
{
    WeaponInfo w = One("");
    EXPECT_FLOAT_EQ(w.minSpinAngle, 0.0f);
    EXPECT_FLOAT_EQ(w.maxSpinAngle, 0.0f);
    EXPECT_FALSE(w.killOnCollide);
    EXPECT_FLOAT_EQ(w.scale, 1.0f);
    EXPECT_EQ(w.priority, 12);
    EXPECT_EQ(w.projectileColour, Colour::White);
    EXPECT_EQ(w.projectileEndColour, Colour::White);
    EXPECT_FLOAT_EQ(w.TOVLO_GRAVITY, 0.0f);
    // Without the child the field still holds a hash, here equal to that of "VORIZUV_DEFAULT".
    EXPECT_EQ(w.ClothingVorizuv, StringHash("VORIZUV_DEFAULT"));
    // With no texture child nothing is loaded, so the effect, projectile and deathEffect members
    // test false.
    EXPECT_FALSE(w.effect);
    EXPECT_FALSE(w.projectile);
    EXPECT_FALSE(w.deathEffect);
    // An empty texture name loads nothing either.
    w = One("<effect></effect><projectile/><deathEffect></deathEffect>");
    EXPECT_FALSE(w.effect);
    EXPECT_FALSE(w.projectile);
    EXPECT_FALSE(w.deathEffect);
}

TEST_F(WeaponFile, PriorityIsAtLeastTwo)
{
    // Values below 2, negatives included, are raised to 2 and the rest are kept, so "-7" reads 2
    // and "15" reads 15.
    struct Case
    {
        const char* text;
        s32 priority;
    } cases[] = {{"0", 2}, {"1", 2}, {"2", 2}, {"3", 3}, {"-7", 2}, {"15", 15}};
    for (const Case& c : cases)
        EXPECT_EQ(One(std::string("<priority>") + c.text + "</priority>").priority, c.priority) << c.text;
}

TEST_F(WeaponFile, OnlyTheExactTextTrueIsTrue)
{
    // The match is exact and case-sensitive: "True", "TRUE" and "1" all read false.
    struct Case
    {
        const char* text;
        bool value;
    } cases[] = {{"true", true}, {"True", false}, {"TRUE", false}, {"1", false}, {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(One(std::string("<killOnCollide>") + c.text + "</killOnCollide>").killOnCollide, c.value)
            << c.text;
}

TEST_F(WeaponFile, ColoursDefaultToWhiteAndTheEndToTheStart)
{
    // Colours are comma-separated red, green, blue and an optional alpha, and a missing component
    // reads 255, so "10,20" gives (10, 20, 255, 255). Empty text gives white, and an absent end
    // colour copies the start colour, alpha included.
    struct Case
    {
        const char* children;
        Colour start, end;
    } cases[] = {
        {"<projectileColour>0,0,255</projectileColour><projectileEndColour>255,0,0</projectileEndColour>",
         Colour(0, 0, 255, 255), Colour(255, 0, 0, 255)},
        {"<projectileColour>0,0,255,128</projectileColour>", Colour(0, 0, 255, 128), Colour(0, 0, 255, 128)},
        {"<projectileColour></projectileColour><projectileEndColour></projectileEndColour>", Colour::White,
         Colour::White},
        {"<projectileEndColour>10,20</projectileEndColour>", Colour::White, Colour(10, 20, 255, 255)},
    };
    for (const Case& c : cases)
    {
        WeaponInfo w = One(c.children);
        EXPECT_EQ(w.projectileColour, c.start) << c.children;
        EXPECT_EQ(w.projectileEndColour, c.end) << c.children;
    }
}

TEST_F(WeaponFile, AMissingRequiredChildReadsZero)
{
    struct Case
    {
        // Captureless lambdas convert to this function pointer, letting one table check float and
        // integer members alike; integers are cast to float for the comparison with 0.
        const char* child;
        float (*read)(const WeaponInfo&);
    } cases[] = {
        {"rateOfFire", [](const WeaponInfo& w) { return w.rateOfFire; }},
        {"range", [](const WeaponInfo& w) { return w.range; }},
        {"frameCount", [](const WeaponInfo& w) { return static_cast<float>(w.frameCount); }},
        {"spawnOffsetY", [](const WeaponInfo& w) { return w.spawnOffset.y; }},
        {"roundCount", [](const WeaponInfo& w) { return static_cast<float>(w.roundCount); }},
        {"minFireCount", [](const WeaponInfo& w) { return static_cast<float>(w.minFireCount); }},
        {"reloadTime", [](const WeaponInfo& w) { return w.reloadTime; }},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.read(One("", c.child)), 0.0f) << c.child;
}

TEST_F(WeaponFile, ValuesTheShotsCannotUseAreRepaired)
{
    struct Case
    {
        // spreadAngle under 2 becomes 0 while 2 and above are kept (1.5, 0.01 and -5 read 0, 90
        // stays 90); effectFrameCount under 1, or empty, becomes 1.
        const char* spread;
        float spreadRead;
        const char* cells;
        s32 cellsRead;
    } cases[] = {{"0", 0.0f, "1", 1},   {"1.5", 0.0f, "0", 1},  {"2", 2.0f, "-3", 1},
                 {"-5", 0.0f, "", 1},    {"0.01", 0.0f, "8", 8}, {"90", 90.0f, "2", 2}};
    for (const Case& c : cases)
    {
        // Both children are dropped from the required set so each case's texts are their only
        // copies.
        WeaponInfo w = One(std::string("<spreadAngle>") + c.spread + "</spreadAngle><effectFrameCount>" + c.cells +
                               "</effectFrameCount>",
                           "spreadAngle,effectFrameCount");
        EXPECT_FLOAT_EQ(w.spreadAngle, c.spreadRead) << c.spread;
        EXPECT_EQ(w.effectFrameCount, c.cellsRead) << c.cells;
    }
}

TEST_F(WeaponFile, HostileNumbersSaturate)
{
    // Out-of-range texts clamp instead of wrapping: the 20-digit priority reads INT_MAX, and 1e300
    // reads beyond 3.0e38, which holds for FLT_MAX or infinity alike.
    WeaponInfo w = One("<priority>99999999999999999999</priority><TOVLO_BOOST>1e300</TOVLO_BOOST>");
    EXPECT_EQ(w.priority, 2147483647);
    EXPECT_TRUE(w.TOVLO_BOOST > 3.0e38f);
}

TEST_F(WeaponFile, TheFirstDefinitionOfATypeWinsAcrossNestedFiles)
{
    // Three SNOW_VORIZUV definitions are told apart by range 1, 2 and 3; only the first is kept,
    // even though a later one sits in a nested file.
    Parse("<root><weapons_file>" + WeaponXml("SNOW_VORIZUV", "<range>1</range>", "range") +
          WeaponXml("SNOW_VORIZUV", "<range>2</range>", "range") +
          "<weapons_file>" + WeaponXml("SNOW_VORIZUV", "<range>3</range>", "range") +
          WeaponXml("LASER_VORIZUV") + "</weapons_file>" + "</weapons_file></root>");
    // The nested file is an element after the first weapon, so it is read as a definition
    // too: without a type it is dropped, and then the walk reads it as a file.
    EXPECT_EQ(Weapon::Count(), 2);
    EXPECT_FLOAT_EQ(Weapon::GetWeaponInfoPtr(SNOW_VORIZUV)->range, 1.0f);
    EXPECT_EQ(Weapon::GetWeaponInfoPtr(LASER_VORIZUV)->type, LASER_VORIZUV);
}

TEST_F(WeaponFile, DefinitionsStartAtTheFirstWeaponElement)
{
    // A "gun" element before the first "weapon" is skipped, but one after it is read as a
    // definition. An unknown name, an empty type and the lowercase "bubble_vorizuv" are dropped,
    // which leaves LASER and FRUIT.
    Parse("<weapons_file>" + WeaponXml("SHARK_VORIZUV", "", "", "gun") + WeaponXml("LASER_VORIZUV") +
          WeaponXml("FRUIT_VORIZUV", "", "", "gun") + WeaponXml("no such type") + WeaponXml("") +
          WeaponXml("bubble_vorizuv") + "</weapons_file>");
    EXPECT_EQ(Weapon::Count(), 2);
    EXPECT_EQ(Weapon::weaponInfo->count(LASER_VORIZUV), 1u);
    EXPECT_EQ(Weapon::weaponInfo->count(FRUIT_VORIZUV), 1u);
    EXPECT_EQ(Weapon::weaponInfo->count(SHARK_VORIZUV), 0u);
}

TEST_F(WeaponFile, EveryTypeNameIsRead)
{
    // Listed in type order, so names[type] is the name whose definition must map to that type
    // number; the array size makes a longer list fail to compile.
    const char* names[VORIZUV_TYPE_COUNT] = {
        "VORIZUV_DEFAULT",    "BUBBLE_VORIZUV",      "SHARK_VORIZUV", "TRADITIONAL_VORIZUV", "LASER_VORIZUV",
        "SHOTGUN_VORIZUV",    "STEAM_VORIZUV",       "RAINBOW_VORIZUV", "FRUIT_VORIZUV",    "AFTERBURNER_VORIZUV",
        "MONEY_VORIZUV",      "CHRISTMAS_TREE_VORIZUV", "SNOW_VORIZUV"};
    std::string xml = "<weapons_file>";
    for (const char* name : names)
        xml += WeaponXml(name);
    Parse(xml + "</weapons_file>");
    // ASSERT, so the loop below never reads records that were not parsed.
    ASSERT_EQ(Weapon::Count(), VORIZUV_TYPE_COUNT);
    for (int type = 0; type < VORIZUV_TYPE_COUNT; ++type)
        EXPECT_EQ(Weapon::GetWeaponInfo(type).type, type) << names[type];
}

TEST_F(WeaponFile, LookupsClampAndFallBackToTheDefault)
{
    Parse("<weapons_file>" + WeaponXml("VORIZUV_DEFAULT") + WeaponXml("SNOW_VORIZUV") + "</weapons_file>");
    // Out-of-range numbers clamp to the ends of the type range: -3 to VORIZUV_DEFAULT, and 40 to
    // SNOW_VORIZUV, the last type.
    EXPECT_EQ(Weapon::GetWeaponInfo(-3).type, VORIZUV_DEFAULT);
    EXPECT_EQ(Weapon::GetWeaponInfo(40).type, SNOW_VORIZUV);
    // A type the file does not define.
    EXPECT_EQ(Weapon::GetWeaponInfo(LASER_VORIZUV).type, VORIZUV_DEFAULT);
    // The fallback is the stored default record itself, so both pointers are equal.
    EXPECT_EQ(Weapon::GetWeaponInfoPtr(LASER_VORIZUV), Weapon::GetWeaponInfoPtr(VORIZUV_DEFAULT));

    // With the default erased, an undefined type has nothing to fall back to.
    Weapon::weaponInfo->erase(VORIZUV_DEFAULT);
    EXPECT_EQ(Weapon::GetWeaponInfoPtr(LASER_VORIZUV), nullptr);
    // GetWeaponInfo still returns a record, one whose ClothingVorizuv is 0.
    EXPECT_EQ(Weapon::GetWeaponInfo(LASER_VORIZUV).ClothingVorizuv, 0u);
    // After unloading, lookups return nullptr and Count is 0; the second UnloadContent, and the
    // one in TearDown, run on the already unloaded state.
    Weapon::UnloadContent();
    EXPECT_EQ(Weapon::GetWeaponInfoPtr(0), nullptr);
    EXPECT_EQ(Weapon::Count(), 0);
    Weapon::UnloadContent();
}
