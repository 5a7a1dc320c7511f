/*
 * Tests the UI manager's component factory and screen loading: each built-in builder makes and
 * duplicates its own class, types defined in scratch XML files use the nearest registered builder,
 * definitions layer defaults, aliases, sku-keyed values and animations, and displayed screens are
 * ordered by priority and load each string table once. Most tests use ManagerFixture, which
 * registers UITestBox, writes the framework definitions into a fresh scratch pack, and destroys
 * the manager afterwards. A definition or screen file must be written before the create or display
 * call that reads it.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "Source/StringTable/StringTable.h"
#include "Source/UserInterface/ComponentButton.h"
#include "Source/UserInterface/ComponentButtonRadio.h"
#include "Source/UserInterface/ComponentScreen.h"
#include "Source/UserInterface/ComponentText.h"
#include "Source/UserInterface/ComponentWindow.h"
#include "tests/Source/UserInterface/UITestComponents.h"
#include "tools/strtab/StringTableCompiler.h"

namespace
{
using namespace Ombrel;
using UITest::ManagerFixture;

// Needs no fixture: the built-in builders and definitions exist as soon as the manager instance is
// fetched.
TEST(ComponentBuilders, TheTwentyTypesAreRegisteredWithTheirClasses)
{
    const char* const names[] = {"Component",          "ComponentVisual",       "ComponentTexture",
                                 "ComponentWindow",    "ComponentModel",        "ComponentQuad",
                                 "ComponentText",      "ComponentButton",       "ComponentButtonToggle",
                                 "ComponentButtonRadio", "ComponentScrollingList", "ComponentTextInput",
                                 "ComponentVisualGroup", "ComponentScreen",      "ComponentContainer",
                                 "ComponentListCell",  "ComponentListItem",     "ComponentList",
                                 "ComponentDialog",    "ComponentFilmStrip"};
    UserInterfaceManager* ui = UserInterfaceManager::GetInstance();
    for (const char* name : names)
    {
        ComponentBuilder* builder = ui->GetBuilderForComponentType(name);
        ASSERT_NE(builder, nullptr) << name;
        ASSERT_NE(ui->GetDefinition(name), nullptr) << name;
        Component* first = builder->Create();
        Component* second = builder->Create();
        // Each Create call must return a new object, not a shared one.
        EXPECT_NE(first, second);
        // The class name is the type name, with the namespace before it.
        EXPECT_NE(std::string(typeid(*first).name()).find(std::to_string(std::string(name).size()) + name),
                  std::string::npos)
            << name << " " << typeid(*first).name();
        Component* copy = builder->Duplicate(first);
        EXPECT_EQ(typeid(*copy), typeid(*first));
        delete first;
        delete second;
        delete copy;
    }
}

TEST_F(ManagerFixture, InitMakesTheRootAndTheReferenceSize)
{
    ASSERT_NE(ui->GetRoot(), nullptr);
    EXPECT_STREQ(ui->GetRoot()->GetId().c_str(), "$ROOT$");
    EXPECT_EQ(ui->GetRoot()->GetParent(), nullptr);
    // Before any resize, the screen size is the 480 by 320 reference size and the scale factor is
    // 1.
    EXPECT_EQ(ui->GetScreenSize(), Vector2(480, 320));
    EXPECT_FLOAT_EQ(ui->GetMinScaleFactor(), 1.0f);
    ui->ChangeWindowSize(1024, 600);
    // The factor is the smaller of the two axis ratios: 1024 / 480 is about 2.13 and 600 / 320 is
    // 1.875, so 1.875.
    EXPECT_FLOAT_EQ(ui->GetMinScaleFactor(), 1.875f);
}

TEST_F(ManagerFixture, TypesFromFilesUseTheNearestBuilderAndTheirOwnDefinition)
{
    // A type with no builder of its own is built by its base's builder but keeps its own type name
    // and property defaults.
    WriteDefinition("FactoryFancyButton", "ComponentButton", "<propertyDefinition name=\"glow\" type=\"float\" default=\"2\"/>");
    Component* c = ui->CreateComponent("FactoryFancyButton");
    ASSERT_NE(c, nullptr);
    EXPECT_NE(dynamic_cast<ComponentButton*>(c), nullptr);
    EXPECT_STREQ(c->GetType().c_str(), "FactoryFancyButton");
    EXPECT_EQ(c->GetProperty<float>("glow").GetValue(), 2.0f);
    delete c;

    // A misspelt type has no builder: nothing is made, and a layout skips its subtree.
    EXPECT_EQ(ui->CreateComponent("FactoryNoSuchType"), nullptr);
    // The unknown type's child "inside" is dropped with it, while its sibling "good" is still
    // made.
    WriteScreen("misspelt", "<screen Id=\"misspelt\"><component type=\"FactoryNoSuchType\" Id=\"bad\">"
                            "<component type=\"Component\" Id=\"inside\"/></component>"
                            "<component type=\"Component\" Id=\"good\"/></screen>");
    Component* screen = ui->DisplayScreen("misspelt", 0, nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(ui->FindComponent(".misspelt.bad"), nullptr);
    EXPECT_NE(ui->FindComponent(".misspelt.good"), nullptr);

    // A type whose prefab children hold itself is cut at the nesting limit.
    WriteDefinition("FactoryNested", "Component", "<component type=\"FactoryNested\" Id=\"again\"/>");
    Component* nested = ui->CreateComponent("FactoryNested");
    ASSERT_NE(nested, nullptr);
    int depth = 0;
    // The chain counts the outer component plus every nested copy the factory made before the
    // limit stopped it.
    for (Component* at = nested; at; at = at->GetComponent("again"))
        ++depth;
    EXPECT_EQ(depth, UserInterfaceManager::FACTORY_DEPTH_LIMIT + 1);
    delete nested;
}

TEST_F(ManagerFixture, TheFactoryAppliesDefaultsAliasesAndLayoutValuesInOrder)
{
    WriteDefinition("FactoryCaption", "Component", "<propertyDefinition name=\"text\" type=\"string\" default=\"caption\"/>");
    // The label property has one alias to an existing child's property, one to a missing child,
    // and one with no dot; only the first may take effect, and the other two must not stop the
    // component being made.
    WriteDefinition("FactoryBase", "Component",
                    "<propertyDefinition name=\"alpha\" type=\"float\" default=\"1\"/>"
                    "<propertyDefinition name=\"label\" type=\"string\"><alias target=\"caption.text\"/>"
                    "<alias target=\"missing.text\"/><alias target=\"nodot\"/></propertyDefinition>"
                    "<component type=\"FactoryCaption\" Id=\"caption\"/>");
    WriteDefinition("FactoryDerived", "FactoryBase", "<propertyDefinition name=\"alpha\" type=\"float\" default=\"2\"/>"
                                                     "<propertyDefinition name=\"count\" type=\"int\" default=\"4\"/>");
    // Bound alone, the derived default wins; the factory applies the defaults again derived
    // first, so the base's wins there.
    Component* bound = ui->CreateComponent("FactoryDerived");
    EXPECT_EQ(bound->GetProperty<float>("alpha").GetValue(), 2.0f);
    delete bound;

    WriteScreen("values", "<screen Id=\"values\"><component type=\"FactoryDerived\" Id=\"made\">"
                          "<property name=\"label\" value=\"hello\"/><property name=\"undeclared\" value=\"7\"/>"
                          "<property name=\"count\"><v sku=\"~PC\" value=\"9\"/></property>"
                          "<animation name=\"show\"><keyframe time=\"1\"/></animation></component></screen>");
    ASSERT_NE(ui->DisplayScreen("values", 0, nullptr), nullptr);
    Component* made = ui->FindComponent(".values.made");
    ASSERT_NE(made, nullptr);
    // In a layout the base's alpha of 1 ends up winning over the derived 2, while count takes the
    // sku-keyed value 9 under the fixture's skus rather than the default 4.
    EXPECT_EQ(made->GetProperty<float>("alpha").GetValue(), 1.0f);
    EXPECT_EQ(made->GetProperty<int>("count").GetValue(), 9);
    // A property the definitions never declare is not created from a layout value under any type.
    EXPECT_FALSE(made->HasProperty<AsciiString>("undeclared"));
    EXPECT_FALSE(made->HasProperty<int>("undeclared"));
    EXPECT_EQ(made->GetAnimations().count("show"), 1u);
    Component* caption = made->GetComponent("caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(caption->isPrefab);
    // The layout value for label reaches the prefab child through the alias, and later sets on
    // label keep reaching it.
    EXPECT_STREQ(caption->GetProperty<AsciiString>("text").GetValue().c_str(), "hello");
    made->SetProperty<AsciiString>("label", "again");
    EXPECT_STREQ(caption->GetProperty<AsciiString>("text").GetValue().c_str(), "again");
}

TEST_F(ManagerFixture, ScreensAreOrderedByPriorityAndTheirStringTablesLoadOnce)
{
    std::string header;
    std::string english;
    std::string error;
    // The same key is compiled into two tables, one reading english and one reading fallback, so
    // the text shows which file was loaded.
    ASSERT_TRUE(StringTableCompiler::Compile("HELLO - english\n", header, english, error)) << error;
    std::string unusedHeader;
    std::string fallback;
    ASSERT_TRUE(StringTableCompiler::Compile("HELLO - fallback\n", unusedHeader, fallback, error)) << error;
    scratch.Write("stringtables/screentexts_header.str", header);
    scratch.Write("stringtables/screentexts_fallback.str", fallback);
    ui->SetDefaultLanguageSuffix("fallback");
    ui->SetLanguageSuffix("english_us");

    const struct
    {
        const char* name;
        int priority;
    } screens[] = {{"first", 5}, {"second", 0}, {"third", 5}};
    for (const auto& s : screens)
        WriteScreen(s.name, std::string("<screen Id=\"") + s.name + "\"><property name=\"screenPriority\" value=\"" +
                                std::to_string(s.priority) + "\"/><property name=\"stringtable\" value=\"screentexts\"/>"
                                "</screen>");
    // The english_us file does not exist yet, so the table is read from the default language
    // suffix's file.
    ASSERT_NE(ui->DisplayScreen("first", 0, nullptr), nullptr);
    StringTable* table = ui->GetStringTable("screentexts");
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->GetString("HELLO"), nullptr);
    EXPECT_STREQ(table->GetString("HELLO")->Utf8, "fallback");

    // Writing the english file now must change nothing: later screens naming the same table reuse
    // the one already registered.
    scratch.Write("stringtables/screentexts_english_us.str", english);
    ASSERT_NE(ui->DisplayScreen("second", 0, nullptr), nullptr);
    ASSERT_NE(ui->DisplayScreen("third", 0, nullptr), nullptr);
    EXPECT_EQ(ui->GetStringTable("screentexts"), table) << "registered once, not read again";
    EXPECT_STREQ(table->GetString("HELLO")->Utf8, "fallback");
    scratch.Write("stringtables/othertexts_header.str", header);
    scratch.Write("stringtables/othertexts_english_us.str", english);
    scratch.Write("stringtables/othertexts_fallback.str", fallback);
    WriteScreen("fourth", "<screen Id=\"fourth\"><property name=\"stringtable\" value=\"othertexts\"/></screen>");
    ASSERT_NE(ui->DisplayScreen("fourth", 0, nullptr), nullptr);
    ASSERT_NE(ui->GetStringTable("othertexts"), nullptr);
    // A table first loaded once the english file exists gets the language text rather than the
    // fallback.
    EXPECT_STREQ(ui->GetStringTable("othertexts")->GetString("HELLO")->Utf8, "english");
    std::vector<std::string> order;
    for (Component::TNLocalChildrenEnumerator e(ui->GetRoot()); e; ++e)
        order.push_back((*e)->GetId().c_str());
    // Screens with lower priority come first; "fourth" has no priority property yet sits with the
    // priority-0 screen, and the two priority-5 screens keep the order they were displayed in.
    EXPECT_EQ(order, (std::vector<std::string>{"second", "fourth", "first", "third"}));

    // A screen file that is missing or is malformed XML gives null instead of a screen.
    EXPECT_EQ(ui->DisplayScreen("absent", 0, nullptr), nullptr);
    WriteScreen("broken", "<screen><component");
    EXPECT_EQ(ui->DisplayScreen("broken", 0, nullptr), nullptr);
    ui->RemoveActiveScreen(".first");
    // Removing a path that names no screen does nothing.
    ui->RemoveActiveScreen(".nothing");
    EXPECT_EQ(ui->FindComponent(".first"), nullptr);
    // The screen is found by its bare id, without the leading-dot path.
    EXPECT_NE(ui->FindComponentHack("third"), nullptr);
}

TEST_F(ManagerFixture, DisplayedScreensHandOutTemplates)
{
    WriteScreen("templates", "<layout Id=\"templates\"><component Id=\"row\" type=\"Component\">"
                             "<component Id=\"cell\" type=\"UITestBox\"/></component></layout>");
    // Each getter names a path under the layout's root; a path that matches no component leaves
    // its output null.
    UserInterfaceManager::TemplateGetter templates[2];
    templates[0].componentId = "row.cell";
    templates[1].componentId = "row.none";
    Component* screen = ui->DisplayScreen("templates", 2, templates);
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(screen->TryConvertTo<ComponentScreen>(), nullptr);
    ASSERT_NE(templates[0].outInstDef, nullptr);
    EXPECT_EQ(templates[1].outInstDef, nullptr);
    // The returned definition lets a copy of the templated subtree be made on demand; the caller
    // owns it and must delete it.
    Component* copy = ui->CreateComponent(screen, templates[0].outInstDef);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isPrefab);
    EXPECT_EQ(copy->GetParent(), screen);
    delete templates[0].outInstDef;
}

// Records each finished-loading event by id, with whether the component already reported itself
// finished when the event fired.
struct FactoryLoadLog
{
    std::vector<std::string> events;
    void OnFinished(Component* c, bool&)
    {
        events.push_back(std::string(c->GetId().c_str()) + (c->GetFinishedLoading() ? ":finished" : ":early"));
    }
};

TEST_F(ManagerFixture, ComponentsMadeAtRunTimeAreReadyForDisplay)
{
    // Creating under a parent at run time runs the display steps at once: one finished event, the
    // finished flag already set when it fires, and one update with a time step of 0.
    ComponentScreen* screen = static_cast<ComponentScreen*>(ui->CreateComponent(ui->GetRoot(), "ComponentScreen", "s"));
    UITest::Box* box = static_cast<UITest::Box*>(ui->CreateComponent(screen, "UITestBox", "box"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isPrefab);
    EXPECT_TRUE(box->GetFinishedLoading());
    EXPECT_EQ(box->finishedEvents, 1);
    EXPECT_TRUE(box->finishedBeforeHandlers);
    EXPECT_EQ(box->updates, 1);
    EXPECT_EQ(box->lastDt, 0.0f);

    // Run again over finished components: no second finished event, but stamped and
    // updated again.
    FactoryLoadLog log;
    box->OnFinishedLoadingEvent.RegisterCallee(&log, &FactoryLoadLog::OnFinished);
    box->SetProperty<float>("x", 3);
    // A second pass over already-finished components raises no finished event but still updates
    // them and records the current property values as the ones ResetProperties restores, so x
    // returns to 3 rather than 0 or 8.
    ui->AfterDisplayScreen(screen, false);
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(box->finishedEvents, 1);
    EXPECT_EQ(box->updates, 2);
    box->SetProperty<float>("x", 8);
    box->ResetProperties();
    EXPECT_EQ(box->GetProperty<float>("x").GetValue(), 3.0f);
}

TEST_F(ManagerFixture, DefaultOverridesAndAnimationsOverEveryScreen)
{
    // Overriding the default through ComponentTextInput changes what a plain ComponentText gets,
    // so the override lands on a definition the two types share.
    ui->OverrideComponentDefaultProperty("ComponentTextInput", "fontName", "fonts/override.ttf");
    Component* text = ui->CreateComponent("ComponentText");
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->GetProperty<AsciiString>("fontName").GetValue().c_str(), "fonts/override.ttf")
        << "the base's definition changed";
    EXPECT_NE(text->TryConvertTo<ComponentText>(), nullptr);
    delete text;
    // An empty value and an undeclared property name must both be accepted without failing.
    ui->OverrideComponentDefaultProperty("ComponentText", "fontName", "");
    ui->OverrideComponentDefaultProperty("ComponentText", "undeclared", "x");

    Component* disabled = ui->CreateComponent(ui->GetRoot(), "ComponentScreen", "off");
    Component* enabled = ui->CreateComponent(ui->GetRoot(), "ComponentScreen", "on");
    Component* inner = ui->CreateComponent(enabled, "Component", "inner");
    for (Component* c : {disabled, enabled, inner})
        c->AddEmptyAnimationKeyframe("intro", 1.0f);
    disabled->SetIsEnabled(false);
    // Playing by name starts the animation on every enabled screen and on its descendants, and
    // skips a disabled screen.
    ui->PlayAnimation("intro");
    EXPECT_FALSE(disabled->GetAnimations().at("intro").IsRunning());
    EXPECT_TRUE(enabled->IsAnimationPlaying("intro", false));
    EXPECT_TRUE(inner->IsAnimationPlaying("intro", false));
}

TEST_F(ManagerFixture, WindowSizeAnchorsTheTree)
{
    // Records each call, and whether a visual's anchoring was marked as running.
    struct AnchorLog : public UITest::Box
    {
        std::vector<std::pair<Vector2, Vector2> >* log;
        std::vector<bool>* marked;
        // Called once for each visual in the tree on each resize, with the new and previous scale
        // factors.
        void Anchor(const Vector2& total, const Vector2& old) override
        {
            log->push_back({total, old});
            marked->push_back(UserInterfaceManager::GetInstance()->GetAliasGlobalSet());
            UITest::Box::Anchor(total, old);
        }
    };
    std::vector<std::pair<Vector2, Vector2> > log;
    std::vector<bool> marked;
    AnchorLog* screen = new AnchorLog();
    AnchorLog* child = new AnchorLog();
    screen->log = child->log = &log;
    screen->marked = child->marked = &marked;
    ui->GetRoot()->AttachChild(screen, -1);
    screen->AttachChild(child, -1);
    ui->SetInputScale(3, 3);
    // With the 480 by 320 reference, 960 by 640 gives factors of 2 on both axes regardless of the
    // input scale set before; the second, same-size call passes the same values as both new and
    // old.
    ui->ChangeWindowSize(960, 640);
    ui->ChangeWindowSize(960, 640);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].first, Vector2(2, 2));
    EXPECT_EQ(log[0].second, Vector2(1, 1));
    EXPECT_EQ(log[2].first, Vector2(2, 2));
    EXPECT_EQ(log[2].second, Vector2(2, 2));
    // Only the child sees the flag set, since it is anchored from within its parent's anchoring,
    // and the flag is cleared again once the resize returns.
    EXPECT_EQ(marked, (std::vector<bool>{false, true, false, true})) << "set inside a visual's anchoring";
    // A visual records this pass's ratio over the factors its last pass applied.
    EXPECT_EQ(screen->GetAnchoringScaleFactor(), Vector2(0.5f, 0.5f));
    EXPECT_FALSE(ui->GetAliasGlobalSet());
}

TEST_F(ManagerFixture, RadioButtonsJoinTheirGroupAndLeaveItWhenDeleted)
{
    WriteScreen("radios", "<screen Id=\"radios\"><component type=\"ComponentButtonRadio\" Id=\"a\">"
                          "<property name=\"groupId\" value=\"41\"/></component>"
                          "<component type=\"ComponentButtonRadio\" Id=\"b\"><property name=\"groupId\" value=\"41\"/>"
                          "<property name=\"checked\" value=\"True\"/></component></screen>");
    ASSERT_NE(ui->DisplayScreen("radios", 0, nullptr), nullptr);
    Component* a = ui->FindComponent(".radios.a");
    Component* b = ui->FindComponent(".radios.b");
    // Both buttons with group id 41 join that group, and the one loaded as checked is its selected
    // button.
    ASSERT_EQ(ui->GetRadioGroup(41).size(), 2u);
    EXPECT_EQ(ui->GetSelectedRadioButton(41), b);
    // Deleting a button removes it from its group and, if it was selected, leaves the group with
    // no selection.
    ui->DeleteComponent(b);
    EXPECT_EQ(ui->GetRadioGroup(41).size(), 1u);
    EXPECT_EQ(ui->GetSelectedRadioButton(41), nullptr);
    ui->DeleteComponent(a);
    EXPECT_TRUE(ui->GetRadioGroup(41).empty());
    // Asking about a group id that no button used gives null.
    EXPECT_EQ(ui->GetSelectedRadioButton(0x5151), nullptr);
}

} // namespace
