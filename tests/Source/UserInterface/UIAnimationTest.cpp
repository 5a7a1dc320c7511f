/*
 * Tests of UIAnimation on its own and of the animation controls on components. A fixture gives one
 * Component a property of each value type. Keyframes are added, Play binds the tracks to the
 * animation's parent, SetCurrentTime with Apply writes the values at a time, and AddTime advances
 * the clock, fires keyframe events and handles looping and finishing. The event fixture logs on
 * both the component and the UserInterfaceManager singleton, and removes itself from the singleton
 * in TearDown. The control fixture builds a three-level tree with the same animation on each node
 * and covers enabled state, finish events and chaining to a next animation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/UserInterface/Component.h"
#include "Source/UserInterface/Lerp.h"
#include "Source/UserInterface/UIAnimation.h"
#include "Source/UserInterface/UserInterfaceManager.h"

namespace
{
using namespace Ombrel;

// A component with one property of each value type the tables below animate.
struct AnimatedComponentFixture : public ::testing::Test
{
    // The one component every case animates; each table row finds its target property by name on
    // it.
    Component c;
    void SetUp() override
    {
        // Rows of the table below run one after another on this same component, so each row starts
        // from whatever the previous row wrote, not from these initial values.
        c.CreateInternalProperty<float>("alpha", 0.0f);
        c.CreateInternalProperty<int>("count", 0);
        c.CreateInternalProperty<bool>("flag", false);
        c.CreateInternalProperty<AsciiString>("label", AsciiString("start"));
        c.CreateInternalProperty<ComponentRotation>("rotation", ComponentRotation());
        c.CreateInternalProperty<Colour>("tint", Colour::Black);
    }
    // Sets the clock and writes the values at it.
    void At(UIAnimation& a, float t)
    {
        a.SetCurrentTime(t);
        a.Apply(&c);
    }
};

TEST_F(AnimatedComponentFixture, ValuesBetweenKeyframesFollowEachTypesRule)
{
    struct Case
    {
        const char* type;
        const char* property;
        const char* from;
        const char* to;
        int interpolation;
        float time;
        const char* expected;
    } cases[] = {
        {"float", "alpha", "10", "20", 0, 0.25f, "12.5"},
        {"float", "alpha", "10", "20", 0, 1.0f, "20"},
        {"float", "alpha", "10", "20", 0, 3.0f, "20"},
        {"float", "alpha", "10", "20", 0, -1.0f, "10"},
        {"float", "alpha", "0", "1", 1, 0.25f, "0.1464467"},
        {"float", "alpha", "0", "1", 1, 0.5f, "0.5"},
        {"float", "alpha", "0", "1", 2, 0.0f, "0.0024726"},
        {"float", "alpha", "0", "1", 2, 0.25f, "0.0474259"},
        {"float", "alpha", "0", "100", 3, 0.9f, "0"},
        {"float", "alpha", "0", "100", 7, 0.5f, "50"},
        {"int", "count", "10", "20", 0, 0.25f, "12"},
        {"int", "count", "0", "-10", 0, 0.25f, "-2"},
        {"rotation", "rotation", "0,0,350", "0,0,10", 0, 0.5f, "0,0,180"},
        {"bool", "flag", "False", "True", 0, 0.999f, "False"},
        {"bool", "flag", "False", "True", 0, 1.0f, "True"},
        {"string", "label", "one", "two", 1, 0.75f, "one"},
        {"string", "label", "one", "two", 1, 1.0f, "two"},
        {"colour", "tint", "0,0,0,0", "200,100,50,255", 0, 0.5f, "100,50,25,127"},
    };
    // Each row checks only the property it animated, because the others still hold values from
    // earlier rows.
    for (const Case& k : cases)
    {
        UIAnimation a(&c);
        a.AddKeyframe(k.property, k.type, 0.0f, k.from, k.interpolation);
        // Only the opening keyframe's interpolation number varies between rows, and results differ
        // by it, so the segment uses its starting keyframe's number.
        a.AddKeyframe(k.property, k.type, 1.0f, k.to, 0);
        // Play binds the tracks to c, the parent, before the read.
        a.Play(false);
        At(a, k.time);
        // Context attached to each failing expectation so the row can be identified.
        const std::string where = std::string(k.type) + " " + k.from + " -> " + k.to + " at " + std::to_string(k.time);
        // The 1e-6 tolerance covers float rounding against expected curve values written to seven
        // digits.
        if (std::string(k.type) == "float")
            EXPECT_NEAR(c.GetProperty<float>("alpha").GetValue(), std::stof(k.expected), 1e-6f) << where;
        else if (std::string(k.type) == "int")
            EXPECT_EQ(c.GetProperty<int>("count").GetValue(), std::stoi(k.expected)) << where;
        else if (std::string(k.type) == "rotation")
            EXPECT_EQ(c.GetProperty<ComponentRotation>("rotation").GetValue(),
                      Deserialize<ComponentRotation>(k.expected))
                << where;
        else if (std::string(k.type) == "bool")
            EXPECT_EQ(c.GetProperty<bool>("flag").GetValue(), Deserialize<bool>(k.expected)) << where;
        else if (std::string(k.type) == "string")
            EXPECT_STREQ(c.GetProperty<AsciiString>("label").GetValue().c_str(), k.expected) << where;
        else
            EXPECT_STREQ(Serialize<Colour>(c.GetProperty<Colour>("tint").GetValue()).c_str(), k.expected) << where;
    }
}

TEST_F(AnimatedComponentFixture, TheFirstLaterKeyframeInAddedOrderEndsTheSegment)
{
    // Added out of order: at 0.5 s the search stops at the first keyframe (1 s), which
    // is already later, so the track reads as before its start.
    UIAnimation a(&c);
    a.AddKeyframe("alpha", "float", 1.0f, "100", 0);
    a.AddKeyframe("alpha", "float", 0.0f, "0", 0);
    a.Play(false);
    At(a, 0.5f);
    // The read gives the first-added keyframe's value, 100, unchanged.
    EXPECT_EQ(c.GetProperty<float>("alpha").GetValue(), 100.0f);
    // A single keyframe holds at every time.
    UIAnimation single(&c);
    single.AddKeyframe("count", "int", 0.5f, "7", 0);
    single.Play(false);
    for (float t : {-1.0f, 0.0f, 0.5f, 9.0f})
    {
        // Reset first so the 7 read below can only come from this iteration's Apply.
        c.SetProperty<int>("count", 0);
        At(single, t);
        EXPECT_EQ(c.GetProperty<int>("count").GetValue(), 7) << t;
    }
}

// An "Enabled" track drives the component's enabled state. Before its first keyframe it writes
// nothing. An ordinary track before its start writes its first value.
TEST_F(AnimatedComponentFixture, AnEnabledTrackLeavesThePropertyAloneBeforeItsFirstKeyframe)
{
    UIAnimation a(&c);
    a.AddKeyframe("Enabled", "bool", 0.5f, "False", 0);
    a.AddKeyframe("alpha", "float", 0.5f, "3", 0);
    a.Play(false);
    At(a, 0.25f);
    // Still the prior enabled state: at 0.25 s the Enabled track has not begun.
    EXPECT_TRUE(c.GetIsEnabled());
    EXPECT_EQ(c.GetProperty<float>("alpha").GetValue(), 3.0f) << "other tracks hold their first value";
    At(a, 0.5f);
    EXPECT_FALSE(c.GetIsEnabled());
}

// Type names match exactly: "Float" stores no track, yet the length still grows to that keyframe's
// 2 s. Times are stored in whole milliseconds.
TEST_F(AnimatedComponentFixture, KeyframeTypesCompareExactlyAndStillLengthen)
{
    UIAnimation a(&c);
    a.AddKeyframe("alpha", "Float", 2.0f, "5", 0);
    EXPECT_EQ(a.GetLength(), 2.0f);
    EXPECT_TRUE(a.Tracks<float>().empty());
    a.AddKeyframe("alpha", "float", 0.0004f, "5", 0);
    ASSERT_EQ(a.Tracks<float>().size(), 1u);
    // 0.0004 s is 0.4 ms, which is stored as 0.
    EXPECT_EQ(a.Tracks<float>().begin()->second[0].TimeMillis, 0u);

    UIAnimation b(&c);
    b.AddKeyframe("alpha", "float", 0.0004f, "5", 0);
    // The length is raised from the float time, so it reads 0.0004 until something recomputes it.
    EXPECT_EQ(b.GetLength(), 0.0004f) << "raised before rounding";
    b.AddEmptyKeyframe(0.0f);
    EXPECT_EQ(b.GetLength(), 0.0f) << "recomputed from the stored milliseconds";
    // Only the blank keyframe added last counts.
    b.AddKeyframe("alpha", "float", 0.5f, "5", 0);
    b.AddEmptyKeyframe(2.0f);
    b.AddEmptyKeyframe(1.0f);
    // The result, 1 s, is neither the largest blank time (2 s) nor the track's 0.5 s.
    EXPECT_EQ(b.GetLength(), 1.0f);
}

// A failed name lookup leaves a track unbound, and Apply tries again. Play rebinds to the parent
// even after an Apply has bound elsewhere.
TEST_F(AnimatedComponentFixture, TracksBindAtEveryPlayOrAtApplyToTheApplyingComponent)
{
    UIAnimation a(&c);
    a.AddKeyframe("late", "float", 0.0f, "4", 0);
    a.Play(false);
    // "late" does not exist yet, so this Apply finds nothing to bind or write.
    At(a, 0.0f);
    c.CreateInternalProperty<float>("late", 0.0f);
    // Still unbound, so Apply finds it now.
    At(a, 0.0f);
    EXPECT_EQ(c.GetProperty<float>("late").GetValue(), 4.0f);

    // Never played: the tracks bind to the component given to Apply.
    Component other;
    other.CreateInternalProperty<float>("alpha", 0.0f);
    UIAnimation orphan(&c);
    orphan.AddKeyframe("alpha", "float", 0.0f, "9", 0);
    // The value lands on other, the component passed to Apply, and c is untouched.
    orphan.Apply(&other);
    EXPECT_EQ(other.GetProperty<float>("alpha").GetValue(), 9.0f);
    EXPECT_EQ(c.GetProperty<float>("alpha").GetValue(), 0.0f);
    // Play binds to the parent afresh.
    orphan.Play(false);
    // Passing other again does not rebind: the write reaches c, which Play bound.
    orphan.Apply(&other);
    EXPECT_EQ(c.GetProperty<float>("alpha").GetValue(), 9.0f);
}

// Stop leaves the last applied value in place rather than resetting or jumping.
TEST_F(AnimatedComponentFixture, StopWritesNothing)
{
    UIAnimation a(&c);
    a.AddKeyframe("alpha", "float", 0.0f, "0", 0);
    a.AddKeyframe("alpha", "float", 1.0f, "10", 0);
    a.Play(false);
    a.AddTime(0.5f);
    // Half of 0 -> 10 gives 5, which must still be there after Stop.
    a.Apply(&c);
    a.Stop();
    EXPECT_FALSE(a.IsRunning());
    // A stopped animation counts as finished as well as not running.
    EXPECT_TRUE(a.IsFinished());
    EXPECT_EQ(c.GetProperty<float>("alpha").GetValue(), 5.0f);
}

// Records the keyframe events heard on a component and on the UI manager.
struct AnimationEventLog
{
    // Each entry is "c:" or "m:", then type, then parameter, in call order, so tests check both
    // the source and the sequence.
    std::vector<std::string> heard;
    void OnComponent(Component*, const AsciiString& type, const AsciiString& param)
    {
        heard.push_back(std::string("c:") + type.c_str() + ":" + param.c_str());
    }
    void OnManager(Component*, const AsciiString& type, const AsciiString& param)
    {
        heard.push_back(std::string("m:") + type.c_str() + ":" + param.c_str());
    }
};

struct AnimationEventFixture : public AnimatedComponentFixture
{
    AnimationEventLog log;
    void SetUp() override
    {
        AnimatedComponentFixture::SetUp();
        c.OnKeyFrameEventTriggered.RegisterCallee(&log, &AnimationEventLog::OnComponent);
        // The manager is a process-wide singleton, so every test in this fixture hears its events.
        UserInterfaceManager::GetInstance()->OnKeyFrameEventTriggered.RegisterCallee(&log, &AnimationEventLog::OnManager);
    }
    void TearDown() override
    {
        // The singleton outlives the fixture, so the callee is removed before log is destroyed.
        // The component dies with the fixture and needs no removal.
        UserInterfaceManager::GetInstance()->OnKeyFrameEventTriggered.UnRegisterCallee(&log,
                                                                                       &AnimationEventLog::OnManager);
    }
};

// Events whose time falls in the advanced window fire in the order they were added, not by time,
// each reaching the component before the manager. The first step covers 0 to 0.1 s and fires
// nothing. The second covers 0.1 to 0.6 s and fires 0.5 then 0.2, but not the event at 0.6.
TEST_F(AnimationEventFixture, EventsFireInAddedOrderWithinTheWindow)
{
    UIAnimation a(&c);
    a.AddEmptyKeyframe(1.0f);
    a.AddKeyframeEvent(0.5f, "late", "");
    a.AddKeyframeEvent(0.2f, "early", "");
    a.AddKeyframeEvent(0.6f, "outside", "");
    a.Play(false);
    a.AddTime(0.1f);
    EXPECT_TRUE(log.heard.empty());
    a.AddTime(0.5f);
    EXPECT_EQ(log.heard, (std::vector<std::string>{"c:late:", "m:late:", "c:early:", "m:early:"}));
}

// Events do not lengthen the animation, so its length stays 0 and the first step ends it before
// any event fires, even the one at 0 s.
TEST_F(AnimationEventFixture, AnimationWithOnlyEventsStopsAtItsFirstAdvance)
{
    UIAnimation a(&c);
    a.AddKeyframeEvent(0.0f, "never", "");
    EXPECT_EQ(a.GetLength(), 0.0f);
    a.Play(false);
    a.AddTime(0.1f);
    EXPECT_FALSE(a.IsRunning());
    EXPECT_TRUE(log.heard.empty());
}

TEST_F(AnimationEventFixture, RepeatsCountPassesAndDropTheOvershoot)
{
    struct Case
    {
        // Passes after the first; -1 keeps repeating.
        int loop;
        int frames;
        bool running;
        int passes;
    } cases[] = {
        // 0.5 s passes advanced 0.2 s a frame: each pass takes three frames.
        {0, 3, false, 1},
        {2, 8, true, 3},
        {2, 9, false, 3},
        {-1, 300, true, 100},
    };
    for (const Case& k : cases)
    {
        log.heard.clear();
        UIAnimation a(&c);
        a.AddEmptyKeyframe(0.5f);
        a.AddKeyframeEvent(0.0f, "start", "");
        // Past the length, yet inside the window of each pass's last frame.
        a.AddKeyframeEvent(0.55f, "beyond", "");
        a.SetLoop(k.loop);
        a.Play(false);
        // Steps run 0.2, 0.4 and 0.6 s; the third passes the 0.5 s length and ends the pass.
        for (int i = 0; i < k.frames; ++i)
        {
            a.AddTime(0.2f);
            // i % 3 == 2 is each pass's third frame, the one that crossed 0.5 s.
            if (i % 3 == 2 && a.IsRunning())
            {
                EXPECT_EQ(a.GetCurrentTime(), 0.0f) << "the 0.1 s overshoot is dropped";
            }
        }
        EXPECT_EQ(a.IsRunning(), k.running) << k.loop;
        EXPECT_EQ(a.IsFinished(), !k.running) << k.loop;
        int starts = 0;
        int beyond = 0;
        for (const std::string& h : log.heard)
        {
            starts += h == "c:start:";
            beyond += h == "c:beyond:";
        }
        // "start" at 0 s fires in the first frame of every pass, so it counts passes: 1, 3, 3 and
        // 100.
        EXPECT_EQ(starts, k.passes) << k.loop;
        // "beyond" fires in each pass's third frame (0.4 to 0.6 s): 3/3 = 1, 8/3 = 2, 9/3 = 3,
        // 300/3 = 100.
        EXPECT_EQ(beyond, k.frames / 3) << k.loop;
    }
}

// Removal takes a position in added order. Positions 3 and -1 lie outside the three events and
// remove nothing; 0 removes "a".
TEST_F(AnimationEventFixture, RemovingEventsByPosition)
{
    UIAnimation a(&c);
    a.AddEmptyKeyframe(1.0f);
    a.AddKeyframeEvent(0.1f, "a", "");
    a.AddKeyframeEvent(0.2f, "b", "");
    a.AddKeyframeEvent(0.3f, "c", "");
    a.RemoveKeyframeEvent(3);
    a.RemoveKeyframeEvent(-1);
    a.RemoveKeyframeEvent(0);
    ASSERT_EQ(a.GetKeyframeEvents().size(), 2u);
    EXPECT_STREQ(a.GetKeyframeEvents()[0].Type.c_str(), "b");
    EXPECT_STREQ(a.GetKeyframeEvents()[1].Type.c_str(), "c");
}

// --- control on components ---

// root(child(grandchild)), each with "alpha" and the animation "show" (0 -> 10 over 1 s).
struct AnimationControlFixture : public ::testing::Test
{
    // TearDown deletes only root; child and grandchild are attached beneath it in SetUp.
    Component* root = new Component();
    Component* child = new Component();
    Component* grandchild = new Component();
    std::vector<std::string> finished;

    // Logs "<id>:<animation>" and reports the finish handled.
    void OnFinished(Component* comp, const AsciiString& name, bool& handled)
    {
        finished.push_back(comp->GetId().c_str() + std::string(":") + name.c_str());
        handled = true;
    }
    void SetUp() override
    {
        root->SetId("root");
        child->SetId("child");
        grandchild->SetId("grandchild");
        root->AttachChild(child, -1);
        child->AttachChild(grandchild, -1);
        for (Component* comp : {root, child, grandchild})
        {
            comp->CreateInternalProperty<float>("alpha", 0.0f);
            comp->AddAnimationKeyframe("show", "alpha", "float", 0.0f, "0", 0);
            comp->AddAnimationKeyframe("show", "alpha", "float", 1.0f, "10", 0);
            comp->OnAnimationFinishedEvent.RegisterCallee(this, &AnimationControlFixture::OnFinished);
        }
    }
    void TearDown() override { delete root; }
    static float Alpha(Component* comp) { return comp->GetProperty<float>("alpha").GetValue(); }
};

// A disabled component blocks a recursive play from itself and its subtree, reports nothing
// playing on a recursive query, and is skipped by updates, but jumps and stops still act on it.
TEST_F(AnimationControlFixture, ADisabledComponentNeitherPlaysReportsNorAdvancesItsSubtree)
{
    child->SetIsEnabled(false);
    // The true flag starts "show" on descendants too, but not below the disabled child.
    root->PlayAnimation("show", true);
    EXPECT_TRUE(root->IsAnimationPlaying("show", false));
    EXPECT_FALSE(grandchild->IsAnimationPlaying("show", false)) << "below a disabled child nothing plays";

    child->SetIsEnabled(true);
    child->PlayAnimation("show", true);
    child->SetIsEnabled(false);
    // child's own "show" was started, yet while disabled the recursive query reports false, while
    // root still reports true.
    EXPECT_FALSE(child->IsAnimationPlaying("", true));
    EXPECT_TRUE(root->IsAnimationPlaying("", true));
    // 0.5 s of 0 -> 10 gives root 5; child's started animation does not move.
    root->UpdateAnimations(0.5f, false, true);
    EXPECT_EQ(Alpha(root), 5.0f);
    EXPECT_EQ(Alpha(child), 0.0f);
    EXPECT_EQ(Alpha(grandchild), 0.0f);

    // Jumps and stops act all the same.
    child->AnimationJumpTo("show", 0.25f, true);
    EXPECT_EQ(Alpha(child), 2.5f);
    EXPECT_EQ(Alpha(grandchild), 2.5f);
    child->AnimationJumpToEnd("show", false);
    EXPECT_EQ(Alpha(child), 10.0f);
    child->StopAllAnimations(true);
    child->SetIsEnabled(true);
    EXPECT_FALSE(child->IsAnimationPlaying("", true));
}

// The third argument of AddAnimation names "show" as the animation that follows "intro". The 0.5 s
// keyframe gives "intro" a 0.5 s length.
TEST_F(AnimationControlFixture, AFinishFiresThenStartsTheNextOnEnabledDescendants)
{
    root->AddAnimation("intro", 0, "show");
    root->AddAnimationKeyframe("intro", "alpha", "float", 0.5f, "1", 0);
    grandchild->SetIsEnabled(false);
    root->PlayAnimation("intro", false);
    // 0.25 s is only halfway through "intro", so nothing has finished.
    root->UpdateAnimations(0.25f, false, true);
    EXPECT_TRUE(finished.empty());
    // "show" comes before "intro" in the table order (length first), so on the root it
    // first advances in the next call; the child is visited after its parent and
    // advances it at once.
    root->UpdateAnimations(0.25f, false, true);
    EXPECT_EQ(finished, std::vector<std::string>{"root:intro"});
    EXPECT_TRUE(root->IsAnimationPlaying("show", false));
    EXPECT_EQ(Alpha(root), 1.0f);
    EXPECT_TRUE(child->IsAnimationPlaying("show", false));
    EXPECT_EQ(Alpha(child), 2.5f);
    // "show" on root now takes its first 0.25 s step: 2.5.
    root->UpdateAnimations(0.25f, false, true);
    EXPECT_EQ(Alpha(root), 2.5f);
    grandchild->SetIsEnabled(true);
    // grandchild was disabled when "show" started, and enabling it afterwards does not start it.
    EXPECT_FALSE(grandchild->IsAnimationPlaying("show", false));
}

// With the second argument true, a 5 s step ends "intro" at exactly its length, leaving 8. It
// raises no finished event and starts no next animation.
TEST_F(AnimationControlFixture, DontGoToNextAdvancesExactlyTheLength)
{
    root->AddAnimation("intro", 0, "show");
    root->AddAnimationKeyframe("intro", "alpha", "float", 0.0f, "0", 0);
    root->AddAnimationKeyframe("intro", "alpha", "float", 0.5f, "8", 0);
    root->AddKeyframeEvent("intro", 0.7f, "beyond", "");
    AnimationEventLog log;
    root->OnKeyFrameEventTriggered.RegisterCallee(&log, &AnimationEventLog::OnComponent);
    root->PlayAnimation("intro", false);
    root->UpdateAnimations(5.0f, true, false);
    EXPECT_FALSE(root->IsAnimationPlaying("intro", false));
    EXPECT_EQ(Alpha(root), 8.0f);
    EXPECT_TRUE(log.heard.empty()) << "a window of exactly the length does not reach 0.7 s";
    EXPECT_TRUE(finished.empty());
    EXPECT_FALSE(root->IsAnimationPlaying("show", false));
}

TEST_F(AnimationControlFixture, StopsAndJumpsToTheEnd)
{
    root->AddAnimation("intro", 0, "show");
    root->AddAnimationKeyframe("intro", "alpha", "float", 1.0f, "1", 0);
    root->PlayAnimation("intro", false);
    // A stopped animation raises no finished event at the next update.
    root->StopAnimation("intro", false);
    root->UpdateAnimations(0.1f, false, false);
    EXPECT_TRUE(finished.empty());
    EXPECT_FALSE(root->IsAnimationPlaying("", false));

    // A jump to the end of a running animation ends it at the next update, with the event.
    root->PlayAnimation("intro", false);
    // The jump only moves the clock; the animation stays running until the next update finishes
    // it.
    root->AnimationJumpToEnd("intro", false);
    EXPECT_TRUE(root->IsAnimationPlaying("intro", false));
    root->UpdateAnimations(0.1f, false, false);
    EXPECT_EQ(finished, std::vector<std::string>{"root:intro"});
    EXPECT_TRUE(root->IsAnimationPlaying("show", false));

    // Playing again restarts from 0.
    root->UpdateAnimations(0.5f, false, false);
    root->PlayAnimation("show", false);
    // A zero-length update applies the restarted clock, so alpha reads 0.
    root->UpdateAnimations(0.0f, false, false);
    EXPECT_EQ(Alpha(root), 0.0f);
}

// Adding an existing name again clears its tracks, events and length while keeping root as parent.
TEST_F(AnimationControlFixture, AddingAnAnimationAgainDropsItsKeyframesAndEvents)
{
    root->AddKeyframeEvent("show", 0.1f, "ping", "");
    root->AddAnimation("show", 0, "");
    const UIAnimation show = root->GetAnimations().at("show");
    EXPECT_TRUE(show.Tracks<float>().empty());
    EXPECT_TRUE(show.GetKeyframeEvents().empty());
    EXPECT_EQ(show.GetLength(), 0.0f);
    EXPECT_EQ(show.GetParent(), root);
}

TEST_F(AnimationControlFixture, ACopiedComponentAnimatesItself)
{
    // Without the recursive flag, child stays idle.
    root->PlayAnimation("show", false);
    Component copy(*child);
    copy.PlayAnimation("show", false);
    copy.UpdateAnimations(0.5f, false, false);
    // The copy's tracks write to the copy: 5 on it, and child keeps 0.
    EXPECT_EQ(Alpha(&copy), 5.0f);
    EXPECT_EQ(Alpha(child), 0.0f);
}

} // namespace
