/*
 * Loads animation definitions from XML text and checks what lands in the loop count, the
 * per-property keyframe lists, the blank keyframe times and the keyframe events. AnimationFromText
 * parses the text into a local document and makes one first load from it. The tests cover how loop
 * and interpolation words are spelled, elements dropped for want of a time, a second load merged
 * into the first, handing the result to a component, and the text forms.
 */
#include <gtest/gtest.h>

#include <string>

#include "Source/UserInterface/Component.h"
#include "Source/UserInterface/ComponentInstantiationAnimation.h"
#include "tests/Source/UserInterface/UILayoutFiles.h"

namespace
{
using namespace Ombrel;

// The second argument false marks a first load; LoadingTwiceMerges passes true for a load added on
// top of an earlier one.
ComponentInstantiationAnimation AnimationFromText(const std::string& text)
{
    XmlDocument document;
    ComponentInstantiationAnimation animation;
    animation.LoadFromXml(UILayoutFiles::Parse(document, text), false);
    return animation;
}

// Loop words are case-sensitive and read as integers: forever is -1, Forever 0, " -2x" is -2
// despite the space and trailing x, a missing loop is 0, and a number too big for int stops at
// 2147483647.
TEST(AnimationDefinition, LoopAndInterpolationWords)
{
    struct
    {
        const char* attribute;
        int loop;
    } loops[] = {{"loop=\"forever\"", -1}, {"loop=\"3\"", 3}, {"loop=\" -2x\"", -2},
                 {"loop=\"Forever\"", 0}, {"", 0},           {"loop=\"99999999999\"", 2147483647}};
    for (const auto& k : loops)
        EXPECT_EQ(AnimationFromText(std::string("<animation ") + k.attribute + "/>").AnimationLoop, k.loop)
            << k.attribute;

    struct
    {
        const char* word;
        int interpolation;
    } curves[] = {{"Linear", 0}, {"Sin", 1}, {"SCurve", 2}, {"Snap", 3}, {"sin", 0}, {"snap", 0}};
    // Interpolation names are case-sensitive too: Linear, Sin, SCurve and Snap give 0 to 3, while
    // the lowercase sin and snap give 0.
    for (const auto& k : curves)
    {
        const ComponentInstantiationAnimation a = AnimationFromText(
            std::string("<animation><keyframe time=\"0\"><keyframeValue property=\"alpha\" value=\"1\" "
                        "interpolation=\"") +
            k.word + "\"/></keyframe></animation>");
        ASSERT_EQ(a.AnimationValues.count("alpha"), 1u) << k.word;
        EXPECT_EQ(a.AnimationValues.at("alpha")[0].Interpolation, k.interpolation) << k.word;
    }
}

// Values are grouped by property in file order, so alpha holds 0.25 then 0.1. A keyframe without
// values adds its time to EmptyKeyframes, while the capitalised KeyFrame at 9 and the unknown
// other element add nothing.
TEST(AnimationDefinition, KeyframesEventsAndBlankKeyframesKeepFileOrder)
{
    const ComponentInstantiationAnimation a = AnimationFromText(
        "<animation nextAnimation=\"idle\">"
        "<keyframe time=\"0.25\"><keyframeValue property=\"alpha\" value=\"1\"/>"
        "<keyframeValue property=\"position\" value=\"2,3\"/><other/></keyframe>"
        "<keyframe time=\"1.5\"/>"
        "<keyframe time=\"0.1\"><keyframeValue property=\"alpha\" value=\"0\"/></keyframe>"
        "<keyframeEvent time=\"0.5\" type=\"sound\" param=\"click\"/>"
        "<KeyFrame time=\"9\"/>"
        "</animation>");
    EXPECT_STREQ(a.NextAnimation.c_str(), "idle");
    ASSERT_EQ(a.AnimationValues.size(), 2u);
    const auto& alpha = a.AnimationValues.at("alpha");
    ASSERT_EQ(alpha.size(), 2u);
    EXPECT_EQ(alpha[0].Time, 0.25f);
    EXPECT_EQ(alpha[1].Time, 0.1f) << "file order, not time order";
    EXPECT_EQ(a.AnimationValues.at("position")[0].Time, 0.25f);
    EXPECT_EQ(a.EmptyKeyframes, std::vector<float>{1.5f});
    ASSERT_EQ(a.KeyframeEvents.size(), 1u);
    EXPECT_STREQ(a.KeyframeEvents[0].ToString().c_str(),
                 "KeyFrameEvent{ Time: 0.500000; Type: \"sound\"; Param: \"click\"}");
    EXPECT_STREQ(alpha[0].ToString().c_str(), "KeyFrame{ Time: 0.250000; Value: \"1\"; Interpolation: 0}");
}

// A keyframe or event with no time attribute is dropped whole, values included; only the timed
// blank keyframe at 2 is kept.
TEST(AnimationDefinition, ElementsWithoutTimeAreSkipped)
{
    const ComponentInstantiationAnimation a = AnimationFromText(
        "<animation><keyframe><keyframeValue property=\"alpha\" value=\"1\"/></keyframe>"
        "<keyframe/><keyframeEvent type=\"sound\" param=\"x\"/>"
        "<keyframe time=\"2\"/></animation>");
    EXPECT_TRUE(a.AnimationValues.empty());
    EXPECT_EQ(a.EmptyKeyframes, std::vector<float>{2.0f});
    EXPECT_TRUE(a.KeyframeEvents.empty());
}

// The second load, with true, appends keyframe 3 after 1, but its missing loop still overwrites
// the 2 with 0.
TEST(AnimationDefinition, LoadingTwiceMerges)
{
    XmlDocument first;
    XmlDocument second;
    ComponentInstantiationAnimation a;
    a.LoadFromXml(UILayoutFiles::Parse(first, "<animation loop=\"2\"><keyframe time=\"1\"/></animation>"), false);
    a.LoadFromXml(UILayoutFiles::Parse(second, "<animation><keyframe time=\"3\"/></animation>"), true);
    EXPECT_EQ(a.EmptyKeyframes, (std::vector<float>{1.0f, 3.0f}));
    EXPECT_EQ(a.AnimationLoop, 0) << "a missing loop sets 0";
}

// The length, 2 s, comes from the blank keyframe, the latest time. The event at 0.1 s is handed
// over as 100 milliseconds, and the value with an empty property name adds no track either.
TEST(AnimationDefinition, GivenToAComponentWithoutTheProperty)
{
    const ComponentInstantiationAnimation a = AnimationFromText(
        "<animation loop=\"1\" nextAnimation=\"after\"><keyframe time=\"0.5\">"
        "<keyframeValue property=\"alpha\" value=\"1\"/><keyframeValue property=\"\" value=\"1\"/></keyframe>"
        "<keyframe time=\"2\"/><keyframeEvent time=\"0.1\" type=\"t\" param=\"p\"/></animation>");
    Component c;
    c.CreateInternalProperty<float>("alpha", 0.0f);
    a.GiveToComponent(&c, "show");
    const UIAnimation show = c.GetAnimations().at("show");
    // No definition: the type is empty, so no track is stored, yet the length grows.
    EXPECT_TRUE(show.Tracks<float>().empty());
    EXPECT_EQ(show.GetLength(), 2.0f);
    EXPECT_STREQ(show.GetNextAnimation().c_str(), "after");
    ASSERT_EQ(show.GetKeyframeEvents().size(), 1u);
    EXPECT_EQ(show.GetKeyframeEvents()[0].TimeMillis, 100u);
}

// Times print with six decimals, so 0.0004 shows as 0.000000, and Snap prints as its number, 3.
TEST(AnimationDefinition, TextForm)
{
    const ComponentInstantiationAnimation a = AnimationFromText(
        "<animation><keyframe time=\"0.0004\"/><keyframe time=\"1\">"
        "<keyframeValue property=\"a\" value=\"v\" interpolation=\"Snap\"/></keyframe>"
        "<keyframeEvent time=\"0\" type=\"t\" param=\"p\"/></animation>");
    EXPECT_STREQ(a.ToString().c_str(), "ComponentInstantiationAnimation\n"
                                       "{\n"
                                       "  EmptyKeyframes:\n"
                                       "  {\n"
                                       "    0.000000,\n"
                                       "  } // EmptyKeyframes\n"
                                       "  AnimationValues:\n"
                                       "  {\n"
                                       "    \"a\"\n"
                                       "    {\n"
                                       "       KeyFrame{ Time: 1.000000; Value: \"v\"; Interpolation: 3},\n"
                                       "    },\n"
                                       "  } // AnimationValues\n"
                                       "  KeyframeEvents:\n"
                                       "  {\n"
                                       "    KeyFrameEvent{ Time: 0.000000; Type: \"t\"; Param: \"p\"},"
                                       "  } // KeyframeEvents\n"
                                       "} // ComponentInstantiationAnimation");
}

} // namespace
