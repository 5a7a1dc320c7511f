// The title's missions panel in the real executable, headless on the fixed frame step: the
// missions button slides it in with a framed row for each of the three starters, 56 units
// apart from 56 above its centre; with a pack whose missions have no starter the rows are
// gone and the no-missions text stands in the panel instead.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/Support/SkarvelRun.h"

namespace
{
    const int PANEL_E2E_TAB = 40, PANEL_E2E_TAP = 52, PANEL_E2E_SHOT = 62;

    class MissionListEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        MissionListEndToEnd() : Fixture("skarvel-missionlist") {}

        // Taps the missions button and captures the open panel; false when the run failed.
        bool OpenPanel(StandIn::RgbaImage& image, SkarvelRun::TraceLine& line)
        {
            auto at = [](int pass) { return std::to_string(pass); };
            // The tab, then the open column's missions button, logical (409, 70.6) from the top
            // left, in device pixels.
            WriteScript(at(PANEL_E2E_TAB) + " touch down 0 1005 28\n" + at(PANEL_E2E_TAB + 1) +
                        " touch up 0 1005 28\n" + at(PANEL_E2E_TAP) + " touch down 0 873 132\n" +
                        at(PANEL_E2E_TAP + 1) + " touch up 0 873 132\n");
            if (Run("--headless --fixed-step --start-date 2026-01-01T12:00:00 --script '" + m_dir +
                    "/script.txt' --frames " + at(PANEL_E2E_SHOT) + " --trace '" + m_dir + "/trace.txt' --capture " +
                    at(PANEL_E2E_SHOT) + ":'" + m_dir + "/cap'") != 0)
                return false;
            for (const SkarvelRun::TraceLine& l : SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt")))
                if (static_cast<int>(l.Number("frame")) == PANEL_E2E_SHOT)
                    line = l;
            return Frame(PANEL_E2E_SHOT, image) && line.fields.count("mpanelx") == 1;
        }
    };

    // The row frame's plain colour (40, 72, 144).
    bool PanelE2ERowAt(const StandIn::RgbaImage& image, float x, float y)
    {
        const uint8_t* p = SkarvelRun::ViewPixel(image, x, y);
        return std::abs(p[0] - 40) < 16 && std::abs(p[1] - 72) < 16 && std::abs(p[2] - 144) < 16;
    }

    // The centres of the runs of row colour down the column at x, top first.
    std::vector<float> PanelE2ERowCentres(const StandIn::RgbaImage& image, float x)
    {
        std::vector<float> centres;
        float top = 0.0f;
        bool inside = false;
        for (float y = 120.0f; y >= -120.0f; y -= 0.5f)
        {
            const bool row = PanelE2ERowAt(image, x, y);
            if (row && !inside)
                top = y;
            else if (!row && inside)
                centres.push_back((top + y + 0.5f) / 2.0f);
            inside = row;
        }
        return centres;
    }

    // Pixels of the text's black stroke in a rectangle of the view.
    int PanelE2EStrokePixels(const StandIn::RgbaImage& image, float left, float top, float right, float bottom)
    {
        int n = 0;
        for (float y = top; y > bottom; y -= 0.5f)
            for (float x = left; x < right; x += 0.5f)
            {
                const uint8_t* p = SkarvelRun::ViewPixel(image, x, y);
                n += p[0] < 48 && p[1] < 48 && p[2] < 48 ? 1 : 0;
            }
        return n;
    }
}

TEST_F(MissionListEndToEnd, TheMissionsButtonSlidesInThreeFramedRows)
{
    StandIn::RgbaImage image;
    SkarvelRun::TraceLine line;
    ASSERT_TRUE(OpenPanel(image, line)) << m_err;
    const float px = static_cast<float>(line.Number("mpanelx"));
    const float py = static_cast<float>(line.Number("mpanely"));
    EXPECT_FLOAT_EQ(px, -4.0f) << "open: 171 left of the open column's centre";
    // Down columns across the rows (a right-hand panel's rows are 224 wide, 16 left of P.x):
    // the title scene's props, which the open column scrolled over the panel, and the rows'
    // icons and texts cut some row in each column, so each row must show whole in one of
    // them at least.
    const float expected[] = {py + 56.0f, py, py - 56.0f};
    bool whole[3] = {false, false, false};
    for (float x = px - 16.0f - 70.0f; x <= px - 16.0f + 108.0f; x += 6.0f)
    {
        const std::vector<float> rows = PanelE2ERowCentres(image, x);
        for (float centre : rows)
            for (int i = 0; i < 3; ++i)
                whole[i] = whole[i] || std::abs(centre - expected[i]) <= 1.5f;
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(whole[i]) << "row " << i << " at " << expected[i];
}

TEST_F(MissionListEndToEnd, WithoutStartersTheNoMissionsTextStandsInForTheRows)
{
    std::string missions = SkarvelRun::ReadAll(OMBREL_SOURCE_DIR "/assets/xml/missionsystem/missions.xml");
    for (size_t at = missions.find(" STARTER=\"YES\""); at != std::string::npos; at = missions.find(" STARTER=\"YES\""))
        missions.erase(at, 14);
    SkarvelRun::CopyPackWith(m_dir + "/run", "xml/missionsystem/missions.xml", missions);
    StandIn::RgbaImage image;
    SkarvelRun::TraceLine line;
    ASSERT_TRUE(OpenPanel(image, line)) << m_err;
    EXPECT_EQ(line.fields["missions"], "-,-,-");
    const float px = static_cast<float>(line.Number("mpanelx"));
    const float py = static_cast<float>(line.Number("mpanely"));
    EXPECT_TRUE(PanelE2ERowCentres(image, px - 16.0f + 108.0f).empty());
    // Text 522's box, 185 wide, its corner at (P.x - 92, P.y - 8); its first line in the top 16.
    const int inBox = PanelE2EStrokePixels(image, px - 92.0f, py - 8.0f, px + 93.0f, py - 24.0f);
    const int above = PanelE2EStrokePixels(image, px - 92.0f, py + 12.0f, px + 93.0f, py - 4.0f);
    EXPECT_GT(inBox, 200);
    EXPECT_LT(above, inBox / 10);
}
