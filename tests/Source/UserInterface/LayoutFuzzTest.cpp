// Damaged layout and definition files, as text and as binary XML: the readers, the factory,
// a frame and the text dumps take whatever tree the damage leaves, without a crash.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/Source/TinyXML/XmlFuzzEdits.h"
#include "tests/Source/UserInterface/UITestComponents.h"

namespace
{
using namespace Ombrel;

// A layout that exercises most parts of the reader: screen priority, sku variants, an animation
// with interpolations, an event and nextAnimation, per-sku animations with a reference, and a
// nested child. Its type names carry the '@' mark, and a screen entry repeats the panel's type and
// Id.
const char* const kFuzzLayout =
    "<layout Id=\"fuzz\"><property name=\"screenPriority\" value=\"3\"/>"
    "<component type=\"FuzzType@\" Id=\"panel\"><property name=\"alpha\" value=\"0.5\"/>"
    "<property name=\"label\"><v sku=\"~PC\" value=\"~default\"/><v sku=\"~PC\" value=\"text\"/></property>"
    "<animation name=\"show\" loop=\"forever\" nextAnimation=\"show\">"
    "<keyframe time=\"0\"><keyframeValue property=\"alpha\" value=\"0\" interpolation=\"Sin\"/></keyframe>"
    "<keyframe time=\"0.5\"><keyframeValue property=\"alpha\" value=\"1\" interpolation=\"SCurve\"/>"
    "<keyframeValue property=\"label\" value=\"half\"/></keyframe><keyframe time=\"1\"/>"
    "<keyframeEvent time=\"0.25\" type=\"notice\" param=\"p\"/></animation>"
    "<skuAnims name=\"hide\"><sku name=\"~PC\"><keyframe time=\"2\"/></sku><sku name=\"~X\" reference=\"~PC\"/>"
    "</skuAnims><component type=\"ComponentVisual\" Id=\"inner\"/></component>"
    "<screen type=\"FuzzType@\" Id=\"panel\"/></layout>";

// A type definition with a defaulted float, an aliased string and a prefab text child.
const char* const kFuzzDefinition =
    "<componentDefinition baseDefinition=\"ComponentVisual\">"
    "<propertyDefinition name=\"alpha\" type=\"float\" default=\"1\"/>"
    "<propertyDefinition name=\"label\" type=\"string\"><alias target=\"caption.text\"/></propertyDefinition>"
    "<component type=\"ComponentText\" Id=\"caption\"><property name=\"text\" value=\"x\"/></component>"
    "</componentDefinition>";

// Each '@' becomes the mark, and the search resumes after the inserted mark so the mark is never
// rewritten. For example, "FuzzType@" with mark "17" becomes "FuzzType17".
std::string LayoutFuzzMarked(std::string text, const std::string& mark)
{
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + mark.size()))
        text.replace(at, 1, mark);
    return text;
}

// Converts to binary XML first when asked, then applies 1 to 4 edits, since random() % 4 gives
// 0..3. Each edit takes a mode of 0..2 and one of the eight characters in "<>\"=/~ .".
std::string LayoutFuzzDamaged(const std::string& text, bool binary, std::mt19937& random)
{
    std::string bytes = binary ? UILayoutFiles::ToBinary(text) : text;
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < edits; ++i)
        EditXmlBytes(bytes, random, random() % 3, "<>\"=/~ ."[random() % 8]);
    return bytes;
}

struct LayoutFuzz : public UITest::ManagerFixture
{
};

TEST_F(LayoutFuzz, DamagedLayoutsAndDefinitionsLoadWithoutHarm)
{
    int screens = 0;
    // Each seed fixes its damage, so a failure repeats exactly. Odd seeds use binary files and
    // even seeds use text.
    for (unsigned seed = 0; seed < 200; ++seed)
    {
        std::mt19937 random(seed);
        const bool binary = seed % 2 == 1;
        // Each pass its own type: the manager reads a type once a process.
        const std::string mark = std::to_string(seed);
        scratch.Write("xml/components/fuzztype" + mark + ".xml",
                      LayoutFuzzDamaged(kFuzzDefinition, binary, random));
        // The one screen file is overwritten on every pass, with its types marked by this pass's
        // seed.
        scratch.Write("xml/screens/fuzz.xml", LayoutFuzzDamaged(LayoutFuzzMarked(kFuzzLayout, mark), binary, random));
        // Asks for a template of "panel.inner". Its outInstDef is deleted after the call whether
        // or not a screen was built.
        UserInterfaceManager::TemplateGetter templates[1];
        templates[0].componentId = "panel.inner";
        Component* screen = ui->DisplayScreen("fuzz", 1, templates);
        if (screen)
        {
            ++screens;
            // Four updates of 0.3 s run 1.2 s, past the event at 0.25 s and the last keyframe at 1
            // s, so the looping animation wraps.
            ui->PlayAnimation("show");
            for (int frame = 0; frame < 4; ++frame)
                ui->Update(0.3f);
            EXPECT_FALSE(screen->ToString().IsEmpty());
            ui->DeleteComponent(screen);
        }
        delete templates[0].outInstDef;
        // Damage may have broken the definition. When the type exists, asking for a default must
        // still not crash.
        ComponentDefinition* type = ui->GetDefinition(("FuzzType" + mark).c_str());
        if (type)
        {
            bool hasDefault = false;
            type->GetDefaultPropertyValue("label", hasDefault);
        }
    }
    // Damage that leaves the layout readable must still produce screens, so the build path is
    // exercised at all.
    EXPECT_GT(screens, 0) << "some damage leaves a readable layout, which the factory builds";
}

} // namespace
