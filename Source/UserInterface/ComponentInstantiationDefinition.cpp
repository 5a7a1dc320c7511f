/*
 * Holds one node of a layout tree: a component type and id, per-SKU property values, per-SKU
 * animation variants and child definitions. A property's values map SKU names to text. Text
 * starting with '~' names another SKU to follow, and "~default" ends the chain at the component
 * type's default. Only properties that differ from the manager's default SKU setup are kept, and
 * lookups of other names fall back to that setup. Animations are reached in two steps: AnimNet
 * maps an animation name and a SKU to either another SKU or a key into _anims, which holds the
 * animations themselves. LoadFromXml builds the tree recursively, Find walks it by dotted id path,
 * and Duplicate copies it with all its children.
 */
#include "Source/UserInterface/ComponentInstantiationDefinition.h"

#include <cstring>
#include <tinyxml.h>

#include "Source/Debug/PipeMessage.h"
#include "Source/File/StringHash.h"
#include "Source/UserInterface/ComponentDefinition.h"
#include "Source/UserInterface/UserInterfaceManager.h"

namespace Ombrel
{

// Set elsewhere; the next LoadFromXml reads it, loads its element as a screen and clears it, so
// the flag affects exactly one load.
bool ComponentInstantiationDefinition::NextInstanceLoadedShouldBeAScreen = false;

namespace
{

// SKU names and reference texts both start with '~', so a stored text such as "~b" is followed as
// the SKU "~b".
bool LayoutIsReference(const AsciiString& text) { return text.Length() > 0 && text[0] == '~'; }

const AsciiString& LayoutDefaultSku()
{
    // The SKU text that ends any reference chain and sends lookups to the type's default value.
    static const AsciiString s_default("~default");
    return s_default;
}

AsciiString LayoutAttribute(const TiXmlElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    return AsciiString(value ? value : "");
}

bool LayoutElementIs(const char* name, const char* expected) { return name && std::strcmp(name, expected) == 0; }

// The text a SKU holds in a variant map; the empty text when it has none.
const AsciiString& LayoutVariantText(const std::map<AsciiString, AsciiString>& variants, const AsciiString& sku)
{
    auto it = variants.find(sku);
    return it == variants.end() ? AsciiString::EmptyString : it->second;
}

void LayoutOwnerAndKey(AsciiString& out, const AsciiString& owner, const AsciiString& key)
{
    out += AsciiString("    owner:\"");
    out += owner;
    out += AsciiString("\",\n    key:\"");
    out += key;
    out += AsciiString("\",\n");
}

// The manager's per-SKU template: every new property starts from it, and stored properties are
// compared against it.
const ComponentInstantiationDefinition::Property& LayoutDefaultSetup()
{
    return UserInterfaceManager::GetInstance()->GetDefaultSkuSetup();
}

} // namespace

bool StringEquals(const char* lhs, const char* rhs, bool bIgnoreCase)
{
    // Equal pointers, including two nulls, compare equal; a null pointer against a string compares
    // unequal.
    if (lhs == rhs || IsNull(lhs) || IsNull(rhs))
        return lhs == rhs;
    for (size_t i = 0;; ++i)
    {
        const signed char a = static_cast<signed char>(lhs[i]);
        const signed char b = static_cast<signed char>(rhs[i]);
        // With case ignored, any two chars 32 apart count as equal, which covers 'a' and 'A':
        // "Abc" equals "aBC".
        const bool match = a == b || (bIgnoreCase && (a - b == 32 || b - a == 32));
        if (!match)
            return false;
        if (a == 0)
            return true;
        // rhs ended against a space of lhs: nothing of rhs is left to compare.
        if (b == 0)
            return false;
    }
}

// Writes one child as "    id[index] = text, // id[index]", with the child's text indented by four
// spaces.
void UIText_AppendChild(AsciiString& out, const AsciiString& id, int index, const AsciiString& childText)
{
    AsciiString label = id;
    label += '[';
    label += index;
    label += ']';
    out += AsciiString("    ");
    out += label;
    out += AsciiString(" = ");
    out += childText.Indent(AsciiString("    "), AsciiString::IS_Trailing);
    out += AsciiString(", // ");
    out += label;
    out += '\n';
}

// --- per-SKU values ---

const AsciiString& ComponentInstantiationDefinition::Property::Stored(const AsciiString& sku) const
{
    return LayoutVariantText(values, sku);
}

AsciiString ComponentInstantiationDefinition::Property::GetLiteralValue(const AsciiString& sku) const
{
    // Returns the stored text as it is, without following references; the text is empty for a SKU
    // without a value.
    return Stored(sku);
}

AsciiString ComponentInstantiationDefinition::Property::GetLiteralValue() const
{
    return GetLiteralValue(UserInterfaceManager::GetInstance()->GetCurrentSku());
}

const AsciiString* ComponentInstantiationDefinition::Property::GetNonDefaultValue(const AsciiString& sku) const
{
    AsciiString key = sku;
    // Every SKU with a text may be passed once; one more reference means a loop.
    for (size_t steps = 0;; ++steps)
    {
        // Example: {"~a":"~b","~b":"red"} asked for "~a" follows "~b" and returns "red". A SKU
        // without a value gives the empty text, not null.
        auto it = values.find(key);
        if (it == values.end())
            return &AsciiString::EmptyString;
        const AsciiString& text = it->second;
        if (!LayoutIsReference(text))
            return &text;
        // Null means the type's default: the chain reached "~default", or it ran longer than
        // values has entries; {"~a":"~b","~b":"~a"} gives null at the third step.
        if (text.Equals(LayoutDefaultSku()) || steps == values.size())
            return nullptr;
        key = text;
    }
}

const AsciiString* ComponentInstantiationDefinition::Property::GetNonDefaultValue() const
{
    return GetNonDefaultValue(UserInterfaceManager::GetInstance()->GetCurrentSku());
}

AsciiString ComponentInstantiationDefinition::Property::GetFinalValue(const ComponentInstantiationDefinition* cid,
                                                                      const AsciiString& propertyName,
                                                                      const AsciiString& sku) const
{
    // Only a null from the chain falls back to the type's default; a SKU with no stored value
    // returns the empty text.
    if (const AsciiString* value = GetNonDefaultValue(sku))
        return *value;
    // The default comes from the component definition registered for this instance's Type; an
    // unknown type gives the empty text.
    ComponentDefinition* definition = UserInterfaceManager::GetInstance()->GetDefinition(cid->Type);
    return definition ? definition->GetDefaultPropertyValue(propertyName) : AsciiString();
}

AsciiString ComponentInstantiationDefinition::Property::GetFinalValue(const ComponentInstantiationDefinition* cid,
                                                                      const AsciiString& propertyName) const
{
    return GetFinalValue(cid, propertyName, UserInterfaceManager::GetInstance()->GetCurrentSku());
}

void ComponentInstantiationDefinition::Property::SetValue(const AsciiString& value)
{
    SetValue(value, UserInterfaceManager::GetInstance()->GetCurrentSku());
}

bool ComponentInstantiationDefinition::Property::FindSkuInChain(const AsciiString& startSku,
                                                                const AsciiString& searchSku) const
{
    AsciiString key = startSku;
    // True when searchSku is startSku or is reached by following references. A literal value,
    // "~default", or more than values.size() steps ends the walk with false.
    for (size_t steps = 0; steps <= values.size(); ++steps)
    {
        if (key.Equals(searchSku))
            return true;
        const AsciiString& text = Stored(key);
        if (!LayoutIsReference(text) || text.Equals(LayoutDefaultSku()))
            return false;
        key = text;
    }
    return false;
}

bool ComponentInstantiationDefinition::Property::Equals(const Property& other) const
{
    // aliases count too, so two properties with the same values but different aliases are unequal.
    return values == other.values && aliases == other.aliases;
}

void ComponentInstantiationDefinition::Property::WriteToPipeMessage(PipeMessage& pm) const
{
    // Writes one outer group holding an (SKU, text) group for each stored entry, in map order.
    pm.BeginGroup();
    for (const auto& entry : values)
    {
        pm.BeginGroup();
        pm.AddString(entry.first);
        pm.AddString(entry.second);
        pm.EndGroup();
    }
    pm.EndGroup();
}

AsciiString ComponentInstantiationDefinition::Property::ToString() const
{
    AsciiString out("Property\n{\n");
    for (const auto& entry : values)
    {
        out += AsciiString("  { sku:\"");
        out += entry.first;
        out += AsciiString("\", value:\"");
        out += entry.second;
        out += AsciiString("\" },\n");
    }
    out += '}';
    return out;
}

ComponentInstantiationDefinition::PropertyValueIterator::PropertyValueIterator(
    const ComponentInstantiationDefinition* definition)
    : it(definition->m_Properties.begin()), cid(definition), currentAns(nullptr)
{
    // Starts on the first property that has a non-null value for the current SKU.
    SkipValueless();
}

void ComponentInstantiationDefinition::PropertyValueIterator::Iterate()
{
    ++it;
    SkipValueless();
}

void ComponentInstantiationDefinition::PropertyValueIterator::SkipValueless()
{
    for (; it != cid->m_Properties.end(); ++it)
    {
        // Properties that resolve to null (the type's default) are skipped; one with no value for
        // the SKU still yields the empty text and is not skipped.
        currentAns = it->second.GetNonDefaultValue();
        if (currentAns)
            return;
    }
}

const ComponentInstantiationDefinition::Property& ComponentInstantiationDefinition::GetReadOnlyPropertyValues(
    const AsciiString& name) const
{
    auto it = m_Properties.find(name);
    // An unstored name resolves to the default setup, so the returned reference may be the
    // manager's own object.
    return it == m_Properties.end() ? LayoutDefaultSetup() : it->second;
}

AsciiString ComponentInstantiationDefinition::GetLiteralPropertyValue(const AsciiString& name,
                                                                      const AsciiString& sku) const
{
    return GetReadOnlyPropertyValues(name).GetLiteralValue(sku);
}

AsciiString ComponentInstantiationDefinition::GetLiteralPropertyValue(const AsciiString& name) const
{
    return GetReadOnlyPropertyValues(name).GetLiteralValue();
}

const AsciiString* ComponentInstantiationDefinition::GetNonDefaultPropertyValue(const AsciiString& name,
                                                                               const AsciiString& sku) const
{
    return GetReadOnlyPropertyValues(name).GetNonDefaultValue(sku);
}

const AsciiString* ComponentInstantiationDefinition::GetNonDefaultPropertyValue(const AsciiString& name) const
{
    return GetReadOnlyPropertyValues(name).GetNonDefaultValue();
}

AsciiString ComponentInstantiationDefinition::GetFinalPropertyValue(const AsciiString& name,
                                                                    const AsciiString& sku) const
{
    return GetReadOnlyPropertyValues(name).GetFinalValue(this, name, sku);
}

AsciiString ComponentInstantiationDefinition::GetFinalPropertyValue(const AsciiString& name) const
{
    return GetReadOnlyPropertyValues(name).GetFinalValue(this, name);
}

void ComponentInstantiationDefinition::SetPropertyValue(const AsciiString& name, const AsciiString& value,
                                                        const AsciiString& sku)
{
    // Example: with setup text "~default" for "~a", setting "~default" for "~a" stores nothing on
    // an unstored name, and on a stored one removes it once it equals the setup again. Any other
    // value stores a copy of the setup with the new text.
    const Property& setup = LayoutDefaultSetup();
    const AsciiString& setupText = LayoutVariantText(setup.values, sku);
    auto it = m_Properties.find(name);
    if (it != m_Properties.end())
    {
        it->second.SetValue(value, sku);
        // Keeps the map holding only properties that differ from the setup.
        if (value.Equals(setupText) && it->second.Equals(setup))
            m_Properties.erase(it);
        return;
    }
    if (value.Equals(setupText))
        return;
    Property property = setup;
    property.SetValue(value, sku);
    m_Properties[name] = property;
}

void ComponentInstantiationDefinition::SetPropertyValue(const AsciiString& name, const AsciiString& value)
{
    SetPropertyValue(name, value, UserInterfaceManager::GetInstance()->GetCurrentSku());
}

void ComponentInstantiationDefinition::WritePropertyValuesToPipeMessage(const AsciiString& name,
                                                                        PipeMessage& pm) const
{
    GetReadOnlyPropertyValues(name).WriteToPipeMessage(pm);
}

// --- animation variants ---

const std::map<AsciiString, AsciiString>& ComponentInstantiationDefinition::AnimationVariants(
    const AsciiString& name) const
{
    // A shared empty map for names without variants, so callers always get a valid reference.
    static const std::map<AsciiString, AsciiString> s_none;
    auto it = AnimNet.find(name);
    return it == AnimNet.end() ? s_none : it->second;
}

void ComponentInstantiationDefinition::AddAnimation(const AsciiString& name, const AsciiString& leadsku)
{
    AsciiString key = name;
    key += '_';
    key += leadsku;
    // Example: name "intro", lead SKU "~a" and setup SKUs "~a" and "~b" give {"~a": "intro_~a",
    // "~b": "~a"} and an empty animation under "intro_~a".
    std::map<AsciiString, AsciiString>& variants = AnimNet[name];
    variants.clear();
    variants[leadsku] = key;
    _anims[key] = ComponentInstantiationAnimation();
    for (const auto& entry : LayoutDefaultSetup().values)
    {
        if (!entry.first.Equals(leadsku))
            variants[entry.first] = leadsku;
    }
}

ComponentInstantiationAnimation* ComponentInstantiationDefinition::GetAnimation(const AsciiString& name,
                                                                              const AsciiString& sku)
{
    const std::map<AsciiString, AsciiString>& variants = AnimationVariants(name);
    AsciiString text = sku;
    // References are followed through the variant map until the text is an animation key; more
    // steps than there are variants mean a loop and give null.
    for (size_t steps = 0; LayoutIsReference(text); ++steps)
    {
        if (steps > variants.size())
            return nullptr;
        text = LayoutVariantText(variants, text);
    }
    // operator[] creates an empty animation when the key is not held yet; a reference SKU missing
    // from the variants resolves to the empty text and so to the key "".
    return &_anims[text];
}

ComponentInstantiationAnimation* ComponentInstantiationDefinition::GetAnimation(const AsciiString& name)
{
    return GetAnimation(name, UserInterfaceManager::GetInstance()->GetCurrentSku());
}

void ComponentInstantiationDefinition::DeleteAnimation(const AsciiString& name)
{
    auto it = AnimNet.find(name);
    if (it == AnimNet.end())
        return;
    for (const auto& entry : it->second)
    {
        // Only real keys own animations; a reference points at another SKU, whose own entry erases
        // its key.
        if (!LayoutIsReference(entry.second))
            _anims.erase(entry.second);
    }
    AnimNet.erase(it);
}

void ComponentInstantiationDefinition::RenameAnimation(const AsciiString& oldname, const AsciiString& newname)
{
    // Copied by value, then stored under the new name; the _anims keys keep the old name as their
    // prefix.
    const std::map<AsciiString, AsciiString> variants = AnimNet[oldname];
    AnimNet[newname] = variants;
    AnimNet.erase(oldname);
}

bool ComponentInstantiationDefinition::Anim_SkuReferencesSku(const AsciiString& name, const AsciiString& srcSku,
                                                             const AsciiString& targetSku) const
{
    const std::map<AsciiString, AsciiString>& variants = AnimationVariants(name);
    AsciiString text = srcSku;
    // Uses the same step bound as GetAnimation; reaching an animation key ends the walk with
    // false.
    for (size_t steps = 0; steps <= variants.size(); ++steps)
    {
        if (text.Equals(targetSku))
            return true;
        text = LayoutVariantText(variants, text);
        if (!LayoutIsReference(text))
            return false;
    }
    return false;
}

// --- loading, search, copy, text ---

bool ComponentInstantiationDefinition::LoadFromXml(const TiXmlElement* element, bool Isprefab)
{
    UserInterfaceManager* ui = UserInterfaceManager::GetInstance();
    isPrefab = Isprefab;
    AsciiString type;
    // The flag wins over the element name and is reset before anything else is read.
    if (NextInstanceLoadedShouldBeAScreen)
    {
        type = "ComponentScreen";
        NextInstanceLoadedShouldBeAScreen = false;
    }
    else if (LayoutElementIs(element->Value(), "screen"))
    {
        type = "ComponentScreen";
    }
    else
    {
        type = LayoutAttribute(element, "type");
    }
    const AsciiString id = LayoutAttribute(element, "Id");
    // Id and Type change only when the element gives them, so a second load onto the same
    // definition keeps the earlier ones.
    if (!id.IsEmpty())
        Id = id;
    if (!type.IsEmpty())
        Type = type;

    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        const char* name = child->Value();
        if (!name || !name[0])
            continue;
        if (StringEqualsIgnoreCase(name, "component") || StringEqualsIgnoreCase(name, "screen"))
        {
            // Attached before loading, so the child already has its parent while its own children
            // are read.
            ComponentInstantiationDefinition* definition = New();
            definition->TNAttachToEnd(this);
            definition->LoadFromXml(child, isPrefab);
        }
        else if (StringEqualsIgnoreCase(name, "property"))
        {
            const AsciiString propertyName = LayoutAttribute(child, "name");
            // A nameless property ends the element.
            if (propertyName.IsEmpty())
                return true;
            // The "id" property, matched in any case, sets Id even when its value is empty, and is
            // not stored as a property.
            if (propertyName.EqualsI("id"))
            {
                Id = LayoutAttribute(child, "value");
                continue;
            }
            // Starts from the default setup; the "value" attribute sets the legacy primary SKU,
            // then each child element sets its own SKU.
            Property property = ui->GetDefaultSkuSetup();
            const AsciiString value = LayoutAttribute(child, "value");
            if (!value.IsEmpty())
                property.SetValue(value, ui->GetLegacyPrimarySku());
            for (const TiXmlElement* variant = child->FirstChildElement(); variant;
                 variant = variant->NextSiblingElement())
            {
                const char* sku = variant->Attribute("sku");
                const char* skuValue = variant->Attribute("value");
                // The first child lacking a sku or a value ends the variant list; SKUs the manager
                // does not know are ignored.
                if (!skuValue || !sku || !sku[0])
                    break;
                if (ui->SkuExists(sku))
                    property.SetValue(skuValue, sku);
            }
            // Stored only when it differs from the setup, the same rule SetPropertyValue keeps.
            if (!property.Equals(ui->GetDefaultSkuSetup()))
                m_Properties[propertyName] = property;
        }
        else if (LayoutElementIs(name, "animation"))
        {
            const AsciiString animationName = LayoutAttribute(child, "name");
            // The single-variant form: every other SKU refers to the legacy primary SKU, and the
            // element fills that SKU's animation.
            AddAnimation(animationName, ui->GetLegacyPrimarySku());
            if (ComponentInstantiationAnimation* animation = GetAnimation(animationName, ui->GetLegacyPrimarySku()))
                animation->LoadFromXml(child, false);
        }
        else if (LayoutElementIs(name, "skuAnims"))
        {
            const AsciiString animationName = LayoutAttribute(child, "name");
            // Each "sku" child is either a reference to another SKU or an animation loaded under
            // "name_sku", replacing any animation held under that key.
            std::map<AsciiString, AsciiString>& variants = AnimNet[animationName];
            variants.clear();
            for (const TiXmlElement* variant = child->FirstChildElement(); variant;
                 variant = variant->NextSiblingElement())
            {
                if (!LayoutElementIs(variant->Value(), "sku"))
                    continue;
                const AsciiString sku = LayoutAttribute(variant, "name");
                if (const char* reference = variant->Attribute("reference"))
                {
                    variants[sku] = reference;
                    continue;
                }
                AsciiString key = animationName;
                key += '_';
                key += sku;
                variants[sku] = key;
                ComponentInstantiationAnimation animation;
                animation.LoadFromXml(variant, true);
                _anims[key] = animation;
            }
        }
    }
    return true;
}

ComponentInstantiationDefinition* ComponentInstantiationDefinition::Find(const AsciiString& idPath,
                                                                       TNLocalChildrenEnumerator enumerator)
{
    const char* p = idPath.c_str();
    // A leading dot is skipped: ".a.b" finds "a" among the enumerator's entries, then "b" among
    // a's children.
    if (*p == '.')
        ++p;
    for (;;)
    {
        const char* end = std::strchr(p, '.');
        if (!end)
            end = p + std::strlen(p);
        const size_t length = static_cast<size_t>(end - p);
        const u32 hash = StringHash(p, static_cast<int>(length));
        ComponentInstantiationDefinition* match = nullptr;
        for (; enumerator; ++enumerator)
        {
            // The walk runs to the end, so among siblings with the same id the last one matches.
            if ((*enumerator)->Id.Equals(p, length, hash))
                match = *enumerator;
        }
        if (!match)
            return nullptr;
        if (*end == 0)
            return match;
        p = end + 1;
        enumerator = TNLocalChildrenEnumerator(match);
    }
}

ComponentInstantiationDefinition* ComponentInstantiationDefinition::Duplicate() const
{
    // The children are duplicated recursively and attached in order; the root copy itself gets no
    // parent here.
    ComponentInstantiationDefinition* copy = new ComponentInstantiationDefinition(isPrefab);
    copy->m_Properties = m_Properties;
    copy->AnimNet = AnimNet;
    copy->_anims = _anims;
    copy->Type = Type;
    copy->Id = Id;
    for (TNLocalChildrenEnumerator e(const_cast<ComponentInstantiationDefinition*>(this)); e; ++e)
        (*e)->Duplicate()->TNAttachToEnd(copy);
    return copy;
}

AsciiString ComponentInstantiationDefinition::ToString() const
{
    const AsciiString indent("    ");
    AsciiString out("ComponentInstantiationDefinition\n{\n  isPrefab:");
    out += AsciiString(isPrefab ? "true" : "false");
    out += AsciiString(";\n  Type:");
    out += Type;
    out += AsciiString("\n  Id:");
    out += Id;
    out += AsciiString("\n  PropertyValues:\n  {\n");
    for (const auto& entry : m_Properties)
    {
        LayoutOwnerAndKey(out, Id, entry.first);
        out += AsciiString("    property: ");
        out += entry.second.ToString().Indent(indent, AsciiString::IS_Trailing);
        out += '\n';
    }
    // AnimNet's content is not written, only an empty placeholder.
    out += AsciiString("  }, //PropertyValues\n  AnimNet: {},\n");
    if (_anims.empty())
    {
        out += AsciiString("  _anims: {},\n");
    }
    else
    {
        out += AsciiString("  _anims:\n  {\n");
        for (const auto& entry : _anims)
        {
            LayoutOwnerAndKey(out, Id, entry.first);
            out += AsciiString("    value: ");
            out += entry.second.ToString().Indent(indent, AsciiString::IS_Trailing);
            out += AsciiString(",\n");
        }
        out += AsciiString("  },\n");
    }
    out += AsciiString("  Children: ");
    if (!TNFirstChild())
    {
        out += AsciiString("{},\n");
    }
    else
    {
        out += AsciiString("\n  {\n");
        int index = 0;
        // Each child is labelled with this definition's Id and its index.
        for (TNLocalChildrenEnumerator e(const_cast<ComponentInstantiationDefinition*>(this)); e; ++e, ++index)
            UIText_AppendChild(out, Id, index, (*e)->ToString());
        out += AsciiString("  },\n");
    }
    out += '}';
    return out;
}

} // namespace Ombrel
