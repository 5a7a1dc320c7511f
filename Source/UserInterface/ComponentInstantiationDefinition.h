#pragma once
// One component element of a layout file, or a prefab child of a component type: its type,
// identifier, property values and animation variants per SKU, and its child elements. A
// layout file becomes one tree of them; the tree owns its children.
//
// SKU names begin with '~'. A stored text that begins with '~' refers to that SKU's text,
// except "~default", which means no value (the type's default applies); any other text,
// the empty one included, is a literal.

#include <map>
#include <vector>

#include "Source/Containers/TreeNode.h"
#include "Source/Types/AsciiString.h"
#include "Source/UserInterface/ComponentInstantiationAnimation.h"

class TiXmlElement;
class TiXmlNode;

namespace Ombrel
{

class PipeMessage;

// A property forwarded to a property of a built-in child: "path.to.child.property".
struct PropertyAliasDefinition
{
    AsciiString Target;
    bool operator==(const PropertyAliasDefinition& other) const { return Target.Equals(other.Target); }
    bool operator!=(const PropertyAliasDefinition& other) const { return !(*this == other); }
};

class ComponentInstantiationDefinition : public TreeNode<ComponentInstantiationDefinition, true>
{
public:
    typedef TreeNode<ComponentInstantiationDefinition, true> Node;

    // One property's text per SKU. Resolution follows references; a chain that comes back
    // on itself ends after as many steps as there are SKUs, with no value.
    class Property
    {
    public:
        AsciiString GetLiteralValue(const AsciiString& sku) const;
        AsciiString GetLiteralValue() const;
        // Null when the variant has no value.
        const AsciiString* GetNonDefaultValue(const AsciiString& sku) const;
        const AsciiString* GetNonDefaultValue() const;
        // The resolved value, else the default of propertyName in cid's type.
        AsciiString GetFinalValue(const ComponentInstantiationDefinition* cid, const AsciiString& propertyName,
                                  const AsciiString& sku) const;
        AsciiString GetFinalValue(const ComponentInstantiationDefinition* cid, const AsciiString& propertyName) const;
        void SetValue(const AsciiString& value, const AsciiString& sku) { values[sku] = value; }
        void SetValue(const AsciiString& value);
        bool FindSkuInChain(const AsciiString& startSku, const AsciiString& searchSku) const;
        bool Equals(const Property& other) const;
        void WriteToPipeMessage(PipeMessage& pm) const;
        AsciiString ToString() const;

        std::map<AsciiString, AsciiString> values;
        std::vector<PropertyAliasDefinition> aliases;

    private:
        // The text stored for sku; the empty text when there is none.
        const AsciiString& Stored(const AsciiString& sku) const;
    };

    // The properties that have a value for the current SKU, in map order.
    class PropertyValueIterator
    {
    public:
        explicit PropertyValueIterator(const ComponentInstantiationDefinition* definition);
        explicit operator bool() const { return it != cid->m_Properties.end(); }
        const AsciiString& CurrentName() const { return it->first; }
        AsciiString CurrentValue() const { return *currentAns; }
        PropertyValueIterator& operator++()
        {
            Iterate();
            return *this;
        }
        void Iterate();

    private:
        void SkipValueless();

        std::map<AsciiString, Property>::const_iterator it;
        const ComponentInstantiationDefinition* cid;
        const AsciiString* currentAns;
    };

    // Makes the next definition loaded a screen; consumed by that load.
    static bool NextInstanceLoadedShouldBeAScreen;

    explicit ComponentInstantiationDefinition(bool prefab = false) : isPrefab(prefab) {}
    ComponentInstantiationDefinition(const ComponentInstantiationDefinition&) = delete;
    ComponentInstantiationDefinition& operator=(const ComponentInstantiationDefinition&) = delete;

    static ComponentInstantiationDefinition* New() { return new ComponentInstantiationDefinition(); }
    // Always true.
    bool LoadFromXml(const TiXmlElement* element, bool Isprefab);
    // Layouts are not written back.
    void SaveToXml(TiXmlNode*) const {}
    void SetId(const AsciiString& id) { Id = id; }
    // A deep copy without a parent.
    ComponentInstantiationDefinition* Duplicate() const;
    AsciiString ToString() const;

    // The last candidate at each level whose Id equals the name exactly; null when a level
    // has none. A leading '.' is skipped.
    static ComponentInstantiationDefinition* Find(const AsciiString& idPath, TNLocalChildrenEnumerator enumerator);

    // Property values per SKU; the versions without a SKU use the current one.
    const Property& GetReadOnlyPropertyValues(const AsciiString& name) const;
    AsciiString GetLiteralPropertyValue(const AsciiString& name, const AsciiString& sku) const;
    AsciiString GetLiteralPropertyValue(const AsciiString& name) const;
    const AsciiString* GetNonDefaultPropertyValue(const AsciiString& name, const AsciiString& sku) const;
    const AsciiString* GetNonDefaultPropertyValue(const AsciiString& name) const;
    AsciiString GetFinalPropertyValue(const AsciiString& name, const AsciiString& sku) const;
    AsciiString GetFinalPropertyValue(const AsciiString& name) const;
    // Keeps only properties that differ from the default set-up.
    void SetPropertyValue(const AsciiString& name, const AsciiString& value, const AsciiString& sku);
    void SetPropertyValue(const AsciiString& name, const AsciiString& value);
    void WritePropertyValuesToPipeMessage(const AsciiString& name, PipeMessage& pm) const;

    // Animation variants per SKU.
    void AddAnimation(const AsciiString& name, const AsciiString& leadsku);
    // The variant sku resolves to, made empty when its key has none; null when the
    // references loop.
    ComponentInstantiationAnimation* GetAnimation(const AsciiString& name, const AsciiString& sku);
    ComponentInstantiationAnimation* GetAnimation(const AsciiString& name);
    void DeleteAnimation(const AsciiString& name);
    void RenameAnimation(const AsciiString& oldname, const AsciiString& newname);
    bool Anim_SkuReferencesSku(const AsciiString& name, const AsciiString& srcSku, const AsciiString& targetSku) const;

    bool isPrefab;
    AsciiString Type;
    AsciiString Id;
    std::map<AsciiString, Property> m_Properties;
    // Per animation name, per SKU: a key of _anims or a reference to another SKU.
    std::map<AsciiString, std::map<AsciiString, AsciiString> > AnimNet;
    // Keyed by animation name, "_" and SKU.
    std::map<AsciiString, ComponentInstantiationAnimation> _anims;

private:
    // The variant map of an animation name; an empty one when it has none.
    const std::map<AsciiString, AsciiString>& AnimationVariants(const AsciiString& name) const;
};

// Loader text comparisons: characters match when equal or, ignoring case, when one code is
// exactly 32 more than the other (so '[' matches '{'). Null pointers match only themselves.
inline bool IsNull(const char* text) { return text == nullptr; }
bool StringEquals(const char* lhs, const char* rhs, bool bIgnoreCase);
inline bool StringEqualsIgnoreCase(const char* lhs, const char* rhs) { return StringEquals(lhs, rhs, true); }

// One child's entry in a tree's text dump: "    id[index] = <text indented>, // id[index]".
void UIText_AppendChild(AsciiString& out, const AsciiString& id, int index, const AsciiString& childText);

} // namespace Ombrel
