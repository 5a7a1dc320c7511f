// The shop's end-to-end runs: a touch script played on the pinned clock and date, its trace
// read back, and the first frame a trace field takes a value.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/Support/SkarvelRun.h"

class ShopRunFixture : public SkarvelRun::Fixture
{
protected:
    explicit ShopRunFixture(const char* prefix) : Fixture(prefix) {}

    std::vector<SkarvelRun::TraceLine> RunShop(const std::string& script, int frames, const std::string& capture = "")
    {
        WriteScript(script);
        EXPECT_EQ(Run("--headless --fixed-step --start-date 2026-03-01T09:30:00 --frames " + std::to_string(frames) +
                      " --script '" + m_dir + "/script.txt' --trace '" + m_dir + "/trace.txt'" +
                      (capture.empty() ? "" : " --capture " + capture + ":'" + m_dir + "/cap'")),
                  0)
            << m_err;
        return SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    }

    // The first frame at or after from whose field has the value; -1 when none.
    static int FirstFrame(const std::vector<SkarvelRun::TraceLine>& trace, const char* field, double value,
                          int from = 0)
    {
        for (const SkarvelRun::TraceLine& line : trace)
            if (line.Number("frame") >= from && line.Number(field) == value)
                return static_cast<int>(line.Number("frame"));
        return -1;
    }
};
