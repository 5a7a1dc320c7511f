// Runs the real executable headless for thousands of frames and compares the heap it holds
// after frame 300 with the heap after frame 3000, at the title without input and in a run
// under random touches: nothing may pile up from frame to frame. The heap in use is the
// measure, not the resident size: the allocators hand free memory back to the system on
// wall-time schedules, and the driver's compiled shaders depend on what its cache held, so
// the resident size of the same run moved by several MB from one start to the next on a
// loaded machine. The soak below does the same for minutes; it is disabled and run by hand:
//   SKARVEL_SOAK_FRAMES=100000 test_Game_App --gtest_also_run_disabled_tests --gtest_filter='*Soak*'

#include <cstdlib>
#include <string>

#include "tests/Support/SkarvelRun.h"

namespace
{
    class SkarvelMemoryEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        SkarvelMemoryEndToEnd() : Fixture("skarvel-memory") {}

        // Freed blocks go straight back to the sanitizer's allocator: its quarantine of
        // freed blocks would fill up and read as growth. The frame clock is pinned: on the
        // real clock a loaded machine took the run further in the same frames, into rooms
        // and screens whose first loading read as growth.
        int RunMeasured(const std::string& script, int frames, const std::string& memoryFrames)
        {
            WriteScript(script);
            return Run("--headless --fixed-step --start-date 2026-03-01T09:30:00 --frames " + std::to_string(frames) +
                           " --memory " + memoryFrames + " --script '" + m_dir + "/script.txt'",
                       "ASAN_OPTIONS=\"$ASAN_OPTIONS:quarantine_size_mb=0\"");
        }
    };

    const long MEMORY_GROWTH_LIMIT_KB = 4096;

    // A tap at the centre after loading starts a run in update 24; random touches follow.
    std::string MemoryRunScript(unsigned seed, int lastPass)
    {
        return "22 touch down 0 512 300\n23 touch up 0 512 300\n" + SkarvelRun::RandomTouchScript(seed, 30, lastPass);
    }
}

TEST_F(SkarvelMemoryEndToEnd, ResidentSizeStaysFlatAtTheTitleAndInARun)
{
    struct Case
    {
        const char* name;
        std::string script;
    } cases[] = {
        {"title", ""},
        {"run with touches", MemoryRunScript(19, 3000)},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(RunMeasured(c.script, 3000, "300,3000"), 0) << c.name << "\n" << m_err;
        long early = HeapAt(300), late = HeapAt(3000);
        ASSERT_GT(early, 0) << c.name << "\n" << m_err;
        ASSERT_GT(late, 0) << c.name << "\n" << m_err;
        EXPECT_GT(ResidentAt(3000), 0) << c.name << "\n" << m_err;
        EXPECT_LE(late - early, MEMORY_GROWTH_LIMIT_KB)
            << c.name << ": heap " << early << " kB -> " << late << " kB, resident " << ResidentAt(300) << " kB -> "
            << ResidentAt(3000) << " kB";
    }
}

TEST_F(SkarvelMemoryEndToEnd, TheTouchScriptIsRandomButRepeatable)
{
    std::string a = SkarvelRun::RandomTouchScript(7, 30, 2000);
    EXPECT_EQ(a, SkarvelRun::RandomTouchScript(7, 30, 2000));
    EXPECT_NE(a, SkarvelRun::RandomTouchScript(8, 30, 2000));
    // Taps, drags and up to four contacts at once; the launcher takes every line.
    for (const char* kind : {" touch down 0 ", " touch up 0 ", " touch move 0 ", " touch down 3 "})
        EXPECT_NE(a.find(kind), std::string::npos) << kind;
    WriteScript(a);
    EXPECT_EQ(Run("--headless --frames 2 --script '" + m_dir + "/script.txt'"), 0) << m_err;
}

TEST_F(SkarvelMemoryEndToEnd, DISABLED_SoakWithRandomTouches)
{
    const char* text = std::getenv("SKARVEL_SOAK_FRAMES");
    int frames = text ? std::atoi(text) : 36000;
    ASSERT_GE(frames, 3000);
    std::string samples;
    for (int f = 1000; f <= frames; f += 1000)
        samples += (samples.empty() ? "" : ",") + std::to_string(f);
    int status = RunMeasured(MemoryRunScript(frames, frames), frames, samples);
    ASSERT_EQ(status, 0) << m_err.substr(m_err.size() > 4000 ? m_err.size() - 4000 : 0);
    EXPECT_TRUE(OutHas("game: end after " + std::to_string(frames + 1) + " updates")) << m_out.substr(0, 2000);
    long first = HeapAt(1000);
    for (int f = 1000; f <= frames; f += 1000)
    {
        std::printf("frame %d: heap %ld kB, resident %ld kB\n", f, HeapAt(f), ResidentAt(f));
        EXPECT_LE(HeapAt(f) - first, MEMORY_GROWTH_LIMIT_KB) << "frame " << f;
    }
}
