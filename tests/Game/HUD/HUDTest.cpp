// The HUD's walks: elements before buttons, the debounce counted down even while disabled,
// a disabled HUD claiming no touch, the first claiming element answering, Reset reaching
// every element, and Clear deleting each element once before the buttons, refusing null.

#include <gtest/gtest.h>

#include <string>

#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/HUD/HUD.h"
#include "tests/Game/HUD/HUDTestSupport.h"

namespace
{
    // Each test double appends its letter and the call to this shared string, so the expected
    // strings below spell out the order of the walks. SetUp clears it.
    std::string hudTestLog;

    class HUDTestElement : public HUDElement
    {
    public:
        HUDTestElement(HUD& hud, char name, bool claims = false) : HUDElement(hud), m_name(name), m_claims(claims) {}
        ~HUDTestElement() override { hudTestLog += std::string("~") + m_name; }
        void Update(Game&) override { hudTestLog += std::string("u") + m_name; }
        void Draw(Game&) override { hudTestLog += std::string("d") + m_name; }
        void Reset() override { hudTestLog += std::string("r") + m_name; }
        // The call is logged before the answer is returned, so the log shows which elements were
        // asked.
        bool IsInputDown() override
        {
            hudTestLog += std::string("i") + m_name;
            return m_claims;
        }

    private:
        char m_name;
        bool m_claims;
    };

    class HUDTestButton : public Button
    {
    public:
        explicit HUDTestButton(char name) : m_name(name) {}
        ~HUDTestButton() override { hudTestLog += std::string("~B") + m_name; }
        void Update() override { hudTestLog += std::string("uB") + m_name; }
        void Draw(bool, _Vector2<float>) override { hudTestLog += std::string("dB") + m_name; }

    private:
        char m_name;
    };

    class HUDWalks : public HUDTest::Fixture
    {
    protected:
        void SetUp() override
        {
            HUDTest::Fixture::SetUp();
            hudTestLog.clear();
            // The record's pointer is saved because Clear and Remove can set it to null.
            m_visor = game_work.pConsumableHud;
        }
        void TearDown() override
        {
            game_work.pConsumableHud = m_visor;
            HUDTest::Fixture::TearDown();
        }
        Game& game() { return *Game::GetInstance(); }

        HUDElement* m_visor;
    };
}

TEST_F(HUDWalks, ElementsUpdateBeforeButtonsAndOnlyWhileEnabled)
{
    HUD hud;
    hud.Add(new HUDTestElement(hud, 'a'));
    hud.m_buttonManager.Add(new HUDTestButton('x'));
    hud.Add(new HUDTestElement(hud, 'b'));
    // Updating while disabled still takes one 1/60 s frame off the debounce: 0.25 becomes about
    // 0.2333.
    hud.m_inputDebounce = 0.25f;

    hud.Update(game());
    hud.Draw(game());
    EXPECT_EQ(hudTestLog, "") << "disabled and hidden";
    EXPECT_NEAR(hud.m_inputDebounce, 0.25f - 1.0f / 60.0f, 1e-6f) << "the debounce runs while disabled";

    hud.Enable(true);
    hud.Update(game());
    hud.Draw(game());
    // Elements a and b update in the order they were added, and then button x. A hidden HUD draws
    // nothing.
    EXPECT_EQ(hudTestLog, "uaubuBx") << "enabled but hidden";
    hudTestLog.clear();
    hud.Visible(true);
    hud.Draw(game());
    EXPECT_EQ(hudTestLog, "dadbdBx");
    hudTestLog.clear();
    hud.Enable(false);
    hud.Visible(false);
    // Reset reaches the elements alone: the log has no entry for button x.
    hud.Reset();
    EXPECT_EQ(hudTestLog, "rarb");
}

TEST_F(HUDWalks, TheFirstClaimingElementAnswersAndADisabledHUDClaimsNothing)
{
    HUD hud;
    hud.Add(new HUDTestElement(hud, 'a'));
    hud.Add(new HUDTestElement(hud, 'b', true));
    hud.Add(new HUDTestElement(hud, 'c', true));
    // A disabled HUD asks none of its elements.
    EXPECT_FALSE(hud.IsInputDown());
    EXPECT_EQ(hudTestLog, "");
    hud.Enable(true);
    EXPECT_TRUE(hud.IsInputDown());
    // Asking stops at b, the first element that claims, so c is never asked.
    EXPECT_EQ(hudTestLog, "iaib");
}

TEST_F(HUDWalks, ClearDeletesEachElementOnceBeforeTheButtons)
{
    HUD hud;
    HUDTestElement* a = new HUDTestElement(hud, 'a');
    hud.Add(a);
    hud.Add(nullptr);
    hud.Add(new HUDTestElement(hud, 'b'));
    hud.Add(a);
    hud.m_buttonManager.Add(new HUDTestButton('x'));
    // The null entry is refused but the second a is kept, giving a, b, a. Clear's log still shows
    // a deleted only once, then b, then button x.
    EXPECT_EQ(hud.Elements().size(), 3u) << "null refused";
    hud.Enable(true);
    hud.Update(game());
    hudTestLog.clear();

    // Clearing an element that the record points to leaves that pointer null.
    game_work.pConsumableHud = a;
    hud.Clear();
    EXPECT_EQ(hudTestLog, "~a~b~Bx");
    EXPECT_TRUE(hud.Elements().empty());
    EXPECT_EQ(hud.m_buttonManager.Count(), 0u);
    EXPECT_EQ(game_work.pConsumableHud, nullptr);
}

TEST_F(HUDWalks, RemovingTheVisorClearsTheRecordsPointerOnly)
{
    HUD hud;
    HUDTestElement* visor = new HUDTestElement(hud, 'v');
    HUDTestElement* other = new HUDTestElement(hud, 'o');
    hud.Add(visor);
    hud.Add(other);
    game_work.pConsumableHud = visor;
    // Removing another element leaves the record's pointer alone. Removing the visor itself sets
    // it to null.
    hud.Remove(other);
    EXPECT_EQ(game_work.pConsumableHud, visor);
    hud.Remove(visor);
    EXPECT_EQ(game_work.pConsumableHud, nullptr);
    EXPECT_TRUE(hud.Elements().empty());
    EXPECT_EQ(hudTestLog, "") << "removed elements are not deleted";
    // Remove does not delete, so the test deletes both elements itself.
    delete visor;
    delete other;
}
