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
        const char* file;  // the vehicle file
        const char* name;  // its name in the trace's vehicle field
        float seatX, seatY;  // about where the rider sits, from the player's position
        float reach;         // how far from the seat a face is looked for
        bool bodyShows;      // the rider's overalls show (the mech's cockpit and the suit hide them)
        // Only the frames running on the ceiling count: the suit is drawn upside down there, so
        // the seat is given mirrored and the head must be found by it, not where the upright
        // suit would carry it.
        bool ceiling = false;
    };

    const RiderCase RIDER_CASES[] = {
        {"bird.xml", "Bird:", -26.0f, 15.0f, 32.0f, true},
        {"mech.xml", "Mech:", -2.0f, 40.0f, 32.0f, false},
        {"hog.xml", "Roz_Ari_Red:", -2.0f, 24.0f, 32.0f, true},
        {"teleporter.xml", "Teleporter:", 0.0f, 14.0f, 32.0f, true},
        // The dragon's neck, where a second head would sit, is 34 units from its saddle.
        {"dragon.xml", "Dragon:", -13.0f, 18.0f, 40.0f, true},
        {"gravitysuit.xml", "Gravity_Suit:", 0.0f, 5.0f, 32.0f, false},
        // Upside down the head hangs about 15 units under the suit's middle, 30 from where the
        // upright suit carries it.
        {"gravitysuit.xml", "Gravity_Suit:", 0.0f, -10.0f, 14.0f, false, true},
    };

    // The launch tap, then a tap every 40 updates; captures from the ride's first updates on.
    const int RIDER_E2E_FIRST = 190, RIDER_E2E_LAST = 330, RIDER_E2E_STEP = 10;

    // The default costume's face, shaded or lit, also behind a helmet's or dome's glass.
    bool RiderE2ESkin(const uint8_t* p)
    {
        const int r = p[0], g = p[1], b = p[2];
        return r >= 190 && b >= 110 && r - g >= 22 && r - g <= 62 && g - b >= 26 && g - b <= 60;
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
    // Both changes land in the run folder's own files: the built pack, which every later test
    // reads, keeps its settings and its scientists.
    for (const char* file : {"xml/settings.xml", "xml/workerinfo.xml"})
        EXPECT_EQ(SkarvelRun::ReadAll(OMBREL_BINARY_DIR "/assetpack/app/native/assets/" + std::string(file)),
                  SkarvelRun::ReadAll(OMBREL_SOURCE_DIR "/assets/" + std::string(file)))
            << file << " of the built pack was written through a link";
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
        ASSERT_TRUE(Frame(frame, image));
        const float px = static_cast<float>(line.Number("playerx")), py = static_cast<float>(line.Number("playery"));
        // A rider under the ceiling has his head under the counters and banners at the top.
        if (py + c.seatY > 125.0f)
            continue;
        if (c.ceiling && py < 119.0f)
            continue;
        ++ridden;
        // Samples every half unit over 60 units round the seat (more than any reach): the face's and the overalls'.
        const int n = 241;
        const float ax = px + c.seatX - 60.0f, ay = py + c.seatY - 60.0f;
        std::vector<char> skin(static_cast<size_t>(n * n), 0), overalls(static_cast<size_t>(n * n), 0);
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
            {
                const float x = ax + 0.5f * static_cast<float>(i), y = ay + 0.5f * static_cast<float>(j);
                if (std::fabs(x) >= 239.5f || std::fabs(y) >= 159.5f)
                    continue;
                const uint8_t* p = SkarvelRun::ViewPixel(image, x, y);
                skin[static_cast<size_t>(j * n + i)] = RiderE2ESkin(p) ? 1 : 0;
                overalls[static_cast<size_t>(j * n + i)] = RiderE2EOveralls(p) ? 1 : 0;
            }
        // The faces: patches of skin of a face's size (hands are far smaller) within reach of
        // the seat.
        std::vector<std::pair<float, float>> faces;
        for (int start = 0; start < n * n; ++start)
        {
            if (skin[static_cast<size_t>(start)] != 1)
                continue;
            std::vector<int> todo(1, start);
            skin[static_cast<size_t>(start)] = 2;
            float fx = 0.0f, fy = 0.0f;
            int count = 0;
            while (!todo.empty())
            {
                const int k = todo.back();
                todo.pop_back();
                const int i = k % n, j = k / n;
                fx += ax + 0.5f * static_cast<float>(i);
                fy += ay + 0.5f * static_cast<float>(j);
                ++count;
                const int next[4][2] = {{i + 1, j}, {i - 1, j}, {i, j + 1}, {i, j - 1}};
                for (const auto& q : next)
                    if (q[0] >= 0 && q[0] < n && q[1] >= 0 && q[1] < n && skin[static_cast<size_t>(q[1] * n + q[0])] == 1)
                    {
                        skin[static_cast<size_t>(q[1] * n + q[0])] = 2;
                        todo.push_back(q[1] * n + q[0]);
                    }
            }
            fx /= static_cast<float>(count);
            fy /= static_cast<float>(count);
            if (count >= 120 && std::hypot(fx - (px + c.seatX), fy - (py + c.seatY)) < c.reach)
                faces.emplace_back(fx, fy);
        }
        // The teleporter's jump: the pod has vanished with its rider.
        if (faces.empty() && c.name == std::string("Teleporter:"))
            continue;
        if (c.ceiling)
        {
            EXPECT_EQ(faces.size(), 1u) << "faces by the upside-down seat at " << px + c.seatX << "," << py + c.seatY;
            continue;
        }
        if (!c.bodyShows)
        {
            // No overalls show to set the head on: one head at most, never a second.
            EXPECT_LE(faces.size(), 1u) << "faces by the seat at " << px + c.seatX << "," << py + c.seatY;
            continue;
        }
        ASSERT_EQ(faces.size(), 1u) << "faces by the seat at " << px + c.seatX << "," << py + c.seatY;
        // The body under the head: the overalls within a body's length below the face.
        int body = 0;
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
            {
                const float x = ax + 0.5f * static_cast<float>(i), y = ay + 0.5f * static_cast<float>(j);
                body += overalls[static_cast<size_t>(j * n + i)] && std::fabs(x - faces[0].first) <= 12.0f &&
                        y <= faces[0].second - 4.0f && y >= faces[0].second - 30.0f;
            }
        EXPECT_GE(body, 20) << "no body under the head at " << faces[0].first << "," << faces[0].second;
    }
    EXPECT_GE(ridden, c.ceiling ? 2 : 6);
}

INSTANTIATE_TEST_SUITE_P(EveryVehicle, RiderEndToEnd, ::testing::ValuesIn(RIDER_CASES),
                         [](const ::testing::TestParamInfo<RiderCase>& info) {
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.')) + (info.param.ceiling ? "_on_the_ceiling" : "");
                         });
