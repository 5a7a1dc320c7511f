/*
 * Checks the per-SKU data held by component definitions and the loading of layout XML into trees
 * of them. Property values are stored per SKU and resolved through the manager's SKU setup, where
 * one SKU may refer to another. Animations are stored under name_sku keys, with AnimNet mapping
 * each name and SKU either to another SKU or to such a key. SkuFixture resets the SKU setup before
 * and after each test, and LayoutFixture loads XML through CID::New, keeping each result for
 * deletion. The last test covers the case-insensitive string comparison.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/Debug/PipeMessage.h"
#include "Source/UserInterface/ComponentDefinition.h"
#include "Source/UserInterface/ComponentInstantiationDefinition.h"
#include "tests/Source/UserInterface/UILayoutFiles.h"

namespace
{
using namespace Ombrel;
typedef ComponentInstantiationDefinition CID;

struct SkuFixture : public ::testing::Test
{
    // UseSkus with no pairs is called on both sides of each test, so a setup that one test
    // installs never reaches the next.
    void SetUp() override { UILayoutFiles::UseSkus(); }
    void TearDown() override { UILayoutFiles::UseSkus(); }
    static const char* Resolved(const AsciiString* value) { return value ? value->c_str() : "<none>"; }
};

// ~TAB refers to ~PC, ~LOOP to itself, and ~PING and ~PONG to each other. Only the ~PC value is
// set, so every other SKU can reach a value only through a reference.
TEST_F(SkuFixture, ValuesResolveThroughReferences)
{
    UILayoutFiles::UseSkus({{"~TAB", "~PC"}, {"~LOOP", "~LOOP"}, {"~PING", "~PONG"}, {"~PONG", "~PING"}});
    CID::Property p = UserInterfaceManager::GetInstance()->GetDefaultSkuSetup();
    struct
    {
        const char* pcText;
        const char* sku;
        const char* expected;
    } cases[] = {
        {"12", "~PC", "12"},
        {"~default", "~PC", "<none>"},
        {"", "~PC", ""},
        {"5", "~TAB", "5"},
        {"5", "~NOBODY", ""},
        {"5", "~LOOP", "<none>"},
        {"5", "~PING", "<none>"},
    };
    // ~default stands for no value and gives null, and an empty text is a value. An unknown SKU
    // resolves to the empty text, and both reference loops give null rather than running on.
    for (const auto& k : cases)
    {
        p.SetValue(k.pcText, "~PC");
        EXPECT_STREQ(Resolved(p.GetNonDefaultValue(k.sku)), k.expected) << k.pcText << " for " << k.sku;
    }
    p.SetValue("5", "~PC");
    // FindSkuInChain follows references from the first SKU and answers whether the second lies on
    // the way; ~PING reaches ~PONG but never ~PC.
    EXPECT_TRUE(p.FindSkuInChain("~TAB", "~PC"));
    EXPECT_FALSE(p.FindSkuInChain("~TAB", "~THIRD"));
    EXPECT_FALSE(p.FindSkuInChain("~PING", "~PC"));
    EXPECT_TRUE(p.FindSkuInChain("~PING", "~PONG"));
    // The literal value of a referring SKU is the reference itself, ~PC, not the 5 it leads to.
    EXPECT_STREQ(p.GetLiteralValue("~TAB").c_str(), "~PC");
}

// The set property gives its 12. The unset one gives the empty text from the final lookup but null
// from the non-default one.
TEST_F(SkuFixture, FinalValuesFallBackToTheTypeDefault)
{
    CID cid;
    cid.Type = "SkuFinalType";
    UserInterfaceManager::GetInstance()->RegisterComponentDefinition("SkuFinalType", nullptr);
    // Not loaded and defining nothing: the default is the empty text.
    cid.SetPropertyValue("alpha", "12");
    EXPECT_STREQ(cid.GetFinalPropertyValue("alpha").c_str(), "12");
    EXPECT_STREQ(cid.GetFinalPropertyValue("beta").c_str(), "");
    EXPECT_EQ(cid.GetNonDefaultPropertyValue("beta"), nullptr);
}

// Only the set-up text ~default removes a stored property; the empty text replaces 3 and keeps the
// entry.
TEST_F(SkuFixture, SettingTheSetupTextBackRemovesTheProperty)
{
    CID cid;
    cid.SetPropertyValue("alpha", "~default");
    EXPECT_TRUE(cid.m_Properties.empty()) << "the set-up text on an absent property stores nothing";
    cid.SetPropertyValue("alpha", "3");
    ASSERT_EQ(cid.m_Properties.size(), 1u);
    cid.SetPropertyValue("alpha", "");
    EXPECT_EQ(cid.m_Properties.size(), 1u) << "an empty text is a value";
    cid.SetPropertyValue("alpha", "~default");
    EXPECT_TRUE(cid.m_Properties.empty());
}

// ccc is put straight into m_Properties holding only ~default, for ~OTHER, so it has a name but no
// value and the iterator passes over it.
TEST_F(SkuFixture, TheValueIteratorSkipsPropertiesWithoutAValue)
{
    CID cid;
    EXPECT_FALSE(CID::PropertyValueIterator(&cid));
    cid.SetPropertyValue("b", "2");
    cid.SetPropertyValue("aa", "1");
    CID::Property none = UserInterfaceManager::GetInstance()->GetDefaultSkuSetup();
    none.SetValue("~default", "~OTHER");
    cid.m_Properties["ccc"] = none;
    std::vector<std::string> seen;
    for (CID::PropertyValueIterator it(&cid); it; ++it)
        seen.push_back(std::string(it.CurrentName().c_str()) + "=" + it.CurrentValue().c_str());
    EXPECT_EQ(seen, (std::vector<std::string>{"b=2", "aa=1"})) << "map order: length first";
}

// AddAnimation makes the key show_~PC. GetAnimation for ~TAB follows ~TAB to ~PC and returns that
// same entry, and the reference check answers only in that direction.
TEST_F(SkuFixture, AnimationVariants)
{
    UILayoutFiles::UseSkus({{"~TAB", "~PC"}, {"~A", "~B"}, {"~B", "~A"}});
    CID cid;
    cid.AddAnimation("show", "~PC");
    ASSERT_EQ(cid._anims.count("show_~PC"), 1u);
    cid._anims["show_~PC"].AnimationLoop = 4;
    EXPECT_EQ(cid.GetAnimation("show", "~PC"), &cid._anims["show_~PC"]);
    EXPECT_EQ(cid.GetAnimation("show", "~TAB"), &cid._anims["show_~PC"]);
    EXPECT_TRUE(cid.Anim_SkuReferencesSku("show", "~TAB", "~PC"));
    EXPECT_FALSE(cid.Anim_SkuReferencesSku("show", "~PC", "~TAB"));

    // References that loop give no variant, and no answer for ever.
    cid.AnimNet["show"]["~A"] = "~B";
    cid.AnimNet["show"]["~B"] = "~A";
    EXPECT_EQ(cid.GetAnimation("show", "~A"), nullptr);
    EXPECT_FALSE(cid.Anim_SkuReferencesSku("show", "~A", "~PC"));
    // ~A still reaches ~B, the first step of the loop, but never ~PC.
    EXPECT_TRUE(cid.Anim_SkuReferencesSku("show", "~A", "~B"));

    // A SKU with no text reaches the empty key, made on the spot.
    EXPECT_NE(cid.GetAnimation("show", "~NOBODY"), nullptr);
    EXPECT_EQ(cid._anims.count(""), 1u);

    // Renaming drops the hide entry from AnimNet but leaves the _anims keys as they were.
    cid.AnimNet["hide"]["~PC"] = "show_~PC";
    cid.AnimNet["hide"]["~TAB"] = "hide_~TAB";
    cid._anims["hide_~TAB"] = ComponentInstantiationAnimation();
    cid.RenameAnimation("hide", "gone");
    EXPECT_EQ(cid.AnimNet.count("hide"), 0u);
    EXPECT_EQ(cid._anims.count("hide_~TAB"), 1u) << "keys keep the old name";
    // AnimNet values are either another SKU, as ~TAB to ~PC, or an _anims key, as ~PC to
    // hide_~TAB. Deleting gone erases the key it names and keeps show_~PC, which no entry of gone
    // names any longer.
    cid.AnimNet["gone"]["~TAB"] = "~PC";
    cid.AnimNet["gone"]["~PC"] = "hide_~TAB";
    cid.DeleteAnimation("gone");
    EXPECT_EQ(cid._anims.count("hide_~TAB"), 0u);
    EXPECT_EQ(cid._anims.count("show_~PC"), 1u);
}

// Set for ~TAB only, alpha still lists ~PC with ~default. In the pipe message each SKU is written
// as {sku,value,}, and a,b carries its length as (3) while ~default is written bare.
TEST_F(SkuFixture, PropertyTextAndPipeMessage)
{
    UILayoutFiles::UseSkus({{"~TAB", "~PC"}});
    CID cid;
    cid.SetPropertyValue("alpha", "a,b", "~TAB");
    EXPECT_STREQ(cid.GetReadOnlyPropertyValues("alpha").ToString().c_str(),
                 "Property\n{\n  { sku:\"~PC\", value:\"~default\" },\n  { sku:\"~TAB\", value:\"a,b\" },\n}");
    PipeMessage pm;
    cid.WritePropertyValuesToPipeMessage("alpha", pm);
    // The buffer is sized to the message's total size before all its data is copied out.
    std::string text(static_cast<size_t>(pm.GetMessage().GetTotalSize()), '\0');
    pm.GetMessage().GetAllData(&text[0]);
    EXPECT_EQ(text, "{{~PC,~default,}{~TAB,(3)a,b,}}");
}

// --- layout elements ---

struct LayoutFixture : public SkuFixture
{
    XmlDocument document;
    // The screen flag is static and is set just before the load; TypesOfScreensAndComponents shows
    // that the load clears it again. Each result is kept in loaded and freed with the fixture.
    CID* Load(const std::string& text, bool screen = false)
    {
        CID* cid = CID::New();
        CID::NextInstanceLoadedShouldBeAScreen = screen;
        cid->LoadFromXml(UILayoutFiles::Parse(document, text), false);
        loaded.emplace_back(cid);
        return cid;
    }
    std::vector<std::unique_ptr<CID> > loaded;
    // Direct children only, each given as Id:Type, in enumeration order.
    static std::vector<std::string> ChildIds(CID* cid)
    {
        std::vector<std::string> ids;
        for (CID::TNLocalChildrenEnumerator e(cid); e; ++e)
            ids.push_back(std::string((*e)->Id.c_str()) + ":" + (*e)->Type.c_str());
        return ids;
    }
};

// Loaded with the flag, the root becomes a ComponentScreen despite its type attribute. Lowercase
// screen children are made screens too, but Screen keeps ComponentText. COMPONENT is read like
// component, and a bare component gives an empty id and type.
TEST_F(LayoutFixture, TypesOfScreensAndComponents)
{
    CID* screen = Load("<layout type=\"ComponentButton\" Id=\"s\"><Screen type=\"ComponentText\" Id=\"a\"/>"
                       "<screen type=\"ComponentText\" Id=\"b\"/><COMPONENT type=\"ComponentText\" Id=\"c\"/>"
                       "<component/></layout>",
                       true);
    EXPECT_STREQ(screen->Type.c_str(), "ComponentScreen");
    EXPECT_FALSE(CID::NextInstanceLoadedShouldBeAScreen);
    EXPECT_EQ(ChildIds(screen), (std::vector<std::string>{"a:ComponentText", "b:ComponentScreen", "c:ComponentText", ":"}));
    CID* plain = Load("<layout type=\"ComponentButton\"/>");
    EXPECT_STREQ(plain->Type.c_str(), "ComponentButton");
}

TEST_F(LayoutFixture, IdentifiersAndPropertyValues)
{
    UILayoutFiles::UseSkus({{"~TAB", "~PC"}});
    // A property named ID overrides the Id attribute. Within skus, ~UNKNOWN is not stored and the
    // value for ~PC after the sku-less v is not stored either, so ~PC keeps ~default. The later
    // three with ~default leaves 3 in place.
    CID* cid = Load("<component type=\"T\" Id=\"first\">"
                    "<property name=\"ID\" value=\"second\"/>"
                    "<property name=\"three\" value=\"3\"/>"
                    "<property name=\"same\" value=\"~default\"/>"
                    "<property name=\"skus\"><v sku=\"~UNKNOWN\" value=\"1\"/><v sku=\"~TAB\" value=\"2\"/>"
                    "<v value=\"ends\"/><v sku=\"~PC\" value=\"never\"/></property>"
                    "<property name=\"three\" value=\"~default\"/>"
                    "<Property value=\"x\"/>"
                    "<component Id=\"unread\"/></component>");
    EXPECT_STREQ(cid->Id.c_str(), "second");
    EXPECT_STREQ(cid->GetLiteralPropertyValue("three").c_str(), "3") << "an unchanged property stores nothing";
    EXPECT_EQ(cid->m_Properties.count("same"), 0u);
    EXPECT_STREQ(cid->GetLiteralPropertyValue("skus", "~TAB").c_str(), "2");
    EXPECT_STREQ(cid->GetLiteralPropertyValue("skus", "~PC").c_str(), "~default");
    EXPECT_EQ(cid->m_Properties.at("skus").values.count("~UNKNOWN"), 0u);
    EXPECT_TRUE(ChildIds(cid).empty()) << "a nameless property ends the element";
    // A lowercase id property with no value clears the Id to the empty text.
    CID* blank = Load("<component Id=\"kept\"><property name=\"id\"/></component>");
    EXPECT_STREQ(blank->Id.c_str(), "");
}

TEST_F(LayoutFixture, AnimationsAndSkuVariants)
{
    UILayoutFiles::UseSkus({{"~TAB", "~PC"}});
    // show comes from a plain animation element yet is found for ~TAB. In skuAnims, ~TAB refers to
    // ~PC and reaches its keyframe at 3, and the capitalised Animation element is not loaded.
    CID* cid = Load("<component type=\"T\">"
                    "<animation name=\"show\" loop=\"2\"><keyframe time=\"1\"/></animation>"
                    "<skuAnims name=\"hide\"><sku name=\"~PC\"><keyframe time=\"3\"/></sku>"
                    "<sku name=\"~TAB\" reference=\"~PC\"/><other name=\"~X\"/></skuAnims>"
                    "<Animation name=\"ignored\"/></component>");
    EXPECT_EQ(cid->GetAnimation("show", "~TAB")->AnimationLoop, 2);
    EXPECT_EQ(cid->GetAnimation("hide", "~TAB")->EmptyKeyframes, std::vector<float>{3.0f});
    EXPECT_EQ(cid->AnimNet.count("ignored"), 0u);
    EXPECT_STREQ(cid->AnimNet["hide"]["~PC"].c_str(), "hide_~PC");
}

// There are two panels, each holding ok. The path's leading dot is accepted, and the last panel
// and its last ok win, giving third; a missing last part or a partial name gives null.
TEST_F(LayoutFixture, FindTakesTheLastMatchAtEachLevel)
{
    CID* root = Load("<screen><component Id=\"panel\"><component Id=\"ok\" type=\"first\"/></component>"
                     "<component Id=\"panel\"><component Id=\"ok\" type=\"second\"/>"
                     "<component Id=\"ok\" type=\"third\"/></component></screen>");
    const CID* found = CID::Find(".panel.ok", CID::TNLocalChildrenEnumerator(root));
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->Type.c_str(), "third");
    EXPECT_EQ(CID::Find("panel.missing", CID::TNLocalChildrenEnumerator(root)), nullptr);
    EXPECT_EQ(CID::Find("pan", CID::TNLocalChildrenEnumerator(root)), nullptr);
}

// The copy is detached, prints the same, and is deleted here because loaded does not own it. The
// original still prints the same afterwards, so deleting the copy touched nothing of it.
TEST_F(LayoutFixture, DuplicatesAreIndependentDeepCopies)
{
    CID* root = Load("<screen Id=\"s\"><component Id=\"a\" type=\"T\"><property name=\"p\" value=\"1\"/>"
                     "<component Id=\"b\"><component Id=\"c\"><animation name=\"x\"/></component></component>"
                     "</component></screen>",
                     true);
    const std::string before = root->ToString().c_str();
    CID* copy = root->Duplicate();
    EXPECT_EQ(copy->TNParent(), nullptr);
    EXPECT_STREQ(copy->ToString().c_str(), before.c_str());
    delete copy;
    EXPECT_STREQ(root->ToString().c_str(), before.c_str());
}

// A root without properties prints an empty block. A child is labelled by its parent's id and
// index, s[0], and each property is printed with its owner's id and key.
TEST_F(LayoutFixture, TextForm)
{
    CID* root = Load("<screen Id=\"s\"><component Id=\"a\" type=\"T\"><property name=\"p\" value=\"1\"/>"
                     "</component></screen>",
                     true);
    EXPECT_STREQ(root->ToString().c_str(), "ComponentInstantiationDefinition\n"
                                           "{\n"
                                           "  isPrefab:false;\n"
                                           "  Type:ComponentScreen\n"
                                           "  Id:s\n"
                                           "  PropertyValues:\n"
                                           "  {\n"
                                           "  }, //PropertyValues\n"
                                           "  AnimNet: {},\n"
                                           "  _anims: {},\n"
                                           "  Children: \n"
                                           "  {\n"
                                           "    s[0] = ComponentInstantiationDefinition\n"
                                           "    {\n"
                                           "      isPrefab:false;\n"
                                           "      Type:T\n"
                                           "      Id:a\n"
                                           "      PropertyValues:\n"
                                           "      {\n"
                                           "        owner:\"a\",\n"
                                           "        key:\"p\",\n"
                                           "        property: Property\n"
                                           "        {\n"
                                           "          { sku:\"~PC\", value:\"1\" },\n"
                                           "        }\n"
                                           "      }, //PropertyValues\n"
                                           "      AnimNet: {},\n"
                                           "      _anims: {},\n"
                                           "      Children: {},\n"
                                           "    }, // s[0]\n"
                                           "  },\n"
                                           "}");
}

// Characters count as equal when they match or differ by exactly 32, so [ and { are equal just as
// COMPONENT and component are. Null equals only null, and the same pointer equals itself.
TEST(LayoutText, CaseInsensitiveComparisonDiffersByExactly32)
{
    const char* same = "component";
    struct
    {
        const char* lhs;
        const char* rhs;
        bool equal;
    } cases[] = {
        {"COMPONENT", "component", true}, {"[", "{", true},           {"component", "componen", false},
        {"componen", "component", false}, {same, same, true},         {nullptr, "component", false},
        {"component", nullptr, false},    {nullptr, nullptr, true},   {"component ", "component", false},
        {"component", "component\x20", true},
    };
    for (const auto& k : cases)
        EXPECT_EQ(StringEqualsIgnoreCase(k.lhs, k.rhs), k.equal)
            << (k.lhs ? k.lhs : "null") << " / " << (k.rhs ? k.rhs : "null");
    // With false as the third argument, the mixed-case pair compares unequal.
    EXPECT_FALSE(StringEquals("COMPONENT", "component", false));
}

} // namespace
