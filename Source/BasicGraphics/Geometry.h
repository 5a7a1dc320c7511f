#pragma once
// One drawable piece of a mesh: a binding of vertex and index streams to an effect
// group, and a property list from which drawing takes its matrices and diffuse texture.

#include <memory>
#include <string>

#include "Source/BasicGraphics/EffectPropertyList.h"
#include "Source/BasicGraphics/GLES1/Geometry_GLES1.h"
#include "Source/BasicGraphics/GeometryBinding.h"

namespace Ombrel
{

class Geometry : public Geometry_GLES1
{
public:
    // The binding must already have an effect group.
    Geometry(const GeometryBindingPtr& binding, const SharedEffectPropertiesPtr& sharedProps);
    ~Geometry() override;

    void BuildPropList(const SharedEffectPropertiesPtr& sharedProps);

    bool HasActiveEffect();
    bool SetActiveEffect(u32 idx);

    u32 GetEffectIndex(const char* Name) const;
    u32 GetEffectIndex(const std::string& Name) const;

    EffectProperty* GetProperty(const char* name);
    const EffectProperty* GetProperty(const char* name) const;

    // The group changes only through the binding on this platform.
    void EffectGroupSet(const EffectGroupPtr&) {}

    // Draws every pass of the active effect; nothing without one.
    void Render();

    const GeometryBindingPtr& Binding() const { return m_binding; }
    EffectPropertyList* Properties() const { return m_props.get(); }

private:
    Geometry(const Geometry&) = delete;
    Geometry& operator=(const Geometry&) = delete;

    GeometryBindingPtr m_binding;
    std::unique_ptr<EffectPropertyList> m_props;
};

typedef SmartPtr<Geometry> GeometryPtr;

} // namespace Ombrel
