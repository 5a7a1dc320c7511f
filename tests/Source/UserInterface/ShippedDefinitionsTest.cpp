// The shipped definition files of the framework's element types, each loaded once: every
// type builds from its own file (a property its class reads but the file leaves out stops
// the build), and every property the file and its bases declare is on the built element
// with the declared type, so a layout can set it by name.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Source/UserInterface/Component.h"
#include "Source/UserInterface/ComponentDefinition.h"
#include "Source/UserInterface/UserInterfaceManager.h"
#include "tests/Source/UserInterface/UITestComponents.h"

namespace
{
// Every element type the framework ships a definition file for.
const char* const SHIPPED_UI_TYPES[] = {
    "Component",         "ComponentButton",     "ComponentButtonRadio", "ComponentButtonToggle",
    "ComponentContainer", "ComponentDialog",    "ComponentFilmStrip",   "ComponentList",
    "ComponentListCell", "ComponentListItem",   "ComponentModel",       "ComponentQuad",
    "ComponentScreen",   "ComponentScrollingList", "ComponentText",     "ComponentTextInput",
    "ComponentTexture",  "ComponentVisual",     "ComponentVisualGroup", "ComponentWindow",
};

// Whether the element holds the property under the declared type keyword.
bool ShippedHasProperty(const Ombrel::Component& c, const Ombrel::AsciiString& name, const std::string& type)
{
    if (type == "bool")
        return c.HasProperty<bool>(name);
    if (type == "string")
        return c.HasProperty<Ombrel::AsciiString>(name);
    if (type == "vector3")
        return c.HasProperty<Vector3>(name);
    if (type == "vector2")
        return c.HasProperty<Vector2>(name);
    if (type == "float")
        return c.HasProperty<float>(name);
    if (type == "rotation")
        return c.HasProperty<Ombrel::ComponentRotation>(name);
    if (type == "int")
        return c.HasProperty<int>(name);
    if (type == "colour")
        return c.HasProperty<Colour>(name);
    // A type of another element: the file names a child element, not a value.
    return true;
}

using ShippedDefinitions = UITest::ManagerFixture;
}

TEST_F(ShippedDefinitions, TheListCoversEveryShippedFile)
{
    size_t files = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(OMBREL_SOURCE_DIR) / "assets/xml/components"))
        files += entry.path().extension() == ".xml";
    EXPECT_EQ(files, std::size(SHIPPED_UI_TYPES));
}

TEST_F(ShippedDefinitions, EveryTypeBuildsFromItsFileWithEveryDeclaredProperty)
{
    Ombrel::Component* screen = ui->CreateComponent(ui->GetRoot(), "ComponentScreen", "shipped");
    ASSERT_NE(screen, nullptr);
    for (const char* type : SHIPPED_UI_TYPES)
    {
        SCOPED_TRACE(type);
        Ombrel::Component* c = ui->CreateComponent(screen, type, (std::string("shipped_") + type).c_str());
        ASSERT_NE(c, nullptr);
        ASSERT_NE(c->GetDefinition(), nullptr);
        EXPECT_STREQ(c->GetType().c_str(), type);
        int declared = 0;
        for (Ombrel::ComponentDefinition::Iterator it = c->GetDefinition()->PropertyBegin();
             !(it == c->GetDefinition()->PropertyEnd()); ++it)
        {
            const Ombrel::PropertyDefinition& property = it.GetCurrent(nullptr);
            ++declared;
            EXPECT_TRUE(ShippedHasProperty(*c, property.Name, property.Type.c_str()))
                << property.Name.c_str() << " (" << property.Type.c_str() << ")";
        }
        if (std::string(type) != "Component")
        {
            EXPECT_GT(declared, 0) << "the file declares nothing";
        }
    }
}
