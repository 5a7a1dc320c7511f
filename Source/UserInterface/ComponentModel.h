#pragma once
// A 3D model inside the UI, placed, sized, turned and tinted like the other visual
// elements; unlike the flat ones it adds its scaled origin and does not negate its angles.

#include "Source/Mesh/Model.h"
#include "Source/UserInterface/ComponentVisual.h"

namespace Ombrel
{

const char* const Model_Property = "model";
const char* const ModelSize_Property = "modelSize";

class ComponentModel : public ComponentVisual
{
public:
    static const char* ClassName() { return "ComponentModel"; }

    ComponentModel();
    ComponentModel(const ComponentModel& other);

    void Anchor(const Vector2& totalFactor, const Vector2& oldTotalFactor) override;
    void Update(float dt) override { ComponentVisual::Update(dt); }
    void Draw() override;

    AsciiString GetModelName() const { return m_pModel->GetValue(); }
    void SetModelName(const AsciiString& name) { m_pModel->SetValue(name); }
    const Vector3& GetModelSize() const { return m_pModelSize->GetValue(); }
    void SetModelSize(const Vector3& size) { m_pModelSize->SetValue(size); }
    const ModelPtr& GetModel() const { return m_model; }
    // The world matrix Draw hands the model.
    Matrix44f GetWorldMatrix() const;

    void PropertyChangedEvent(Component* sender, const IUIPropertyMapEntry* entry, bool& handled);

private:
    UIPropertyMapEntry<AsciiString>* m_pModel;
    UIPropertyMapEntry<Vector3>* m_pModelSize;
    ModelPtr m_model;
};

} // namespace Ombrel
