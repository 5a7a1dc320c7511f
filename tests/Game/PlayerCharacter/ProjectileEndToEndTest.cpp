// The default vorizuv's shots in the real executable, headless on the fixed frame step: two
// seconds of fire from the floor create shots that leave the fire point in their colour,
// land on their lines and leave ricochet splashes near y -127 that scroll away with the
// floor; every shot is gone a second after the fire ends.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/Support/SkarvelRun.h"

namespace
{
    const int SHOTS_E2E_TAP = 30, SHOTS_E2E_FIRE = 150, SHOTS_E2E_STOP = 270, SHOTS_E2E_LAST = 340;
    const char* const SHOTS_E2E_DATE = "2026-03-01T09:30:00";

    class ProjectileEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        ProjectileEndToEnd() : Fixture("skarvel-shots") {}
    };
}

TEST_F(ProjectileEndToEnd, TwoSecondsOfFireThrowShotsThatLandAndSplashOnTheirLines)
{
    auto at = [](int pass) { return std::to_string(pass); };
    WriteScript(at(SHOTS_E2E_TAP) + " touch down 0 500 300\n" + at(SHOTS_E2E_TAP + 1) + " touch up 0 500 300\n" +
                at(SHOTS_E2E_FIRE) + " touch down 0 500 300\n" + at(SHOTS_E2E_STOP) + " touch up 0 500 300\n");
    std::string frames;
    for (int f = SHOTS_E2E_FIRE; f <= SHOTS_E2E_STOP; ++f)
        frames += at(f) + (f < SHOTS_E2E_STOP ? "," : "");
    ASSERT_EQ(Run("--headless --fixed-step --start-date " + std::string(SHOTS_E2E_DATE) + " --script '" + m_dir +
                  "/script.txt' --frames " + at(SHOTS_E2E_LAST) + " --trace '" + m_dir + "/trace.txt' --capture " +
                  frames + ":'" + m_dir + "/cap'"),
              0)
        << m_err;

    std::map<int, SkarvelRun::TraceLine> trace;
    for (const SkarvelRun::TraceLine& line : SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt")))
        trace[static_cast<int>(line.Number("frame"))] = line;
    ASSERT_EQ(trace.count(SHOTS_E2E_LAST), 1u);

    // Shots are made while fire is held, none before, and all are gone a second after.
    int most = 0;
    for (int f = 1; f <= SHOTS_E2E_LAST; ++f)
    {
        const int shots = static_cast<int>(trace[f].Number("shots"));
        if (f < SHOTS_E2E_FIRE)
        {
            EXPECT_EQ(shots, 0) << f;
        }
        most = std::max(most, shots);
    }
    EXPECT_GE(most, 3);
    EXPECT_EQ(trace[SHOTS_E2E_LAST].Number("shots"), 0.0);

    // In the captures: shot pixels in the shot's colour on its way from the start colour
    // (255, 240, 200) to the end colour (255, 120, 0) away from the fire point (the flash at
    // the fire point and the shot's own strip where it started are tinted less red), and splash
    // pixels in the start colour itself around the landing lines, left of the fire point.
    int flying = 0, splashes = 0;
    StandIn::RgbaImage image;
    for (int f = SHOTS_E2E_FIRE; f <= SHOTS_E2E_STOP; ++f)
    {
        ASSERT_TRUE(Frame(f, image)) << f;
        const float fx = static_cast<float>(trace[f].Number("firex"));
        const float fy = static_cast<float>(trace[f].Number("firey"));
        bool shot = false, splash = false;
        for (float y = -150.0f; y < 150.0f && !(shot && splash); y += 1.0f)
            for (float x = -239.0f; x < 239.0f; x += 1.0f)
            {
                const uint8_t* p = SkarvelRun::ViewPixel(image, x, y);
                const float away = std::hypot(x - fx, y - fy);
                if (away < 24.0f)
                    continue;
                const float pg = (240.0f - p[1]) / 120.0f, pb = (200.0f - p[2]) / 200.0f;
                if (p[0] >= 254 && p[1] >= 180 && p[1] < 238 && std::fabs(pg - pb) <= 0.04f && away < 120.0f)
                    shot = true;
                if (std::abs(p[0] - 255) <= 3 && std::abs(p[1] - 240) <= 3 && std::abs(p[2] - 200) <= 3 &&
                    y >= -140.0f && y <= -112.0f && x < fx)
                    splash = true;
            }
        flying += shot;
        splashes += splash;
    }
    EXPECT_GT(flying, 10);
    EXPECT_GT(splashes, 3);
}
