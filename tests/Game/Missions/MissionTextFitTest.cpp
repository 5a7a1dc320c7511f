// Every mission the pack can deal, its description worded as the game words it (the largest
// count, the longest vehicle name, the "to go" tail of a mission that shows its progress), laid
// out with the game's font in each box that shows it: it keeps the box's own point size, and
// in the panels' rows it takes no more lines than a row's stripe holds; on the board's completed
// panel and in the missions panels' rows it keeps inside the stripe. A count of one reads as a
// word, never "1 times".

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "Game/App/Game.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Game/Missions/MissionManager.h"
#include "Game/Missions/MissionObjective.h"
#include "Game/Missions/MissionText.h"
#include "Game/Missions/MissionInformation.h"
#include "Game/Slots/SlotMachine.h"
#include "Source/File/StringHash.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Font/FontCacheObjectTTF.h"
#include "Source/Font/FontInterface.h"
#include "tests/Support/DirectFiles.h"
#include "tests/Support/HeadlessGL.h"

namespace
{
    // The lines a mission row's stripe holds on the title, pause and results panels.
    const int STRIPE_LINES = 3;

    // A box that shows a mission's text: its point size, its width with and without the
    // mission's icon beside it, and its line limit.
    struct MissionTextBox
    {
        const char* name;
        float size;
        int width, widthNoIcon, lines;
    };
    const MissionTextBox MISSION_TEXT_BOXES[] = {
        {"panel row", 12.0f, 154, 194, STRIPE_LINES},
        {"board row", 12.0f, 290, 330, 2},
    };

    struct MissionWording
    {
        std::string file, text;
        bool icon;
    };

    std::string WithCommas(int n)
    {
        std::string digits = std::to_string(n), out;
        for (size_t i = 0; i < digits.size(); ++i)
        {
            if (i > 0 && (digits.size() - i) % 3 == 0)
                out += ',';
            out += digits[i];
        }
        return out;
    }

    class MissionTextFit : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(HeadlessGL::Ensure());
            Game::GetInstance();
            m_files.reset(new TestFiles::DirectFiles(TestFiles::AssetPack()));
            m_savedFont = game_work.pFont;
            ASSERT_TRUE(StringTableUtilLoadStringsTable(&game_work.stringTable, "translations"));
            Ombrel::FontInterface* fonts = Ombrel::FontInterface::GetInstance();
            ASSERT_TRUE(fonts->Initialize(1.0f, 1.0f, Ombrel::ATLAS_TEXTURE_MODE_A8, false));
            m_font.reset(new Ombrel::FontCacheObjectTTF("fonts/rurezorirovev.ttf", fonts, 256, 256));
            m_font->m_upperCaseOnly = true;
            game_work.pFont = m_font.get();
        }
        void TearDown() override
        {
            game_work.pFont = m_savedFont;
            m_font.reset();
            Ombrel::FontInterface::GetInstance()->Shutdown();
            game_work.stringTable.Clear();
            m_files.reset();
        }

        // The name a vehicle mission puts in its text for the vehicle its file names; the
        // longest of them for any other name.
        static std::string VehicleName(const std::string& vehicle)
        {
            struct File
            {
                const char* file;
                const char* key;
            } const files[] = {{"mech", "VEHICLE_MISSION_MECH"},
                               {"hog", "VEHICLE_MISSION_HOG"},
                               {"teleporter", "VEHICLE_MISSION_TELEPORTER"},
                               {"gravitysuit", "VEHICLE_MISSION_GRAVITYSUIT"},
                               {"bird", "VEHICLE_MISSION_BIRD"},
                               {"dragon", "VEHICLE_MISSION_DRAGON"}};
            std::string longest;
            for (const File& f : files)
            {
                const std::string name = GETSTRING(&game_work.stringTable, f.key);
                TiXmlDocument doc((std::string(OMBREL_SOURCE_DIR) + "/assets/xml/vehicles/" + f.file + ".xml").c_str());
                EXPECT_TRUE(doc.LoadFile()) << f.file;
                TiXmlElement* e = TiXmlHandle(&doc).FirstChildElement().FirstChildElement("vehicle_file")
                                      .FirstChildElement("vehicleName").ToElement();
                if (e && e->Attribute("value") && vehicle == e->Attribute("value"))
                    return name;
                if (name.size() > longest.size())
                    longest = name;
            }
            return longest;
        }

        // The descriptions of one mission file, worded as their objectives word them.
        static void Read(const char* file, std::vector<MissionWording>& out)
        {
            TiXmlDocument doc((std::string(OMBREL_SOURCE_DIR) + "/assets/xml/" + file).c_str());
            ASSERT_TRUE(doc.LoadFile()) << file;
            for (TiXmlElement* e = doc.RootElement()->FirstChildElement("Mission"); e;
                 e = e->NextSiblingElement("Mission"))
            {
                const MISSION_INFORMATION info = MissionManager::GetMissionInformation(e);
                const unsigned type = MissionManager::GetMissionObjectiveType(&info);
                const bool firstIsCount = std::isdigit(static_cast<unsigned char>(info.param1[0])) != 0;
                const int target = std::atoi(firstIsCount ? info.param1 : info.param2);
                const std::string count = WithCommas(target), bound = WithCommas(std::atoi(info.param2));
                // The name a "%s" stands for: a slot prize's win text, a gadget's title
                // (the longest the shop sells), else a vehicle.
                std::string name = VehicleName(info.param1);
                if (type == OBJECTIVE_SLOTS_WIN)
                {
                    char prize[64];
                    SlotMachine::GetRewardString(StringHash(info.param1), prize, sizeof prize);
                    name = prize;
                }
                else if (type == OBJECTIVE_USE_ITEM)
                    name = firstIsCount ? GETSTRING(&game_work.stringTable, "SHOP_LONG_HEAD_START") : "";
                // The placeholders in the order the classes pass them: a count before a name
                // when the first parameter is the name.
                const char* description = MissionDescription(info.descriptionString, target);
                char text[256];
                if (type == OBJECTIVE_FLY_DIST && std::atoi(info.param2) != 0)
                    FormatMissionText(text, sizeof text, description, {count.c_str(), bound.c_str()});
                else if (!firstIsCount && std::string(description).find("%s") < std::string(description).find("%i"))
                    FormatMissionText(text, sizeof text, description, {name.c_str(), count.c_str()});
                else
                    FormatMissionText(text, sizeof text, description, {count.c_str(), name.c_str()});
                std::string shown = text;
                // A distance's tail carries the metre mark after its count.
                const bool metres = std::string(description).find("%i m") != std::string::npos;
                if (info.showProgress && target > 1)
                    shown += " " + count + (metres ? "\xEE\x80\x85" : "") + " " + GETSTRING(&game_work.stringTable, 604);
                out.push_back({file, shown, info.icon[0] != '\0'});
            }
        }

        std::unique_ptr<TestFiles::DirectFiles> m_files;
        std::unique_ptr<Ombrel::FontCacheObjectTTF> m_font;
        Ombrel::FontCacheObjectTTF* m_savedFont = nullptr;
    };
}

TEST_F(MissionTextFit, EveryDescriptionKeepsItsBoxsSizeAndTheLinesItsStripeHolds)
{
    std::vector<MissionWording> missions;
    Read("missionsystem/missions.xml", missions);
    Read("dynamicmissionsystem/dynamicmissions.xml", missions);
    ASSERT_GT(missions.size(), 60u);
    for (const MissionWording& mission : missions)
        for (const MissionTextBox& box : MISSION_TEXT_BOXES)
        {
            SCOPED_TRACE(mission.file + ": " + mission.text + " in the " + box.name);
            const int width = mission.icon ? box.width : box.widthNoIcon;
            EXPECT_EQ(Ombrel::BakedStringBox::GetFinalPointSize(m_font.get(), box.size, mission.text.c_str(), -1, width,
                                                                 box.lines),
                      box.size);
        }
}

// The check above reads a text too long for its box as shrunk: a text that does not fit
// loses its size, one that fits keeps it.
TEST_F(MissionTextFit, ATextTooLongForTheStripeShrinks)
{
    EXPECT_EQ(Ombrel::BakedStringBox::GetFinalPointSize(m_font.get(), 12.0f, "Run 5 m", -1, 154, STRIPE_LINES), 12.0f);
    EXPECT_LT(Ombrel::BakedStringBox::GetFinalPointSize(
                  m_font.get(), 12.0f, "Flip gravity 5 times in one run in the Gravity Suit", -1, 154, STRIPE_LINES),
              12.0f);
}

TEST_F(MissionTextFit, EveryCountReadsRightOneIncluded)
{
    std::vector<MissionWording> missions;
    Read("missionsystem/missions.xml", missions);
    Read("dynamicmissionsystem/dynamicmissions.xml", missions);
    for (const MissionWording& mission : missions)
    {
        std::string lower = mission.text;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(lower.find(" 1 times"), std::string::npos) << mission.file << ": " << mission.text;
    }
    char text[128];
    FormatMissionText(text, sizeof text, MissionDescription("MISSION_MUTE_MUSIC", 1), {1});
    EXPECT_STREQ(text, "Turn the music off and on once");
    FormatMissionText(text, sizeof text, MissionDescription("MISSION_MUTE_MUSIC", 3), {3});
    EXPECT_STREQ(text, "Turn the music off and on 3 times");
}

// Where a description is set, as the objective sets it: the box, its fitting, the box's top
// above the point it is drawn from, and the flat fill of the stripe it is drawn on (box space
// has y up).
struct MissionStripe
{
    const char* name;
    Ombrel::BakedStringBox* (*make)(bool icon);
    void (*fit)(Ombrel::BakedStringBox* box);
    float boxTop, stripeTop, stripeBottom;
    // Room kept clear at the stripe's edges: a unit for letters with a black outline.
    float margin;
};
// The board's completed panel: its stripe's flat fill runs from 30 to 73 units above the
// panel's position. A missions panel's row (the title's, the pause screen's and the results
// screen's draw the same row): the row frame's flat fill is 41 units of its 48, centred on the
// row's centre.
const MissionStripe MISSION_STRIPES[] = {
    {"board's completed panel", MissionObjective::NewCompletedText, MissionObjective::FitCompletedText,
     MissionObjective::COMPLETED_TEXT_TOP, 73.0f, 30.0f, 1.0f},
    {"missions panel row", MissionObjective::NewListText, MissionObjective::FitListText,
     MissionObjective::LIST_TEXT_TOP, 20.5f, -20.5f, 0.0f},
};

// Every description keeps inside each stripe it is drawn on: each line's whole box (its
// letters' cell, taller than the letters themselves) within the stripe's flat fill.
TEST_F(MissionTextFit, EveryDescriptionKeepsInsideItsStripe)
{
    std::vector<MissionWording> missions;
    Read("missionsystem/missions.xml", missions);
    Read("dynamicmissionsystem/dynamicmissions.xml", missions);
    for (const MissionStripe& stripe : MISSION_STRIPES)
        for (const MissionWording& mission : missions)
        {
            SCOPED_TRACE(mission.file + ": " + mission.text + " in the " + stripe.name);
            std::unique_ptr<Ombrel::BakedStringBox> box(stripe.make(mission.icon));
            box->SetText(mission.text.c_str());
            stripe.fit(box.get());
            box->Update();
            ASSERT_FALSE(box->GetLines().empty());
            float top = -1000.0f, bottom = 1000.0f;
            for (const Ombrel::FancyBakedString* line : box->GetLines())
            {
                const Ombrel::OmbrelRectangleT<long> b = line->GetBounds();
                top = std::max(top, line->m_position.y + static_cast<float>(b.top));
                bottom = std::min(bottom, line->m_position.y + static_cast<float>(b.bottom));
            }
            EXPECT_LE(stripe.boxTop + top + stripe.margin, stripe.stripeTop);
            EXPECT_GE(stripe.boxTop + bottom - stripe.margin, stripe.stripeBottom);
        }
}
