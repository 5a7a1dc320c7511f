#include "Source/BasicGraphics/GeometryBinding.h"

namespace Ombrel
{

void GeometryBinding::EffectGroupSet(const EffectGroupPtr& effects)
{
    if (effects == m_effectGroup)
        return;
    // Nothing listens to the old group's event; with no new group there is nothing to pass.
    const EffectGroupPtr oldGroup(m_effectGroup);
    if (oldGroup && effects)
        oldGroup->OnEffectAdded.Trigger(*effects);
    m_effectGroup = effects;
    Rebind();
    NewEffectGroupSet.Trigger(*this);
}

} // namespace Ombrel
