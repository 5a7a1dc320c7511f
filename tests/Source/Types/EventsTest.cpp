/*
 * Tests Event0 to Event4: firing order, duplicate handlers, adding, removing and clearing during a
 * fire, nested fires, copies and Count. Listener logs its name into s_log and may run a one-shot
 * action from inside the fire. Each Scenario sets up an event and gives the expected log for two
 * fires in a row. The second log shows the list as it stands after the first fire has finished.
 */
#include "Source/Types/Delegates.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Ombrel;

namespace
{

typedef Event1<bool&> HandledEvent;
typedef Delegate1<void, bool&> Handler;

// Handler names in call order. The fixture and each scenario clear it before a fire.
std::vector<std::string> s_log;

// A subscriber whose handler logs its name, then runs an optional action
// (once) against the event being fired.
struct Listener
{
    std::string name;
    std::function<void()> action;

    // The action is swapped out before it runs, so it runs only once and can safely assign
    // listeners' actions, including its own slot.
    void On(bool& handled)
    {
        s_log.push_back(name);
        if (action)
        {
            std::function<void()> once;
            once.swap(action);
            once();
        }
    }

    // Each call builds a new delegate, but it compares equal to any other from the same listener,
    // which is how removal finds the registered copy.
    Handler AsHandler() { return Handler(this, &Listener::On); }
};

void FreeHandler(bool& handled)
{
    s_log.push_back("free");
}

struct Scenario
{
    const char* name;
    // Registers H1, H2, H3 (or others) and their actions.
    std::function<void(HandledEvent&, std::vector<Listener>&)> setUp;
    std::vector<std::string> firstFire;
    std::vector<std::string> secondFire;
};

class EventsTest : public ::testing::Test
{
protected:
    void SetUp() override { s_log.clear(); }
};

} // namespace

TEST_F(EventsTest, AddAndRemoveDuringAFire)
{
    // Listeners 0..4 are H1..H5; the vector is sized before any pointer is taken.
    auto registerFirstThree = [](HandledEvent& event, std::vector<Listener>& h) {
        // Registers H1, H2 and H3 in that order.
        for (int i = 0; i < 3; ++i)
            event.RegisterCallee(&h[i], &Listener::On);
    };
    const Scenario scenarios[] = {
        {"no handlers", [](HandledEvent&, std::vector<Listener>&) {}, {}, {}},
        {"registration order", registerFirstThree, {"H1", "H2", "H3"}, {"H1", "H2", "H3"}},
        {"registered twice runs twice",
         [](HandledEvent& event, std::vector<Listener>& h) {
             // The same handler registered twice stays twice and runs at both positions.
             event += h[0].AsHandler();
             event += h[1].AsHandler();
             event += h[0].AsHandler();
         },
         {"H1", "H2", "H1"},
         {"H1", "H2", "H1"}},
        {"H1 adds H4: runs in the same fire, last",
         [&](HandledEvent& event, std::vector<Listener>& h) {
             registerFirstThree(event, h);
             // A handler added during a fire is appended and runs in that same fire, after the
             // others.
             h[0].action = [&event, &h] { event.RegisterCallee(&h[3], &Listener::On); };
         },
         {"H1", "H2", "H3", "H4"},
         {"H1", "H2", "H3", "H4"}},
        {"H1 removes H3: skipped, H2 still runs",
         [&](HandledEvent& event, std::vector<Listener>& h) {
             registerFirstThree(event, h);
             // Removing a handler that has not run yet skips it in the current fire.
             h[0].action = [&event, &h] { event.UnRegisterCallee(&h[2], &Listener::On); };
         },
         {"H1", "H2"},
         {"H1", "H2"}},
        {"H3 removes H1 after it ran",
         [&](HandledEvent& event, std::vector<Listener>& h) {
             registerFirstThree(event, h);
             // H1 has already run, so its removal shows only in the second fire.
             h[2].action = [&event, &h] { event -= h[0].AsHandler(); };
         },
         {"H1", "H2", "H3"},
         {"H2", "H3"}},
        {"H2 removes itself",
         [&](HandledEvent& event, std::vector<Listener>& h) {
             registerFirstThree(event, h);
             // H2 is logged before its action removes it, so the removal takes effect only from
             // the next fire.
             h[1].action = [&event, &h] { event.UnRegister(h[1].AsHandler()); };
         },
         {"H1", "H2", "H3"},
         {"H1", "H3"}},
        {"H2 clears the event",
         [&](HandledEvent& event, std::vector<Listener>& h) {
             registerFirstThree(event, h);
             // Clearing stops the handlers still waiting (H3) and leaves nothing for the second
             // fire.
             h[1].action = [&event] { event.Clear(); };
         },
         {"H1", "H2"},
         {}},
        {"H1 removes H3 and adds it again: it runs once, last",
         [&](HandledEvent& event, std::vector<Listener>& h) {
             registerFirstThree(event, h);
             // H4 is registered before the fire, so the re-added H3 goes after it and runs only
             // once.
             event.RegisterCallee(&h[3], &Listener::On);
             h[0].action = [&event, &h] {
                 event.UnRegisterCallee(&h[2], &Listener::On);
                 event.RegisterCallee(&h[2], &Listener::On);
             };
         },
         {"H1", "H2", "H4", "H3"},
         {"H1", "H2", "H4", "H3"}},
        {"H1 fires the event again",
         [&](HandledEvent& event, std::vector<Listener>& h) {
             registerFirstThree(event, h);
             // H1's action has been swapped out before it runs, so H1 in the inner fire only logs
             // and the nesting stops at one level.
             h[0].action = [&event, &h] {
                 h[1].action = [&event, &h] { event.UnRegisterCallee(&h[2], &Listener::On); };
                 bool inner = false;
                 event(inner);
             };
         },
         // The inner fire runs H1, then H2 removes H3 in it; the outer fire then
         // goes on from H1 and also skips H3.
         {"H1", "H1", "H2", "H2"},
         {"H1", "H2"}},
    };
    for (const Scenario& s : scenarios)
    {
        SCOPED_TRACE(s.name);
        // A fresh set of listeners and a fresh event for each scenario keep actions and
        // registrations from carrying over.
        std::vector<Listener> listeners(5);
        for (int i = 0; i < 5; ++i)
            listeners[i].name = "H" + std::to_string(i + 1);
        HandledEvent event;
        s.setUp(event, listeners);

        s_log.clear();
        bool handled = false;
        // Trigger and the call operator both fire the event.
        event.Trigger(handled);
        EXPECT_EQ(s_log, s.firstFire);

        s_log.clear();
        event(handled);
        EXPECT_EQ(s_log, s.secondFire);
    }
}

TEST_F(EventsTest, HandledFlagDoesNotStopTheFire)
{
    // The handled flag is only an argument: setting it does not stop later handlers, and they see
    // it as true.
    bool seenByLater[2] = {false, false};
    struct Setter
    {
        void On(bool& handled) { handled = true; }
    } setter;
    struct Reader
    {
        bool* seen;
        void On(bool& handled) { *seen = handled; }
    } r2{&seenByLater[0]}, r3{&seenByLater[1]};

    HandledEvent event;
    event.RegisterCallee(&setter, &Setter::On);
    event.RegisterCallee(&r2, &Reader::On);
    event.RegisterCallee(&r3, &Reader::On);
    bool handled = false;
    event(handled);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(seenByLater[0]);
    EXPECT_TRUE(seenByLater[1]);
}

TEST_F(EventsTest, RemovalMatchesByDelegateEquality)
{
    std::vector<Listener> h(2);
    h[0].name = "A";
    h[1].name = "B";
    HandledEvent event;
    event.RegisterCallee(&h[0], &Listener::On);
    event.Register(h[1].AsHandler()); // same member, other object
    event += Handler(&FreeHandler);
    event += Handler(); // an empty element fires as a no-op
    event.RegisterCallee(&h[0], &Listener::On);

    bool handled = false;
    event(handled);
    EXPECT_EQ(s_log, (std::vector<std::string>{"A", "B", "free", "A"}));

    event.UnRegisterCallee(&h[0], &Listener::On); // removes both copies, leaves B
    event -= Handler(); // removes only the empty element
    s_log.clear();
    event(handled);
    EXPECT_EQ(s_log, (std::vector<std::string>{"B", "free"}));

    event -= Handler(&FreeHandler); // the member handler stays
    event.UnRegisterCallee(&h[0], &Listener::On); // never registered now: no change
    s_log.clear();
    event(handled);
    EXPECT_EQ(s_log, (std::vector<std::string>{"B"}));

    event.Clear();
    s_log.clear();
    event(handled);
    EXPECT_TRUE(s_log.empty());
}

TEST_F(EventsTest, CopiedEventIsIndependent)
{
    std::vector<Listener> h(3);
    h[0].name = "A";
    h[1].name = "B";
    h[2].name = "C";
    HandledEvent original;
    original.RegisterCallee(&h[0], &Listener::On);
    original.RegisterCallee(&h[1], &Listener::On);

    // The copy gets its own list, so registering C on it leaves the original with A and B.
    HandledEvent copy(original);
    copy.RegisterCallee(&h[2], &Listener::On);
    bool handled = false;
    copy(handled);
    EXPECT_EQ(s_log, (std::vector<std::string>{"A", "B", "C"}));
    s_log.clear();
    original(handled);
    EXPECT_EQ(s_log, (std::vector<std::string>{"A", "B"}));
}

TEST_F(EventsTest, ByValueArgumentsReachEveryHandlerUnchanged)
{
    struct Rect
    {
        long left, top, right, bottom;
    };
    std::vector<long> seen;
    struct Spoiler
    {
        std::vector<long>* seen;
        // Rect and string are passed by value, so each handler sees right 3 and a text of size 4,
        // whatever the previous handler changed. calls is a reference, so both increments reach
        // the caller.
        void On(Rect r, int& calls, std::string text, char c)
        {
            seen->push_back(r.right);
            r.right = -1;
            text += "!";
            seen->push_back(static_cast<long>(text.size()));
            ++calls;
        }
    } a{&seen}, b{&seen};

    Event4<Rect, int&, std::string, char> event;
    event.RegisterCallee(&a, &Spoiler::On);
    event.RegisterCallee(&b, &Spoiler::On);
    int calls = 0;
    event.Trigger(Rect{1, 2, 3, 4}, calls, std::string("abc"), 'x');
    EXPECT_EQ(seen, (std::vector<long>{3, 4, 3, 4}));
    EXPECT_EQ(calls, 2);
}

TEST_F(EventsTest, EveryArityFires)
{
    int total = 0;
    struct Sink
    {
        int* total;
        void On0() { *total += 1; }
        void On2(int a, int b) { *total += a + b; }
        void On3(int a, int b, int c) { *total += a + b + c; }
    } sink{&total};

    Event0 e0;
    e0.RegisterCallee(&sink, &Sink::On0);
    e0();
    Event2<int, int> e2;
    e2.RegisterCallee(&sink, &Sink::On2);
    e2(10, 20);
    Event3<int, int, int> e3;
    e3 += Delegate3<void, int, int, int>(&sink, &Sink::On3);
    e3.Trigger(100, 200, 300);
    // 1 + (10+20) + (100+200+300) = 631. The removed e3 handler and the empty Event0 leave the
    // total unchanged.
    EXPECT_EQ(total, 631);

    e3.UnRegisterCallee(&sink, &Sink::On3);
    e3(1, 1, 1);
    Event0 empty;
    empty();
    EXPECT_EQ(total, 631);
}

TEST_F(EventsTest, CountSeesTheCopiesAFireWouldCall)
{
    HandledEvent event;
    Listener a{"a", nullptr}, b{"b", nullptr};
    event += a.AsHandler();
    event += b.AsHandler();
    event += a.AsHandler();
    // Count counts duplicate registrations: two for a and one for b.
    EXPECT_EQ(event.Count(a.AsHandler()), 2u);
    EXPECT_EQ(event.Count(b.AsHandler()), 1u);
    EXPECT_EQ(event.Count(Handler(&FreeHandler)), 0u);
    // Removed during a fire: no longer counted, though erased only when the fire ends.
    b.action = [&]() {
        event -= a.AsHandler();
        EXPECT_EQ(event.Count(a.AsHandler()), 0u);
    };
    bool handled = false;
    event(handled);
    // After the fire, both copies of a are gone and b is still there.
    EXPECT_EQ(event.Count(a.AsHandler()), 0u);
    EXPECT_EQ(event.Count(b.AsHandler()), 1u);
}
