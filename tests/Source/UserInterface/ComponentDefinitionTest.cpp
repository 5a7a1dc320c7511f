/*
 * Tests how component definitions are read from XML: the order in which properties are listed
 * across base types, the case rules for element and attribute names, defaults found through
 * aliases into prefab children, base chains including loops, and unreadable files. The fixture
 * writes files into a scratch asset pack at the lowercased type name and loads them through the
 * manager singleton. The singleton caches each type for the whole process, so tests use their own
 * type names. The last test reads the real asset pack's framework types.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/UserInterface/ComponentDefinition.h"
#include "Source/UserInterface/UserInterfaceManager.h"
#include "tests/Source/UserInterface/UILayoutFiles.h"

namespace
{
using namespace Ombrel;

// Definition files in a scratch asset pack. The manager keeps every type it has seen for
// the whole process, so each test names its own types.
struct DefinitionFilesFixture : public ::testing::Test
{
    UILayoutFiles::Scratch scratch{"definitions"};
    // The framework's own types too: the manager reads each type once a process, so a base
    // reached here must be the one every later test expects.
    void SetUp() override
    {
        scratch.WriteFrameworkDefinitions();
        UILayoutFiles::UseSkus();
    }

    // body follows "<root " directly, so it must start with the attributes or with ">". Another
    // root element name can be passed in place of the usual one.
    void WriteDefinition(const std::string& type, const std::string& body, const std::string& root = "componentDefinition")
    {
        std::string lower = type;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The file name is the type name in lower case, under xml/components.
        scratch.Write("xml/components/" + lower + ".xml", "<" + root + " " + body + "</" + root + ">");
    }
    static ComponentDefinition* Load(const char* type)
    {
        return UserInterfaceManager::GetInstance()->LoadComponentDefinitionXML(type);
    }
    static std::vector<std::string> Enumerate(const ComponentDefinition* definition)
    {
        std::vector<std::string> names;
        for (ComponentDefinition::Iterator it = definition->PropertyBegin(); it != definition->PropertyEnd(); ++it)
        {
            const ComponentDefinition* holder = nullptr;
            // GetCurrent also reports which definition declares the current property through
            // holder.
            const PropertyDefinition& property = it.GetCurrent(&holder);
            names.push_back(std::string(holder->GetName().c_str()) + "." + property.Name.c_str());
        }
        return names;
    }
};

TEST_F(DefinitionFilesFixture, EnumerationRunsOwnPropertiesBackwardsThenTheBases)
{
    WriteDefinition("EnumB", "><propertyDefinition name=\"alpha\" type=\"float\" default=\"1\"/>"
                             "<propertyDefinition name=\"tint\" type=\"colour\"/>");
    WriteDefinition("EnumD", "baseDefinition=\"EnumB\"><propertyDefinition name=\"alpha\" type=\"float\" default=\"2\"/>"
                             "<propertyDefinition name=\"label\" type=\"string\"/>");
    WriteDefinition("EnumE", "baseDefinition=\"EnumB\">");
    WriteDefinition("EnumF", ">");
    ComponentDefinition* d = Load("EnumD");
    ASSERT_TRUE(d->IsLoaded());
    EXPECT_TRUE(d->GetParent()->IsLoaded()) << "the base is read first";
    // A type's own properties come last-declared first, then its base's in the same way. EnumD's
    // alpha does not hide EnumB's alpha in the listing.
    EXPECT_EQ(Enumerate(d), (std::vector<std::string>{"EnumD.label", "EnumD.alpha", "EnumB.tint", "EnumB.alpha"}));
    EXPECT_EQ(Enumerate(Load("EnumE")), (std::vector<std::string>{"EnumB.tint", "EnumB.alpha"}));
    const ComponentDefinition* f = Load("EnumF");
    EXPECT_TRUE(f->PropertyBegin() == f->PropertyEnd());
    ComponentDefinition::Iterator end = f->PropertyEnd();
    // Stepping past the end leaves the iterator at the end.
    ++end;
    EXPECT_TRUE(end == f->PropertyEnd());

    const ComponentDefinition* holder = nullptr;
    // Lookup ignores case and finds the derived type's own alpha, whose default is 2.
    const PropertyDefinition* alpha = d->FindPropertyDefinition("ALPHA", &holder);
    ASSERT_NE(alpha, nullptr);
    EXPECT_STREQ(alpha->Default.c_str(), "2");
    EXPECT_EQ(holder, d);
    EXPECT_STREQ(d->GetPropertyType("TINT").c_str(), "colour");
    EXPECT_STREQ(d->GetPropertyType("nothing").c_str(), "");
    // The count includes only the type's own properties, not its base's.
    EXPECT_EQ(d->GetPropertyDefinitionCount(), 2);
    EXPECT_STREQ(d->GetParentDefinitionName().c_str(), "EnumB");

    // A default set through the derived type changes its own definition; through a type
    // that inherits it, the base's, which every heir then sees.
    Load("EnumE")->SetDefaultPropertyValue("tint", "1,2,3,4");
    // EnumE declares no tint of its own, so the new default lands on EnumB's tint, which EnumD
    // reads as well.
    EXPECT_STREQ(d->GetDefaultPropertyValue("tint").c_str(), "1,2,3,4");
}

TEST_F(DefinitionFilesFixture, ElementNamesInAnyCaseAttributeNamesExactly)
{
    WriteDefinition("CaseT", "><PROPERTYDEFINITION name=\"upper\" type=\"int\"/>"
                             "<propertyDefinition name=\"Id\" type=\"string\"/>"
                             "<propertyDefinition name=\"untyped\" type=\"\"/>"
                             "<propertyDefinition Name=\"wrongcase\" type=\"int\"/>"
                             "<propertyDefinition name=\"plain\" type=\"bool\" category=\"look\">"
                             "<ALIAS target=\"a.b\"/><alias/><alias target=\"\"/></propertyDefinition>"
                             "<Component Id=\"child\" type=\"X\"/><other/>",
                    "COMPONENTDEFINITION");
    ComponentDefinition* t = Load("CaseT");
    // Only "upper" and "plain" survive. "Id", the empty type and the wrongly cased "Name"
    // attribute are dropped, while the upper-case element name is accepted.
    EXPECT_EQ(Enumerate(t), (std::vector<std::string>{"CaseT.plain", "CaseT.upper"}));
    const PropertyDefinition* plain = t->FindPropertyDefinition("plain");
    EXPECT_STREQ(plain->Default.c_str(), "");
    EXPECT_STREQ(plain->Category.c_str(), "look");
    // Aliases with no target or an empty target are dropped, leaving one.
    ASSERT_EQ(plain->Aliases.size(), 1u);
    EXPECT_STREQ(plain->Aliases[0].Target.c_str(), "a.b");
    const ComponentInstantiationDefinition* child = t->Find("child");
    ASSERT_NE(child, nullptr);
    // A component element in any case becomes a prefab child, found by its Id; <other/> is
    // ignored.
    EXPECT_TRUE(child->isPrefab);
}

TEST_F(DefinitionFilesFixture, DefaultsFallBackThroughAliasesToTheType)
{
    WriteDefinition("AliasCaption", "><propertyDefinition name=\"text\" type=\"string\" default=\"hello\"/>"
                                    "<propertyDefinition name=\"size\" type=\"float\"/>");
    WriteDefinition("AliasBox", "><propertyDefinition name=\"label\" type=\"string\">"
                                "<alias target=\"nodot\"/><alias target=\"missing.text\"/>"
                                "<alias target=\"caption.text\"/></propertyDefinition>"
                                "<propertyDefinition name=\"scale\" type=\"float\"><alias target=\"caption.size\"/>"
                                "</propertyDefinition>"
                                "<component Id=\"caption\" type=\"AliasCaption\"/>");
    Load("AliasCaption");
    const ComponentDefinition* box = Load("AliasBox");
    struct
    {
        const char* property;
        const char* value;
        bool hasDefault;
    } cases[] = {{"label", "hello", true}, {"scale", "0.0", false}, {"undeclared", "", false}};
    for (const auto& k : cases)
    {
        // The flag starts opposite to the expected value, so the checks prove it was written.
        bool hasDefault = !k.hasDefault;
        EXPECT_STREQ(box->GetDefaultPropertyValue(k.property, hasDefault).c_str(), k.value) << k.property;
        EXPECT_EQ(hasDefault, k.hasDefault) << k.property;
    }

    // An alias that leads through a prefab child of the same type back to itself ends.
    WriteDefinition("AliasSelf", "><propertyDefinition name=\"p\" type=\"int\"><alias target=\"me.p\"/>"
                                 "</propertyDefinition><component Id=\"me\" type=\"AliasSelf\"/>");
    bool hasDefault = true;
    // The loop ends with the int type's zero and no default.
    EXPECT_STREQ(Load("AliasSelf")->GetDefaultPropertyValue("p", hasDefault).c_str(), "0");
    EXPECT_FALSE(hasDefault);
}

TEST_F(DefinitionFilesFixture, BaseChainsAndUnreadableFiles)
{
    WriteDefinition("ChainVisual", "><propertyDefinition name=\"v\" type=\"int\"/>");
    WriteDefinition("ChainButton", "baseDefinition=\"ChainVisual\">");
    EXPECT_TRUE(Load("ChainButton")->InheritsFrom("ChainVisual"));
    // Base names match case-sensitively in InheritsFrom.
    EXPECT_FALSE(Load("ChainButton")->InheritsFrom("chainvisual"));

    WriteDefinition("WrongRoot", "><propertyDefinition name=\"v\" type=\"int\"/>", "definition");
    scratch.Write("xml/components/broken.xml", "<componentDefinition><propertyDefinition name=\"v\" type=\"int\"/>");
    // A wrong root element, an absent file and malformed XML each still give a definition marked
    // loaded but empty.
    for (const char* type : {"WrongRoot", "Missing", "Broken"})
    {
        ComponentDefinition* definition = Load(type);
        EXPECT_TRUE(definition->IsLoaded()) << type;
        EXPECT_EQ(definition->GetPropertyDefinitionCount(), 0) << type;
        EXPECT_EQ(definition->GetChildComponents().TNFirstChild(), nullptr) << type;
    }

    // Chains back to a type being loaded are cut there, so enumeration ends.
    WriteDefinition("LoopA", "baseDefinition=\"LoopB\"><propertyDefinition name=\"a\" type=\"int\"/>");
    WriteDefinition("LoopB", "baseDefinition=\"LoopA\"><propertyDefinition name=\"b\" type=\"int\"/>");
    WriteDefinition("LoopSelf", "baseDefinition=\"LoopSelf\"><propertyDefinition name=\"s\" type=\"int\"/>");
    // LoopB's base is LoopA, which is still loading at that point, so the chain is cut and LoopB
    // gets no parent.
    EXPECT_EQ(Enumerate(Load("LoopA")), (std::vector<std::string>{"LoopA.a", "LoopB.b"}));
    EXPECT_EQ(Load("LoopB")->GetParent(), nullptr);
    // A type naming itself as its base keeps only its own property.
    EXPECT_EQ(Enumerate(Load("LoopSelf")), std::vector<std::string>{"LoopSelf.s"});
    EXPECT_FALSE(Load("LoopA")->InheritsFrom("Nothing"));
}

TEST(DefinitionFiles, TheFileNameIsTheLowerCaseTypeNameAndIsReadOnce)
{
    // The asset pack's own files: the manager reads each type once a process, and every
    // test serves the framework's types the same way.
    TestFiles::DirectFiles files(TestFiles::AssetPack());
    UILayoutFiles::UseSkus();
    UserInterfaceManager* ui = UserInterfaceManager::GetInstance();
    ComponentDefinition* button = ui->LoadComponentDefinitionXML("ComponentButton");
    EXPECT_TRUE(button->IsLoaded());
    EXPECT_STREQ(button->GetParentDefinitionName().c_str(), "ComponentWindow");
    EXPECT_TRUE(button->InheritsFrom("Component"));
    const int count = ui->LoadComponentDefinitionXML("Component")->GetPropertyDefinitionCount();
    // Component declares 4 properties of its own in the asset pack.
    EXPECT_EQ(count, 4);
    // Loading again, or loading everything, leaves the count unchanged, since each type is read
    // once.
    ui->LoadComponentDefinitionXML("Component");
    ui->LoadAllDefinitions();
    EXPECT_EQ(ui->GetDefinition("Component")->GetPropertyDefinitionCount(), count);
}

} // namespace
