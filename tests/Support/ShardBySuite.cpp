// The test programs' main: GoogleTest's own, except that a shard (GTEST_TOTAL_SHARDS and
// GTEST_SHARD_INDEX, as ctest sets them) takes whole test suites rather than every n-th test.
// A suite whose fixture starts one game run for all its tests (SetUpTestSuite) then starts
// it in one shard only, instead of in each shard that one of its tests fell into.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{
    // A whole decimal number from the environment, -1 when unset or not one.
    int EnvironmentNumber(const char* name)
    {
        const char* text = std::getenv(name);
        if (!text || !*text)
            return -1;
        char* end = nullptr;
        const long value = std::strtol(text, &end, 10);
        return *end == '\0' && value >= 0 && value < 100000 ? static_cast<int>(value) : -1;
    }

    // A suite's share of a shard's time: its tests, each end-to-end test (which starts the
    // game) counted as 25 of the others.
    int SuiteWeight(const ::testing::TestSuite& suite)
    {
        const std::string name = suite.name();
        const ::testing::TestInfo* first = suite.total_test_count() > 0 ? suite.GetTestInfo(0) : nullptr;
        const bool endToEnd = name.find("EndToEnd") != std::string::npos ||
                              (first && std::string(first->file()).find("EndToEnd") != std::string::npos);
        return suite.total_test_count() * (endToEnd ? 25 : 1);
    }

    // Leaves this shard's suites to run: the others go into the filter's negative part.
    // Suites are dealt heaviest first, each to the shard with the least weight so far, so the
    // games the end-to-end tests start are spread over the shards as GoogleTest's own
    // dealing spread them. Every shard's process deals the same.
    void KeepThisShardsSuites(int total, int index)
    {
        const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
        std::vector<std::pair<int, int>> suites;
        for (int i = 0; i < unit.total_test_suite_count(); ++i)
            suites.emplace_back(SuiteWeight(*unit.GetTestSuite(i)), i);
        std::stable_sort(suites.begin(), suites.end(),
                         [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first > b.first; });
        std::vector<long> load(static_cast<size_t>(total), 0);
        std::string others;
        for (const std::pair<int, int>& suite : suites)
        {
            const size_t least = static_cast<size_t>(std::min_element(load.begin(), load.end()) - load.begin());
            load[least] += suite.first;
            if (static_cast<int>(least) != index)
                others += (others.empty() ? "" : ":") + std::string(unit.GetTestSuite(suite.second)->name()) + ".*";
        }
        if (others.empty())
            return;
        std::string filter = ::testing::GTEST_FLAG(filter);
        filter += (filter.find('-') == std::string::npos ? "-" : ":") + others;
        ::testing::GTEST_FLAG(filter) = filter;
    }
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const int total = EnvironmentNumber("GTEST_TOTAL_SHARDS"), index = EnvironmentNumber("GTEST_SHARD_INDEX");
    if (total > 1 && index >= 0 && index < total)
    {
        KeepThisShardsSuites(total, index);
        // GoogleTest would shard the remaining tests again.
        unsetenv("GTEST_TOTAL_SHARDS");
        unsetenv("GTEST_SHARD_INDEX");
    }
    return RUN_ALL_TESTS();
}
