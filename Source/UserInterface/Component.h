#pragma once
// The base of every UI element: a node of the UI tree with eight maps of named, typed
// properties, four built-in ones among them, its events and its named animations. A
// component owns its subtree; whoever deletes a component that has a parent detaches it
// first.

#include "Source/Containers/TreeNode.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Math/EngineMath.h"
#include "Source/Types/AsciiString.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Delegates.h"
#include "Source/Types/Rectangle.h"
#include "Source/UserInterface/ComponentDefinition.h"
#include "Source/UserInterface/UIAnimation.h"
#include "Source/UserInterface/UIPropertyMap.h"
#include "Source/UserInterface/UIPropertyType.h"

#include <map>

namespace Ombrel
{

class ComponentScreen;

const char* const Enabled_Property = "enabled";
const char* const InputEnabled_Property = "inputEnabled";
const char* const Layer_Property = "layer";
const char* const UpdateMask_Property = "updateMask";

class Component : public TreeNode<Component, false>
{
public:
    typedef TreeNode<Component, false> Node;

    // The manager sets it around its own deletions; the component does not read it.
    static bool FineToDeleteComponent;

    static const char* ClassName() { return "Component"; }

    Component();
    // A copy of the values, with its own entries and handlers and no place in a tree.
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    virtual OmbrelRectangleT<float> GetBounds();
    virtual void Anchor(const Vector2& totalFactor, const Vector2& oldTotalFactor);
    virtual void DrawBounds(const Colour& colour) {}
    virtual void Update(float dt) {}
    virtual void Draw() {}
    virtual void PostUpdate_Internal() {}
    virtual AsciiString ToString() const;

    Event3<Component*, const IUIPropertyMapEntry*, bool&> OnPropertyChangedEvent;
    Event3<Component*, const AsciiString&, bool&> OnAnimationFinishedEvent;
    Event2<Component*, bool&> OnFinishedLoadingEvent;
    Event2<Component*, bool&> OnBeforeResetEvent;
    Event2<Component*, bool&> OnResetEvent;
    Event3<Component*, const AsciiString&, const AsciiString&> OnKeyFrameEventTriggered;
    Event3<Component*, const Vector2&, bool&> OnTouchDownEvent;
    Event3<Component*, const Vector2&, bool&> OnTouchUpEvent;
    Event3<Component*, const Vector2&, bool&> OnTouchUpHeldOutsideEvent;
    Event3<Component*, const Vector2&, bool&> OnTouchMovedEvent;
    Event3<Component*, const Vector2&, bool&> OnTouchMovedOutsideEvent;

    // Identity.
    void SetId(const AsciiString& id)
    {
        m_id = id;
        UpdateHash();
    }
    void UpdateHash();
    const AsciiString& GetId() const { return m_id; }
    u32 GetHash() const { return m_hash; }

    // Tree.
    Component* GetParent() const { return TNParent(); }
    ComponentScreen* GetParentScreen() const;
    // idx -1 appends and answers -1; otherwise the index the child takes.
    int AttachChild(Component* child, int idx);
    void DetachFromParent();

    // Built-in properties and flags.
    void SetIsEnabled(bool enabled) { m_pIsEnabled->SetValue(enabled); }
    // Own "enabled" and every ancestor's as of the last change of one of them.
    bool GetIsEnabled() const { return m_cachedAbsoluteEnabled && m_pIsEnabled->GetValue(); }
    void SetIsInputEnabled(bool enabled) { m_pIsInputEnabled->SetValue(enabled); }
    // Own "inputEnabled" and every ancestor's, walked on each call.
    bool GetIsInputEnabled() const;
    void SetDrawLayer(int layer) { m_pDrawLayer->SetValue(layer); }
    int GetDrawLayer() const { return m_pDrawLayer->GetValue(); }
    int GetUpdateMask() const { return m_pUpdateMask->GetValue(); }
    bool GetFinishedLoading() const { return m_finishedLoading; }
    void SetFinishedLoading(bool finished) { m_finishedLoading = finished; }
    Vector2 GetAnchoringScaleFactor() const { return m_anchoringScaleFactor; }
    std::map<AsciiString, UIAnimation> GetAnimations() const { return m_animations; }

    // Definition and type. A component made without a definition has no type to ask.
    ComponentDefinition* GetDefinition() const { return m_definition; }
    // Binds the type: the base chain first, each definition's properties with their
    // defaults, then its prefab children through the manager's factory.
    void SetDefinition(ComponentDefinition* definition);
    const AsciiString& GetType() const { return m_definition->GetName(); }
    Component* TryConvertTo(const AsciiString& typeName);
    template <class C> C* TryConvertTo() { return static_cast<C*>(TryConvertTo(AsciiString(C::ClassName()))); }

    // Typed properties; names compare without regard to case.
    template <typename T>
    bool CreateInternalProperty(const AsciiString& propertyName, const T& propertyValue,
                                UIPropertyMapEntry<T>** ppResult)
    {
        UIPropertyMapEntry<T>& entry = CreateInternalProperty_Internal(PropertyMap<T>(), propertyName, propertyValue);
        if (ppResult)
            *ppResult = &entry;
        return true;
    }
    template <typename T>
    UIPropertyMapEntry<T>& CreateInternalProperty(const AsciiString& propertyName, const T& propertyValue)
    {
        return CreateInternalProperty_Internal(PropertyMap<T>(), propertyName, propertyValue);
    }
    template <typename T> UIPropertyMapEntry<T>& CreateInternalProperty(const AsciiString& propertyName)
    {
        return CreateInternalProperty_Internal(PropertyMap<T>(), propertyName, UIPropertyType_DefaultValue<T>());
    }
    template <typename T> bool HasProperty(const AsciiString& propertyName) const
    {
        return HasProperty_Internal(PropertyMap<T>(), propertyName);
    }
    // The entry must exist: an absent name is refused loudly.
    template <typename T> UIPropertyMapEntry<T>& GetProperty(const AsciiString& name) const
    {
        return GetProperty_Internal(PropertyMap<T>(), name);
    }
    // An absent name sets nothing.
    template <typename T> void SetProperty(const AsciiString& name, const T& value)
    {
        SetProperty_Internal(PropertyMap<T>(), name, value);
    }

    template <typename T> static bool FindProperty_Internal(const UIPropertyMap<T>& map, const AsciiString& name,
                                                            UIPropertyMapEntry<T>** ppResult)
    {
        UIPropertyMapHandle handle;
        const bool found = map.FindPropertyHandle(name, handle);
        if (ppResult)
            *ppResult = found ? &map.GetProperty(handle) : nullptr;
        return found;
    }
    template <typename T> static bool HasProperty_Internal(const UIPropertyMap<T>& map, const AsciiString& name)
    {
        return FindProperty_Internal<T>(map, name, nullptr);
    }
    template <typename T>
    static UIPropertyMapEntry<T>& GetProperty_Internal(const UIPropertyMap<T>& map, const AsciiString& name)
    {
        UIPropertyMapEntry<T>* entry = nullptr;
        if (!FindProperty_Internal(map, name, &entry))
            UIPropertyMap_MissingProperty(map.GetName(), name.c_str());
        return *entry;
    }
    template <typename T>
    static void SetProperty_Internal(UIPropertyMap<T>& map, const AsciiString& name, const T& value)
    {
        UIPropertyMapEntry<T>* entry = nullptr;
        if (FindProperty_Internal(map, name, &entry))
            entry->SetValue(value);
    }

    template <typename T> UIPropertyMap<T>& PropertyMap();
    template <typename T> const UIPropertyMap<T>& PropertyMap() const
    {
        return const_cast<Component*>(this)->PropertyMap<T>();
    }

    // Backup, reset and dirty flags.
    void StampInitialPropertyVals();
    void ResetProperties();
    void SetPropertiesDirty();
    void PostUpdate();
    void ResetComponent();

    // Animations by name (exact). With subchildren an operation goes on to each direct
    // child in order, each passing the flag on. A disabled component neither advances,
    // plays nor reports playing, and with it its subtree; jumps and stops act regardless.
    void UpdateAnimations(float dt, bool DontGoToNext, bool subchildren);
    void PlayAnimation(const AsciiString& animationName, bool subchildren);
    void AnimationJumpTo(const AsciiString& animation, float time, bool subchildren);
    void AnimationJumpToEnd(const AsciiString& animation, bool subchildren);
    // An empty name asks for any animation.
    bool IsAnimationPlaying(const AsciiString& name, bool subchildren);
    void StopAnimation(const AsciiString& animation, bool subchildren);
    void StopAllAnimations(bool subchildren);
    // Replaces an animation of that name with all its keyframes and events.
    void AddAnimation(const AsciiString& name, int loop, const AsciiString& nextAnimation);
    // The operations below add the animation first when the table lacks it. An empty
    // property name adds a blank keyframe.
    void AddAnimationKeyframe(const AsciiString& animationName, const AsciiString& propertyName,
                              const AsciiString& propertyType, float time, const AsciiString& value,
                              int interpolation);
    void AddEmptyAnimationKeyframe(const AsciiString& animationName, float time);
    void AddKeyframeEvent(const AsciiString& animationName, float time, const AsciiString& type,
                          const AsciiString& param);
    void RemoveKeyframeEvent(const AsciiString& animationName, int index);
    // The animations keep the parents they had.
    void SetAnimations(std::map<AsciiString, UIAnimation> anims) { m_animations = anims; }

    // Paths: "." a direct child, "@" any descendant, "^" the parent or an ancestor by
    // name, ":" the screen; identifiers compare exactly. None when any step fails.
    Component* GetComponent(const AsciiString& path);
    template <class C> C* GetComponentOfType(const AsciiString& path)
    {
        Component* found = GetComponent(path);
        return found ? found->TryConvertTo<C>() : nullptr;
    }
    // The first component of E from parent whose identifier is the name at text; on a
    // match text moves past the name.
    template <class E> static Component* _GetChildFromName(Component* parent, const char*& text);
    // "" for this component itself, for another tree, and past 15 levels of depth.
    AsciiString GetPathToComponent(Component* destination);
    AsciiString GetPathFromRoot();
    AsciiString GetUniqueName(const AsciiString& baseName);

    // Property from a type keyword (any letter case) and a value text; an unknown type
    // does nothing.
    void SetOrCreateProperty(const AsciiString& propertyType, const AsciiString& propertyName,
                             const AsciiString& propertyValueStr);
    // This component's property becomes an alias of pSource's; the value flows from this
    // one to the source first. Unknown types, absent names and cycles do nothing.
    void AliasProperty(const AsciiString& propertyType, const AsciiString& propertyName, Component* pSource,
                       const AsciiString& sourcePropertyName);

    // Touches in UI coordinates. True when this component or a descendant took the touch;
    // children are tried last first, and only the holder while one holds the input.
    bool SendTouchDownEvent(const Vector2& touch);
    bool SendTouchUpEvent(const Vector2& touch);
    bool SendTouchMovedEvent(const Vector2& touch);
    bool PointInsideComponentAndChildren(const Vector2& point);

    void PropertyChangedEvent(Component* pComponent, const IUIPropertyMapEntry* pPropertyEntry, bool& handled);

    bool isPrefab;
    void* Tag;
    QUADCUSTOMVERTEX mybox[5];

protected:
    Component* _GetComponent(const char* id);

    template <class F> void ForEachMap(F&& f)
    {
        f(m_propertyMap_bool);
        f(m_propertyMap_string);
        f(m_propertyMap_vector3);
        f(m_propertyMap_vector2);
        f(m_propertyMap_float);
        f(m_propertyMap_rotation);
        f(m_propertyMap_int);
        f(m_propertyMap_colour);
    }

    AsciiString m_id;
    u32 m_hash;
    ComponentDefinition* m_definition;
    // Null until the property maps exist: a copy's entries announce their changes before
    // these point into them.
    UIPropertyMapEntry<bool>* m_pIsEnabled = nullptr;
    UIPropertyMapEntry<bool>* m_pIsInputEnabled = nullptr;
    UIPropertyMapEntry<int>* m_pDrawLayer = nullptr;
    UIPropertyMapEntry<int>* m_pUpdateMask = nullptr;
    UIPropertyMap<bool> m_propertyMap_bool;
    UIPropertyMap<AsciiString> m_propertyMap_string;
    UIPropertyMap<Vector3> m_propertyMap_vector3;
    UIPropertyMap<Vector2> m_propertyMap_vector2;
    UIPropertyMap<float> m_propertyMap_float;
    UIPropertyMap<ComponentRotation> m_propertyMap_rotation;
    UIPropertyMap<int> m_propertyMap_int;
    UIPropertyMap<Colour> m_propertyMap_colour;
    bool m_cachedAbsoluteEnabled;
    bool m_finishedLoading;
    std::map<AsciiString, UIAnimation> m_animations;
    Vector2 m_anchoringScaleFactor;

private:
    void Construct();
    UIAnimation& AnimationNamed(const AsciiString& name);
    // Up and moved share their steps: inside, the event; outside, the holder's own event.
    bool SendTouchEndOrMove(const Vector2& touch, Event3<Component*, const Vector2&, bool&>& inside,
                            Event3<Component*, const Vector2&, bool&>& heldOutside,
                            bool (Component::*childSend)(const Vector2&));
    bool CanTakeTouches() const;
};

// The target's property becomes an alias of the source's; absent names do nothing.
template <typename T>
void AliasProperty_Internal(Component* pTarget, const AsciiString& propertyName, Component* pSource,
                            const AsciiString& sourcePropertyName);

template <typename T>
UIPropertyMapEntry<T>& CreateInternalProperty_Internal(UIPropertyMap<T>& map, const AsciiString& propertyName,
                                                       const T& propertyValue)
{
    return map.CreateProperty(propertyName, propertyValue);
}

template <> inline UIPropertyMap<bool>& Component::PropertyMap<bool>() { return m_propertyMap_bool; }
template <> inline UIPropertyMap<AsciiString>& Component::PropertyMap<AsciiString>() { return m_propertyMap_string; }
template <> inline UIPropertyMap<Vector3>& Component::PropertyMap<Vector3>() { return m_propertyMap_vector3; }
template <> inline UIPropertyMap<Vector2>& Component::PropertyMap<Vector2>() { return m_propertyMap_vector2; }
template <> inline UIPropertyMap<float>& Component::PropertyMap<float>() { return m_propertyMap_float; }
template <> inline UIPropertyMap<ComponentRotation>& Component::PropertyMap<ComponentRotation>()
{
    return m_propertyMap_rotation;
}
template <> inline UIPropertyMap<int>& Component::PropertyMap<int>() { return m_propertyMap_int; }
template <> inline UIPropertyMap<Colour>& Component::PropertyMap<Colour>() { return m_propertyMap_colour; }

} // namespace Ombrel
