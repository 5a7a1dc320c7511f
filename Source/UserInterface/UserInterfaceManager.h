#pragma once
// The one UI manager: the root of the component tree, the registry of component types and
// their builders, the screens' string tables, the radio-button groups and the placeholder
// textures. Set-up, the frame and screens are still the least the game needs: Init,
// DisplayScreen, Update, Draw and HandleInput keep the forms below until the component
// factory lands; until then nothing creates the root, and tests give it one of their own.

#include <list>
#include <map>

#include "Source/Input/InputEvent.h"
#include "Source/Math/EngineMath.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/AsciiString.h"
#include "Source/Types/Delegates.h"
#include "Source/UserInterface/ComponentInstantiationDefinition.h"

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
    AsciiString GetComponentDirectory() const { return m_cartDirectory + AsciiString("/components/"); }

    Component* GetRoot() const { return m_rootComponent_; }
    // Until set-up creates the root: the caller keeps ownership.
    void SetRoot(Component* root) { m_rootComponent_ = root; }
    Component* GetComponentHoldingInput() const { return m_componentHoldingInput; }
    void SetComponentHoldingInput(Component* component) { m_componentHoldingInput = component; }
    SmartPtr<Texture2D> GetPlaceholderTexture(int type) const;
    std::list<ComponentButtonRadio*>& GetRadioGroup(u32 groupId) { return m_radioButtonGroupMap[groupId]; }
    void SetAliasGlobalSet(bool flag) { m_globalAliasSet = flag; }
    bool GetAliasGlobalSet() const { return m_globalAliasSet; }

    Event3<Component*, const AsciiString&, const AsciiString&> OnKeyFrameEventTriggered;
    // While muted, keyframe events of type "sound" play nothing (they still fire).
    bool IsSfxMuted() const { return m_sfxMuted; }
    void SetSfxMuted(bool muted) { m_sfxMuted = muted; }

    // True when the UI consumed the event; the device then offers it to no mapper. With
    // no screens nothing consumes it, except a routing hook that the input tests install.
    bool HandleInput(InputEvent* event) { return m_touchRouting(event); }
    void SetTouchRouting(const InputCallback& routing) { m_touchRouting = routing; }

    // With no screens loaded the update advances nothing and no layer exists to draw.
    void Update(float step) { ++m_updates; }
    void Draw(int layer) {}
    unsigned UpdateCount() const { return m_updates; }

    // SKU settings: the variant shown, the one a layout's plain values belong to, and the
    // text every known SKU starts with.
    bool SkuExists(const AsciiString& sku) const { return m_defaultSkuSetup.values.count(sku) != 0; }
    const AsciiString& GetCurrentSku() const { return m_currentSku; }
    const AsciiString& GetLegacyPrimarySku() const { return m_legacyPrimarySku; }
    const ComponentInstantiationDefinition::Property& GetDefaultSkuSetup() const { return m_defaultSkuSetup; }

    // The cart directory and the SKU settings are kept, a screen is only named, and
    // nothing is drawn.
    void Init(const char* cartPath, const char* projectName, const char* currentSku, const char* legacySku,
              const std::map<AsciiString, AsciiString>& skuLayout, bool createSimple2DSystem)
    {
        m_cartDirectory = cartPath;
        m_currentSku = currentSku;
        m_legacyPrimarySku = legacySku;
        m_defaultSkuSetup.values = skuLayout;
        m_initialised = true;
    }
    // Reaches the definitions once their files are read.
    void OverrideComponentDefaultProperty(const char*, const char*, const char*) {}
    void DisplayScreen(const char* name, int, void*) { m_lastScreen = name ? name : ""; }
    void ChangeWindowSize(float width, float height)
    {
        m_screenWidth = width;
        m_screenHeight = height;
    }
    void SetInputScale(float x, float y)
    {
        m_inputXScale = x;
        m_inputYScale = y;
    }
    void Destroy() { m_initialised = false; }
    bool IsInitialised() const { return m_initialised; }
    const AsciiString& LastScreen() const { return m_lastScreen; }

private:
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

    InputCallback m_touchRouting;
    unsigned m_updates = 0;
    bool m_initialised = false;
    AsciiString m_lastScreen;
};
} // namespace Ombrel
