/*
 * Writes a panel type, a badge type built on it and a screen layout into a scratch folder, first
 * as text and then as binary XML, and reads them back. It then builds the badge and plays its
 * "show" animation for 60 steps of 1/60 s. LayoutToComponentPlay gathers the layout dump, the
 * badge type's properties and prefab child, each frame's caption, count, alpha and offset, and the
 * keyframe events into a LayoutToComponentRun. The test checks that the text and binary runs agree
 * and that each frame matches the curves computed here. Framework definitions and skus are written
 * before any file is read, and the badge type names carry a per-format mark because the manager
 * keeps every type it has read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Source/UserInterface/Component.h"
#include "Source/UserInterface/ComponentDefinition.h"
#include "Source/UserInterface/UserInterfaceManager.h"
#include "tests/Source/UserInterface/UILayoutFiles.h"

namespace
{
using namespace Ombrel;
typedef ComponentInstantiationDefinition CID;

// Base type: alpha defaults to 0.5, offset has no default, and there is a prefab child "frame".
const char* const kLayoutToComponentPanel =
    "<componentDefinition baseDefinition=\"Component\">"
    "<propertyDefinition name=\"alpha\" type=\"float\" default=\"0.5\"/>"
    "<propertyDefinition name=\"offset\" type=\"vector2\"/>"
    "<component Id=\"frame\" type=\"Component\"/>"
    "</componentDefinition>";
// Built on the marked panel type; adds caption, defaulting to "none", and count.
const char* const kLayoutToComponentBadge =
    "<componentDefinition baseDefinition=\"LayoutPanel@\">"
    "<propertyDefinition name=\"caption\" type=\"string\" default=\"none\"/>"
    "<propertyDefinition name=\"count\" type=\"int\"/>"
    "</componentDefinition>";
// The badge sets caption "ready" and a ~PC count of 7. Over 1 s, "show" moves alpha from 0 to 1,
// count from 0 to 60 and offset from 0,0 to 100,-50 under Sin. It sets caption "half" at 0.5 s and
// fires an event at 0.51 s. The 0.5 s keyframe comes after the 1 s one in the file.
const char* const kLayoutToComponentScreen =
    "<layout Id=\"LayoutScreen\">"
    "<component type=\"LayoutBadge@\" Id=\"badge\">"
    "<property name=\"caption\" value=\"ready\"/>"
    "<property name=\"count\"><variant sku=\"~PC\" value=\"7\"/></property>"
    "<animation name=\"show\" nextAnimation=\"idle\">"
    "<keyframe time=\"0\"><keyframeValue property=\"alpha\" value=\"0\"/>"
    "<keyframeValue property=\"offset\" value=\"0,0\" interpolation=\"Sin\"/>"
    "<keyframeValue property=\"count\" value=\"0\"/></keyframe>"
    "<keyframe time=\"1\"><keyframeValue property=\"alpha\" value=\"1\"/>"
    "<keyframeValue property=\"offset\" value=\"100,-50\"/>"
    "<keyframeValue property=\"count\" value=\"60\"/></keyframe>"
    "<keyframe time=\"0.5\"><keyframeValue property=\"caption\" value=\"half\"/></keyframe>"
    "<keyframeEvent time=\"0.51\" type=\"notice\" param=\"middle\"/>"
    "</animation>"
    "</component></layout>";

// What a component built from the files shows each frame, and the events it fires.
struct LayoutToComponentRun
{
    std::string layout;
    std::string badgeDefinition;
    std::vector<std::string> frames;
    std::vector<std::string> events;
    // Tags the event with the number of frames recorded so far, so an event fired during the nth
    // update reads "@n".
    void OnEvent(Component*, const AsciiString& type, const AsciiString& param)
    {
        events.push_back(std::string(type.c_str()) + ":" + param.c_str() + "@" + std::to_string(frames.size()));
    }
};

// The manager keeps the types it read for the whole process, so each pass names its own:
// '@' in the texts becomes the pass's mark, and the results show '@' again.
std::string LayoutToComponentMarked(std::string text, const std::string& mark)
{
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + mark.size()))
        text.replace(at, 1, mark);
    return text;
}

// Turns every occurrence of the mark back into '@', resuming one past each replacement. For
// example, "LayoutBadgeTxt" becomes "LayoutBadge@".
std::string LayoutToComponentUnmarked(std::string text, const std::string& mark)
{
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1))
        text.replace(at, mark.size(), "@");
    return text;
}

LayoutToComponentRun LayoutToComponentPlay(bool binary)
{
    // The mark goes into type names, fileMark into lowercase file names, and each format gets its
    // own scratch folder.
    const std::string mark = binary ? "Bin" : "Txt";
    const std::string fileMark = binary ? "bin" : "txt";
    UILayoutFiles::Scratch scratch(binary ? "layout_binary" : "layout_text");
    // The framework's types from their own files, before anything reads a definition.
    scratch.WriteFrameworkDefinitions();
    UILayoutFiles::UseSkus();
    scratch.Write("xml/components/layoutpanel" + fileMark + ".xml",
                  kLayoutToComponentPanel, binary);
    scratch.Write("xml/components/layoutbadge" + fileMark + ".xml",
                  LayoutToComponentMarked(kLayoutToComponentBadge, mark), binary);
    scratch.Write("xml/screens/layoutscreen.xml", LayoutToComponentMarked(kLayoutToComponentScreen, mark), binary);

    LayoutToComponentRun run;
    XmlDocument document;
    EXPECT_TRUE(document.LoadFile("xml/screens/layoutscreen.xml"));
    CID root;
    // Set before LoadFromXml so the layout's root is read as a screen.
    CID::NextInstanceLoadedShouldBeAScreen = true;
    root.LoadFromXml(document.FirstChildElement(), false);
    // Unmarked so the text and binary dumps compare equal.
    run.layout = LayoutToComponentUnmarked(root.ToString().c_str(), mark);

    // Each property is recorded as "Name:Type=Default;". The test expects the badge's own
    // properties to come before its base's.
    ComponentDefinition* badgeType =
        UserInterfaceManager::GetInstance()->LoadComponentDefinitionXML(LayoutToComponentMarked("LayoutBadge@", mark).c_str());
    std::string definitionText;
    for (ComponentDefinition::Iterator it = badgeType->PropertyBegin(); it != badgeType->PropertyEnd(); ++it)
        definitionText += std::string((*it).Name.c_str()) + ":" + (*it).Type.c_str() + "=" + (*it).Default.c_str() + ";";
    // The base's prefab child "frame" is appended when the base and the child are found.
    if (const CID* frame = badgeType->GetParent() ? badgeType->GetParent()->Find("frame") : nullptr)
        definitionText += frame->ToString().c_str();
    run.badgeDefinition = LayoutToComponentUnmarked(definitionText, mark);

    // Only the root's local children are searched for "badge".
    CID* badgeLayout = CID::Find("badge", CID::TNLocalChildrenEnumerator(&root));
    EXPECT_NE(badgeLayout, nullptr);
    if (!badgeLayout)
        return run;
    // Built with no parent and owned here, so it is freed when the run returns.
    std::unique_ptr<Component> made(UserInterfaceManager::GetInstance()->CreateComponent_Internal(nullptr, *badgeLayout));
    EXPECT_NE(made, nullptr);
    if (!made)
        return run;
    Component& badge = *made;
    badge.OnKeyFrameEventTriggered.RegisterCallee(&run, &LayoutToComponentRun::OnEvent);
    // Frame 0 is taken before the animation plays and shows layout values over the definition's
    // defaults.
    run.frames.push_back(std::string(badge.GetProperty<AsciiString>("caption").GetValue().c_str()) + " " +
                         std::to_string(badge.GetProperty<int>("count").GetValue()) + " " +
                         std::to_string(badge.GetProperty<float>("alpha").GetValue()));
    badge.PlayAnimation("show", false);
    // Sixty steps of 1/60 s bring the clock to 1 s, the last keyframe.
    for (int frame = 1; frame <= 60; ++frame)
    {
        badge.UpdateAnimations(1.0f / 60.0f, false, false);
        const Vector2 offset = badge.GetProperty<Vector2>("offset").GetValue();
        run.frames.push_back(std::string(badge.GetProperty<AsciiString>("caption").GetValue().c_str()) + " " +
                             std::to_string(badge.GetProperty<int>("count").GetValue()) + " " +
                             std::to_string(badge.GetProperty<float>("alpha").GetValue()) + " " +
                             std::to_string(offset.x) + "," + std::to_string(offset.y));
    }
    return run;
}

TEST(LayoutToComponent, TextAndBinaryFilesBuildAComponentThatPlaysItsAnimation)
{
    const LayoutToComponentRun text = LayoutToComponentPlay(false);
    const LayoutToComponentRun binary = LayoutToComponentPlay(true);
    EXPECT_EQ(text.layout, binary.layout);
    EXPECT_EQ(text.badgeDefinition, binary.badgeDefinition);
    EXPECT_EQ(text.frames, binary.frames);
    EXPECT_NE(text.layout.find("Type:LayoutBadge@"), std::string::npos);
    // The badge's own properties last to first, then its base's; the base's prefab child.
    EXPECT_EQ(text.badgeDefinition.find("count:int=;caption:string=none;offset:vector2=;alpha:float=0.5;"), 0u)
        << text.badgeDefinition;
    EXPECT_NE(text.badgeDefinition.find("ComponentInstantiationDefinition\n{\n  isPrefab:true;\n  Type:Component\n"
                                        "  Id:frame\n"),
              std::string::npos)
        << text.badgeDefinition;

    ASSERT_EQ(text.frames.size(), 61u);
    // Caption "ready" and count 7 come from the layout, and alpha 0.5 from the panel's default;
    // std::to_string prints six decimals.
    EXPECT_EQ(text.frames[0], "ready 7 0.500000") << "layout values over the definition's defaults";
    // Each frame, the clock is n/60 s, rounded to the millisecond for the search.
    for (int frame = 1; frame < 60; ++frame)
    {
        // For frame 1, 1000 / 60 = 16.67 rounds to 17, giving 0.017 s.
        const float seconds = static_cast<float>(std::lround(frame * 1000.0 / 60.0)) / 1000.0f;
        // The Sin curve is (sin((t + 1.5)π) + 1) / 2, which is (−1 + 1) / 2 = 0 at t = 0 and (1 +
        // 1) / 2 = 1 at t = 1. Alpha follows t linearly and count is int(60t), so frame 30 at 0.5
        // s shows count 30.
        const float sinCurve = (std::sin((seconds + 1.5f) * 3.1415927f) + 1.0f) / 2.0f;
        // The caption's only keyframe is at 0.5 s: before it the track holds that value.
        const std::string expected = std::string("half") + " " +
                                     std::to_string(static_cast<int>(60.0f * seconds)) + " " +
                                     std::to_string(seconds) + " " + std::to_string(100.0f * sinCurve) + "," +
                                     std::to_string(-50.0f * sinCurve);
        EXPECT_EQ(text.frames[static_cast<size_t>(frame)], expected) << "frame " << frame;
    }
    EXPECT_EQ(text.frames[60], "half 60 1.000000 100.000000,-50.000000");
    // Frame 30 ends at 0.5 s, short of 0.51 s, and frame 31 at about 0.517 s passes it, so the
    // event lands on the 31st update.
    EXPECT_EQ(text.events, std::vector<std::string>{"notice:middle@31"});
    EXPECT_EQ(binary.events, text.events);
}

} // namespace
