/*
 * Loads a mesh by the name in the model property and keeps its size in a second property that
 * anchoring rescales. It draws the mesh with a world matrix built from the component's absolute
 * scale, origin, rotation and position. A change to the model name reloads or clears the mesh at
 * once, and Draw does nothing while no mesh is held.
 */
#include "Source/UserInterface/ComponentModel.h"

#include <algorithm>

#include "Source/Math/EngineMath.h"
#include "Source/Mesh/MeshManager.h"
#include "Source/UserInterface/IsNullOrEmpty.h"

namespace Ombrel
{

namespace
{

// The engine's angle tables: degrees x 182, truncated, 65536 units to the turn.
u16 ComponentModel_AngleIndex(float degrees)
{
    const float units = degrees * 182.0f;
    // NaN or out-of-range units give index 0, so the integer cast below is only reached with
    // values that fit.
    if (!(units > -2147483648.0f && units < 2147483648.0f))
        return 0;
    // Keeping the low 16 bits wraps angles: -1 degree gives -182 units, which becomes 65354.
    return static_cast<u16>(static_cast<s64>(units) & 0xFFFF);
}

} // namespace

ComponentModel::ComponentModel()
{
    CreateInternalProperty<AsciiString>(Model_Property, AsciiString(), &m_pModel);
    CreateInternalProperty<Vector3>(ModelSize_Property, Vector3(0, 0, 0), &m_pModelSize);
    OnPropertyChangedEvent.RegisterCallee(this, &ComponentModel::PropertyChangedEvent);
}

ComponentModel::ComponentModel(const ComponentModel& other) : ComponentVisual(other), m_model(other.m_model)
{
    m_pModel = &GetProperty<AsciiString>(Model_Property);
    m_pModelSize = &GetProperty<Vector3>(ModelSize_Property);
    OnPropertyChangedEvent.RegisterCallee(this, &ComponentModel::PropertyChangedEvent);
}

void ComponentModel::PropertyChangedEvent(Component*, const IUIPropertyMapEntry* entry, bool& handled)
{
    if (entry != m_pModel)
        return;
    handled = true;
    const AsciiString& name = m_pModel->GetValue();
    if (IsNullOrEmpty(name.c_str()))
        m_model.Clear();
    else
        m_model = MeshManager::GetInstance().Load(name);
}

void ComponentModel::Anchor(const Vector2& totalFactor, const Vector2& oldTotalFactor)
{
    ComponentVisual::Anchor(totalFactor, oldTotalFactor);
    Vector2 f(totalFactor.x / oldTotalFactor.x, totalFactor.y / oldTotalFactor.y);
    if (GetKeepAspect())
    {
        // With keep-aspect set, both axes use the ratio of the smaller factors: old (1,1) and new
        // (2,3) give 2 on each axis.
        const float r = std::min(totalFactor.x, totalFactor.y) / std::min(oldTotalFactor.x, oldTotalFactor.y);
        f = Vector2(r, r);
    }
    const Vector3& size = GetModelSize();
    // Depth follows the horizontal factor, so a size of (10,10,10) under factors (2,3) becomes
    // (20,30,20).
    SetModelSize(Vector3(size.x * f.x, size.y * f.y, size.z * f.x));
}

Matrix44f ComponentModel::GetWorldMatrix() const
{
    const Vector3 s = GetAbsoluteScale();
    const Vector3 size = GetModelSize() * s;
    const Vector3 p = GetAbsolutePosition();
    const Vector3& o = GetOrigin();
    const ComponentRotation& r = GetRotation();

    Matrix44f world;
    Matrix44f::Identity44(world);
    // Starts with a quarter turn about X (sine 1, cosine 0) before the size, origin and the
    // component's own rotation are applied.
    world.RotX44(1.0f, 0.0f);
    world.Scale44(size);
    world.GlobalTranslate44(o * s);
    const u16 ax = ComponentModel_AngleIndex(r.x);
    const u16 ay = ComponentModel_AngleIndex(r.y);
    const u16 az = ComponentModel_AngleIndex(r.z);
    // The component's rotation is applied about X, then Y, then Z, and the absolute position is
    // applied last.
    world.RotX44(Math::SinIdx(ax), Math::CosIdx(ax));
    world.RotY44(Math::SinIdx(ay), Math::CosIdx(ay));
    world.RotZ44(Math::SinIdx(az), Math::CosIdx(az));
    world.GlobalTranslate44(p);
    return world;
}

void ComponentModel::Draw()
{
    if (!m_model)
        return;
    m_model->Draw(GetWorldMatrix());
}

} // namespace Ombrel
