#pragma once
// The base of every UI element that occupies a place on the screen: position, origin,
// scale, size, rotation and colour, the position, scale and colour inherited from the
// visual ancestors, and the anchoring that re-lays an element out for windows other than
// the 480 x 320 reference screen. Draws nothing itself.

#include "Source/UserInterface/Component.h"

namespace Ombrel
{

const char* const Position_Property = "position";
const char* const Origin_Property = "origin";
const char* const Scale_Property = "scale";
const char* const Colour_Property = "colour";
const char* const Width_Property = "width";
const char* const Height_Property = "height";
const char* const HoldsInput_Property = "holdsInput";
const char* const KeepAspect_Property = "keepAspect";
const char* const Anchoring_Property = "anchoring";
const char* const Rotation_Property = "rotation";
// The inner margins of the compound elements (dialogs, list cells).
const char* const PadLeft_Property = "padLeft";
const char* const PadTop_Property = "padTop";
const char* const PadRight_Property = "padRight";
const char* const PadBottom_Property = "padBottom";
// The paging elements' timer and fitting of their pages (paging container, film strip).
const char* const AnimInterval_Property = "animInterval";
const char* const FitChildren_Property = "fitChildren";

class ComponentVisual : public Component
{
public:
    static const char* ClassName() { return "ComponentVisual"; }

    // positionPercentage.x holds this until the relative position is known.
    static constexpr float NO_RELATIVE_POSITION = -1337.0f;

    ComponentVisual();
    ComponentVisual(const ComponentVisual& other);

    OmbrelRectangleT<float> GetBounds() override;
    // Marks the manager's alias-global flag while it runs.
    void Anchor(const Vector2& totalFactor, const Vector2& oldTotalFactor) override;
    void Update(float dt) override;

    const Vector3& GetPosition() const { return m_pPosition->GetValue(); }
    void SetPosition(const Vector3& v) { m_pPosition->SetValue(v); }
    const Vector3& GetOrigin() const { return m_pOrigin->GetValue(); }
    void SetOrigin(const Vector3& v) { m_pOrigin->SetValue(v); }
    const Vector3& GetScale() const { return m_pScale->GetValue(); }
    void SetScale(const Vector3& v) { m_pScale->SetValue(v); }
    float GetWidth() const { return m_pWidth->GetValue(); }
    void SetWidth(float v) { m_pWidth->SetValue(v); }
    float GetHeight() const { return m_pHeight->GetValue(); }
    void SetHeight(float v) { m_pHeight->SetValue(v); }
    const ComponentRotation& GetRotation() const { return m_pRotation->GetValue(); }
    void SetRotation(const ComponentRotation& v) { m_pRotation->SetValue(v); }
    const Colour& GetColour() const { return m_pColour->GetValue(); }
    void SetColour(const Colour& v) { m_pColour->SetValue(v); }
    int GetAnchoring() const { return m_pAnchoring->GetValue(); }
    void SetAnchoring(int v) { m_pAnchoring->SetValue(v); }
    bool GetKeepAspect() const { return m_pKeepAspect->GetValue(); }
    void SetKeepAspect(bool v) { m_pKeepAspect->SetValue(v); }
    bool GetHoldsInput() const { return m_pHoldsInput->GetValue(); }
    void SetHoldsInput(bool v) { m_pHoldsInput->SetValue(v); }

    Vector3 GetAbsolutePosition() const { return m_cachedAbsolutePosition + GetPosition(); }
    Vector3 GetAbsoluteScale() const { return m_cachedAbsoluteScale * GetScale(); }
    Colour GetAbsoluteColour() const { return m_cachedAbsoluteColour * GetColour(); }
    Vector2 GetParentContainerSize();
    Vector2 GetRelativePosition() const { return positionPercentage; }

    void FinishedLoadingHandler(Component* sender, bool& handled);
    Vector3 AnchorPoint(Vector3 point, const Vector2& totalFactor, const Vector2& oldTotalFactor,
                        const Vector2& parentSize, float widthFactor, float heightFactor);
    Vector3 UnAnchorPoint(Vector3 point, const Vector2& oldTotalFactor);

protected:
    UIPropertyMapEntry<Vector3>* m_pPosition;
    UIPropertyMapEntry<Vector3>* m_pOrigin;
    UIPropertyMapEntry<Vector3>* m_pScale;
    UIPropertyMapEntry<Colour>* m_pColour;
    UIPropertyMapEntry<float>* m_pWidth;
    UIPropertyMapEntry<float>* m_pHeight;
    UIPropertyMapEntry<bool>* m_pHoldsInput;
    UIPropertyMapEntry<bool>* m_pKeepAspect;
    UIPropertyMapEntry<int>* m_pAnchoring;
    UIPropertyMapEntry<ComponentRotation>* m_pRotation;

    Component* m_pCachedParent;
    UIPropertyMapEntry<float>* m_pCachedParentWidth;
    UIPropertyMapEntry<float>* m_pCachedParentHeight;
    Vector3 m_cachedAbsolutePosition;
    Vector3 m_cachedAbsoluteScale;
    Colour m_cachedAbsoluteColour;
    float oldWidthAnchor;
    float oldHeightAnchor;
    Vector2 positionPercentage;

    // Both factors of one anchoring pass per axis: keep-aspect takes the smaller axis.
    Vector2 AnchorRatio(const Vector2& totalFactor, const Vector2& oldTotalFactor) const;

private:
    void BindHandles();
};

} // namespace Ombrel
