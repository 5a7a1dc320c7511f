// The zapper missions in the real executable, on the pack that meets the tutorial's zappers
// early (high, then over the floor): the character runs under the first and flies over the
// second. The slalom counts both; before its first pass no arrows show, after it yellow
// arrows turning orange rise above the second zapper, the side it must be passed on. The
// fly-over mission completes as the character clears the second zapper.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/Support/SkarvelRun.h"

namespace
{
    // The rise starts after the first pass; the captures hold the first zapper on screen
    // before it and the second on its way after it. The title is tapped in pass 40 (how long it
    // runs first decides the room laid behind it: this one keeps its props out of the first
    // zapper's column); all else comes later by the title's level delay from there.
    const int ZAPPER_E2E_TAP = 40, ZAPPER_E2E_D = SkarvelRun::TITLE_LEVEL_DELAY + ZAPPER_E2E_TAP - 30;
    const int ZAPPER_E2E_RISE = 202 + ZAPPER_E2E_D, ZAPPER_E2E_FALL = 245 + ZAPPER_E2E_D,
              ZAPPER_E2E_LAST = 262 + ZAPPER_E2E_D;
    const int ZAPPER_E2E_BEFORE = 178 + ZAPPER_E2E_D, ZAPPER_E2E_AFTER_FROM = 208 + ZAPPER_E2E_D,
              ZAPPER_E2E_AFTER_TO = 216 + ZAPPER_E2E_D;
    const std::string ZAPPER_E2E_CAPTURE = std::to_string(ZAPPER_E2E_BEFORE) + "," +
                                           std::to_string(ZAPPER_E2E_AFTER_FROM) + "-" +
                                           std::to_string(ZAPPER_E2E_AFTER_TO);

    class ZapperMissionsEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        ZapperMissionsEndToEnd() : Fixture("skarvel-zappers") {}
    };

    std::string ZapperE2EField(const SkarvelRun::TraceLine& line, const std::string& name)
    {
        auto it = line.fields.find(name);
        return it == line.fields.end() ? "" : it->second;
    }

    // The view x of the live zapper centred at height y, or a huge value when there is none.
    float ZapperE2EAt(const SkarvelRun::TraceLine& line, float y)
    {
        const std::string zappers = ZapperE2EField(line, "zappers");
        for (size_t at = 0; at < zappers.size() && zappers != "-";)
        {
            const float x = std::strtof(zappers.c_str() + at, nullptr);
            const size_t colon = zappers.find(':', at);
            if (colon != std::string::npos && std::strtof(zappers.c_str() + colon + 1, nullptr) == y)
                return x;
            const size_t comma = zappers.find(',', at);
            at = comma == std::string::npos ? zappers.size() : comma + 1;
        }
        return 1e9f;
    }

    // Slot i's remaining amount in the "missions" field ("id:state:remaining,...").
    int ZapperE2ERemaining(const SkarvelRun::TraceLine& line, int slot)
    {
        std::string rest = ZapperE2EField(line, "missions");
        for (int i = 0; i < slot; ++i)
            rest = rest.substr(rest.find(',') + 1);
        rest = rest.substr(0, rest.find(','));
        return std::atoi(rest.c_str() + rest.rfind(':') + 1);
    }

    // Arrow pixels, blended at their opacity of 192 over the room: yellow (255, 222, 0) near
    // a column's start, orange (255, 170, 0) as they fade.
    bool ZapperE2EYellow(const uint8_t* p) { return p[0] >= 190 && p[1] >= 200 && p[2] <= 80; }
    bool ZapperE2EOrange(const uint8_t* p) { return p[0] >= 200 && p[1] >= 120 && p[1] <= 190 && p[2] <= 100; }
}

TEST_F(ZapperMissionsEndToEnd, ASlalomShowsItsSideOnTheSecondZapperAndFlyingOverItCompletesTheFlyOver)
{
    UsePackWithEarlyHazards(
        "<Mission UNIQUE_ID='0' MISSION_HASH='SLALOM_ZAPPERS' Param1='9' STARTER='YES' SHOW_PROGRESS='YES' "
        "DESCRIPTION_STRING='MISSION_SLALOM_ZAPPERS'/>"
        "<Mission UNIQUE_ID='1' MISSION_HASH='FLY_OVER_ZAPPER' Param1='1' STARTER='YES' SHOW_PROGRESS='YES' "
        "DESCRIPTION_STRING='MISSION_FLY_OVER_ZAPPERS_RUN'/>"
        "<Mission UNIQUE_ID='2' MISSION_HASH='COINS_COLLECT_TOTAL' Param1='100000' STARTER='YES' "
        "DESCRIPTION_STRING='MISSION_COLLECT_COINS_TOTAL'/>");
    auto at = [](int pass) { return std::to_string(pass); };
    WriteScript(at(ZAPPER_E2E_TAP) + " touch down 0 500 300\n" + at(ZAPPER_E2E_TAP + 1) + " touch up 0 500 300\n" +
                at(ZAPPER_E2E_RISE) + " touch down 0 500 300\n" +
                at(ZAPPER_E2E_FALL) + " touch up 0 500 300\n");
    ASSERT_EQ(Run("--headless --fixed-step --start-date 2026-01-01T12:00:00 --script '" + m_dir +
                  "/script.txt' --frames " + at(ZAPPER_E2E_LAST) + " --trace '" + m_dir + "/trace.txt' --capture " +
                  ZAPPER_E2E_CAPTURE + ":'" + m_dir + "/cap'"),
              0)
        << m_err;
    const std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    ASSERT_EQ(trace.size(), static_cast<size_t>(ZAPPER_E2E_LAST));
    // Line i of the trace is frame i + 1.
    auto line = [&trace](int frame) -> const SkarvelRun::TraceLine& { return trace[static_cast<size_t>(frame - 1)]; };

    // The first zapper, high, passes over the running character: the slalom's first pass.
    int firstPass = 0;
    for (int f = 1; f <= ZAPPER_E2E_LAST && !firstPass; ++f)
        if (ZapperE2ERemaining(line(f), 0) == 8)
            firstPass = f;
    ASSERT_GT(firstPass, 0) << "the slalom never counted";
    ASSERT_LT(firstPass, ZAPPER_E2E_RISE) << "on foot, under the first zapper";
    EXPECT_LT(line(firstPass).Number("playery"), 0.0);

    // The fly-over completes when the character clears the second zapper, over the floor.
    const int completed = SkarvelRun::UpdateAfter(m_out, "mission 1 completed");
    ASSERT_GT(completed, ZAPPER_E2E_RISE) << m_out;
    EXPECT_EQ(ZapperE2ERemaining(line(completed), 1), 0);
    EXPECT_GT(line(completed).Number("playery"), -32.0) << "above the zapper's upper end";
    EXPECT_LE(ZapperE2EAt(line(completed), -80.0f), line(completed).Number("playerx") + 5.0);
    EXPECT_EQ(ZapperE2ERemaining(line(completed), 0), 7) << "and the slalom counts it: under, then over";

    auto pixels = [this](int frame, float x, float yFrom, float yTo, bool (*match)(const uint8_t*)) {
        StandIn::RgbaImage image;
        EXPECT_TRUE(Frame(frame, image)) << frame;
        std::vector<float> found;
        for (float column : {x - 10.0f, x + 10.0f})
            for (float y = yFrom; y <= yTo && image.width > 0; y += 1.0f)
                if (match(SkarvelRun::ViewPixel(image, column, y)))
                    found.push_back(y);
        return found;
    };

    // Before the first pass the hint draws nothing, under the first zapper or anywhere.
    const int before = ZAPPER_E2E_BEFORE;
    const float first = ZapperE2EAt(line(before), 80.0f);
    ASSERT_LT(first, 220.0f);
    ASSERT_GT(first, -220.0f);
    EXPECT_TRUE(pixels(before, first, -110.0f, 20.0f, ZapperE2EYellow).empty());

    // After it, the second zapper on its way: arrows rise above it, yellow first, orange higher.
    int shown = 0;
    for (int f = ZAPPER_E2E_AFTER_FROM; f <= ZAPPER_E2E_AFTER_TO && !shown; ++f)
        if (ZapperE2EAt(line(f), -80.0f) < 220.0f)
            shown = f;
    ASSERT_GT(shown, 0);
    const float second = ZapperE2EAt(line(shown), -80.0f);
    const std::vector<float> yellow = pixels(shown, second, -30.0f, 104.0f, ZapperE2EYellow);
    const std::vector<float> orange = pixels(shown, second, -30.0f, 104.0f, ZapperE2EOrange);
    ASSERT_FALSE(yellow.empty()) << "frame " << shown;
    ASSERT_FALSE(orange.empty()) << "frame " << shown;
    EXPECT_LT(*std::min_element(yellow.begin(), yellow.end()), *std::max_element(orange.begin(), orange.end()));
    EXPECT_LT(*std::min_element(yellow.begin(), yellow.end()), 10.0f) << "yellow near the zapper's upper end";
}
