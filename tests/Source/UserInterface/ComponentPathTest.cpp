/*
 * Tests how components find each other by path strings, how paths between two components are
 * built, how unique child names are chosen, how properties are created, aliased and dumped as
 * text, and how component definitions are registered. The path fixture builds a small tree and
 * installs it as the manager's root for the length of each test. TearDown puts the previous root
 * back, because the manager is one shared instance. The registry tests use distinct "RegistryTest"
 * names, since registrations are made on that same shared manager.
 */
#include "Source/UserInterface/Component.h"
#include "Source/UserInterface/ComponentBuilder.h"
#include "Source/UserInterface/ComponentDefinition.h"
#include "Source/UserInterface/ComponentScreen.h"
#include "Source/UserInterface/UserInterfaceManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Ombrel;

// Makes a plain Component with the given id and attaches it as the last child of parent.
Component* ComponentPathTestAdd(Component* parent, const char* id)
{
    Component* c = new Component();
    c->SetId(id);
    parent->AttachChild(c, -1);
    return c;
}

// root
//   screen
//     results
//       backgroundControl
//         title
//     panel
//       title
//       Results
//       results2
//   other
struct ComponentPathFixture : public ::testing::Test
{
    Component root;
    ComponentScreen* screen = new ComponentScreen();
    Component *results, *background, *deepTitle, *panel, *panelTitle, *panelResults, *other;
    // The manager's root before SetUp, restored in TearDown so later tests see their own tree.
    Component* previousRoot = nullptr;

    void SetUp() override
    {
        root.SetId("root");
        screen->SetId("screen");
        root.AttachChild(screen, -1);
        results = ComponentPathTestAdd(screen, "results");
        background = ComponentPathTestAdd(results, "backgroundControl");
        deepTitle = ComponentPathTestAdd(background, "title");
        panel = ComponentPathTestAdd(screen, "panel");
        panelTitle = ComponentPathTestAdd(panel, "title");
        panelResults = ComponentPathTestAdd(panel, "Results");
        ComponentPathTestAdd(panel, "results2");
        other = ComponentPathTestAdd(&root, "other");
        previousRoot = UserInterfaceManager::GetInstance()->GetRoot();
        // Making this tree the manager's root gives ":" lookups and root-based paths a tree to
        // resolve against.
        UserInterfaceManager::GetInstance()->SetRoot(&root);
    }
    void TearDown() override { UserInterfaceManager::GetInstance()->SetRoot(previousRoot); }
};

// A bare name or a leading "." searches only direct children. "@" searches every descendant. Each
// "^" climbs one parent, and "^name" searches upward for an ancestor with that name. ":" goes to
// the enclosing screen, or gives the component itself when there is none above, as with root. An
// empty segment ("..", or a trailing ".") fails. In the last case, ".screen.panel.title" goes down
// three levels, "^^" climbs back to screen, and ".results" goes down to results.
TEST_F(ComponentPathFixture, PathsResolve)
{
    const struct
    {
        Component* from;
        const char* path;
        Component* expected;
    } cases[] = {
        {screen, "", screen},
        {screen, "results", results},
        {screen, ".results", results},
        {screen, ".results.backgroundControl", background},
        {screen, "backgroundControl", nullptr}, // a grandchild needs "@"
        {screen, "@title", deepTitle},          // pre-order: under the earlier sibling first
        {screen, "@Results", panelResults},     // case matters
        {panel, "results", nullptr},
        {deepTitle, "^", background},
        {deepTitle, "^^", results},
        {panelTitle, "^.Results", panelResults},
        {deepTitle, "^results", results},
        {deepTitle, "^title", nullptr}, // never the component itself
        {&root, "^", nullptr},
        {deepTitle, ":", screen},
        {deepTitle, ":panel", panel},
        {deepTitle, ":panel.title", panelTitle},
        {screen, ":", screen},
        {&root, ":", &root},
        {screen, "..", nullptr},
        {screen, ".results.", nullptr},
        {&root, ".screen.panel.title^^.results", results},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.from->GetComponent(c.path), c.expected) << c.from->GetId().c_str() << " " << c.path;
}

// The first child whose whole id matches the text up to the "." is returned, so "titleBar" and the
// later duplicate "title" are skipped. The pointer is moved past the matched name on success and
// left untouched on failure.
TEST_F(ComponentPathFixture, ChildFromNameStopsAtTheSeparator)
{
    Component* title = ComponentPathTestAdd(other, "title");
    ComponentPathTestAdd(other, "titleBar");
    Component* second = ComponentPathTestAdd(other, "title");
    (void)second;
    const char* text = "title.text";
    EXPECT_EQ(Component::_GetChildFromName<Component::TNLocalChildrenEnumerator>(other, text), title);
    EXPECT_STREQ(text, ".text");
    const char* missing = "nothing.text";
    EXPECT_EQ(Component::_GetChildFromName<Component::TNLocalChildrenEnumerator>(other, missing), nullptr);
    EXPECT_STREQ(missing, "nothing.text");
}

// A downward path is a "." and an id per level, and an upward path is one "^" per level. Between
// branches the path climbs to the shared ancestor, as in three "^" from deepTitle to screen, then
// goes down to panel and title. The path to self and the path to a component outside the tree are
// both empty.
TEST_F(ComponentPathFixture, PathsBetweenComponents)
{
    EXPECT_STREQ(root.GetPathToComponent(panelTitle).c_str(), ".screen.panel.title");
    EXPECT_STREQ(panelTitle->GetPathFromRoot().c_str(), ".screen.panel.title");
    EXPECT_STREQ(panelTitle->GetPathToComponent(screen).c_str(), "^^");
    EXPECT_STREQ(panel->GetPathToComponent(screen).c_str(), "^");
    EXPECT_STREQ(deepTitle->GetPathToComponent(panelTitle).c_str(), "^^^.panel.title");
    EXPECT_EQ(deepTitle->GetComponent(deepTitle->GetPathToComponent(panelTitle)), panelTitle);
    EXPECT_STREQ(root.GetPathToComponent(&root).c_str(), "");
    Component elsewhere;
    EXPECT_STREQ(root.GetPathToComponent(&elsewhere).c_str(), "");
}

TEST(ComponentPathDepth, DeeperThanFifteenLevelsGivesEmpty)
{
    Component top;
    Component* c = &top;
    std::vector<Component*> chain;
    for (int i = 0; i < 20; ++i)
    {
        c = ComponentPathTestAdd(c, "n");
        chain.push_back(c);
    }
    // 15 levels below the top: a chain of 16 still fits.
    EXPECT_STREQ(top.GetPathToComponent(chain[14]).c_str(), ".n.n.n.n.n.n.n.n.n.n.n.n.n.n.n");
    EXPECT_STREQ(top.GetPathToComponent(chain[15]).c_str(), "");
    // An upward path between two components deeper than that limit is also empty, even for a
    // single step.
    EXPECT_STREQ(chain[19]->GetPathToComponent(chain[18]).c_str(), "");
}

// A free name comes back unchanged. Otherwise a counter starting at 0 is appended, and taken
// results are skipped.
TEST(ComponentUniqueName, CountsPastTakenNames)
{
    Component parent;
    EXPECT_STREQ(parent.GetUniqueName("base").c_str(), "base");
    ComponentPathTestAdd(&parent, "base");
    EXPECT_STREQ(parent.GetUniqueName("base").c_str(), "base0");
    ComponentPathTestAdd(&parent, "base0");
    EXPECT_STREQ(parent.GetUniqueName("base").c_str(), "base1");
}

// Counts the property-changed notifications delivered to the registered callee.
struct ComponentTextEvents
{
    int count = 0;
    void On(Component*, const IUIPropertyMapEntry*, bool&) { ++count; }
};

// Type names are matched regardless of case. Creating a property does not notify, but changing an
// existing one notifies once. The unknown type "integer" changes nothing and adds no property. For
// bool, only the "TRUE" spelling here reads as true, while "yes" and an empty text read as false.
// A colour is read from four comma-separated numbers.
TEST(ComponentText, SetOrCreatePropertyFromText)
{
    Component c;
    ComponentTextEvents events;
    c.OnPropertyChangedEvent.RegisterCallee(&events, &ComponentTextEvents::On);
    c.SetOrCreateProperty("INT", "count", "7");
    EXPECT_EQ(c.GetProperty<int>("count").GetValue(), 7);
    EXPECT_EQ(events.count, 0);
    c.SetOrCreateProperty("int", "count", "8");
    EXPECT_EQ(c.GetProperty<int>("count").GetValue(), 8);
    EXPECT_EQ(events.count, 1);
    c.SetOrCreateProperty("integer", "count", "9");
    EXPECT_EQ(c.GetProperty<int>("count").GetValue(), 8);
    EXPECT_FALSE(c.HasProperty<int>("integer"));

    const struct
    {
        const char* text;
        bool expected;
    } bools[] = {{"TRUE", true}, {"yes", false}, {"", false}};
    for (const auto& b : bools)
    {
        Component d;
        d.SetOrCreateProperty("Bool", "flag", b.text);
        EXPECT_EQ(d.GetProperty<bool>("flag").GetValue(), b.expected) << b.text;
    }
    c.SetOrCreateProperty("colour", "tint", "1,2,3,4");
    EXPECT_EQ(c.GetProperty<Colour>("tint").GetValue(), Colour(1, 2, 3, 4));
}

TEST(ComponentText, AliasPropertyTakesTheInnerValue)
{
    Component outer;
    Component* inner = new Component();
    outer.AttachChild(inner, -1);
    inner->CreateInternalProperty<float>("alpha", 0.5f);
    outer.CreateInternalProperty<float>("alpha", 1.0f);
    ComponentTextEvents innerEvents;
    inner->OnPropertyChangedEvent.RegisterCallee(&innerEvents, &ComponentTextEvents::On);
    // After aliasing, the outer property takes the inner value 0.5. Later sets on the outer
    // property reach the inner one and fire the inner component's event once.
    inner->AliasProperty("FLOAT", "alpha", &outer, "alpha");
    EXPECT_EQ(inner->GetProperty<float>("alpha").GetValue(), 0.5f);
    EXPECT_EQ(outer.GetProperty<float>("alpha").GetValue(), 0.5f);
    outer.SetProperty<float>("alpha", 0.2f);
    EXPECT_EQ(inner->GetProperty<float>("alpha").GetValue(), 0.2f);
    EXPECT_EQ(innerEvents.count, 1);
    // Absent names and unknown types do nothing.
    inner->AliasProperty("float", "missing", &outer, "alpha");
    inner->AliasProperty("float", "alpha", &outer, "missing");
    inner->AliasProperty("double", "alpha", &outer, "alpha");
    // None of the three bad calls replaces the alias to outer made above.
    EXPECT_EQ(inner->GetProperty<float>("alpha").GetReference()->GetAliasedComponent(), &outer);
}

TEST(ComponentText, DumpOfAFreshComponent)
{
    Component c;
    c.SetId("results");
    EXPECT_STREQ(c.ToString().c_str(), "Component\n"
                                       "{\n"
                                       "  id: \"results\",\n"
                                       "  Properties:\n"
                                       "  {\n"
                                       "    \"enabled\"<bool> = True,\n"
                                       "    \"inputEnabled\"<bool> = True,\n"
                                       "    \"layer\"<int> = -1,\n"
                                       "    \"updateMask\"<int> = -1,\n"
                                       "  },\n"
                                       "  Children:\n"
                                       "  {\n"
                                       "  },\n"
                                       "}");
}

// Properties are listed grouped by type, so the AsciiString "label" comes before the int "layer".
// Each child appears as the parent id with its index and is closed by a matching "}, // p[i]"
// line. Every nesting level adds two spaces of indent.
TEST(ComponentText, DumpNestsChildrenAndOrdersMapsByType)
{
    Component c;
    c.SetId("p");
    c.CreateInternalProperty<Colour>("tint", Colour(1, 2, 3, 4));
    c.CreateInternalProperty<AsciiString>("label", AsciiString("hi"));
    ComponentPathTestAdd(&c, "a");
    ComponentPathTestAdd(&c, "b");
    const std::string dump = c.ToString().c_str();
    EXPECT_LT(dump.find("\"label\"<AsciiString> = hi,"), dump.find("\"layer\"<int>"));
    EXPECT_NE(dump.find("    \"tint\"<Colour> = 1,2,3,4,\n"), std::string::npos);
    EXPECT_NE(dump.find("\n    p[0] = Component\n    {\n      id: \"a\",\n"), std::string::npos);
    EXPECT_NE(dump.find("\n    }, // p[0]\n    p[1] = Component\n"), std::string::npos);
    const std::string ending = "\n    }, // p[1]\n  },\n}";
    EXPECT_EQ(dump.substr(dump.size() - ending.size()), ending);
}

// A minimal builder that creates plain Components and duplicates one through the copy constructor.
struct ComponentPathTestBuilder : public ComponentBuilder
{
    Component* Create() override { return new Component(); }
    Component* Duplicate(Component* original) override { return new Component(*original); }
};

// Registering a name a second time returns the existing definition and keeps its first builder.
// That holds even when the first builder was null. Lookup by name is case-sensitive, so the
// lower-case spelling finds nothing. A newly registered definition is not loaded.
TEST(UserInterfaceRegistry, FirstRegistrationKeepsItsBuilder)
{
    UserInterfaceManager* ui = UserInterfaceManager::GetInstance();
    ComponentPathTestBuilder first, second;
    ComponentDefinition* d = ui->RegisterComponentDefinition("RegistryTestFirst", &first);
    EXPECT_EQ(ui->RegisterComponentDefinition("RegistryTestFirst", &second), d);
    EXPECT_EQ(ui->GetBuilderForComponentType("RegistryTestFirst"), &first);
    EXPECT_STREQ(d->GetName().c_str(), "RegistryTestFirst");
    EXPECT_FALSE(d->IsLoaded());

    ui->RegisterComponentDefinition("RegistryTestNull", nullptr);
    ui->RegisterComponentDefinition("RegistryTestNull", &second);
    EXPECT_EQ(ui->GetBuilderForComponentType("RegistryTestNull"), nullptr);
    EXPECT_EQ(ui->GetDefinition("registrytestnull"), nullptr);
}

// When a definition has no builder, the lookup climbs its parents, so leaf finds base's builder
// through middle. An unregistered name gives null. Once its definition is set to leaf, the
// component converts to the base type name and returns itself.
TEST(UserInterfaceRegistry, BuilderSearchClimbsTheBases)
{
    UserInterfaceManager* ui = UserInterfaceManager::GetInstance();
    ComponentPathTestBuilder builder;
    ComponentDefinition* base = ui->RegisterComponentDefinition("RegistryTestBase", &builder);
    ComponentDefinition* middle = ui->RegisterComponentDefinition("RegistryTestMiddle", nullptr);
    ComponentDefinition* leaf = ui->RegisterComponentDefinition("RegistryTestLeaf", nullptr);
    middle->SetParent(base);
    leaf->SetParent(middle);
    EXPECT_EQ(ui->GetBuilderForComponentType("RegistryTestLeaf"), &builder);
    EXPECT_EQ(ui->GetBuilderForComponentType("RegistryTestUnknown"), nullptr);
    Component* made = ui->GetBuilderForComponentType("RegistryTestLeaf")->Create();
    made->SetDefinition(leaf);
    EXPECT_EQ(made->TryConvertTo("RegistryTestBase"), made);
    delete made;
}

// Placeholder textures 2 and −1 give no texture. A radio group id with no members gives an empty
// group. An absent string table is null both when fetched and when removed. The alias-global flag
// is set and read back, then cleared again.
TEST(UserInterfaceRegistry, SmallServices)
{
    UserInterfaceManager* ui = UserInterfaceManager::GetInstance();
    EXPECT_FALSE(ui->GetPlaceholderTexture(2));
    EXPECT_FALSE(ui->GetPlaceholderTexture(-1));
    EXPECT_TRUE(ui->GetRadioGroup(0xBEEF).empty());
    EXPECT_EQ(ui->GetStringTable("RegistryTestTable"), nullptr);
    EXPECT_EQ(ui->RemoveStringTable("RegistryTestTable"), nullptr);
    ui->SetAliasGlobalSet(true);
    EXPECT_TRUE(ui->GetAliasGlobalSet());
    ui->SetAliasGlobalSet(false);
}

} // namespace
