// Analytics records: parameter texts, replacement and the order they are walked in.

#include <gtest/gtest.h>

#include <string>

#include "Source/Network/SocialNetworking/SocialNetworkAnalytic.h"

namespace
{
    // Walks the parameters with one iterator shared by GetFirstParameter and GetNextParameter,
    // joining each as name=value; until a null name ends the walk, so parameters zeta=3 and
    // alpha=2 read back as alpha=2;zeta=3;.
    std::string AnalyticParameters(const Ombrel::SocialNetworkAnalytic& analytic)
    {
        std::string all;
        Ombrel::SocialNetworkAnalytic::iterator it;
        const char* value = nullptr;
        for (const char* name = analytic.GetFirstParameter(it, &value); name; name = analytic.GetNextParameter(it, &value))
            all += std::string(name) + "=" + value + ";";
        return all;
    }
}

TEST(SocialNetworkAnalytic, NumbersAreDecimalTextsNamesReplaceAndWalkInNameOrder)
{
    struct Case
    {
        s32 number;
        const char* text;
    } const cases[] = {{-3, "-3"}, {0, "0"}, {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"}};
    for (const Case& c : cases)
    {
        Ombrel::SocialNetworkAnalytic analytic("run", Ombrel::SOCIAL_NETWORK_ANALYTIC_EVENT);
        analytic.AddParameter("n", c.number);
        EXPECT_EQ(AnalyticParameters(analytic), std::string("n=") + c.text + ";");
    }

    Ombrel::SocialNetworkAnalytic analytic("run", Ombrel::SOCIAL_NETWORK_ANALYTIC_EVENT_TIMED);
    analytic.AddParameter("zeta", "1");
    analytic.AddParameter("alpha", "2");
    // A second zeta replaces the value 1 with 3 instead of adding an entry, and the walk still
    // puts alpha first.
    analytic.AddParameter("zeta", "3");
    EXPECT_EQ(AnalyticParameters(analytic), "alpha=2;zeta=3;");
    EXPECT_STREQ(analytic.GetValue(), "run");
    EXPECT_EQ(analytic.GetType(), Ombrel::SOCIAL_NETWORK_ANALYTIC_EVENT_TIMED);
}

TEST(SocialNetworkAnalytic, AWalkWithoutParametersAnswersNullAndLeavesTheValueAlone)
{
    Ombrel::SocialNetworkAnalytic analytic("empty", Ombrel::SOCIAL_NETWORK_ANALYTIC_EVENT);
    Ombrel::SocialNetworkAnalytic::iterator it;
    // A non-null start value shows whether an empty walk writes through the out pointer.
    const char* value = "untouched";
    EXPECT_EQ(analytic.GetFirstParameter(it, &value), nullptr);
    EXPECT_STREQ(value, "untouched");
    EXPECT_EQ(analytic.GetNextParameter(it, &value), nullptr) << "past the end stays there";
    EXPECT_EQ(analytic.GetFirstParameter(it, nullptr), nullptr);
}
