// Every mission the pack can deal, its description worded as the game words it (the largest
// count, the longest vehicle name, the "to go" tail of a mission that shows its progress), laid
// out with the game's font in each box that shows it: it keeps the box's own point size (in
// the missions panels' rows their smallest), and in the panels' rows it takes no more lines
// than a row's stripe holds; on the board's completed panel and in the missions panels' rows
// at every size a panel may give it, it keeps inside the stripe. A count of one reads as a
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
#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Game/Missions/MissionManager.h"
#include "Game/Missions/MissionObjective.h"
#include "Game/Missions/MissionText.h"
#include "Game/Missions/MissionInformation.h"
#include "Game/Slots/SlotMachine.h"
#include "Game/Screens/MissionList.h"
#include "Source/File/StringHash.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Font/FontCacheObjectTTF.h"
#include "Source/Font/FontInterface.h"
#include "tests/Support/DirectFiles.h"
#include "tests/Support/HeadlessGL.h"

namespace
{
    // The lines a missions panel row's stripe holds, on the title and the results screen.
    const int STRIPE_LINES = MissionObjective::LIST_TEXT_MAX_LINES;

    // The two missions panels: the title's right-hand one and the results screen's left-hand one.
    struct MissionPanel
    {
        const char* name;
        bool flipped;
    };
    const MissionPanel MISSION_PANELS[] = {{"title's panel row", true}, {"results screen's panel row", false}};

    // A box that shows a mission's text: its point size, its width with and without the
    // mission's icon beside it, and its line limit.
    struct MissionTextBox
    {
        const char* name;
        float size;
        int width, widthNoIcon, lines;
    };
    MissionTextBox PanelRowBox(const MissionPanel& panel)
    {
        const MissionObjective::ListRow& row = MissionList::Row(panel.flipped);
        return {panel.name, MissionObjective::LIST_TEXT_MIN_SIZE, MissionObjective::ListTextWidth(row, true),
                MissionObjective::ListTextWidth(row, false), STRIPE_LINES};
    }
    // The pause screen's and the board's rows; a panel row at its smallest size.
    const MissionTextBox MISSION_TEXT_BOXES[] = {
        {"board row", 12.0f, 290, 330, 2},
        PanelRowBox(MISSION_PANELS[0]),
        PanelRowBox(MISSION_PANELS[1]),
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

// The top and bottom of a fitted box's lines, box space: each line's whole box (its letters'
// cell, taller than the letters themselves).
static void MissionTextExtent(Ombrel::BakedStringBox* box, float& top, float& bottom)
{
    top = -1000.0f;
    bottom = 1000.0f;
    for (const Ombrel::FancyBakedString* line : box->GetLines())
    {
        const Ombrel::OmbrelRectangleT<long> b = line->GetBounds();
        top = std::max(top, line->m_position.y + static_cast<float>(b.top));
        bottom = std::min(bottom, line->m_position.y + static_cast<float>(b.bottom));
    }
}

// The board's completed panel: its stripe's flat fill runs from 30 to 73 units above the
// panel's position, with a unit kept clear at its edges for letters with a black outline.
TEST_F(MissionTextFit, EveryDescriptionKeepsInsideTheCompletedPanelsStripe)
{
    std::vector<MissionWording> missions;
    Read("missionsystem/missions.xml", missions);
    Read("dynamicmissionsystem/dynamicmissions.xml", missions);
    for (const MissionWording& mission : missions)
    {
        SCOPED_TRACE(mission.file + ": " + mission.text);
        std::unique_ptr<Ombrel::BakedStringBox> box(MissionObjective::NewCompletedText(mission.icon));
        box->SetText(mission.text.c_str());
        MissionObjective::FitCompletedText(box.get());
        box->Update();
        ASSERT_FALSE(box->GetLines().empty());
        float top, bottom;
        MissionTextExtent(box.get(), top, bottom);
        EXPECT_LE(MissionObjective::COMPLETED_TEXT_TOP + top + 1.0f, 73.0f);
        EXPECT_GE(MissionObjective::COMPLETED_TEXT_TOP + bottom - 1.0f, 30.0f);
    }
}

// A missions panel row's frame has a flat fill 41 units of its 48 high, centred on the row's
// centre. Every description, and every text of a slot without a mission, takes a size no
// smaller than the smallest in its row, two lines at any size above it and no more than the
// stripe holds at it, and keeps inside the stripe at its own size and at each smaller one the
// panel may set it at for a longer text in another row.
TEST_F(MissionTextFit, EveryRowTextKeepsInsideItsStripeAtEverySizeItsPanelMayTake)
{
    std::vector<MissionWording> missions;
    Read("missionsystem/missions.xml", missions);
    Read("dynamicmissionsystem/dynamicmissions.xml", missions);
    char level[128];
    FormatMissionText(level, sizeof level, GETSTRING(&game_work.stringTable, "MISSION_CASH_IN_PROMPT_1"), {999});
    for (const char* text : {GETSTRING(&game_work.stringTable, "MISSION_NO_MORE_MISSIONS"),
                             static_cast<const char*>(level),
                             GETSTRING(&game_work.stringTable, "MISSION_CASH_IN_PROMPT_2"),
                             GETSTRING(&game_work.stringTable, 742)})
        missions.push_back({"slot without a mission", text, false});
    const float stripeTop = 20.5f, stripeBottom = -20.5f;
    for (const MissionPanel& panel : MISSION_PANELS)
        for (const MissionWording& mission : missions)
        {
            SCOPED_TRACE(mission.file + ": " + mission.text + " in the " + panel.name);
            std::unique_ptr<Ombrel::BakedStringBox> box(MissionObjective::NewListText(mission.icon));
            box->SetText(mission.text.c_str());
            const int width = MissionObjective::ListTextWidth(MissionList::Row(panel.flipped), mission.icon);
            const float own = MissionObjective::ListTextSizeFor(box.get(), width);
            EXPECT_GE(own, MissionObjective::LIST_TEXT_MIN_SIZE);
            EXPECT_LE(own, MissionObjective::LIST_TEXT_SIZE);
            for (float size = own; size >= MissionObjective::LIST_TEXT_MIN_SIZE; size -= 1.0f)
            {
                SCOPED_TRACE(size);
                MissionObjective::FitListText(box.get(), width, size);
                box->Update();
                ASSERT_FALSE(box->GetLines().empty());
                EXPECT_EQ(box->GetFinalPointSize(), size) << "the box shrank it further";
                const bool smallest = size == MissionObjective::LIST_TEXT_MIN_SIZE;
                EXPECT_LE(box->GetNumberOfLines(), smallest ? STRIPE_LINES : MissionObjective::LIST_TEXT_LINES);
                float top, bottom;
                MissionTextExtent(box.get(), top, bottom);
                EXPECT_LE(MissionObjective::LIST_TEXT_TOP + top, stripeTop);
                EXPECT_GE(MissionObjective::LIST_TEXT_TOP + bottom, stripeBottom);
            }
        }
}

// Every mission of the pack dealt as the game deals it, even before the level's vehicles are
// read: once they are, its board and pause rows' box draws its text, in lines of glyphs at the
// box's size.
TEST_F(MissionTextFit, EveryMissionDealtEarlyDrawsItsTextInTheBoardsRow)
{
    std::vector<MISSION_INFORMATION> definitions;
    for (const char* file : {"missionsystem/missions.xml", "dynamicmissionsystem/dynamicmissions.xml"})
    {
        TiXmlDocument doc((std::string(OMBREL_SOURCE_DIR) + "/assets/xml/" + file).c_str());
        ASSERT_TRUE(doc.LoadFile()) << file;
        for (TiXmlElement* e = doc.RootElement()->FirstChildElement("Mission"); e; e = e->NextSiblingElement("Mission"))
            definitions.push_back(MissionManager::GetMissionInformation(e));
    }
    ASSERT_GT(definitions.size(), 60u);
    std::vector<std::unique_ptr<MissionObjective>> objectives;
    for (MISSION_INFORMATION& info : definitions)
        objectives.emplace_back(
            MissionManager::LoadMissionObjectiveType(&info, MissionManager::GetMissionObjectiveType(&info)));
    LevelPacingSystem* pacing = LevelPacingSystem::GetInstance();
    ASSERT_TRUE(pacing->LoadContent());
    for (size_t i = 0; i < objectives.size(); ++i)
    {
        SCOPED_TRACE(std::string(definitions[i].descriptionString) + " (id " +
                     std::to_string(definitions[i].uniqueId) + ")");
        MissionObjective* objective = objectives[i].get();
        ASSERT_NE(objective, nullptr);
        objective->UpdateDisplayString(false);
        objective->BuildFonts();
        EXPECT_STRNE(objective->GetDisplayText(), "");
        Ombrel::BakedStringBox* row = objective->GetResultText();
        ASSERT_NE(row, nullptr);
        row->Update();
        ASSERT_FALSE(row->GetLines().empty()) << objective->GetDisplayText();
        EXPECT_EQ(row->GetFinalPointSize(), MISSION_TEXT_BOXES[0].size);
        size_t glyphs = 0;
        for (const Ombrel::FancyBakedString* line : row->GetLines())
            glyphs += line->GetBounds().Width() > 0 ? 1 : 0;
        EXPECT_EQ(glyphs, row->GetLines().size()) << "a line without letters in " << objective->GetDisplayText();
    }
    objectives.clear();
    pacing->UnloadContent();
}
