/*
 * Keeps each screen element's placement and anchoring. On every Update it rebuilds the position,
 * scale and colour inherited from its chain of visual ancestors and fires property-change events
 * for any that changed, which derived elements use to refresh. After loading, it records the
 * position as a fraction of the free room in the nearest sized ancestor, or in the screen if there
 * is none. Anchor uses that fraction, the anchoring bits and the old and new screen factors to
 * move and resize the element. It applies the same changes to the position and size key frames of
 * its animations, then stores the factors it used so the next pass can undo its offsets.
 */
#include "Source/UserInterface/ComponentVisual.h"

#include <algorithm>
#include <strings.h>

#include "Source/UserInterface/UserInterfaceManager.h"

namespace Ombrel
{

namespace
{

bool ComponentVisual_IsVisual(Component* component)
{
    // Asked for every ancestor of every element each update: the name is made once.
    static const AsciiString s_visual(ComponentVisual::ClassName());
    // Elements without a definition count as non-visual, and the walk in Update stops at the first
    // such ancestor.
    return component->GetDefinition() && component->TryConvertTo(s_visual);
}

// Edits each matching key frame in place, across all animations; property names are compared
// case-insensitively.
template <typename T, class F> void ComponentVisual_ForEachTrack(std::map<AsciiString, UIAnimation>& animations,
                                                                   const char* property, F&& f)
{
    for (auto& animation : animations)
    {
        for (auto& track : animation.second.Tracks<T>())
        {
            if (strcasecmp(track.first.c_str(), property) != 0)
                continue;
            for (UIValueKeyFrame<T>& key : track.second)
                f(key.Value);
        }
    }
}

} // namespace

// Anchoring starts at -1, which sets every bit that AnchorPoint tests. positionPercentage.x holds
// the sentinel until FinishedLoadingHandler runs.
ComponentVisual::ComponentVisual()
    : m_pCachedParent(nullptr), m_pCachedParentWidth(nullptr), m_pCachedParentHeight(nullptr),
      m_cachedAbsolutePosition(0, 0, 0), m_cachedAbsoluteScale(1, 1, 1), m_cachedAbsoluteColour(Colour::White),
      oldWidthAnchor(1), oldHeightAnchor(1), positionPercentage(NO_RELATIVE_POSITION, 0)
{
    CreateInternalProperty<Vector3>(Position_Property, Vector3(0, 0, 0), &m_pPosition);
    CreateInternalProperty<Vector3>(Origin_Property, Vector3(0, 0, 0), &m_pOrigin);
    CreateInternalProperty<Vector3>(Scale_Property, Vector3(1, 1, 1), &m_pScale);
    CreateInternalProperty<Colour>(Colour_Property, Colour(255, 255, 255, 255), &m_pColour);
    CreateInternalProperty<float>(Width_Property, 100.0f, &m_pWidth);
    CreateInternalProperty<float>(Height_Property, 100.0f, &m_pHeight);
    CreateInternalProperty<bool>(HoldsInput_Property, false, &m_pHoldsInput);
    CreateInternalProperty<bool>(KeepAspect_Property, false, &m_pKeepAspect);
    CreateInternalProperty<int>(Anchoring_Property, -1, &m_pAnchoring);
    CreateInternalProperty<ComponentRotation>(Rotation_Property, ComponentRotation(0, 0, 0), &m_pRotation);
    OnFinishedLoadingEvent.RegisterCallee(this, &ComponentVisual::FinishedLoadingHandler);
}

// The copy keeps the source's cached parent pointer; GetParentContainerSize uses it only if this
// element meets that same component while walking its own ancestors.
ComponentVisual::ComponentVisual(const ComponentVisual& other)
    : Component(other), m_pCachedParent(other.m_pCachedParent), m_pCachedParentWidth(other.m_pCachedParentWidth),
      m_pCachedParentHeight(other.m_pCachedParentHeight), m_cachedAbsolutePosition(other.m_cachedAbsolutePosition),
      m_cachedAbsoluteScale(other.m_cachedAbsoluteScale), m_cachedAbsoluteColour(other.m_cachedAbsoluteColour),
      oldWidthAnchor(other.oldWidthAnchor), oldHeightAnchor(other.oldHeightAnchor),
      positionPercentage(other.positionPercentage)
{
    BindHandles();
    OnFinishedLoadingEvent.RegisterCallee(this, &ComponentVisual::FinishedLoadingHandler);
}

void ComponentVisual::BindHandles()
{
    m_pPosition = &GetProperty<Vector3>(Position_Property);
    m_pOrigin = &GetProperty<Vector3>(Origin_Property);
    m_pScale = &GetProperty<Vector3>(Scale_Property);
    m_pColour = &GetProperty<Colour>(Colour_Property);
    m_pWidth = &GetProperty<float>(Width_Property);
    m_pHeight = &GetProperty<float>(Height_Property);
    m_pHoldsInput = &GetProperty<bool>(HoldsInput_Property);
    m_pKeepAspect = &GetProperty<bool>(KeepAspect_Property);
    m_pAnchoring = &GetProperty<int>(Anchoring_Property);
    m_pRotation = &GetProperty<ComponentRotation>(Rotation_Property);
}

// For example, absolute position (100, 50), origin (20, 10), scale 2, width 30 and height 40 give
// left 60, top 30, right 120 and bottom 110.
OmbrelRectangleT<float> ComponentVisual::GetBounds()
{
    const Vector3 p = GetAbsolutePosition();
    const Vector3 s = GetAbsoluteScale();
    const Vector3& origin = GetOrigin();
    const float left = p.x - origin.x * s.x;
    const float top = p.y - origin.y * s.y;
    return OmbrelRectangleT<float>(left, top, left + GetWidth() * s.x, top + GetHeight() * s.y);
}

void ComponentVisual::Update(float dt)
{
    const Vector3 oldPosition = m_cachedAbsolutePosition;
    const Vector3 oldScale = m_cachedAbsoluteScale;
    const Colour oldColour = m_cachedAbsoluteColour;

    m_cachedAbsolutePosition = Vector3(0, 0, 0);
    m_cachedAbsoluteScale = Vector3(1, 1, 1);
    m_cachedAbsoluteColour = Colour(255, 255, 255, 255);
    for (Component* parent = GetParent(); parent && ComponentVisual_IsVisual(parent); parent = parent->GetParent())
    {
        ComponentVisual* visual = static_cast<ComponentVisual*>(parent);
        // Ancestor positions are summed without being scaled by the ancestors' scales.
        m_cachedAbsolutePosition += visual->GetPosition();
        m_cachedAbsoluteScale *= visual->GetScale();
        m_cachedAbsoluteColour = m_cachedAbsoluteColour * visual->GetColour();
    }

    // The events name this element's own entries although the inherited values changed:
    // the textured element redoes its clipping on them.
    bool handled = false;
    if (m_cachedAbsolutePosition != oldPosition)
        OnPropertyChangedEvent(this, m_pPosition, handled);
    // Each event starts with handled false, so one listener's answer does not suppress the next
    // event.
    handled = false;
    if (m_cachedAbsoluteScale != oldScale)
        OnPropertyChangedEvent(this, m_pScale, handled);
    handled = false;
    if (m_cachedAbsoluteColour != oldColour)
        OnPropertyChangedEvent(this, m_pColour, handled);
}

void ComponentVisual::FinishedLoadingHandler(Component*, bool&)
{
    // Runs only while the sentinel is in place, so the relative position is recorded once.
    if (positionPercentage.x != NO_RELATIVE_POSITION)
        return;
    Vector2 container = UserInterfaceManager::GetInstance()->GetScreenSize();
    for (Component* parent = GetParent(); parent; parent = parent->GetParent())
    {
        if (parent->HasProperty<float>(Width_Property))
        {
            container = Vector2(parent->GetProperty<float>(Width_Property).GetValue(),
                                parent->GetProperty<float>(Height_Property).GetValue());
            break;
        }
    }
    // Position over free room. For example, x 100, container 480 and width 80 give 100/400 = 0.25.
    // With no free room the result is 0.5 only when the element sits at 0 and exactly fills the
    // container, and 0 otherwise.
    auto relative = [](float position, float containerSize, float size) {
        if (containerSize - size > 0)
            return position / (containerSize - size);
        return (position == 0 && containerSize == size) ? 0.5f : 0.0f;
    };
    const Vector3& position = GetPosition();
    positionPercentage.y = relative(position.y, container.y, GetHeight());
    positionPercentage.x = relative(position.x, container.x, GetWidth());
}

Vector2 ComponentVisual::GetParentContainerSize()
{
    for (Component* parent = GetParent(); parent; parent = parent->GetParent())
    {
        // The cached entries are reused only when the walk reaches the same ancestor, so a
        // reparented element looks its ancestor up again.
        if (parent == m_pCachedParent && m_pCachedParentWidth && m_pCachedParentHeight)
            return Vector2(m_pCachedParentWidth->GetValue(), m_pCachedParentHeight->GetValue());
        if (parent->HasProperty<float>(Width_Property) && parent->HasProperty<float>(Height_Property))
        {
            m_pCachedParent = parent;
            m_pCachedParentWidth = &parent->GetProperty<float>(Width_Property);
            m_pCachedParentHeight = &parent->GetProperty<float>(Height_Property);
            return Vector2(m_pCachedParentWidth->GetValue(), m_pCachedParentHeight->GetValue());
        }
    }
    return UserInterfaceManager::GetInstance()->GetScreenSize();
}

Vector2 ComponentVisual::AnchorRatio(const Vector2& totalFactor, const Vector2& oldTotalFactor) const
{
    if (GetKeepAspect())
    {
        // For example, factors (2, 1.5) over (1, 1) give (1.5, 1.5) with keep-aspect and (2, 1.5)
        // without it.
        const float r = std::min(totalFactor.x, totalFactor.y) / std::min(oldTotalFactor.x, oldTotalFactor.y);
        return Vector2(r, r);
    }
    return Vector2(totalFactor.x / oldTotalFactor.x, totalFactor.y / oldTotalFactor.y);
}

void ComponentVisual::Anchor(const Vector2& totalFactor, const Vector2& oldTotalFactor)
{
    UserInterfaceManager::GetInstance()->SetAliasGlobalSet(true);

    Vector2 r = AnchorRatio(totalFactor, oldTotalFactor);
    // The order matters: offsets added by the previous pass are removed using oldWidthAnchor and
    // oldHeightAnchor before those are overwritten below.
    ComponentVisual_ForEachTrack<Vector3>(m_animations, Position_Property,
                                          [&](Vector3& v) { v = UnAnchorPoint(v, oldTotalFactor); });
    const Vector2 parentSize = GetParentContainerSize();
    const Vector3 p = UnAnchorPoint(GetPosition(), oldTotalFactor);
    // Only anchoring 0 leaves size and origin alone; the default -1 scales them.
    const bool scaleSize = GetAnchoring() != 0;
    if (scaleSize)
    {
        SetWidth(GetWidth() * r.x);
        SetHeight(GetHeight() * r.y);
        const Vector3& origin = GetOrigin();
        SetOrigin(Vector3(origin.x * r.x, origin.y * r.y, origin.z));
    }
    // Factors below 1 shrink the size above but count as 1 from here on.
    r.x = std::max(r.x, 1.0f);
    r.y = std::max(r.y, 1.0f);
    SetPosition(AnchorPoint(p, totalFactor, oldTotalFactor, parentSize, r.x, r.y));
    ComponentVisual_ForEachTrack<Vector3>(m_animations, Position_Property, [&](Vector3& v) {
        v = AnchorPoint(v, totalFactor, oldTotalFactor, parentSize, r.x, r.y);
    });
    if (scaleSize)
    {
        // Animated sizes are scaled by the clamped factors.
        ComponentVisual_ForEachTrack<float>(m_animations, Width_Property, [&](float& v) { v *= r.x; });
        ComponentVisual_ForEachTrack<float>(m_animations, Height_Property, [&](float& v) { v *= r.y; });
    }
    // The base is given the clamped ratios and the ones from the previous pass, which are then
    // stored for UnAnchorPoint.
    Component::Anchor(r, Vector2(oldWidthAnchor, oldHeightAnchor));
    oldWidthAnchor = r.x;
    oldHeightAnchor = r.y;

    UserInterfaceManager::GetInstance()->SetAliasGlobalSet(false);
}

Vector3 ComponentVisual::AnchorPoint(Vector3 p, const Vector2& totalFactor, const Vector2& oldTotalFactor,
                                     const Vector2& parentSize, float widthFactor, float heightFactor)
{
    // The low two bits choose horizontal handling and bits 2 and 3 choose vertical; -1 yields 3
    // and 12, the relative-position cases.
    const int h = GetAnchoring() & 3;
    const int v = GetAnchoring() & 12;
    if (h != 0)
        p.x *= totalFactor.x / oldTotalFactor.x;
    if (h == 2)
        p.x += GetWidth() * (totalFactor.x / widthFactor - 1);
    else if (h == 3)
        p.x = positionPercentage.x * (parentSize.x - GetWidth());
    if (v != 0)
        p.y *= totalFactor.y / oldTotalFactor.y;
    if (v == 8)
        p.y += GetHeight() * (totalFactor.y / heightFactor - 1);
    else if (v == 12)
        p.y = positionPercentage.y * (parentSize.y - GetHeight());
    return p;
}

// Removes exactly the offset that AnchorPoint's cases 2 and 8 added on the previous pass, which
// used oldTotalFactor and the stored anchor factors.
Vector3 ComponentVisual::UnAnchorPoint(Vector3 p, const Vector2& oldTotalFactor)
{
    if ((GetAnchoring() & 3) == 2)
        p.x -= GetWidth() * (oldTotalFactor.x / oldWidthAnchor - 1);
    if ((GetAnchoring() & 12) == 8)
        p.y -= GetHeight() * (oldTotalFactor.y / oldHeightAnchor - 1);
    return p;
}

} // namespace Ombrel
