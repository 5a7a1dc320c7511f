// Component operations on names and text: paths, unique names, properties from text,
// aliasing and the text dump.

#include "Source/File/StringHash.h"
#include "Source/UserInterface/Component.h"
#include "Source/UserInterface/UserInterfaceManager.h"

#include <cstdio>

namespace Ombrel
{

namespace
{

// Indexed by the unsigned byte: true for the bytes that end a name.
struct CMask
{
    // All bytes start as name bytes; the constructor marks only the five stops, so every other
    // byte, bytes 128 to 255 included, continues a name.
    bool stops[256] = {};
    CMask()
    {
        stops[0] = true;
        stops[static_cast<unsigned char>('.')] = true;
        stops[static_cast<unsigned char>(':')] = true;
        stops[static_cast<unsigned char>('@')] = true;
        stops[static_cast<unsigned char>('^')] = true;
    }
};
const CMask s_nameStops;

inline bool IsNameByte(char c) { return !s_nameStops.stops[static_cast<unsigned char>(c)]; }

// These are two parallel tables: the keyword a caller passes and the tag ToString writes. Index i
// of both must agree with case i in VisitPropertyType.
const char* const s_typeKeywords[8] = {"bool", "string", "vector3", "vector2", "float", "rotation", "int", "colour"};
const char* const s_typeTags[8] = {"bool",  "AsciiString",       "Vector3", "Vector2",
                                   "float", "ComponentRotation", "int",     "Colour"};

// The index of the keyword equal to type without regard to case, or -1.
int PropertyTypeIndex(const AsciiString& type)
{
    // The loop checks every keyword and keeps the last match; the keywords differ even without
    // regard to case, so at most one matches.
    int found = -1;
    for (int i = 0; i < 8; ++i)
    {
        if (type.EqualsI(s_typeKeywords[i]))
            found = i;
    }
    return found;
}

// Runs visitor.Run<T>() for the value type of keyword index.
template <class V> void VisitPropertyType(int index, V& visitor)
{
    // Index -1 or any index outside 0..7 runs nothing, so SetOrCreateProperty and AliasProperty do
    // nothing for an unknown type keyword.
    switch (index)
    {
    case 0:
        visitor.template Run<bool>();
        break;
    case 1:
        visitor.template Run<AsciiString>();
        break;
    case 2:
        visitor.template Run<Vector3>();
        break;
    case 3:
        visitor.template Run<Vector2>();
        break;
    case 4:
        visitor.template Run<float>();
        break;
    case 5:
        visitor.template Run<ComponentRotation>();
        break;
    case 6:
        visitor.template Run<int>();
        break;
    case 7:
        visitor.template Run<Colour>();
        break;
    default:
        break;
    }
}

struct SetOrCreateVisitor
{
    Component* component;
    const AsciiString& name;
    const AsciiString& valueText;

    template <typename T> void Run()
    {
        // The value is parsed first so a new property starts with it; the set that follows also
        // updates an existing property.
        const T value = Deserialize<T>(valueText.c_str());
        // Lookup is by type as well as name, so the same name under another value type is checked
        // separately.
        if (!component->HasProperty<T>(name))
            component->CreateInternalProperty<T>(name, value);
        component->SetProperty<T>(name, value);
    }
};

struct AliasVisitor
{
    Component* target;
    const AsciiString& name;
    Component* source;
    const AsciiString& sourceName;

    template <typename T> void Run() { AliasProperty_Internal<T>(target, name, source, sourceName); }
};

struct DumpVisitor
{
    const Component* component;
    AsciiString& out;
    const char* tag;

    template <typename T> void Run()
    {
        const UIPropertyMap<T>& map = component->PropertyMap<T>();
        for (u32 i = 0; i < map.Size(); ++i)
        {
            const UIPropertyMapEntry<T>& entry = map.GetProperty(i);
            // Each entry becomes one line such as    "alpha"<float> =  followed by its serialized
            // value, a comma and a newline.
            out += AsciiString("    \"");
            out += entry.GetName();
            out += AsciiString("\"<");
            out += AsciiString(tag);
            out += AsciiString("> = ");
            out += Serialize<T>(entry.GetValue());
            out += AsciiString(",\n");
        }
    }
};

} // namespace

// The target's value flows into the source, then the target reads and writes through it.
template <typename T>
void AliasProperty_Internal(Component* pTarget, const AsciiString& propertyName, Component* pSource,
                            const AsciiString& sourcePropertyName)
{
    // Both names must exist with value type T; if either is missing, nothing changes.
    UIPropertyMapEntry<T>* targetProperty = nullptr;
    UIPropertyMapEntry<T>* sourceProperty = nullptr;
    if (!Component::FindProperty_Internal(pTarget->PropertyMap<T>(), propertyName, &targetProperty) ||
        !Component::FindProperty_Internal(pSource->PropertyMap<T>(), sourcePropertyName, &sourceProperty))
        return;
    // The target's value is copied into the source before the reference is set, so the source's
    // old value is overwritten and the target's value carries on.
    const T value = targetProperty->GetValue();
    sourceProperty->SetValue(value);
    targetProperty->SetReference(pSource, sourceProperty);
}

template <class E> Component* Component::_GetChildFromName(Component* parent, const char*& text)
{
    // The scan stops at the first stop byte, so in "..x" the first name is empty and matches only
    // a child whose id is empty.
    const char* end = text;
    while (IsNameByte(*end))
        ++end;
    const int length = static_cast<int>(end - text);
    // The name is hashed once and compared, with its length, against each child's id.
    const u32 hash = StringHash(text, length);
    for (E e(parent); e; ++e)
    {
        Component* candidate = *e;
        if (candidate->GetId().Equals(text, static_cast<size_t>(length), hash))
        {
            // text advances past the name only on a match; on failure it is left at the name's
            // start.
            text = end;
            return candidate;
        }
    }
    return nullptr;
}

// The template is defined in this file, so each enumerator used elsewhere is instantiated here.
template Component* Component::_GetChildFromName<Component::TNLocalChildrenEnumerator>(Component*, const char*&);
template Component* Component::_GetChildFromName<Component::TNAllChildrenEnumerator>(Component*, const char*&);
template Component* Component::_GetChildFromName<Component::TNAncestorEnumerator>(Component*, const char*&);

Component* Component::GetComponent(const AsciiString& path) { return _GetComponent(path.c_str()); }

Component* Component::_GetComponent(const char* id)
{
    Component* current = this;
    const char* p = id;
    for (;;)
    {
        // "." looks for a local child, "@" searches with the all-children enumerator, "^" goes
        // upward, and ":" climbs toward the root; a bare name is a local child. For example,
        // "^.button" is the parent's child named button.
        switch (*p)
        {
        case 0:
            return current;
        case '.':
            ++p;
            current = _GetChildFromName<TNLocalChildrenEnumerator>(current, p);
            break;
        case '@':
            ++p;
            current = _GetChildFromName<TNAllChildrenEnumerator>(current, p);
            break;
        case '^':
            ++p;
            // A name after '^' is searched for among the ancestors; a stop byte or the end steps
            // to the parent instead, so "^^" climbs two levels.
            if (IsNameByte(*p))
                current = _GetChildFromName<TNAncestorEnumerator>(current, p);
            else
                current = current->GetParent();
            break;
        case ':':
        {
            // Climbs to the ancestor whose parent is the root, or to the topmost component when
            // the root is not above it; the path then continues from there, as in ":.menu".
            ++p;
            const Component* root = UserInterfaceManager::GetInstance()->GetRoot();
            while (current->GetParent() && current->GetParent() != root)
                current = current->GetParent();
            break;
        }
        default:
            current = _GetChildFromName<TNLocalChildrenEnumerator>(current, p);
            break;
        }
        if (!current)
            return nullptr;
    }
}

AsciiString Component::GetPathToComponent(Component* destination)
{
    if (destination == this)
        return AsciiString();
    // Each chain holds a component and its ancestors, at most 16: deeper trees get "".
    const int maxChain = 16;
    Component* to[maxChain];
    Component* from[maxChain];
    int toCount = 0;
    int fromCount = 0;
    for (Component* c = destination; c; c = c->GetParent())
    {
        if (toCount == maxChain)
            return AsciiString();
        to[toCount++] = c;
    }
    for (Component* c = this; c; c = c->GetParent())
    {
        if (fromCount == maxChain)
            return AsciiString();
        from[fromCount++] = c;
    }
    if (to[toCount - 1] != from[fromCount - 1])
        return AsciiString();
    // Shared ancestors are stripped from the top. What remains of this chain is climbed with '^'
    // and what remains of the destination chain is walked down with '.': from A.B.C to A.D gives
    // "^^.D".
    while (toCount > 0 && fromCount > 0 && to[toCount - 1] == from[fromCount - 1])
    {
        --toCount;
        --fromCount;
    }
    AsciiString path;
    for (int i = 0; i < fromCount; ++i)
        path += '^';
    for (int i = toCount - 1; i >= 0; --i)
    {
        path += '.';
        path += to[i]->GetId();
    }
    return path;
}

AsciiString Component::GetPathFromRoot()
{
    return UserInterfaceManager::GetInstance()->GetRoot()->GetPathToComponent(this);
}

AsciiString Component::GetUniqueName(const AsciiString& baseName)
{
    // GetComponent reads the name as a path, so a base name containing '.', '@', '^' or ':' is
    // resolved by those rules.
    if (!GetComponent(baseName))
        return baseName;
    for (int i = 0;; ++i)
    {
        AsciiString candidate = baseName;
        // Candidates are baseName with i appended, for i counting from 0; the first that resolves
        // to nothing is returned.
        candidate += i;
        if (!GetComponent(candidate))
            return candidate;
    }
}

void Component::SetOrCreateProperty(const AsciiString& propertyType, const AsciiString& propertyName,
                                    const AsciiString& propertyValueStr)
{
    SetOrCreateVisitor visitor{this, propertyName, propertyValueStr};
    VisitPropertyType(PropertyTypeIndex(propertyType), visitor);
}

void Component::AliasProperty(const AsciiString& propertyType, const AsciiString& propertyName, Component* pSource,
                              const AsciiString& sourcePropertyName)
{
    AliasVisitor visitor{this, propertyName, pSource, sourcePropertyName};
    VisitPropertyType(PropertyTypeIndex(propertyType), visitor);
}

AsciiString Component::ToString() const
{
    AsciiString out("Component\n{\n  id: \"");
    out += m_id;
    out += AsciiString("\",\n  Properties:\n  {\n");
    // Properties are written by type in keyword-table order, bool first, and each child is written
    // through its own ToString along with its index.
    for (int i = 0; i < 8; ++i)
    {
        DumpVisitor visitor{this, out, s_typeTags[i]};
        VisitPropertyType(i, visitor);
    }
    out += AsciiString("  },\n  Children:\n  {\n");
    int index = 0;
    // The enumerator takes a non-const pointer; the children are only read here.
    for (TNLocalChildrenEnumerator e(const_cast<Component*>(this)); e; ++e, ++index)
        UIText_AppendChild(out, m_id, index, (*e)->ToString());
    out += AsciiString("  },\n}");
    return out;
}

} // namespace Ombrel
