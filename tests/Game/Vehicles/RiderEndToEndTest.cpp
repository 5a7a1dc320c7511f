// Every vehicle carries its rider whole, end to end: on a pack whose vehicle table holds one
// vehicle, with the gadget that starts the run riding it and no scientists about, captures of
// the ride show one head (the worn one, never a second copy on the vehicle) and, where the
// rider's body shows, that head on the body's shoulders: the body is the vehicle's picture,
// the head the game's, placed by the vehicle's head data.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/Support/SkarvelRun.h"

namespace
{
    struct RiderCase
    {
        const char* file;     // the vehicle file
        const char* name;     // its name in the trace's vehicle field
        bool bodyShows;       // the rider's overalls show (the gravity suit covers them)
    };

    const RiderCase RIDER_CASES[] = {
        {"bird.xml", "Bird:", true},       {"mech.xml", "Mech:", true},
        {"hog.xml", "Roz_Ari_Red:", true}, {"teleporter.xml", "Teleporter:", true},
        {"dragon.xml", "Dragon:", true},   {"gravitysuit.xml", "Gravity_Suit:", false},
    };

    // The launch tap, then a tap every 40 updates; captures from the ride's first updates on.
    const int RIDER_E2E_FIRST = 190, RIDER_E2E_LAST = 330, RIDER_E2E_STEP = 10;

    // The default costume's face, shaded or lit, and its hair.
    bool RiderE2EHead(const uint8_t* p)
    {
        const int r = p[0], g = p[1], b = p[2];
        const bool skin = r >= 190 && b >= 110 && r - g >= 36 && r - g <= 62 && g - b >= 34 && g - b <= 60;
        const bool hair = std::abs(r - 0x6a) <= 16 && std::abs(g - 0x40) <= 16 && std::abs(b - 0x20) <= 16;
        return skin || hair;
    }

    // The rider's blue overalls.
    bool RiderE2EOveralls(const uint8_t* p)
    {
        return std::abs(p[0] - 0x2c) <= 16 && std::abs(p[1] - 0x44) <= 16 && std::abs(p[2] - 0x78) <= 18;
    }

    class RiderEndToEnd : public SkarvelRun::Fixture, public ::testing::WithParamInterface<RiderCase>
    {
    protected:
        RiderEndToEnd() : Fixture("skarvel-rider") {}
    };
}

TEST_P(RiderEndToEnd, OneHeadOnTheRidersShoulders)
{
    const RiderCase& c = GetParam();
    UsePackWithVehicleTable(std::string("<spawnRange value='5000'/><vehicleType filename='") + c.file + "'/>");
    UsePackWithoutTitleScientists();
    ASSERT_TRUE(EquipGadget("PERK_START_IN_VEHICLE01"));
    std::string script = "30 touch down 0 500 300\n31 touch up 0 500 300\n", frames;
    for (int t = 200; t < RIDER_E2E_LAST; t += 40)
        script += std::to_string(t) + " touch down 0 500 300\n" + std::to_string(t + 12) + " touch up 0 500 300\n";
    for (int f = RIDER_E2E_FIRST; f <= RIDER_E2E_LAST; f += RIDER_E2E_STEP)
        frames += std::to_string(f) + (f + RIDER_E2E_STEP <= RIDER_E2E_LAST ? "," : "");
    WriteScript(script);
    ASSERT_EQ(Run("--headless --fixed-step --start-date 2026-03-01T09:30:00 --frames " + std::to_string(RIDER_E2E_LAST) +
                  " --script '" + m_dir + "/script.txt' --trace '" + m_dir + "/trace.txt' --capture " + frames + ":'" +
                  m_dir + "/cap'"),
              0)
        << m_err;
    const std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    ASSERT_GE(trace.size(), static_cast<size_t>(RIDER_E2E_LAST));
    int ridden = 0;
    StandIn::RgbaImage image;
    for (int frame = RIDER_E2E_FIRST; frame <= RIDER_E2E_LAST; frame += RIDER_E2E_STEP)
    {
        SCOPED_TRACE(frame);
        const SkarvelRun::TraceLine& line = trace[static_cast<size_t>(frame - 1)];
        if (line.fields.count("vehicle") == 0 || line.fields.at("vehicle").rfind(c.name, 0) != 0)
            continue;
        ++ridden;
        ASSERT_TRUE(Frame(frame, image));
        const float px = static_cast<float>(line.Number("playerx")), py = static_cast<float>(line.Number("playery"));
        std::vector<std::pair<float, float>> head;
        float bx = 0.0f, by = 0.0f;
        int body = 0;
        for (float y = std::max(py - 70.0f, -159.0f); y <= std::min(py + 80.0f, 159.0f); y += 0.5f)
            for (float x = std::max(px - 70.0f, -239.0f); x <= std::min(px + 70.0f, 239.0f); x += 0.5f)
            {
                const uint8_t* p = SkarvelRun::ViewPixel(image, x, y);
                if (RiderE2EHead(p))
                    head.emplace_back(x, y);
                else if (RiderE2EOveralls(p))
                {
                    bx += x;
                    by += y;
                    ++body;
                }
            }
        // The teleporter's jump shows no rider while the pod vanishes.
        if (head.size() < 30)
            continue;
        float hx = 0.0f, hy = 0.0f;
        for (const auto& h : head)
            hx += h.first, hy += h.second;
        hx /= static_cast<float>(head.size());
        hy /= static_cast<float>(head.size());
        float spread = 0.0f;
        for (const auto& h : head)
            spread = std::max(spread, std::hypot(h.first - hx, h.second - hy));
        EXPECT_LT(spread, 12.0f) << "one head: its pixels round " << hx << "," << hy;
        if (!c.bodyShows)
            continue;
        ASSERT_GT(body, 10) << "no rider's body under the head at " << hx << "," << hy;
        bx /= static_cast<float>(body);
        by /= static_cast<float>(body);
        EXPECT_GT(hy, by) << "the head above the body";
        EXPECT_LT(std::hypot(hx - bx, hy - by), 24.0f)
            << "head at " << hx << "," << hy << ", the body's overalls at " << bx << "," << by;
    }
    EXPECT_GE(ridden, 8);
}

INSTANTIATE_TEST_SUITE_P(EveryVehicle, RiderEndToEnd, ::testing::ValuesIn(RIDER_CASES),
                         [](const ::testing::TestParamInfo<RiderCase>& info) {
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });
