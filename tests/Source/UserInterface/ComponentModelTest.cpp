// The model element: its size through anchoring, its world matrix, and model names that
// load nothing.

#include <gtest/gtest.h>

#include "Source/UserInterface/ComponentModel.h"
#include "Source/UserInterface/UserInterfaceManager.h"
#include "tests/Source/UserInterface/UITestComponents.h"

using namespace Ombrel;

namespace
{

struct ModelFixture : public UITest::ManagerFixture
{
    // Each call makes a fresh screen with a new model under it, so cases do not share a model.
    ComponentModel* Model()
    {
        Component* screen = ui->CreateComponent(ui->GetRoot(), "ComponentScreen", "models");
        return static_cast<ComponentModel*>(ui->CreateComponent(screen, "ComponentModel", "model"));
    }
};

// The size is scaled by the anchor ratio (2, 1.5)/(1, 1). Without keep-aspect, x and z take 2 and
// y takes 1.5, giving (20, 15, 20). With keep-aspect, every axis takes the smaller factor 1.5,
// giving 15.
TEST_F(ModelFixture, AnchoringScalesTheModelSize)
{
    struct Case
    {
        bool keepAspect;
        Vector3 expected;
    };
    const Case cases[] = {{false, Vector3(20, 15, 20)}, {true, Vector3(15, 15, 15)}};
    for (const Case& c : cases)
    {
        ComponentModel* model = Model();
        model->SetKeepAspect(c.keepAspect);
        model->SetModelSize(Vector3(10, 10, 10));
        model->Anchor(Vector2(2, 1.5f), Vector2(1, 1));
        EXPECT_EQ(model->GetModelSize(), c.expected) << "keepAspect " << c.keepAspect;
    }
}

TEST_F(ModelFixture, TheWorldMatrixAddsTheScaledOriginAndTurnsByTheAnglesAsTheyAre)
{
    ComponentModel* model = Model();
    // Setting anchoring to 0 keeps the given position as it is, so the matrix can be checked
    // directly against the set values.
    model->SetAnchoring(0);
    model->SetPosition(Vector3(100, 50, 0));
    model->SetOrigin(Vector3(10, 0, 0));
    model->SetScale(Vector3(2, 2, 2));
    model->SetModelSize(Vector3(1, 1, 1));
    model->SetRotation(ComponentRotation(0, 0, 90));
    const Matrix44f world = model->GetWorldMatrix();
    Vector3 centre, along;
    Matrix44f::MultVec44(Vector3(0, 0, 0), world, centre);
    Matrix44f::MultVec44(Vector3(1, 0, 0), world, along);
    // The origin (20, 0) after scaling, turned a quarter toward +y, then moved.
    EXPECT_NEAR(centre.x, 100, 0.05f);
    EXPECT_NEAR(centre.y, 50 + 20, 0.05f);
    EXPECT_NEAR(along.x - centre.x, 0, 0.05f);
    // The unit x axis, scaled by 2 and turned 90 degrees, points along +y with length 2.
    EXPECT_NEAR(along.y - centre.y, 2, 0.05f);
}

// Both a missing model file and an empty name leave GetModel empty, and Draw is still called with
// no model.
TEST_F(ModelFixture, ANameThatLoadsNothingLeavesNoModel)
{
    ComponentModel* model = Model();
    for (const char* name : {"models/none.binmodel", ""})
    {
        model->SetModelName(name);
        EXPECT_FALSE(model->GetModel()) << name;
        model->Draw();
    }
}

} // namespace
