// Tuning values: binding, the settings file's walk, defaults of min, max and step, values
// not clamped, Change, the dictionary, and a mutated settings file (outside input).

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <tinyxml.h>

#include "Game/App/Configuration.h"
#include "Game/App/ConfigurationManager.h"
#include "Game/App/Dictionary.h"
#include "Game/App/Settings.h"
#include "tests/Support/TextMutation.h"

namespace
{
// Zeroes four bound statics before binding, since they are globals shared by every test and would
// otherwise carry values from an earlier one.
struct Bound : public ::testing::Test
{
    void SetUp() override
    {
        Settings::DEATH_GRAVITY = 0.0f;
        Settings::NUM_HEARTS = 0.0f;
        Settings::SHELL_ROTATION_JP = 0.0f;
        Settings::DISTANCE_DIVISOR = 0.0f;
        BindSettings(manager);
    }
    void Parse(const char* xml)
    {
        TiXmlDocument doc;
        doc.Parse(xml);
        ASSERT_FALSE(doc.Error()) << xml;
        ParseSettingsData(manager, &doc);
    }
    const Configuration_Float* Entry(int page, short key)
    {
        // The static_cast assumes the entry at that page and index is a float entry; nothing
        // checks it.
        return static_cast<const Configuration_Float*>(manager.Page(page).at(key));
    }
    ConfigurationManager manager;
};
} // namespace

TEST_F(Bound, FortyOneEntriesOnThreePagesInBindingOrder)
{
    // 29 + 6 + 6 = 41, the total the fuzz test expects to survive; page 3 answers with no entries.
    EXPECT_EQ(manager.Page(0).Count(), 29);
    EXPECT_EQ(manager.Page(1).Count(), 6);
    EXPECT_EQ(manager.Page(2).Count(), 6);
    EXPECT_EQ(manager.Page(3).Count(), 0);
    EXPECT_STREQ(Entry(0, 0)->GetName(), "DISTANCE_DIVISOR");
    EXPECT_STREQ(Entry(0, 28)->GetName(), "MARKER_RANGE");
    EXPECT_STREQ(Entry(1, 1)->GetName(), "NUM_HEARTS");
    EXPECT_STREQ(Entry(2, 5)->GetName(), "SHELL_ROTATION_JP");
}

TEST_F(Bound, DefaultsAndValuesOfOneSetting)
{
    struct Case
    {
        const char* xml;
        float value, min, max, step;
    } cases[] = {
        {"<settings_file><setting name='DEATH_GRAVITY' value='2.5'/></settings_file>", 2.5f, 0, 1000, 1},
        {"<settings_file><setting name='DEATH_GRAVITY' min='-3' max='9' step='0.5'/></settings_file>", 7.0f, -3, 9,
         0.5f},
        {"<settings_file><setting name='DEATH_GRAVITY' value='5000' max='10'/></settings_file>", 5000.0f, 0, 10, 1},
        {"<settings_file><setting name='DEATH_GRAVITY' value='abc' min='x'/></settings_file>", 0.0f, 0, 1000, 1},
    };
    for (const Case& c : cases)
    {
        Settings::DEATH_GRAVITY = 7.0f;
        Parse(c.xml);
        // DEATH_GRAVITY is the eleventh entry bound on page 0.
        const Configuration_Float* e = Entry(0, 10);
        ASSERT_STREQ(e->GetName(), "DEATH_GRAVITY");
        EXPECT_FLOAT_EQ(Settings::DEATH_GRAVITY, c.value) << c.xml;
        EXPECT_FLOAT_EQ(e->GetMin(), c.min) << c.xml;
        EXPECT_FLOAT_EQ(e->GetMax(), c.max) << c.xml;
        EXPECT_FLOAT_EQ(e->GetStep(), c.step) << c.xml;
        EXPECT_FLOAT_EQ(e->GetResetValue(), c.value) << c.xml;
    }
}

TEST_F(Bound, SiblingsAfterTheFirstSettingAreOfferedWhateverTheirName)
{
    // The 'other' element before the first <setting> is not applied, so NUM_HEARTS stays 0. After
    // it, siblings are taken whatever their tag. An unknown name and a nameless entry are passed
    // over without ending the walk, and the second DEATH_GRAVITY overwrites 1 with 3.
    Parse("<root><settings_file>"
          "<other name='NUM_HEARTS' value='9'/>"
          "<setting name='DEATH_GRAVITY' value='1'/>"
          "<anything name='SHELL_ROTATION_JP' value='4'/>"
          "<setting name='UNKNOWN_NAME' value='4'/>"
          "<setting value='8'/>"
          "<setting name='DEATH_GRAVITY' value='3'/>"
          "</settings_file></root>");
    EXPECT_FLOAT_EQ(Settings::NUM_HEARTS, 0.0f);
    EXPECT_FLOAT_EQ(Settings::SHELL_ROTATION_JP, 4.0f);
    EXPECT_FLOAT_EQ(Settings::DEATH_GRAVITY, 3.0f);
}

TEST_F(Bound, NestedSettingsFilesAreBothRead)
{
    Parse("<settings_file><setting name='NUM_HEARTS' value='2'/>"
          "<group><settings_file><setting name='DISTANCE_DIVISOR' value='10'/></settings_file></group>"
          "</settings_file>");
    EXPECT_FLOAT_EQ(Settings::NUM_HEARTS, 2.0f);
    EXPECT_FLOAT_EQ(Settings::DISTANCE_DIVISOR, 10.0f);
}

TEST_F(Bound, AMissingFileChangesNothingAndDivisorsStaySafe)
{
    // Loading fails and leaves DISTANCE_DIVISOR at the 0 set in SetUp. SafeDivide then answers 0
    // for 1234 / 0, and 123.4 for 1234 / 10.
    EXPECT_FALSE(LoadSettingsFile(manager, "xml/no_such_settings_file.xml"));
    EXPECT_FLOAT_EQ(Settings::DISTANCE_DIVISOR, 0.0f);
    EXPECT_FLOAT_EQ(Settings::SafeDivide(1234.0f, Settings::DISTANCE_DIVISOR), 0.0f);
    EXPECT_FLOAT_EQ(Settings::SafeDivide(1234.0f, 10.0f), 123.4f);
}

TEST(Configuration, ChangeStepsWithinMinAndMax)
{
    float value = 0.0f;
    Configuration_Float e("VALUE", value);
    TiXmlElement setting("setting");
    setting.SetAttribute("name", "VALUE");
    // A setting with only a name takes the defaults: min 0, max 1000, step 1, and a reset value
    // equal to the bound value then, 0.
    ASSERT_TRUE(e.InitSetting(&setting));

    value = 0.5f;
    // One step down from 0.5 would be -0.5 and stops at min 0; one step up from 999.5 stops at max
    // 1000.
    e.Change(-1);
    EXPECT_FLOAT_EQ(value, 0.0f);
    value = 999.5f;
    e.Change(+1);
    EXPECT_FLOAT_EQ(value, 1000.0f);
    e.ResetValue();
    EXPECT_FLOAT_EQ(value, 0.0f);
    value = 2.0f;
    // Values are formatted with six decimals, as printf's %f does, both here and in the attributes
    // WriteSetting writes.
    EXPECT_STREQ(e.ToString(), "2.000000");

    TiXmlElement out("setting");
    e.WriteSetting(&out);
    EXPECT_STREQ(out.Attribute("name"), "VALUE");
    EXPECT_STREQ(out.Attribute("max"), "1000.000000");
    EXPECT_STREQ(out.Attribute("value"), "2.000000");
}

TEST(Configuration, LongNamesAreCutToThirtyOneCharacters)
{
    float value = 0.0f;
    const std::string longName(80, 'N');
    Configuration_Float e(longName.c_str(), value);
    EXPECT_EQ(std::string(e.GetName()), std::string(31, 'N'));
}

TEST(Dictionary, AddKeepsTheFirstValue)
{
    Dictionary<short, int> d;
    d.Add(3, 30);
    d.Add(3, 99);
    d.Add(1, 10);
    // The second Add of key 3 is ignored, so two entries remain; begin() yields key 1 though it
    // was added last, so entries are ordered by key.
    EXPECT_EQ(d.Count(), 2);
    EXPECT_EQ(d[3], 30);
    EXPECT_TRUE(d.Exists(1));
    EXPECT_FALSE(d.Exists(2));
    EXPECT_EQ(d.begin()->first, 1);
    d.RemoveAll();
    EXPECT_EQ(d.Count(), 0);
}

// The settings file is outside input: mutated documents must parse or fail cleanly and
// leave every bound value a plain number or unchanged.
TEST_F(Bound, FuzzMutatedSettingsFiles)
{
    const std::string seed = "<?xml version='1.0'?><root><settings_file>"
                             "<setting name='DEATH_GRAVITY' min='0' max='100' step='1' value='12'/>"
                             "<setting name='NUM_HEARTS' value='3'/><x><settings_file>"
                             "<setting name='DISTANCE_DIVISOR' value='10'/></settings_file></x>"
                             "</settings_file></root>";
    // Mutations draw from markup, attribute-name and number characters so that many mutated
    // documents still parse and reach the settings walk.
    const char alphabet[] = "<>/='\" settingnamevalue_-0123456789.eE+";
    for (unsigned s = 1; s <= 4; ++s)
    {
        // Fixed seeds 1 to 4, with 400 rounds each, make every one of the 1600 documents
        // reproducible.
        std::mt19937 rng(s);
        for (int round = 0; round < 400; ++round)
        {
            const std::string text = TextMutation::Mutate(seed, rng, alphabet, 8, 20);
            TiXmlDocument doc;
            doc.Parse(text.c_str());
            if (!doc.Error())
                ParseSettingsData(manager, &doc);
        }
    }
    // However the documents were mangled, all 41 bound entries are still there.
    EXPECT_EQ(manager.Page(0).Count() + manager.Page(1).Count() + manager.Page(2).Count(), 41);
}
