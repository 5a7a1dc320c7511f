/*
 * Implements the base UI component: building and copying its eight typed property maps, tree
 * attachment, binding to a definition, passes over every property, and spreading of the enabled
 * state. Construct registers the component's own change handler and names and parents the maps.
 * The default constructor then adds the four built-in entries, while the copy constructor clones
 * another component's entries and re-points the built-in pointers into its own maps. ForEachMap
 * drives the backup, reset and dirty-flag passes over all eight maps. The destructor releases
 * input held by the component and deletes its children.
 */
#include "Source/UserInterface/Component.h"

#include "Source/File/StringHash.h"
#include "Source/UserInterface/ComponentScreen.h"
#include "Source/UserInterface/UserInterfaceManager.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace Ombrel
{

bool Component::FineToDeleteComponent = false;

bool UIPropertyMap_FirePropertyChanged(Component* component, const IUIPropertyMapEntry* entry)
{
    bool handled = false;
    // Raises the component's change event and reports whether any listener set handled.
    component->OnPropertyChangedEvent(component, entry, handled);
    return handled;
}

void UIPropertyMap_MissingProperty(const AsciiString& mapName, const char* what)
{
    std::fprintf(stderr, "UI property map \"%s\" holds no property %s\n", mapName.c_str(), what);
    // Ends the process, so GetProperty_Internal never goes on to dereference its null entry.
    std::abort();
}

namespace
{

template <typename T> void ComponentCopyEntries(UIPropertyMap<T>& to, const UIPropertyMap<T>& from)
{
    for (u32 i = 0; i < from.Size(); ++i)
    {
        const UIPropertyMapEntry<T>& source = from.GetProperty(i);
        // The new entry starts from the source's backup, so resetting the copy returns to the same
        // values as resetting the original.
        UIPropertyMapEntry<T>& entry = to.CreateProperty(source.GetName(), source.GetBackupValue());
        // The copy has no alias links of its own: it takes the value the source reads.
        entry.SetValue(source.GetValue());
        // The dirty flag is carried over, so the copy's next PostUpdate sees the same pending
        // changes.
        if (source.IsDirty())
            entry.SetDirty();
        else
            entry.ClearDirty();
    }
}

} // namespace

void Component::Construct()
{
    // Registered before any entry exists, so changes made while entries are created already reach
    // this component's handler.
    OnPropertyChangedEvent.RegisterCallee(this, &Component::PropertyChangedEvent);
    m_propertyMap_bool.SetName("bool");
    m_propertyMap_string.SetName("string");
    m_propertyMap_vector3.SetName("vector3");
    m_propertyMap_vector2.SetName("vector2");
    m_propertyMap_float.SetName("float");
    m_propertyMap_rotation.SetName("rotation");
    m_propertyMap_int.SetName("int");
    m_propertyMap_colour.SetName("colour");
    ForEachMap([this](auto& map) { map.SetParentComponent(this); });
}

Component::Component()
    : isPrefab(false), Tag(nullptr), m_hash(0), m_definition(nullptr), m_cachedAbsoluteEnabled(true),
      m_finishedLoading(false), m_anchoringScaleFactor(1, 1)
{
    Construct();
    // The four built-in entries are kept by pointer so the getters avoid a name lookup. Layer and
    // update mask start at -1.
    CreateInternalProperty<bool>(Enabled_Property, true, &m_pIsEnabled);
    CreateInternalProperty<bool>(InputEnabled_Property, true, &m_pIsInputEnabled);
    CreateInternalProperty<int>(Layer_Property, -1, &m_pDrawLayer);
    CreateInternalProperty<int>(UpdateMask_Property, -1, &m_pUpdateMask);
}

Component::Component(const Component& other)
    : Node(), isPrefab(other.isPrefab), Tag(other.Tag), m_id(other.m_id), m_hash(other.m_hash),
      m_definition(other.m_definition), m_cachedAbsoluteEnabled(other.m_cachedAbsoluteEnabled),
      m_finishedLoading(other.m_finishedLoading), m_animations(other.m_animations),
      m_anchoringScaleFactor(other.m_anchoringScaleFactor)
{
    for (int i = 0; i < 5; ++i)
        mybox[i] = other.mybox[i];
    // The copy's animations drive the copy's own properties and fire on it.
    for (auto& entry : m_animations)
        entry.second.Rebind(this);
    // Must come before the entry copies, because it names the maps and sets the component that
    // owns them.
    Construct();
    ComponentCopyEntries(m_propertyMap_bool, other.m_propertyMap_bool);
    ComponentCopyEntries(m_propertyMap_string, other.m_propertyMap_string);
    ComponentCopyEntries(m_propertyMap_vector3, other.m_propertyMap_vector3);
    ComponentCopyEntries(m_propertyMap_vector2, other.m_propertyMap_vector2);
    ComponentCopyEntries(m_propertyMap_float, other.m_propertyMap_float);
    ComponentCopyEntries(m_propertyMap_rotation, other.m_propertyMap_rotation);
    ComponentCopyEntries(m_propertyMap_int, other.m_propertyMap_int);
    ComponentCopyEntries(m_propertyMap_colour, other.m_propertyMap_colour);
    // Looked up by name in this component's own maps. Each name must exist in other, because
    // GetProperty aborts on an absent one.
    m_pIsEnabled = &GetProperty<bool>(Enabled_Property);
    m_pIsInputEnabled = &GetProperty<bool>(InputEnabled_Property);
    m_pDrawLayer = &GetProperty<int>(Layer_Property);
    m_pUpdateMask = &GetProperty<int>(UpdateMask_Property);
}

Component::~Component()
{
    UserInterfaceManager* ui = UserInterfaceManager::GetInstance();
    // Clears the manager's holder so no later input goes to a deleted component.
    if (ui->GetComponentHoldingInput() == this)
        ui->SetComponentHoldingInput(nullptr);
    // Collected first: deleting a child must not disturb the walk.
    std::vector<Component*> children;
    for (TNLocalChildrenEnumerator e(this); e; ++e)
        children.push_back(*e);
    for (Component* child : children)
        delete child;
}

void Component::SetDefinition(ComponentDefinition* definition)
{
    if (!definition)
    {
        m_definition = nullptr;
        return;
    }
    // Recurses to the root definition first, so base properties are created before derived ones
    // and a derived default then overrides the base one. Each level assigns m_definition after its
    // parent, so it ends as the most derived definition.
    if (definition->GetParent())
        SetDefinition(definition->GetParent());
    m_definition = definition;
    for (int i = 0; i < definition->GetPropertyDefinitionCount(); ++i)
    {
        const PropertyDefinition& property = definition->GetPropertyDefinition(i);
        SetOrCreateProperty(property.Type, property.Name, property.Default);
    }
    UserInterfaceManager* ui = UserInterfaceManager::GetInstance();
    // Prefab children are created level by level too, the base definition's before the derived
    // one's.
    for (ComponentInstantiationDefinition::TNLocalChildrenEnumerator e(definition->GetChildComponents()); e; ++e)
        ui->CreateComponent_Internal(this, **e);
}

void Component::UpdateHash() { m_hash = StringHash(m_id.c_str()); }

OmbrelRectangleT<float> Component::GetBounds() { return OmbrelRectangleT<float>(0, 0, 0, 0); }

void Component::Anchor(const Vector2& totalFactor, const Vector2& oldTotalFactor)
{
    // Stores the per-axis ratio of new to old factor: (2,1) over (1,1) gives (2,1). Children
    // receive the two factors, not this ratio.
    m_anchoringScaleFactor = Vector2(totalFactor.x / oldTotalFactor.x, totalFactor.y / oldTotalFactor.y);
    for (TNLocalChildrenEnumerator e(this); e; ++e)
        (*e)->Anchor(totalFactor, oldTotalFactor);
}

ComponentScreen* Component::GetParentScreen() const
{
    const Component* root = UserInterfaceManager::GetInstance()->GetRoot();
    // Climbs until it finds a component whose parent is the manager's root, and takes that one as
    // the screen. The root itself, or a component outside its tree, yields null.
    for (const Component* c = this; c; c = c->GetParent())
    {
        if (c->GetParent() && c->GetParent() == root)
            return static_cast<ComponentScreen*>(const_cast<Component*>(c));
    }
    return nullptr;
}

int Component::AttachChild(Component* child, int idx)
{
    // Detaching first lets a child move to another parent or to a new index under the same parent.
    child->DetachFromParent();
    if (idx == -1)
    {
        child->TNAttachToEnd(this);
        return -1;
    }
    return child->TNAttachAtIdx(this, idx);
}

void Component::DetachFromParent()
{
    if (TNParent())
        TNDetach();
}

bool Component::GetIsInputEnabled() const
{
    if (!m_pIsInputEnabled->GetValue())
        return false;
    return !GetParent() || GetParent()->GetIsInputEnabled();
}

Component* Component::TryConvertTo(const AsciiString& typeName)
{
    return m_definition->InheritsFrom(typeName) ? this : nullptr;
}

void Component::StampInitialPropertyVals()
{
    // Copies each current value into its backup, which ResetProperties later restores.
    ForEachMap([](auto& map) {
        for (u32 i = 0; i < map.Size(); ++i)
            map.GetProperty(i).BackupValue();
    });
}

void Component::ResetProperties()
{
    ForEachMap([](auto& map) {
        for (u32 i = 0; i < map.Size(); ++i)
            map.GetProperty(i).RestoreFromBackupValue();
    });
}

void Component::SetPropertiesDirty()
{
    ForEachMap([](auto& map) {
        for (u32 i = 0; i < map.Size(); ++i)
            map.GetProperty(i).SetDirty();
    });
}

void Component::PostUpdate()
{
    // The hook runs while the dirty flags still show this frame's changes; they are cleared only
    // afterwards.
    PostUpdate_Internal();
    ForEachMap([](auto& map) {
        for (u32 i = 0; i < map.Size(); ++i)
            map.GetProperty(i).ClearDirty();
    });
}

void Component::ResetComponent()
{
    // Stops only this component's animations so that none rewrites the restored values. Each child
    // stops its own in its own ResetComponent.
    StopAllAnimations(false);
    bool handled = false;
    // One handled flag passes through both events, so a value set by a before-reset listener is
    // still set when OnResetEvent fires.
    OnBeforeResetEvent(this, handled);
    ResetProperties();
    for (TNLocalChildrenEnumerator e(this); e; ++e)
        (*e)->ResetComponent();
    // Fires after the whole subtree has been reset.
    OnResetEvent(this, handled);
}

// Only the change of this component's own "enabled" matters: it is reported handled and
// carried down, each child hearing it as a change of its own "enabled".
void Component::PropertyChangedEvent(Component* pComponent, const IUIPropertyMapEntry* pPropertyEntry, bool& handled)
{
    // Compares identity, so only this component's own enabled entry passes; other properties, and
    // the same name on other components, are ignored.
    if (pPropertyEntry != m_pIsEnabled)
        return;
    handled = true;
    const bool enabled = GetIsEnabled();
    for (TNLocalChildrenEnumerator e(this); e; ++e)
    {
        Component* child = *e;
        // The child caches this component's effective state, then its own handler runs with its
        // own entry and passes the combined value further down. Disabling one component thus makes
        // GetIsEnabled false throughout its subtree.
        child->m_cachedAbsoluteEnabled = enabled;
        child->OnPropertyChangedEvent(child, child->m_pIsEnabled, handled);
    }
}

} // namespace Ombrel
