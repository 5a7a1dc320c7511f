/*
 * Runs the single UI manager. Init sets a 480 x 320 reference space and a root component. The
 * factory turns a type name or a layout definition into a component tree: it finds the type's
 * definition and the nearest builder up its base chain, then adds animations, children, property
 * defaults, aliases and layout values in that order. DisplayScreen reads a screen layout from the
 * cart directory, places it under the root by screen priority, and AfterDisplayScreen finishes
 * loading it and updates it once. Update, Draw and HandleInput each post a message that listeners
 * can abort, and they hold component deletes until their walk ends.
 */
#include "Source/UserInterface/UserInterfaceManager.h"

#include <algorithm>
#include <set>
#include <tinyxml.h>
#include <vector>

#include "Source/Containers/Matrix.h"
#include "Source/Display/DisplayManager.h"
#include "Source/Display/MatrixManager.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/File.h"
#include "Source/Font/FontInterface.h"
#include "Source/StringTable/StringTable.h"
#include "Source/Texture/TextureManager.h"
#include "Source/TinyXML/XmlDocument.h"
#include "Source/UserInterface/Component.h"
#include "Source/UserInterface/ComponentBuilder.h"
#include "Source/UserInterface/ComponentButtonRadio.h"
#include "Source/UserInterface/ComponentDefinition.h"
#include "Source/UserInterface/ComponentScreen.h"
#include "Source/UserInterface/ComponentText.h"

namespace Ombrel
{

// Every update-mask bit starts set, so each component's mask passes until SetUpdateMask narrows
// it; input scale starts at 1.
UserInterfaceManager::UserInterfaceManager()
    : m_didCreateSimple2DSystem(false), m_bufferingComponentDeletes(false), m_updateMask(0xFFFFFFFFu),
      m_componentHoldingInput(nullptr), m_globalAliasSet(false), m_rootComponent_(nullptr), m_stringTable(nullptr),
      m_screenWidth(0), m_screenHeight(0), m_originalWidth(0), m_originalHeight(0), m_touchPosition(0, 0),
      m_lastTouchPosition(0, 0), m_inputXScale(1), m_inputYScale(1), m_sfxMuted(false), m_walkDepth(0),
      m_factoryDepth(0)
{
    // Made first, the font interface outlives the manager, whose end still closes fonts.
    FontInterface::GetInstance();
}

UserInterfaceManager::~UserInterfaceManager()
{
    // A program that ends without Destroy still gives the texts' fonts back.
    ComponentText::DeleteFontCaches();
    // Definitions are owned through this map; the builders in m_classBuilders are not deleted
    // here.
    for (auto& entry : m_definitions)
        delete entry.second;
    // Named tables are owned, including those RegisterScreenStringTable created; the default table
    // in m_stringTable is left alone.
    for (auto& entry : m_stringTables)
        delete entry.second;
}

void UserInterfaceManager::AddStringTable(const AsciiString& name, StringTable* table)
{
    // std::map::insert leaves an existing entry as it is, so a second table under a taken name is
    // neither stored nor deleted by the manager.
    m_stringTables.insert(std::make_pair(name, table));
}

StringTable* UserInterfaceManager::GetStringTable(const AsciiString& name) const
{
    auto it = m_stringTables.find(name);
    return it == m_stringTables.end() ? nullptr : it->second;
}

StringTable* UserInterfaceManager::RemoveStringTable(const AsciiString& name)
{
    // Only the map entry is erased; the table itself is returned undeleted.
    auto it = m_stringTables.find(name);
    if (it == m_stringTables.end())
        return nullptr;
    StringTable* table = it->second;
    m_stringTables.erase(it);
    return table;
}

ComponentDefinition* UserInterfaceManager::RegisterComponentDefinition(const AsciiString& name,
                                                                       ComponentBuilder* builder)
{
    // A type already reached through LoadComponentDefinitionXML holds a null builder, so a builder
    // registered for that name afterwards is ignored.
    m_classBuilders.insert(std::make_pair(name, builder));
    // All registrations of one name share one definition; only the first creates it, named after
    // the key.
    auto it = m_definitions.find(name);
    if (it != m_definitions.end())
        return it->second;
    ComponentDefinition* definition = new ComponentDefinition();
    definition->SetName(name);
    m_definitions.insert(std::make_pair(name, definition));
    return definition;
}

ComponentDefinition* UserInterfaceManager::GetDefinition(const AsciiString& name) const
{
    auto it = m_definitions.find(name);
    return it == m_definitions.end() ? nullptr : it->second;
}

ComponentDefinition* UserInterfaceManager::LoadComponentDefinitionXML(const AsciiString& name)
{
    // A new name is registered with a null builder, which fills its builder slot, so
    // GetBuilderForComponentType then looks further up the base chain.
    ComponentDefinition* definition = RegisterComponentDefinition(name, nullptr);
    if (!definition->IsLoaded())
        definition->LoadFromXML();
    return definition;
}

void UserInterfaceManager::LoadAllDefinitions()
{
    // Loading a definition may register its base: walk a snapshot.
    std::vector<ComponentDefinition*> definitions;
    for (auto& entry : m_definitions)
        definitions.push_back(entry.second);
    for (ComponentDefinition* definition : definitions)
    {
        // Definitions already loaded as the base of an earlier one are skipped; definitions
        // registered during this loop are not in the snapshot and stay unvisited.
        if (!definition->IsLoaded())
            definition->LoadFromXML();
    }
}

ComponentBuilder* UserInterfaceManager::GetBuilderForComponentType(const AsciiString& name) const
{
    // Example: Button's slot is null and its parent Component holds a builder; the first pass
    // misses at Button, current becomes "Component" and that builder is returned. A missing
    // definition, or a type with no parent, ends the walk with null.
    AsciiString current = name;
    for (;;)
    {
        auto it = m_classBuilders.find(current);
        if (it != m_classBuilders.end() && it->second)
            return it->second;
        const ComponentDefinition* definition = GetDefinition(current);
        if (!definition || !definition->GetParent())
            return nullptr;
        current = definition->GetParent()->GetName();
    }
}

SmartPtr<Texture2D> UserInterfaceManager::GetPlaceholderTexture(int type) const
{
    // Any other type value gives an empty pointer.
    if (type == UIPH_Texture)
        return m_placeholderTexture;
    if (type == UIPH_Segmented)
        return m_placeholderSegTexture;
    return SmartPtr<Texture2D>();
}


ComponentButtonRadio* UserInterfaceManager::GetSelectedRadioButton(u32 groupId)
{
    // Returns the first checked button in list order, or null when none is checked; an unknown
    // group id gets an empty list inserted by GetRadioGroup.
    for (ComponentButtonRadio* button : GetRadioGroup(groupId))
    {
        if (button->GetChecked())
            return button;
    }
    return nullptr;
}

void UserInterfaceManager::RemoveRadioButton(ComponentButtonRadio* button)
{
    // Every group is searched, and std::list::remove drops each copy of the pointer; groups left
    // empty stay in the map.
    for (auto& group : m_radioButtonGroupMap)
        group.second.remove(button);
}

void UserInterfaceManager::OverrideComponentDefaultProperty(const AsciiString& componentType,
                                                            const AsciiString& propertyName,
                                                            const AsciiString& defaultValue)
{
    // Going through LoadComponentDefinitionXML reads the type's file before the override is set,
    // and a type never named before is registered first.
    LoadComponentDefinitionXML(componentType)->SetDefaultPropertyValue(propertyName, defaultValue);
}

// --- set-up ---

void ComponentBuilders_Link();

void UserInterfaceManager::Init(const AsciiString& cartPath, const AsciiString&, const AsciiString& currentSku,
                                const AsciiString& legacyMainSku,
                                const std::map<AsciiString, AsciiString>& defaultSkuLayout,
                                bool shouldCreateSimple2DSystem)
{
    ComponentBuilders_Link();
    m_cartDirectory = cartPath;
    m_currentSku = currentSku;
    m_legacyPrimarySku = legacyMainSku;
    // Only the keys matter to SkuExists.
    m_defaultSkuSetup.values = defaultSkuLayout;
    if (shouldCreateSimple2DSystem)
    {
        m_didCreateSimple2DSystem = true;
        int caches[2] = {2000, 2000};
        Simple2DSystem::Init(2, caches);
    }
    // The reference size: AnchorComponent and GetMinScaleFactor divide by 480 and 320, and
    // ChangeWindowSize divides by these originals.
    m_screenWidth = m_originalWidth = 480;
    m_screenHeight = m_originalHeight = 320;
    // The root is created with no parent or layout values. If no builder serves "Component", the
    // root stays null, and Update, Draw, HandleInput, DisplayScreen and FindComponent then do
    // nothing.
    m_rootComponent_ = CreateComponent(AsciiString("Component"));
    if (m_rootComponent_)
        m_rootComponent_->SetId("$ROOT$");
    // Held until Destroy clears them; GetPlaceholderTexture hands out these two.
    m_placeholderTexture = TextureManager::GetInstance().Load("textures/corvixui/cudefault.tex").Cast<Texture2D>();
    m_placeholderSegTexture =
        TextureManager::GetInstance().Load("textures/corvixui/cudefaultbox.tex").Cast<Texture2D>();
}

void UserInterfaceManager::Destroy()
{
    if (m_rootComponent_)
    {
        // FineToDeleteComponent is true only while the delete runs, the same pattern
        // DeleteComponent uses.
        Component::FineToDeleteComponent = true;
        delete m_rootComponent_;
        Component::FineToDeleteComponent = false;
        m_rootComponent_ = nullptr;
    }
    // Fonts are released here as well as in the destructor, so a later Init starts without cached
    // fonts.
    ComponentText::DeleteFontCaches();
    // Only a 2D system this manager created is torn down.
    if (m_didCreateSimple2DSystem)
    {
        Simple2DSystem::Destroy();
        m_didCreateSimple2DSystem = false;
    }
    m_placeholderTexture = SmartPtr<Texture2D>();
    m_placeholderSegTexture = SmartPtr<Texture2D>();
}

// --- the factory ---

Component* UserInterfaceManager::CreateComponent(const AsciiString& type)
{
    // The definition is loaded before the builder lookup, so the base-chain walk runs on a loaded
    // definition.
    ComponentDefinition* definition = LoadComponentDefinitionXML(type);
    ComponentBuilder* builder = GetBuilderForComponentType(type);
    // With no builder, the definition stays registered and loaded, but no component is made.
    if (!builder)
        return nullptr;
    Component* component = builder->Create();
    component->SetDefinition(definition);
    return component;
}

Component* UserInterfaceManager::CreateComponent(Component* parent, ComponentInstantiationDefinition* definition)
{
    // The flag is set on the caller's definition itself and stays set after the call.
    definition->isPrefab = true;
    return CreateComponent_Internal(parent, *definition);
}

Component* UserInterfaceManager::CreateComponent(Component* parent, const AsciiString& componentType,
                                                 const AsciiString& id)
{
    // A temporary definition holding only type and id, so the component gets only its type's
    // defaults; it is deleted once the component is built.
    ComponentInstantiationDefinition* definition = ComponentInstantiationDefinition::New();
    definition->Type = componentType;
    definition->isPrefab = false;
    definition->Id = id;
    Component* component = CreateComponent(parent, definition);
    // forceAnchor true anchors the component even when the parent is not the root.
    if (component)
        AfterDisplayScreen(component, true);
    delete definition;
    return component;
}

Component* UserInterfaceManager::CreateComponent_Internal(Component* parent,
                                                          ComponentInstantiationDefinition& definition)
{
    if (m_factoryDepth >= FACTORY_DEPTH_LIMIT)
        return nullptr;
    // Raised around the builder too, because prefab levels built from there count toward the same
    // limit; each raise is undone, so the counter returns to its starting value on every path.
    ++m_factoryDepth;
    Component* component = CreateComponent(definition.Type);
    --m_factoryDepth;
    if (!component)
        return nullptr;
    // The id is set before children are made and properties applied.
    component->isPrefab = definition.isPrefab;
    component->SetId(definition.Id);

    // Animation keys for which GetAnimation finds nothing are skipped.
    for (const auto& entry : definition.AnimNet)
    {
        if (const ComponentInstantiationAnimation* animation = definition.GetAnimation(entry.first))
            animation->GiveToComponent(component, entry.first);
    }
    ++m_factoryDepth;
    // Children come before aliases, so alias targets found by path below already exist. A child
    // that fails to build is skipped without stopping its siblings.
    for (ComponentInstantiationDefinition::TNLocalChildrenEnumerator e(&definition); e; ++e)
        CreateComponent_Internal(component, **e);
    --m_factoryDepth;

    ComponentDefinition* type = component->GetDefinition();
    // First pass creates every declared property with its definition default.
    for (ComponentDefinition::Iterator it = type->PropertyBegin(); it != type->PropertyEnd(); ++it)
        component->SetOrCreateProperty((*it).Type, (*it).Name, (*it).Default);
    // Second pass ties child properties to this one. Example: property Label with alias target
    // "title.text": the last dot is at 5, the child "title" is looked up, and its "text" is
    // aliased to this component's Label. A target with no dot, or a path naming no component, is
    // skipped.
    for (ComponentDefinition::Iterator it = type->PropertyBegin(); it != type->PropertyEnd(); ++it)
    {
        const PropertyDefinition& property = *it;
        for (const PropertyAliasDefinition& alias : property.Aliases)
        {
            const int dot = alias.Target.LastIndexOf('.');
            if (dot < 0)
                continue;
            Component* target = component->GetComponent(alias.Target.Substring(0, dot));
            if (target)
                target->AliasProperty(property.Type, alias.Target.Substring(dot + 1, -1), component, property.Name);
        }
    }
    // Layout values come last, so they override the defaults written above.
    for (ComponentInstantiationDefinition::PropertyValueIterator it(&definition); it; ++it)
        component->SetOrCreateProperty(type->GetPropertyType(it.CurrentName()), it.CurrentName(), it.CurrentValue());
    // The group is read after layout values are applied, so a group id set in the layout decides
    // the list the button joins.
    if (type->InheritsFrom(AsciiString(ComponentButtonRadio::ClassName())))
    {
        ComponentButtonRadio* radio = static_cast<ComponentButtonRadio*>(component);
        GetRadioGroup(static_cast<u32>(radio->GetGroupId())).push_back(radio);
    }

    // Without a parent the component is returned unattached.
    if (!parent)
        return component;
    // Direct children of the root go through AttachScreen for priority order and string-table
    // loading.
    if (parent == m_rootComponent_)
        AttachScreen(component);
    else
        parent->AttachChild(component, -1);
    return component;
}

// Screens by priority, equal ones in creation order. A component that is no screen counts
// as priority 0.
void UserInterfaceManager::AttachScreen(Component* component)
{
    ComponentScreen* screen = component->TryConvertTo<ComponentScreen>();
    const int priority = screen ? screen->GetScreenPriority() : 0;
    // A screen's string table is loaded before the screen enters the tree.
    if (screen)
        RegisterScreenStringTable(screen->GetStringTableName());
    int index = 0;
    for (Component::TNLocalChildrenEnumerator e(m_rootComponent_); e; ++e, ++index)
    {
        const ComponentScreen* other = (*e)->TryConvertTo<ComponentScreen>();
        // Example: root children with priorities 0, 5, 5, 9 and a new screen of 5: the first
        // greater one is at index 3, so the screen lands after both 5s and before the 9.
        if ((other ? other->GetScreenPriority() : 0) > priority)
        {
            m_rootComponent_->AttachChild(component, index);
            return;
        }
    }
    m_rootComponent_->AttachChild(component, -1);
}

void UserInterfaceManager::RegisterScreenStringTable(const AsciiString& name)
{
    // An empty name or one already registered loads nothing, so screens naming the same table
    // share one instance.
    if (name.IsEmpty() || GetStringTable(name))
        return;
    StringTable* table = new StringTable();
    const AsciiString base = AsciiString("stringtables/") + name;
    // Example: name "menu" with suffix "fr" reads stringtables/menu_header.str, then
    // stringtables/menu_fr.str, and falls back to the default suffix's file when that load fails.
    // The table is registered even if both language loads fail.
    table->LoadHeader((base + AsciiString("_header.str")).c_str());
    if (!table->LoadLanguage((base + AsciiString("_") + m_languageSuffix + AsciiString(".str")).c_str(), false))
        table->LoadLanguage((base + AsciiString("_") + m_defaultLanguageSuffix + AsciiString(".str")).c_str(), false);
    AddStringTable(name, table);
}

Component* UserInterfaceManager::FindComponent(const AsciiString& id) const
{
    return m_rootComponent_ ? m_rootComponent_->GetComponent(id) : nullptr;
}

Component* UserInterfaceManager::FindComponentHack(const AsciiString& id) const
{
    return FindComponent(AsciiString("@") + id);
}

void UserInterfaceManager::PlayAnimation(const AsciiString& name)
{
    if (!m_rootComponent_)
        return;
    // Only the root's direct children are asked.
    for (Component::TNLocalChildrenEnumerator e(m_rootComponent_); e; ++e)
        (*e)->PlayAnimation(name, true);
}

// --- screens ---

Component* UserInterfaceManager::DisplayScreen(const AsciiString& name, int numTemplates, TemplateGetter* outTemplates)
{
    const AsciiString path = m_cartDirectory + AsciiString("/screens/") + name + AsciiString(".xml");
    // The existence check lets a missing file return null before any XML parsing.
    if (!m_rootComponent_ || !File::Exists(path.c_str(), 0))
        return nullptr;
    XmlDocument document;
    if (!document.LoadFile(path.c_str()) || !document.FirstChildElement())
        return nullptr;
    ComponentInstantiationDefinition* definition = ComponentInstantiationDefinition::New();
    ComponentInstantiationDefinition::NextInstanceLoadedShouldBeAScreen = true;
    definition->LoadFromXml(document.FirstChildElement(), false);
    // With the root as parent, AttachScreen places the screen by priority.
    Component* screen = CreateComponent_Internal(m_rootComponent_, *definition);
    if (screen)
        AfterDisplayScreen(screen, false);
    // Templates are looked up in the layout definition, not the built tree, so they are found even
    // when the screen failed to build. Each one is duplicated because the definition is deleted
    // below.
    for (int i = 0; i < numTemplates; ++i)
    {
        const ComponentInstantiationDefinition* found = ComponentInstantiationDefinition::Find(
            outTemplates[i].componentId, ComponentInstantiationDefinition::TNLocalChildrenEnumerator(definition));
        outTemplates[i].outInstDef = found ? found->Duplicate() : nullptr;
    }
    delete definition;
    return screen;
}

void UserInterfaceManager::AfterDisplayScreen(Component* newscreen, bool forceAnchor)
{
    // Without force, only a direct child of the root is anchored.
    AnchorComponent(newscreen, forceAnchor);
    for (Component::TNThisAndAllChildrenEnumerator e(newscreen); e; ++e)
    {
        Component* component = *e;
        if (component->GetFinishedLoading())
            continue;
        component->SetFinishedLoading(true);
        bool handled = false;
        component->OnFinishedLoadingEvent(component, handled);
    }
    // Runs after every component has finished loading. Stamping, a zero-time update and a
    // post-update mean each component has been updated once before the first frame.
    for (Component::TNThisAndAllChildrenEnumerator e(newscreen); e; ++e)
    {
        Component* component = *e;
        component->StampInitialPropertyVals();
        component->SetPropertiesDirty();
        component->Update(0);
        component->PostUpdate();
    }
}

void UserInterfaceManager::AnchorComponent(Component* component, bool force)
{
    if (component->GetParent() != m_rootComponent_ && !force)
        return;
    // At the reference size there is nothing to scale.
    if (m_screenWidth == 480 && m_screenHeight == 320)
        return;
    // Example: a 960 x 640 screen gives scale (2, 2) against (1, 1).
    component->Anchor(Vector2(m_screenWidth / 480, m_screenHeight / 320), Vector2(1, 1));
}

void UserInterfaceManager::RemoveActiveScreen(const AsciiString& id)
{
    // Through DeleteComponent, so a screen removed from inside a walk waits for its end.
    DeleteComponent(FindComponent(id));
}

// --- messages ---

bool UserInterfaceManager::PostMessage(const UIMessage& message)
{
    // Listeners are asked in list order, and the loop stops at the first that reports handled or
    // answers UIMR_Abort. Only an abort makes the result false; with no listeners it is true.
    bool proceed = true;
    bool handled = false;
    for (u32 index = 0; !handled && proceed && index < m_messageListenerList.Size(); ++index)
    {
        UIMessageResponse response = UIMR_Continue;
        handled = m_messageListenerList[index]->MessageDispatched(message, response);
        proceed = response != UIMR_Abort;
    }
    return proceed;
}

// --- the frame ---

void UserInterfaceManager::Update(float dt)
{
    if (!m_rootComponent_)
        return;
    UIMessageDataUpdate data(dt);
    // An aborted update skips the whole walk, including the touch-position bookkeeping at the end.
    if (!PostMessage(UIMessage(UIMT_Update, 0, nullptr, &data)))
        return;
    FontInterface* font = FontInterface::GetInstance();
    const float yDirection = font->GetYDirection();
    // Y direction is forced to -1 for the walk and restored afterwards, as Draw does.
    font->SetYDirection(-1);
    // Cleared each Update, so Draw draws only layers marked in the latest Update.
    m_activeLayers.clear();
    // Deletes requested during the update are held and run before the post-update walk, so that
    // walk never reaches a deleted component.
    BeginBufferingComponentDeletes();
    for (Component::TNLocalChildrenEnumerator e(m_rootComponent_); e; ++e)
        UpdateInternal(dt, *e, 0);
    EndBufferingComponentDeletes();
    for (Component::TNLocalChildrenEnumerator e(m_rootComponent_); e; ++e)
        PostUpdateInternal(*e);
    m_lastTouchPosition = m_touchPosition;
    font->SetYDirection(yDirection);
}

void UserInterfaceManager::UpdateInternal(float dt, Component* component, int parentLayer)
{
    // A layer of -1 inherits the parent's. A disabled component returns before marking or
    // updating, so its whole subtree is skipped.
    if (component->GetDrawLayer() != -1)
        parentLayer = component->GetDrawLayer();
    if (!component->GetIsEnabled())
        return;
    // Only visual components mark a layer, so a layer holding nothing visual is skipped by Draw.
    if (component->GetDefinition() && component->GetDefinition()->InheritsFrom(AsciiString("ComponentVisual")))
        m_activeLayers[parentLayer] = true;
    // A component runs when its mask shares any bit with the manager's; its children are walked
    // either way.
    if (m_updateMask & static_cast<u32>(component->GetUpdateMask()))
    {
        component->UpdateAnimations(dt, false, false);
        component->Update(dt);
    }
    for (Component::TNLocalChildrenEnumerator e(component); e; ++e)
        UpdateInternal(dt, *e, parentLayer);
}

void UserInterfaceManager::PostUpdateInternal(Component* component)
{
    // Post-update reaches every component, enabled or not, unlike UpdateInternal.
    component->PostUpdate();
    for (Component::TNLocalChildrenEnumerator e(component); e; ++e)
        PostUpdateInternal(*e);
}

void UserInterfaceManager::Draw(int layer)
{
    // A layer not marked by the last Update draws nothing and posts no message.
    if (!m_rootComponent_ || m_activeLayers.find(layer) == m_activeLayers.end())
        return;
    UIMessageDataDraw data(layer);
    if (!PostMessage(UIMessage(UIMT_Draw, 0, nullptr, &data)))
        return;
    Simple2DSystem::StartFrame();
    FontInterface* font = FontInterface::GetInstance();
    const float yDirection = font->GetYDirection();
    font->SetYDirection(-1);
    MatrixManager& matrices = MatrixManager::GetInstance();
    // The caller's projection and view are saved here and restored at the end, so the UI pass
    // leaves them as it found them.
    const Matrix44f projection = matrices.GetMatrix(MatrixManager::MATRIXSTACK_PROJECTION);
    const Matrix44f view = matrices.GetMatrix(MatrixManager::MATRIXSTACK_VIEW);

    Matrix44f uiView;
    Matrix44f uiProjection;
    Matrix44f::LookAt44(Vector3(0, 0, 1), Vector3(0, 1, 0), Vector3(0, 0, 0), uiView);
    Matrix44f::OrthoW(0, m_screenHeight, 0, m_screenWidth, -1, 1000, 1, uiProjection);
    // The combined matrix goes to the 2D system and to the projection stack, with the view set to
    // identity.
    const Matrix44f viewProjection = uiView * uiProjection;
    Simple2DSystem::SetGlobalTransform(0, viewProjection);
    Simple2DSystem::SetCurrGlobalTransform(0);
    matrices.SetMatrix(viewProjection, MatrixManager::MATRIXSTACK_PROJECTION);
    matrices.SetMatrix(Matrix44f::Identity, MatrixManager::MATRIXSTACK_VIEW);
    matrices.Reset(MatrixManager::MATRIXSTACK_WORLD);
    matrices.UploadCurrentMatrices(false);

    // Deletes requested by draws or draw listeners are held until the walk ends.
    BeginBufferingComponentDeletes();
    for (Component::TNLocalChildrenEnumerator e(m_rootComponent_); e; ++e)
        DrawInternal(*e, layer, 0, false);
    EndBufferingComponentDeletes();

    font->SetYDirection(yDirection);
    Simple2DSystem::EndFrame(false);
    matrices.SetMatrix(projection, MatrixManager::MATRIXSTACK_PROJECTION);
    matrices.SetMatrix(view, MatrixManager::MATRIXSTACK_VIEW);
    matrices.Reset(MatrixManager::MATRIXSTACK_WORLD);
    matrices.UploadCurrentMatrices(false);
}

void UserInterfaceManager::DrawInternal(Component* component, int layer, int parentLayer, bool parentSelected)
{
    if (!component->GetIsEnabled())
        return;
    // Children are walked whatever this component's layer, since a descendant may set its own.
    const int effective = component->GetDrawLayer() != -1 ? component->GetDrawLayer() : parentLayer;
    if (effective == layer)
    {
        UIMessageDataDrawComponent data(layer, parentLayer, parentSelected);
        // An abort of this message skips only this component's Draw; its children are still
        // visited.
        if (PostMessage(UIMessage(UIMT_DrawComponent, component->GetHash(), component, &data)))
            component->Draw();
    }
    for (Component::TNLocalChildrenEnumerator e(component); e; ++e)
        DrawInternal(*e, layer, effective, parentSelected);
}

void UserInterfaceManager::BeginBufferingComponentDeletes()
{
    // Nested walks count up; buffering stays on until the outermost End.
    ++m_walkDepth;
    m_bufferingComponentDeletes = true;
}

void UserInterfaceManager::EndBufferingComponentDeletes()
{
    // The guard keeps an unmatched End from driving the depth negative; only the outermost End
    // deletes.
    if (m_walkDepth > 0)
        --m_walkDepth;
    m_bufferingComponentDeletes = m_walkDepth > 0;
    if (m_bufferingComponentDeletes || m_heldDeletes.empty())
        return;
    // A held component inside another held one goes with it.
    std::vector<Component*> held;
    // Swapped out first, and buffering is already off, so deletes requested while these run happen
    // at once.
    held.swap(m_heldDeletes);
    const std::set<Component*> heldSet(held.begin(), held.end());
    std::vector<Component*> roots;
    // Example: held A, its child B, and A again: B has A in its parent chain and goes with it; the
    // second A is a duplicate, so A is deleted once.
    for (Component* component : held)
    {
        bool inside = false;
        for (Component* a = component->GetParent(); a && !inside; a = a->GetParent())
            inside = heldSet.count(a) != 0;
        if (!inside && std::find(roots.begin(), roots.end(), component) == roots.end())
            roots.push_back(component);
    }
    for (Component* component : roots)
        DeleteComponent(component);
}

void UserInterfaceManager::DeleteComponent(Component* component)
{
    // Null is ignored, so RemoveActiveScreen with an unknown id does nothing.
    if (!component)
        return;
    if (m_bufferingComponentDeletes)
    {
        // A held component stays attached and alive until EndBufferingComponentDeletes.
        m_heldDeletes.push_back(component);
        return;
    }
    // Detached first so the parent no longer lists it when it is deleted.
    component->DetachFromParent();
    Component::FineToDeleteComponent = true;
    delete component;
    Component::FineToDeleteComponent = false;
}

void UserInterfaceManager::ChangeWindowSize(float width, float height)
{
    DisplayManager& display = DisplayManager::GetInstance();
    const OmbrelRectangleT<long> r = display.GetWindowSize();
    // The window keeps its top-left and takes the new width and height.
    display.SetWindowSize(static_cast<s32>(r.top), static_cast<s32>(r.top + static_cast<long>(height)),
                          static_cast<s32>(r.left), static_cast<s32>(r.left + static_cast<long>(width)));
    display.SetAspectRatio(static_cast<u32>(width), static_cast<u32>(height));
    const float oldWidth = m_screenWidth;
    const float oldHeight = m_screenHeight;
    m_screenWidth = width;
    m_screenHeight = height;
    // Re-anchors from the old scale to the new. Example: original 480 x 320, old 480 x 320, new
    // 960 x 640 gives anchor (2, 2) from (1, 1).
    if (m_rootComponent_)
        m_rootComponent_->Anchor(Vector2(width / m_originalWidth, height / m_originalHeight),
                                 Vector2(oldWidth / m_originalWidth, oldHeight / m_originalHeight));
    // Each resize puts input scale back to 1; a caller needing another scale sets it afterwards.
    SetInputScale(1, 1);
}

float UserInterfaceManager::GetMinScaleFactor() const
{
    // Example: 960 x 480 gives min(2, 1.5) = 1.5.
    return std::min(m_screenWidth / 480, m_screenHeight / 320);
}

// --- touch routing ---

bool UserInterfaceManager::HandleInput(InputEvent* inputEvent)
{
    if (!m_rootComponent_)
        return false;
    UIMessageDataHandleInput data(inputEvent);
    if (!PostMessage(UIMessage(UIMT_HandleInput, 0, nullptr, &data)))
        return false;
    bool result = false;
    // A component holding input gets every event; otherwise the root routes it.
    Component* target = m_componentHoldingInput ? m_componentHoldingInput : m_rootComponent_;
    BeginBufferingComponentDeletes();
    const u32 type = inputEvent->eventType;
    // A move event updates only the axis it reports, scaled. The move is then sent with the other
    // coordinate as last seen.
    if (type & Ombrel::INPUT_EVENT_MOVED)
    {
        bool moved = false;
        if (inputEvent->axis.axis == Ombrel::MK_AxisX)
        {
            m_touchPosition.x = inputEvent->axis.absolutePos * m_inputXScale;
            moved = true;
        }
        else if (inputEvent->axis.axis == Ombrel::MK_AxisY)
        {
            m_touchPosition.y = inputEvent->axis.absolutePos * m_inputYScale;
            moved = true;
        }
        if (moved)
            result = target->SendTouchMovedEvent(m_touchPosition) || result;
    }
    const u32 key = inputEvent->button.key;
    // Press, release and up/down are acted on only for keys in this range.
    if (key >= Ombrel::MK_Button1 && key <= Ombrel::MK_AxisZ)
    {
        if (type & Ombrel::INPUT_EVENT_PRESSED)
            result = target->SendTouchDownEvent(m_touchPosition) || result;
        if (type & Ombrel::INPUT_EVENT_RELEASED)
        {
            result = target->SendTouchUpEvent(m_touchPosition) || result;
            // Releasing always ends the hold, after the holder got the up event.
            SetComponentHoldingInput(nullptr);
        }
        if (type & (Ombrel::INPUT_EVENT_UP | Ombrel::INPUT_EVENT_DOWN))
            result = target->PointInsideComponentAndChildren(m_touchPosition) || result;
    }
    EndBufferingComponentDeletes();
    // While a component holds input, the event counts as taken even when no send reported handling
    // it.
    return m_componentHoldingInput != nullptr || result;
}

} // namespace Ombrel
