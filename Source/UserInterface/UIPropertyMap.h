#pragma once
// Named, typed property values of a UI component. A map owns its entries; an entry may be
// an alias of an entry of another component, and then reads and writes go to that entry
// and both components hear of changes. Entries are allocated one by one and never move,
// so an entry pointer stays valid for the life of its map.

#include "Source/Types/AsciiString.h"
#include "Source/UserInterface/UIPropertyType.h"

#include <vector>

namespace Ombrel
{

class Component;
typedef u32 UIPropertyMapHandle;

class IUIPropertyMapEntry
{
public:
    void SetName(const AsciiString& name) { m_sName = name; }
    const AsciiString& GetName() const { return m_sName; }
    void SetDirty() { m_bIsDirty = true; }
    void ClearDirty() { m_bIsDirty = false; }

protected:
    AsciiString m_sName;
    bool m_bIsDirty = false;
};

// Raises the component's OnPropertyChangedEvent for the entry; true when a handler
// reported the change handled.
bool UIPropertyMap_FirePropertyChanged(Component* component, const IUIPropertyMapEntry* entry);

// Refuses, loudly, a look-up of a property its map does not hold.
[[noreturn]] void UIPropertyMap_MissingProperty(const AsciiString& mapName, const char* what);

template <typename T> class UIPropertyMap;
template <typename T> class UIPropertyReference;

template <typename T>
class UIPropertyMapEntry : public IUIPropertyMapEntry
{
public:
    UIPropertyMapEntry()
        : m_value(UIPropertyType_DefaultValue<T>()), m_backupValue(m_value), m_handle(0xFFFFFFFFu),
          m_pPropertyMap(nullptr), m_pReference(nullptr)
    {
    }

    // Both sides of every alias link are detached, so no survivor keeps a pointer to this
    // entry, and an entry destroyed later in the same teardown finds no link to follow.
    ~UIPropertyMapEntry()
    {
        if (m_pReference)
        {
            m_pReference->RemoveReferringProperty(this);
            delete m_pReference;
            m_pReference = nullptr;
        }
        for (UIPropertyMapEntry* referrer : m_referringProperties)
            referrer->DropReference();
    }

    UIPropertyMapEntry(const UIPropertyMapEntry&) = delete;
    UIPropertyMapEntry& operator=(const UIPropertyMapEntry&) = delete;

    const T& GetValue() const { return m_pReference ? m_pReference->GetValue() : m_value; }
    operator const T&() const { return GetValue(); }

    void SetValue(const T& value)
    {
        if (m_pReference)
        {
            m_pReference->SetValue(value);
            m_bIsDirty = m_pReference->IsDirty();
            return;
        }
        if (value != m_value)
        {
            m_value = value;
            m_bIsDirty = true;
            FireValueChangedEvent();
        }
        NotifyReferrers();
    }
    UIPropertyMapEntry& operator=(const T& value)
    {
        SetValue(value);
        return *this;
    }

    bool IsDirty() const { return m_bIsDirty || (m_pReference && m_pReference->IsDirty()); }

    // Makes this entry an alias of aliasedEntry. Refused (false, nothing changed) when the
    // link would close a cycle, through which reads and writes would recurse for ever.
    bool SetReference(Component* aliasedComponent, UIPropertyMapEntry* aliasedEntry)
    {
        for (const UIPropertyMapEntry* e = aliasedEntry; e; e = e->m_pReference ? e->m_pReference->GetAliasedProperty() : nullptr)
        {
            if (e == this)
                return false;
        }
        UIPropertyReference<T>* reference = new UIPropertyReference<T>(aliasedComponent, aliasedEntry);
        if (m_pReference)
        {
            m_pReference->RemoveReferringProperty(this);
            delete m_pReference;
        }
        m_pReference = reference;
        aliasedEntry->AddReferringProperty(this);
        return true;
    }
    bool HasReference() const { return m_pReference != nullptr; }
    UIPropertyReference<T>* GetReference() const { return m_pReference; }

    void AddReferringProperty(UIPropertyMapEntry* entry) { m_referringProperties.push_back(entry); }
    void RemoveReferringProperty(UIPropertyMapEntry* entry)
    {
        for (auto it = m_referringProperties.begin(); it != m_referringProperties.end(); ++it)
        {
            if (*it == entry)
            {
                m_referringProperties.erase(it);
                return;
            }
        }
    }
    bool HasReferringProperties() const { return !m_referringProperties.empty(); }

    void BackupValue() { m_backupValue = GetValue(); }
    const T& GetBackupValue() const { return m_pReference ? m_pReference->GetBackupValue() : m_backupValue; }
    void RestoreFromBackupValue()
    {
        // A copy: the write may run handlers that back the value up again.
        const T backup = GetBackupValue();
        SetValue(backup);
    }

    void SetHandle(UIPropertyMapHandle handle) { m_handle = handle; }
    UIPropertyMapHandle GetHandle() const { return m_handle; }
    void SetParent(UIPropertyMap<T>* map) { m_pPropertyMap = map; }
    UIPropertyMap<T>* GetParent() const { return m_pPropertyMap; }

    // Every alias of this entry takes up its value, first linked first, depth first.
    void NotifyReferrers()
    {
        // By index: a handler run on the way may link more aliases.
        for (size_t i = 0; i < m_referringProperties.size(); ++i)
            m_referringProperties[i]->AliasValueChanged();
    }

    void AliasValueChanged()
    {
        if (!m_pReference)
            return;
        const T value = m_pReference->GetValue();
        if (value != m_value)
        {
            m_value = value;
            m_bIsDirty = true;
            FireValueChangedEvent();
        }
        NotifyReferrers();
    }

    void FireValueChangedEvent()
    {
        if (m_pPropertyMap)
            m_pPropertyMap->FireValueChangedEvent(this);
    }

private:
    // The partner of this alias is being destroyed: the link goes, the last value stays.
    void DropReference()
    {
        delete m_pReference;
        m_pReference = nullptr;
    }

    T m_value;
    T m_backupValue;
    UIPropertyMapHandle m_handle;
    UIPropertyMap<T>* m_pPropertyMap;
    UIPropertyReference<T>* m_pReference;
    std::vector<UIPropertyMapEntry*> m_referringProperties;
};

template <typename T>
class UIPropertyReference
{
public:
    UIPropertyReference(Component* aliasedComponent, UIPropertyMapEntry<T>* aliasedProperty)
        : m_pAliasedComponent(aliasedComponent), m_pAliasedProperty(aliasedProperty)
    {
    }

    const T& GetValue() const { return m_pAliasedProperty->GetValue(); }
    void SetValue(const T& value) { m_pAliasedProperty->SetValue(value); }
    bool IsDirty() const { return m_pAliasedProperty->IsDirty(); }
    const T& GetBackupValue() const { return m_pAliasedProperty->GetBackupValue(); }
    void AddReferringProperty(UIPropertyMapEntry<T>* entry) { m_pAliasedProperty->AddReferringProperty(entry); }
    void RemoveReferringProperty(UIPropertyMapEntry<T>* entry) { m_pAliasedProperty->RemoveReferringProperty(entry); }
    Component* GetAliasedComponent() const { return m_pAliasedComponent; }
    UIPropertyMapEntry<T>* GetAliasedProperty() const { return m_pAliasedProperty; }

private:
    Component* m_pAliasedComponent;
    UIPropertyMapEntry<T>* m_pAliasedProperty;
};

template <typename T>
class UIPropertyMap
{
public:
    typedef UIPropertyMapEntry<T> Entry;

    UIPropertyMap() : m_pParentComponent(nullptr), m_ppData(nullptr), m_iCapacity(0), m_iSize(0) { Init(8); }

    ~UIPropertyMap()
    {
        for (u32 i = 0; i < m_iSize; ++i)
            delete m_ppData[i];
        delete[] m_ppData;
    }

    // Two maps must never own the same entries; a component copy builds its own.
    UIPropertyMap(const UIPropertyMap&) = delete;
    UIPropertyMap& operator=(const UIPropertyMap&) = delete;

    void Init(u32 capacity)
    {
        m_ppData = new Entry*[capacity];
        m_iCapacity = capacity;
        m_iSize = 0;
    }

    void SetName(const AsciiString& name) { m_name = name; }
    const AsciiString& GetName() const { return m_name; }
    void SetParentComponent(Component* component) { m_pParentComponent = component; }
    bool HasComponent() const { return m_pParentComponent != nullptr; }
    u32 Size() const { return m_iSize; }
    u32 Capacity() const { return m_iCapacity; }

    // The first entry whose name equals name without regard to case.
    bool FindPropertyHandle(const AsciiString& name, UIPropertyMapHandle& handle) const
    {
        for (u32 i = 0; i < m_iSize; ++i)
        {
            if (m_ppData[i]->GetName().EqualsI(name))
            {
                handle = i;
                return true;
            }
        }
        return false;
    }

    Entry& GetProperty(UIPropertyMapHandle handle) const
    {
        if (handle >= m_iSize)
            UIPropertyMap_MissingProperty(m_name, "a handle out of range");
        return *m_ppData[handle];
    }
    Entry& operator[](u32 index) const { return GetProperty(index); }
    Entry& GetProperty(const AsciiString& name) const
    {
        UIPropertyMapHandle handle;
        if (!FindPropertyHandle(name, handle))
            UIPropertyMap_MissingProperty(m_name, name.c_str());
        return *m_ppData[handle];
    }

    // The entry of that name; a new one takes value without raising an event, starts
    // clean and backed up. An existing entry keeps its value.
    Entry& CreateProperty(const AsciiString& name, T value)
    {
        UIPropertyMapHandle handle;
        if (FindPropertyHandle(name, handle))
            return *m_ppData[handle];
        EnsureCapacity(m_iSize + 1);
        handle = m_iSize++;
        Entry* entry = new Entry();
        m_ppData[handle] = entry;
        entry->SetName(name);
        entry->SetValue(value);
        entry->ClearDirty();
        entry->SetHandle(handle);
        entry->BackupValue();
        entry->SetParent(this);
        return *entry;
    }

    void EnsureCapacity(u32 required)
    {
        if (m_iCapacity >= required)
            return;
        u32 capacity = m_iCapacity * 3 / 2 + 1;
        if (capacity < required)
            capacity = required;
        Entry** data = new Entry*[capacity];
        for (u32 i = 0; i < m_iSize; ++i)
            data[i] = m_ppData[i];
        delete[] m_ppData;
        m_ppData = data;
        m_iCapacity = capacity;
    }

    void FireValueChangedEvent(IUIPropertyMapEntry* entry)
    {
        if (!m_pParentComponent)
            return;
        if (UIPropertyMap_FirePropertyChanged(m_pParentComponent, entry))
            entry->ClearDirty();
    }

private:
    Component* m_pParentComponent;
    AsciiString m_name;
    Entry** m_ppData;
    u32 m_iCapacity;
    u32 m_iSize;
};

} // namespace Ombrel
