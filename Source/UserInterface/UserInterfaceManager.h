#pragma once
// The one UI manager: the root of the component tree, the registry of component types and
// their builders, the component factory and the screens read from layout files, the
// per-frame update and layered draw, touch routing, the message listeners, the screens'
// string tables, the radio-button groups and the placeholder textures.

#include <list>
#include <map>
#include <vector>

#include "Source/Input/InputEvent.h"
#include "Source/Math/EngineMath.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/AsciiString.h"
#include "Source/Types/Delegates.h"
#include "Source/UserInterface/ComponentInstantiationDefinition.h"
#include "Source/UserInterface/UIMessage.h"

namespace Ombrel
{
class Component;
class ComponentBuilder;
class ComponentButtonRadio;
class ComponentDefinition;
class StringTable;

class UserInterfaceManager
{
public:
    enum UIPlaceholderTextureType
    {
        UIPH_Texture = 0,
        UIPH_Segmented = 1
    };

    // A copy of the layout definition at a dotted path, handed out by DisplayScreen.
    struct TemplateGetter
    {
        AsciiString componentId;
        // Owned by the caller; null when the path names nothing in the layout.
        ComponentInstantiationDefinition* outInstDef = nullptr;
    };

    static UserInterfaceManager* GetInstance()
    {
        static UserInterfaceManager s_instance;
        return &s_instance;
    }

    UserInterfaceManager();
    // Deletes the definitions and string tables; the root is Destroy's.
    ~UserInterfaceManager();
    UserInterfaceManager(const UserInterfaceManager&) = delete;
    UserInterfaceManager& operator=(const UserInterfaceManager&) = delete;

    // Set-up: SKU settings, the 2D system (2 groups of 2000 caches) when asked, the 480 x 320
    // reference size, the root "$ROOT$" and the placeholder textures. projectName is not kept.
    void Init(const AsciiString& cartPath, const AsciiString& projectName, const AsciiString& currentSku,
              const AsciiString& legacyMainSku, const std::map<AsciiString, AsciiString>& defaultSkuLayout,
              bool shouldCreateSimple2DSystem);
    // Deletes the tree and releases what Init acquired; registries stay.
    void Destroy();

    // String tables: named ones are owned, the default one is not.
    void SetDefaultStringTable(StringTable* table) { m_stringTable = table; }
    StringTable* GetDefaultStringTable() const { return m_stringTable; }
    // A name already registered keeps its table; the new one is not stored.
    void AddStringTable(const AsciiString& name, StringTable* table);
    StringTable* GetStringTable(const AsciiString& name) const;
    // Ownership passes to the caller.
    StringTable* RemoveStringTable(const AsciiString& name);
    void SetLanguageSuffix(const char* suffix) { m_languageSuffix = suffix; }
    void SetDefaultLanguageSuffix(const char* suffix) { m_defaultLanguageSuffix = suffix; }

    // SKU settings: the variant shown, the one a layout's plain values belong to, and the
    // text every known SKU starts with.
    bool SkuExists(const AsciiString& sku) const { return m_defaultSkuSetup.values.count(sku) != 0; }
    const AsciiString& GetCurrentSku() const { return m_currentSku; }
    const AsciiString& GetLegacyPrimarySku() const { return m_legacyPrimarySku; }
    const ComponentInstantiationDefinition::Property& GetDefaultSkuSetup() const { return m_defaultSkuSetup; }

    // Type registry. The first registration of a name keeps its builder, also a null one.
    ComponentDefinition* RegisterComponentDefinition(const AsciiString& name, ComponentBuilder* builder);
    ComponentDefinition* GetDefinition(const AsciiString& name) const;
    // The definition of name (registered without a builder when missing), read from its
    // file when not yet loaded.
    ComponentDefinition* LoadComponentDefinitionXML(const AsciiString& name);
    void LoadAllDefinitions();
    // The nearest registered builder up the type's base chain; null when the chain ends
    // without one.
    ComponentBuilder* GetBuilderForComponentType(const AsciiString& name) const;
    // An undeclared property is left alone.
    void OverrideComponentDefaultProperty(const AsciiString& componentType, const AsciiString& propertyName,
                                          const AsciiString& defaultValue);
    AsciiString GetComponentDirectory() const { return m_cartDirectory + AsciiString("/components/"); }

    // The factory. A type with no builder up its chain gives null and no subtree, and so
    // does a component nested FACTORY_DEPTH_LIMIT deep, layout and prefab levels counted
    // together: a type whose prefab children hold itself ends there.
    static const int FACTORY_DEPTH_LIMIT = 64;
    Component* CreateComponent(const AsciiString& type);
    Component* CreateComponent(Component* parent, ComponentInstantiationDefinition* definition);
    // Ready for display: finished loading, stamped, updated once.
    Component* CreateComponent(Component* parent, const AsciiString& componentType, const AsciiString& id);
    Component* CreateComponent_Internal(Component* parent, ComponentInstantiationDefinition& definition);
    Component* FindComponent(const AsciiString& id) const;
    Component* FindComponentRequired(const AsciiString& id) const { return FindComponent(id); }
    Component* FindComponentHack(const AsciiString& id) const;
    void PlayAnimation(const AsciiString& name);

    // Screens: "<cart>/screens/<name>.xml", the case kept. Null when the file is missing or
    // not well-formed.
    Component* DisplayScreen(const AsciiString& name, int numTemplates, TemplateGetter* outTemplates);
    void AfterDisplayScreen(Component* newscreen, bool forceAnchor);
    void AnchorComponent(Component* component, bool force);
    void RemoveActiveScreen(const AsciiString& id);

    // The frame.
    void Update(float dt);
    void Draw(int layer);
    // At once outside the update, draw and touch walks; held until the walk ends inside
    // them, so a walk never goes on from a deleted component.
    void DeleteComponent(Component* component);
    void BeginBufferingComponentDeletes();
    void EndBufferingComponentDeletes();
    void ChangeWindowSize(float width, float height);
    Vector2 GetScreenSize() const { return Vector2(m_screenWidth, m_screenHeight); }
    float GetMinScaleFactor() const;
    void SetInputScale(float xScale, float yScale)
    {
        m_inputXScale = xScale;
        m_inputYScale = yScale;
    }
    void SetUpdateMask(u32 mask) { m_updateMask = mask; }
    u32 GetUpdateMask() const { return m_updateMask; }

    // True when the UI takes the event; the device then offers it to no mapper.
    bool HandleInput(InputEvent* inputEvent);

    // Messages.
    bool AddMessageListener(UIMessageListener* listener) { return m_messageListenerList.Add(listener); }
    bool RemoveMessageListener(UIMessageListener* listener) { return m_messageListenerList.Remove(listener); }
    // True when the announced work may go on.
    bool PostMessage(const UIMessage& message);
    const UIMessageListenerList& GetMessageListeners() const { return m_messageListenerList; }

    Component* GetRoot() const { return m_rootComponent_; }
    // Tests give the manager a tree of their own; the caller keeps ownership.
    void SetRoot(Component* root) { m_rootComponent_ = root; }
    Component* GetComponentHoldingInput() const { return m_componentHoldingInput; }
    void SetComponentHoldingInput(Component* component) { m_componentHoldingInput = component; }
    SmartPtr<Texture2D> GetPlaceholderTexture(int type) const;
    std::list<ComponentButtonRadio*>& GetRadioGroup(u32 groupId) { return m_radioButtonGroupMap[groupId]; }
    ComponentButtonRadio* GetSelectedRadioButton(u32 groupId);
    // Out of every group.
    void RemoveRadioButton(ComponentButtonRadio* button);
    void SetAliasGlobalSet(bool flag) { m_globalAliasSet = flag; }
    bool GetAliasGlobalSet() const { return m_globalAliasSet; }

    Event3<Component*, const AsciiString&, const AsciiString&> OnKeyFrameEventTriggered;
    // While muted, keyframe events of type "sound" play nothing (they still fire).
    bool IsSfxMuted() const { return m_sfxMuted; }
    void SetSfxMuted(bool muted) { m_sfxMuted = muted; }

private:
    void UpdateInternal(float dt, Component* component, int parentLayer);
    void PostUpdateInternal(Component* component);
    void DrawInternal(Component* component, int layer, int parentLayer, bool parentSelected);
    void AttachScreen(Component* screen);
    void RegisterScreenStringTable(const AsciiString& name);

    UIMessageListenerList m_messageListenerList;
    bool m_didCreateSimple2DSystem;
    bool m_bufferingComponentDeletes;
    u32 m_updateMask;
    Component* m_componentHoldingInput;
    std::map<AsciiString, ComponentDefinition*> m_definitions;
    std::map<AsciiString, ComponentBuilder*> m_classBuilders;
    std::map<u32, std::list<ComponentButtonRadio*> > m_radioButtonGroupMap;
    std::map<int, bool> m_activeLayers;
    bool m_globalAliasSet;
    Component* m_rootComponent_;
    StringTable* m_stringTable;
    std::map<AsciiString, StringTable*> m_stringTables;
    float m_screenWidth;
    float m_screenHeight;
    float m_originalWidth;
    float m_originalHeight;
    Vector2 m_touchPosition;
    Vector2 m_lastTouchPosition;
    float m_inputXScale;
    float m_inputYScale;
    AsciiString m_cartDirectory;
    bool m_sfxMuted;
    AsciiString m_currentSku;
    ComponentInstantiationDefinition::Property m_defaultSkuSetup;
    AsciiString m_legacyPrimarySku;
    SmartPtr<Texture2D> m_placeholderTexture;
    SmartPtr<Texture2D> m_placeholderSegTexture;
    AsciiString m_languageSuffix;
    AsciiString m_defaultLanguageSuffix;

    // Walks (update, draw, touch) in progress, and the deletes they hold.
    int m_walkDepth;
    std::vector<Component*> m_heldDeletes;
    int m_factoryDepth;
};
} // namespace Ombrel
