// Scientists end to end, with the clock and the start date pinned: the title room's
// scientists walk its floor (their coats and heads show in the floor band, and none with
// the title's scientist count set to 0), and the character's intro at the start of a run
// frightens them; the trace gives each live scientist's state.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Game/Scientists/Worker.h"
#include "tests/Support/SkarvelRun.h"

namespace
{
    class WorkerEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        WorkerEndToEnd() : Fixture("skarvel-workers") {}

        // Pixels of the floor band (view y -150 to -90) in a scientist's coat or head colour
        // (textures.manifest: each cell its file's colour darkened by 0, 4, 8 or 12).
        static int ScientistPixels(const StandIn::RgbaImage& image)
        {
            static const int colours[][3] = {{0xf0, 0xf0, 0xe4}, {0xe4, 0xec, 0xf4}, {0xec, 0xe8, 0xdc},
                                             {0xf4, 0xf0, 0xe8}, {0xe0, 0xa8, 0x80}, {0xb8, 0x84, 0x60}};
            int found = 0;
            for (float y = -150.0f; y <= -90.0f; y += 1.0f)
                for (float x = -239.0f; x <= 239.0f; x += 1.0f)
                {
                    const uint8_t* p = SkarvelRun::ViewPixel(image, x, y);
                    bool match = false;
                    for (const int* c : colours)
                        for (int dark = 0; dark <= 12 && !match; dark += 4)
                            match = std::abs(p[0] - (c[0] - dark)) <= 2 && std::abs(p[1] - (c[1] - dark)) <= 2 &&
                                    std::abs(p[2] - (c[2] - dark)) <= 2;
                    found += match ? 1 : 0;
                }
            return found;
        }
    };
}

TEST_F(WorkerEndToEnd, ScientistsWalkTheTitleFloorUnlessTheTitleHasNone)
{
    const int frames = 90;
    int pixels[2] = {0, 0};
    for (int pass = 0; pass < 2; ++pass)
    {
        if (pass == 1)
            UsePackWithoutTitleScientists();
        ASSERT_EQ(Run("--headless --fixed-step --start-date 2026-03-01T09:30:00 --frames " + std::to_string(frames) +
                      " --trace '" + m_dir + "/trace.txt' --capture " + std::to_string(frames) + ":'" + m_dir + "/cap'"),
                  0)
            << m_err;
        const std::vector<SkarvelRun::TraceLine> trace =
            SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
        ASSERT_EQ(trace.size(), static_cast<size_t>(frames));
        const SkarvelRun::TraceLine& last = trace.back();
        EXPECT_EQ(last.Number("task"), 1.0) << "the title";
        const std::vector<int> states = last.Workers();
        EXPECT_EQ(static_cast<int>(states.size()), last.Actors(12));
        for (int s : states)
            EXPECT_EQ(s, 0) << "the title's scientists walk";
        if (pass == 0)
            EXPECT_GT(states.size(), 0u);
        else
            EXPECT_TRUE(states.empty());
        StandIn::RgbaImage image;
        ASSERT_TRUE(Frame(frames, image));
        pixels[pass] = ScientistPixels(image);
    }
    EXPECT_GT(pixels[0], 100) << "scientists on the floor";
    EXPECT_EQ(pixels[1], 0) << "nothing of a scientist's colours without them";
}

TEST_F(WorkerEndToEnd, TheIntroFrightensTheScientists)
{
    const int frames = 400;
    WriteScript("20 touch down 0 500 300\n22 touch up 0 500 300\n");
    ASSERT_EQ(Run("--headless --fixed-step --start-date 2026-03-01T09:30:00 --frames " + std::to_string(frames) +
                  " --script '" + m_dir + "/script.txt' --trace '" + m_dir + "/trace.txt'"),
              0)
        << m_err;
    const std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    ASSERT_EQ(trace.size(), static_cast<size_t>(frames));
    bool frightened = false;
    for (size_t i = 0; i < trace.size(); ++i)
    {
        const std::vector<int> states = trace[i].Workers();
        EXPECT_EQ(static_cast<int>(states.size()), trace[i].Actors(12)) << "frame " << i + 1;
        for (int s : states)
        {
            EXPECT_GE(s, 0);
            EXPECT_LE(s, 10);
            if (i < 20)
            {
                EXPECT_EQ(s, 0) << "frame " << i + 1 << ": walking before the run";
            }
            frightened = frightened || s == 1 || s == 3 || s == 4;
        }
    }
    EXPECT_TRUE(frightened) << "shocked, running or cowering after the intro";
}

namespace
{
    // Pixels of one colour class joined edge to edge, sampled every half unit, with their box.
    struct WorkerE2EBlob
    {
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f, sx = 0.0f, sy = 0.0f;
        int count = 0;
    };

    std::vector<WorkerE2EBlob> WorkerE2EBlobs(std::vector<char> mask, int nx, int ny, float ax, float ay)
    {
        std::vector<WorkerE2EBlob> blobs;
        for (int start = 0; start < nx * ny; ++start)
        {
            if (mask[static_cast<size_t>(start)] != 1)
                continue;
            WorkerE2EBlob b;
            std::vector<int> todo(1, start);
            mask[static_cast<size_t>(start)] = 2;
            while (!todo.empty())
            {
                const int k = todo.back();
                todo.pop_back();
                const int i = k % nx, j = k / nx;
                const float x = ax + 0.5f * static_cast<float>(i), y = ay + 0.5f * static_cast<float>(j);
                b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x), b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
                b.sx += x, b.sy += y, ++b.count;
                const int next[4][2] = {{i + 1, j}, {i - 1, j}, {i, j + 1}, {i, j - 1}};
                for (const auto& q : next)
                    if (q[0] >= 0 && q[0] < nx && q[1] >= 0 && q[1] < ny && mask[static_cast<size_t>(q[1] * nx + q[0])] == 1)
                    {
                        mask[static_cast<size_t>(q[1] * nx + q[0])] = 2;
                        todo.push_back(q[1] * nx + q[0]);
                    }
            }
            blobs.push_back(b);
        }
        return blobs;
    }
}

// Shots knock the scientists of the run's opening over; some cower on the floor. Lying or
// sitting, each one is whole: every head sits at the neck end of the coat it touches, at
// one end of a lying coat (level with it) or on top of a coat standing up, never beside a
// coat standing on its collar or over the middle of a lying one.
TEST_F(WorkerEndToEnd, AKnockedOverScientistKeepsHisHeadOnHisNeck)
{
    std::string script = "30 touch down 0 500 300\n31 touch up 0 500 300\n100 touch down 0 500 300\n";
    for (int f = 110; f < 260; f += 10)
        script += std::to_string(f + 4) + " touch up 0 500 300\n" + std::to_string(f + 8) + " touch down 0 500 300\n";
    WriteScript(script);
    const int frames = 225;
    ASSERT_EQ(Run("--headless --fixed-step --start-date 2026-03-01T09:30:00 --frames " + std::to_string(frames) +
                  " --script '" + m_dir + "/script.txt' --trace '" + m_dir + "/trace.txt' --capture 180,195,210,225:'" +
                  m_dir + "/cap'"),
              0)
        << m_err;
    const std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    ASSERT_EQ(trace.size(), static_cast<size_t>(frames));
    int down = 0, heads = 0;
    for (int frame = 180; frame <= frames; frame += 15)
    {
        SCOPED_TRACE(frame);
        for (int s : trace[static_cast<size_t>(frame - 1)].Workers())
            down += s == Worker::STATE_FETAL || s == Worker::STATE_KNOCK_DEATH || s == Worker::STATE_DEATH_BOUNCE;
        StandIn::RgbaImage image;
        ASSERT_TRUE(Frame(frame, image));
        // The floor band, where the figures lie: coats (any of the four, shaded by their cell)
        // and heads (either skin).
        static const int coats[][3] = {{0xf0, 0xf0, 0xe4}, {0xe4, 0xec, 0xf4}, {0xec, 0xe8, 0xdc}, {0xf4, 0xf0, 0xe8}};
        static const int skins[][3] = {{0xe0, 0xa8, 0x80}, {0xb8, 0x84, 0x60}};
        auto any = [](const uint8_t* p, const int (*set)[3], int n) {
            for (int c = 0; c < n; ++c)
                for (int dark = 0; dark <= 12; dark += 4)
                    if (std::abs(p[0] - (set[c][0] - dark)) <= 2 && std::abs(p[1] - (set[c][1] - dark)) <= 2 &&
                        std::abs(p[2] - (set[c][2] - dark)) <= 2)
                        return true;
            return false;
        };
        const float ax = -238.0f, ay = -150.0f;
        const int nx = 952, ny = 141;
        std::vector<char> coat(static_cast<size_t>(nx * ny), 0), skin(static_cast<size_t>(nx * ny), 0);
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
            {
                const uint8_t* p = SkarvelRun::ViewPixel(image, ax + 0.5f * static_cast<float>(i), ay + 0.5f * static_cast<float>(j));
                coat[static_cast<size_t>(j * nx + i)] = any(p, coats, 4) ? 1 : 0;
                skin[static_cast<size_t>(j * nx + i)] = any(p, skins, 2) ? 1 : 0;
            }
        const std::vector<WorkerE2EBlob> coatBlobs = WorkerE2EBlobs(coat, nx, ny, ax, ay);
        for (const WorkerE2EBlob& head : WorkerE2EBlobs(skin, nx, ny, ax, ay))
        {
            if (head.count < 30)
                continue;
            const float hx = head.sx / static_cast<float>(head.count), hy = head.sy / static_cast<float>(head.count);
            // The coat this head touches: the largest within a unit and a half of its box.
            const WorkerE2EBlob* body = nullptr;
            for (const WorkerE2EBlob& c : coatBlobs)
                if (c.count >= 150 && c.x0 <= head.x1 + 1.5f && c.x1 >= head.x0 - 1.5f && c.y0 <= head.y1 + 1.5f &&
                    c.y1 >= head.y0 - 1.5f && (!body || c.count > body->count))
                    body = &c;
            if (!body)
                continue;
            ++heads;
            const bool lying = body->x1 - body->x0 > body->y1 - body->y0;
            if (lying)
                EXPECT_TRUE(hy >= body->y0 - 2.0f && hy <= body->y1 + 2.0f && (hx <= body->x0 + 3.0f || hx >= body->x1 - 3.0f))
                    << "a head at " << hx << "," << hy << " not at either end of a coat lying from " << body->x0 << ","
                    << body->y0 << " to " << body->x1 << "," << body->y1;
            else
                EXPECT_TRUE(hy >= body->y1 - 3.0f && hx >= body->x0 - 2.0f && hx <= body->x1 + 2.0f)
                    << "a head at " << hx << "," << hy << " not on top of a coat standing from " << body->x0 << ","
                    << body->y0 << " to " << body->x1 << "," << body->y1;
        }
    }
    EXPECT_GE(down, 6) << "scientists knocked over or cowering in the captures";
    EXPECT_GE(heads, 4);
}
