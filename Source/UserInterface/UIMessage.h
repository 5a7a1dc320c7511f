#pragma once
// The UI manager's announcements of its per-frame work, delivered at once to the listeners
// registered with it. A listener may report a message handled (no later listener sees it)
// or abort the dispatch, and the manager then skips the announced work.

#include "Source/Types/AsciiString.h"
#include "Source/UserInterface/UIPropertyType.h"

struct InputEvent;

namespace Ombrel
{

class Component;

enum UIMessageType
{
    UIMT_None = 0,
    UIMT_Draw = 1,
    UIMT_RealtimeMin = 1,
    UIMT_DrawComponent = 2,
    UIMT_Update = 3,
    UIMT_UpdateComponent = 4,
    UIMT_RealtimeMax = 4,
    UIMT_TouchDown = 5,
    UIMT_InputMin = 5,
    UIMT_TouchUp = 6,
    UIMT_HandleInput = 7,
    UIMT_InputMax = 7,
    // 8 and above are custom types.
    UIMT_Max = 8
};

const u32 UIMF_None = 0;
const u32 UIMF_All = 0xFFFFFFFFu;
const u32 UIMF_Realtime = 0x1;
const u32 UIMF_Input = 0x2;
const u32 UIMF_Custom = 0x80000000u;

enum UIMessageResponse
{
    UIMR_Continue = 0,
    UIMR_Abort = 1
};

u32 GetUIMessageTypeFlag(u32 mt);

struct UIMessageData
{
    AsciiString (*toString)(const UIMessageData* data) = nullptr;
};

AsciiString UIMessageDataDraw_ToString(const UIMessageData* data);
AsciiString UIMessageDataUpdate_ToString(const UIMessageData* data);
AsciiString UIMessageDataHandleInput_ToString(const UIMessageData* data);
AsciiString UIMessageDataDrawComponent_ToString(const UIMessageData* data);
AsciiString UIMessageSetProperty_ToString(const UIMessageData* data);

struct UIMessageDataDraw : public UIMessageData
{
    explicit UIMessageDataDraw(int layer_) : layer(layer_) { toString = UIMessageDataDraw_ToString; }
    int layer;
};

struct UIMessageDataUpdate : public UIMessageData
{
    explicit UIMessageDataUpdate(float dt_) : dt(dt_) { toString = UIMessageDataUpdate_ToString; }
    float dt;
};

struct UIMessageDataHandleInput : public UIMessageData
{
    explicit UIMessageDataHandleInput(InputEvent* event) : inputEvent(event)
    {
        toString = UIMessageDataHandleInput_ToString;
    }
    InputEvent* inputEvent;
};

struct UIMessageDataDrawComponent : public UIMessageData
{
    UIMessageDataDrawComponent(int layer_, int parentLayer_, bool parentSelected_)
        : layer(layer_), parentLayer(parentLayer_), parentSelected(parentSelected_)
    {
        toString = UIMessageDataDrawComponent_ToString;
    }
    int layer;
    int parentLayer;
    bool parentSelected;
};

// Nothing posts it; kept with its text form.
struct UIMessageSetProperty : public UIMessageData
{
    UIMessageSetProperty(const AsciiString& id_, const AsciiString& name, UIPropertyType type, void* value)
        : id(id_), propertyName(name), propertyType(type), pPropertyValue(value)
    {
        toString = UIMessageSetProperty_ToString;
    }
    AsciiString id;
    AsciiString propertyName;
    UIPropertyType propertyType;
    void* pPropertyValue;
};

struct UIMessage
{
    UIMessage(u32 mt_, u32 componentHash_, Component* source, UIMessageData* data)
        : mt(mt_), componentHash(componentHash_), pSourceComponent(source), pMessageData(data)
    {
    }
    u32 mt;
    // Component::GetHash of the component concerned; 0 for none.
    u32 componentHash;
    Component* pSourceComponent;
    // Not owned: the poster keeps it for the post.
    UIMessageData* pMessageData;
};

struct UIMessageFilter
{
    typedef bool (*FilterCallback)(const UIMessage& message);

    UIMessageFilter(u32 types = UIMF_All, u32 specific = UIMT_None, FilterCallback callback = nullptr)
        : messageTypes(types), specificMessageType(specific), filterCallback(callback)
    {
    }
    // A specific type (not 0) alone decides the type test; else the type classes do.
    bool Pass(const UIMessage& message) const;

    static const UIMessageFilter All;
    static const UIMessageFilter RealtimeOnly;
    static const UIMessageFilter InputOnly;

    u32 messageTypes;
    u32 specificMessageType;
    FilterCallback filterCallback;
};

class UIMessageListener
{
public:
    typedef void (*MessageCallback)(const UIMessage& message, UIMessageResponse& response, bool& handled);

    UIMessageListener(const AsciiString& name, MessageCallback callback, const UIMessageFilter& filter = UIMessageFilter())
        : m_name(name), m_messageCallback(callback), m_messageFilter(filter)
    {
    }

    const AsciiString& GetName() const { return m_name; }
    // The handled flag the callback left.
    bool InvokeCallback(const UIMessage& message, UIMessageResponse& response);
    // False, without a call, when the filter rejects the message.
    bool MessageDispatched(const UIMessage& message, UIMessageResponse& response);

private:
    AsciiString m_name;
    MessageCallback m_messageCallback;
    UIMessageFilter m_messageFilter;
};

// Listener pointers in the order added, not owned; each pointer at most once.
class UIMessageListenerList
{
public:
    UIMessageListenerList();
    ~UIMessageListenerList();
    UIMessageListenerList(const UIMessageListenerList&) = delete;
    UIMessageListenerList& operator=(const UIMessageListenerList&) = delete;

    u32 Size() const { return m_iSize; }
    u32 Capacity() const { return m_iCapacity; }
    UIMessageListener* operator[](u32 index) const { return m_ppArray[index]; }
    u32 GetModifiedCount() const { return m_iModifiedCount; }
    bool Contains(const UIMessageListener* listener) const { return IndexOf(listener) >= 0; }
    int IndexOf(const UIMessageListener* listener) const;
    bool Add(UIMessageListener* listener);
    bool Remove(UIMessageListener* listener);
    // Grows to max(required, capacity * 3 / 2 + 1).
    void EnsureCapacity(u32 required);
    void ObjectModified() { ++m_iModifiedCount; }

private:
    u32 m_iModifiedCount;
    u32 m_iCapacity;
    u32 m_iSize;
    UIMessageListener** m_ppArray;
};

} // namespace Ombrel
