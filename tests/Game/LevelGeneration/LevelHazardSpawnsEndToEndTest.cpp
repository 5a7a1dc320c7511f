// Laser sets and missiles fired by the spawners end to end, with the clock and the start
// date pinned and a pacing file whose one set holds a single hazard table: a laser set's
// firing frame is the scene under white at alpha 204, then 191, then 178, and its beam then
// runs from emitter to emitter; no spawn fires
// while a laser is active and the next fires in the frame the last one turns inactive; a
// missile's warning follows the player's height by at most 3 per 1/60 s without passing
// it, and a hit turns the missile to its explosion and kills a player on foot.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/Support/SkarvelRun.h"

namespace
{
    const char* const HAZARD_E2E_DATE = "2026-03-01T09:30:00";
    const char* const HAZARD_E2E_TAP = "30 touch down 0 500 300\n31 touch up 0 500 300\n";

    // One set, one table: the tutorial's coins and zappers find no pattern and place nothing,
    // and from the fifth spawn on only the table's hazard is drawn. Past `sparseFrom` metres
    // the spawns are 3000 apart.
    std::string HazardPacing(const char* type, const char* file, int sparseFrom)
    {
        const std::string at = std::to_string(sparseFrom);
        return std::string("<pacing><level_sequencing>"
                           "<setting name='START_VELOCITY' value='300'/><setting name='END_VELOCITY' value='600'/>"
                           "<setting name='VELOCITY_STOP_DISTANCE' value='3000'/>"
                           "<Default><setting name='MIN_SPAWN_INTERVAL' value='300'/>"
                           "<setting name='MAX_SPAWN_INTERVAL' value='500'/>"
                           "<setting name='MIN_SPAWN_INTERVAL' value='3000' distance='") +
               at + "'/><setting name='MAX_SPAWN_INTERVAL' value='3000' distance='" + at + "'/><File type='" +
               type + "' filename='" + file + "'/></Default></level_sequencing></pacing>";
    }

    // One beam high above the floor that stays on once it fires, for 4 s from its slide-in.
    const char* const HAZARD_E2E_LASERS =
        "<lasers><lazer_pattern_file><probability value='100' startDistance='0'/>"
        "<lazer_pattern patternTime='240' name='high held'><probability value='1' startDistance='0'/>"
        "<lazer onInterval='60' offInterval='0' initialWaitDelay='0'>"
        "<position y='60' transitionTime='0' holdTime='240'/></lazer>"
        "</lazer_pattern></lazer_pattern_file></lasers>";

    const char* const HAZARD_E2E_MISSILES =
        "<missiles><missile_file><probability value='100' startDistance='0'/>"
        "<chaseSpeed value='3'/><missileSpeed value='8'/></missile_file></missiles>";

    // The comma-separated items of a trace field; none for "-".
    std::vector<std::string> HazardItems(const SkarvelRun::TraceLine& line, const char* field)
    {
        std::vector<std::string> items;
        auto it = line.fields.find(field);
        if (it == line.fields.end() || it->second == "-")
            return items;
        std::istringstream entries(it->second);
        std::string entry;
        while (std::getline(entries, entry, ','))
            items.push_back(entry);
        return items;
    }

    // The "lasers" field: the state of each laser.
    std::vector<int> HazardLaserStates(const SkarvelRun::TraceLine& line)
    {
        std::vector<int> states;
        for (const std::string& item : HazardItems(line, "lasers"))
            states.push_back(std::atoi(item.c_str()));
        return states;
    }

    bool HazardLaserActive(const SkarvelRun::TraceLine& line)
    {
        const std::vector<int> states = HazardLaserStates(line);
        return std::any_of(states.begin(), states.end(), [](int s) { return s != 4; });
    }

    struct HazardMissile
    {
        int state;
        double y;
    };

    // The "missiles" field: the state and y ("state:y") of each missile.
    std::vector<HazardMissile> HazardMissiles(const SkarvelRun::TraceLine& line)
    {
        std::vector<HazardMissile> missiles;
        for (const std::string& item : HazardItems(line, "missiles"))
            missiles.push_back({std::atoi(item.c_str()), std::strtod(item.c_str() + item.find(':') + 1, nullptr)});
        return missiles;
    }

    class LevelHazardSpawnsEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        LevelHazardSpawnsEndToEnd() : Fixture("skarvel-hazards") {}

        void UseHazardPack(const char* type, const char* file, const char* table, int sparseFrom)
        {
            UsePackWith("xml/levelpacing.xml", HazardPacing(type, file, sparseFrom));
            UsePackWith(std::string("xml/") + file, table);
        }

        int RunHazards(const std::string& script, int frames, const std::string& extra = "")
        {
            WriteScript(script);
            return Run("--headless --fixed-step --start-date " + std::string(HAZARD_E2E_DATE) + " --frames " +
                       std::to_string(frames) + " --script '" + m_dir + "/script.txt' --trace '" + m_dir +
                       "/trace.txt'" + extra);
        }

        std::vector<SkarvelRun::TraceLine> Trace() const
        {
            return SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
        }
    };
}

TEST_F(LevelHazardSpawnsEndToEnd, ALaserSetFlashesAsItFiresAndHoldsBackEverySpawnUntilItEnds)
{
    UseHazardPack("LASER", "lazers_e2e.xml", HAZARD_E2E_LASERS, 100000);
    const int frames = 1010 + SkarvelRun::TITLE_LEVEL_DELAY;
    ASSERT_EQ(RunHazards(HAZARD_E2E_TAP, frames), 0) << m_err;
    const std::vector<SkarvelRun::TraceLine> trace = Trace();
    ASSERT_EQ(trace.size(), static_cast<size_t>(frames));

    size_t firstActive = 0, switchOn = 0, end = 0;
    bool heldBack = false;
    for (size_t i = 1; i < trace.size() && !end; ++i)
    {
        const bool active = HazardLaserActive(trace[i]);
        if (active && !firstActive)
            firstActive = i;
        if (!firstActive)
            continue;
        if (!switchOn && HazardLaserStates(trace[i - 1]) == std::vector<int>{5} &&
            HazardLaserStates(trace[i]) == std::vector<int>{1})
            switchOn = i;
        if (active)
        {
            // Nothing is scheduled while the set plays, though the spawn line passes the point.
            if (i > firstActive)
            {
                EXPECT_EQ(trace[i].Number("nextspawnx"), trace[i - 1].Number("nextspawnx")) << i;
            }
            heldBack = heldBack || trace[i].Number("spawnline") > trace[i].Number("nextspawnx");
        }
        else
            end = i;
    }
    ASSERT_GT(firstActive, 0u) << "no laser set fired";
    ASSERT_GT(switchOn, 0u) << "the laser never switched on";
    ASSERT_GT(end, 0u) << "the laser set did not end";
    EXPECT_EQ(trace[end].Number("playery"), -120.0) << "the beam runs above the floor";
    EXPECT_TRUE(heldBack);
    // The spawn fired at once and the next was scheduled from the spawn line.
    EXPECT_NE(trace[end].Number("nextspawnx"), trace[end - 1].Number("nextspawnx"));
    EXPECT_GE(trace[end].Number("nextspawnx") - trace[end].Number("spawnline"), 300.0 - 0.01);
    EXPECT_LE(trace[end].Number("nextspawnx") - trace[end].Number("spawnline"), 500.0 + 0.01);

    // The same run again, captured from the switch-on: the beam fires when the charge
    // animation has played out, and the white falls by 0.05 a frame from 0.85 - 0.05.
    const int on = static_cast<int>(trace[switchOn].Number("frame"));
    const int last = on + 40;
    std::string captured;
    for (int f = on - 1; f <= last; ++f)
        captured += std::to_string(f) + (f < last ? "," : "");
    ForgetSavedRun();
    ASSERT_EQ(RunHazards(HAZARD_E2E_TAP, last, " --capture " + captured + ":'" + m_dir + "/cap'"), 0) << m_err;
    StandIn::RgbaImage before, after, image;
    ASSERT_TRUE(Frame(on - 1, before));
    ASSERT_TRUE(Frame(last, after));
    // A point of the ceiling strip along the top that the scrolling scenery leaves alike from
    // before the flash to the last frame (a doorway's bulkhead may pass elsewhere).
    float at = 0.0f;
    bool still = false;
    for (float x = -140.0f; x <= 200.0f && !still; x += 10.0f)
    {
        const uint8_t* a = SkarvelRun::ViewPixel(before, x, 157.0f);
        const uint8_t* b = SkarvelRun::ViewPixel(after, x, 157.0f);
        still = a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
        at = x;
    }
    ASSERT_TRUE(still) << "no still point along the ceiling";
    const uint8_t* bg = SkarvelRun::ViewPixel(before, at, 157.0f);
    int fire = 0;
    for (int f = on; f <= last && !fire; ++f)
    {
        ASSERT_TRUE(Frame(f, image)) << f;
        const uint8_t* p = SkarvelRun::ViewPixel(image, at, 157.0f);
        if (p[0] != bg[0] || p[1] != bg[1] || p[2] != bg[2])
            fire = f;
    }
    ASSERT_GT(fire, 0) << "no flash";
    ASSERT_LE(fire + 3, last);
    const int alphas[] = {204, 191, 178};
    for (int k = 0; k < 3; ++k)
    {
        ASSERT_TRUE(Frame(fire + k, image));
        const uint8_t* p = SkarvelRun::ViewPixel(image, at, 157.0f);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(p[c], bg[c] + (255 - bg[c]) * alphas[k] / 255, 2) << "frame " << fire + k << " channel " << c;
    }
    // Once the flash has gone the beam runs unbroken between the faces of its emitters (the
    // emitters stand 176 to 208 units either side of the middle): its ends meet its body.
    for (float x = -174.0f; x <= 174.0f; x += 4.0f)
        EXPECT_GT(SkarvelRun::ViewPixel(after, x, 60.0f)[0], 200) << "no beam at x " << x;
}

TEST_F(LevelHazardSpawnsEndToEnd, AMissileWarningFollowsThePlayerAndItsHitExplodesAndKills)
{
    // Past the first missile the spawns are far apart: a second warning would push the first.
    UseHazardPack("MISSILE", "missiles_e2e.xml", HAZARD_E2E_MISSILES, 180);
    // The player rises through the first warning and falls back to the floor before it flies.
    const int frames = 680 + SkarvelRun::TITLE_LEVEL_DELAY;
    ASSERT_EQ(RunHazards(SkarvelRun::AfterLaunch(std::string(HAZARD_E2E_TAP) + "400 touch down 0 500 300\n430 touch up 0 500 300\n",
                                                 32, SkarvelRun::TITLE_LEVEL_DELAY),
                         frames),
              0)
        << m_err;
    const std::vector<SkarvelRun::TraceLine> trace = Trace();
    ASSERT_EQ(trace.size(), static_cast<size_t>(frames));
    const int death = SkarvelRun::UpdateAfter(m_out, "player: state 5 (DeathBounce) from 2");
    ASSERT_GT(death, 0) << m_out;

    int warned = 0, atFullSpeed = 0, exploded = 0;
    for (size_t i = 1; i < trace.size() && !exploded; ++i)
    {
        const std::vector<HazardMissile> now = HazardMissiles(trace[i]);
        const std::vector<HazardMissile> before = HazardMissiles(trace[i - 1]);
        ASSERT_LE(now.size(), 1u) << i;
        if (now.empty())
            continue;
        if (now[0].state == 3)
            exploded = static_cast<int>(trace[i].Number("frame"));
        if (before.empty() || now[0].state != 0)
            continue;
        ++warned;
        const double player = trace[i].Number("playery");
        const double step = now[0].y - before[0].y;
        EXPECT_LE(std::fabs(step), 3.0 + 0.01) << i;
        // Toward the player's height and never beyond it.
        EXPECT_GE(now[0].y, std::min(before[0].y, player) - 0.01) << i;
        EXPECT_LE(now[0].y, std::max(before[0].y, player) + 0.01) << i;
        atFullSpeed += std::fabs(std::fabs(step) - 3.0) < 0.01;
    }
    EXPECT_GE(warned, 100) << "a warning lasts 2 s";
    EXPECT_GT(atFullSpeed, 0) << "the player outran the warning";
    ASSERT_GT(exploded, 0) << "the missile never exploded";
    EXPECT_LE(std::abs(exploded - death), 1) << "the hit explodes the missile as it hurts the player";
}
