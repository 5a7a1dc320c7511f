#pragma once
// A test element type for the UI manager's tests, "UITestBox": a visual with bounds from its
// float properties x, y, w and h, counting its updates and logging its draws; and a fixture
// that sets the manager up over a scratch asset pack and tears it down afterwards.

#include <string>
#include <vector>

#include "Source/UserInterface/ComponentBuilder.h"
#include "Source/UserInterface/ComponentDefinition.h"
#include "Source/UserInterface/ComponentVisual.h"
#include "Source/UserInterface/UserInterfaceManager.h"
#include "tests/Source/UserInterface/UILayoutFiles.h"

namespace UITest
{

// What the boxes drew, in order, as "id@layer" with the layer being drawn.
inline std::vector<std::string>& DrawLog()
{
    static std::vector<std::string> s_log;
    return s_log;
}

inline int& CurrentDrawLayer()
{
    static int s_layer = 0;
    return s_layer;
}

class Box : public Ombrel::ComponentVisual
{
public:
    static const char* ClassName() { return "UITestBox"; }

    Box()
    {
        for (const char* name : {"x", "y", "w", "h"})
            CreateInternalProperty<float>(name, 0.0f);
        OnFinishedLoadingEvent.RegisterCallee(this, &Box::OnFinishedLoading);
    }
    Box(const Box& other) : Ombrel::ComponentVisual(other) {}

    Ombrel::OmbrelRectangleT<float> GetBounds() override
    {
        const float x = GetProperty<float>("x").GetValue();
        const float y = GetProperty<float>("y").GetValue();
        return Ombrel::OmbrelRectangleT<float>(x, y, x + GetProperty<float>("w").GetValue(),
                                               y + GetProperty<float>("h").GetValue());
    }
    void Update(float dt) override
    {
        ++updates;
        lastDt = dt;
        if (onUpdate)
            onUpdate(this);
    }
    void Draw() override
    {
        DrawLog().push_back(std::string(GetId().c_str()) + "@" + std::to_string(CurrentDrawLayer()));
        if (onDraw)
            onDraw(this);
    }

    void OnFinishedLoading(Ombrel::Component*, bool&)
    {
        ++finishedEvents;
        finishedBeforeHandlers = GetFinishedLoading();
    }

    int finishedEvents = 0;
    bool finishedBeforeHandlers = false;
    int updates = 0;
    float lastDt = -1;
    void (*onUpdate)(Box*) = nullptr;
    void (*onDraw)(Box*) = nullptr;
};

class BoxBuilder : public Ombrel::ComponentBuilder
{
public:
    Ombrel::Component* Create() override { return new Box(); }
    Ombrel::Component* Duplicate(Ombrel::Component* original) override
    {
        return new Box(*static_cast<Box*>(original));
    }
};

inline void RegisterBox()
{
    static BoxBuilder s_builder;
    Ombrel::UserInterfaceManager::GetInstance()->RegisterComponentDefinition("UITestBox", &s_builder);
}

// The manager set up over a scratch asset pack ("xml" as its cart directory) holding
// "UITestBox" on "ComponentVisual"; torn down, with the screen size, after each test.
struct ManagerFixture : public ::testing::Test
{
    UILayoutFiles::Scratch scratch{"manager"};
    Ombrel::UserInterfaceManager* ui = Ombrel::UserInterfaceManager::GetInstance();

    void SetUp() override
    {
        RegisterBox();
        scratch.WriteFrameworkDefinitions();
        WriteDefinition("UITestBox", "ComponentVisual", "");
        UILayoutFiles::UseSkus();
        DrawLog().clear();
    }
    void TearDown() override
    {
        ui->Destroy();
        ui->SetComponentHoldingInput(nullptr);
        ui->SetUpdateMask(0xFFFFFFFFu);
    }

    void WriteDefinition(const std::string& type, const std::string& base, const std::string& body)
    {
        std::string lower = type;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::string baseAttribute = base.empty() ? "" : " baseDefinition=\"" + base + "\"";
        scratch.Write("xml/components/" + lower + ".xml",
                      "<componentDefinition" + baseAttribute + ">" + body + "</componentDefinition>");
    }
    void WriteScreen(const std::string& name, const std::string& body)
    {
        scratch.Write("xml/screens/" + name + ".xml", body);
    }
    // A box under parent with the given bounds.
    Box* AddBox(Ombrel::Component* parent, const char* id, float x, float y, float w, float h)
    {
        Box* box = static_cast<Box*>(ui->CreateComponent(parent, "UITestBox", id));
        box->SetProperty<float>("x", x);
        box->SetProperty<float>("y", y);
        box->SetProperty<float>("w", w);
        box->SetProperty<float>("h", h);
        return box;
    }
};

} // namespace UITest
