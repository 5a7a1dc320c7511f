/*
 * Sorts message types into filter classes, turns each kind of message data into text, and keeps
 * the ordered listener list that dispatch walks. A listener's MessageDispatched runs its filter
 * first and calls its callback only when the filter passes, returning the handled flag that the
 * callback left. The list stores unowned pointers in a growable array and keeps each pointer at
 * most once. Removal shifts later entries down, so the order of addition holds. Every successful
 * Add or Remove raises a modification count that GetModifiedCount reports.
 */
#include "Source/UserInterface/UIMessage.h"

#include <cstdio>

#include "Source/Input/InputEvent.h"

namespace Ombrel
{

// None of the three shared filters names a specific type or a callback, so only their type-class
// bits decide.
const UIMessageFilter UIMessageFilter::All(UIMF_All);
const UIMessageFilter UIMessageFilter::RealtimeOnly(UIMF_Realtime);
const UIMessageFilter UIMessageFilter::InputOnly(UIMF_Input);

namespace
{

// One printf conversion into 64 bytes, at most 63 characters kept.
template <typename T> AsciiString MessageFormatted(const char* format, T value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), format, value);
    return AsciiString(buffer);
}

} // namespace

// The ranges follow the enum: 0 is none, 1 to 4 are realtime, 5 to 7 are input, and anything
// higher is custom. For example, mt 6 fails the first two tests and returns UIMF_Input, while mt
// 12 falls through to UIMF_Custom.
u32 GetUIMessageTypeFlag(u32 mt)
{
    if (mt == UIMT_None)
        return UIMF_None;
    if (mt <= UIMT_RealtimeMax)
        return UIMF_Realtime;
    if (mt <= UIMT_InputMax)
        return UIMF_Input;
    return UIMF_Custom;
}

AsciiString UIMessageDataDraw_ToString(const UIMessageData* data)
{
    AsciiString out("UIMessageDataDraw {");
    // The cast is unchecked. The function pointer stored in the data picks this formatter, so data
    // must really be a UIMessageDataDraw.
    out += MessageFormatted("layer = %d;", static_cast<const UIMessageDataDraw*>(data)->layer);
    out += AsciiString(" }");
    return out;
}

AsciiString UIMessageDataUpdate_ToString(const UIMessageData* data)
{
    AsciiString out("UIMessageDataUpdate {");
    // %f takes a double, hence the widening of dt before the call.
    out += MessageFormatted("dt = %f;", static_cast<double>(static_cast<const UIMessageDataUpdate*>(data)->dt));
    out += AsciiString(" }");
    return out;
}

AsciiString UIMessageDataHandleInput_ToString(const UIMessageData* data)
{
    const InputEvent* event = static_cast<const UIMessageDataHandleInput*>(data)->inputEvent;
    AsciiString out("UIMessageDataHandleInput\n{\n  inputEvent = \n");
    // A null event gives an empty block instead of a dereference.
    out += (event ? event->ToString() : AsciiString()).Indent(AsciiString("  "), AsciiString::IS_Whole);
    out += AsciiString(";\n }");
    return out;
}

AsciiString UIMessageDataDrawComponent_ToString(const UIMessageData* data)
{
    const UIMessageDataDrawComponent* draw = static_cast<const UIMessageDataDrawComponent*>(data);
    AsciiString out("UIMessageDataDrawComponent\n{\n  layer = ");
    out += draw->layer;
    out += AsciiString(";\n  parentLayer = ");
    out += draw->parentLayer;
    out += AsciiString(";\n  parentSelected = ");
    out += draw->parentSelected ? 1 : 0;
    out += AsciiString(";\n }");
    return out;
}

AsciiString UIMessageSetProperty_ToString(const UIMessageData* data)
{
    const UIMessageSetProperty* set = static_cast<const UIMessageSetProperty*>(data);
    AsciiString out("UIMessageSetProperty\n{\n  id = \"");
    out += set->id;
    out += AsciiString("\";\n  propertyName = \"");
    out += set->propertyName;
    out += AsciiString("\";\n  propertyType = ");
    out += UIPropertyType_ToString(set->propertyType);
    out += AsciiString(";\n  pPropertyValue = ");
    out += UIPropertyValue_ToString(set->propertyType, set->pPropertyValue);
    out += AsciiString(";\n}");
    return out;
}

bool UIMessageFilter::Pass(const UIMessage& message) const
{
    // With a specific type, only an exact match passes, so a filter of (UIMF_All, UIMT_Draw)
    // rejects mt 2 even though its class bit is set. Without one, the class bits decide:
    // (UIMF_Input) passes mt 7 because 0x2 & 0x2 is not 0. A message of UIMT_None maps to flag 0,
    // so it fails every class test.
    const bool typePasses = specificMessageType != UIMT_None ? message.mt == specificMessageType
                                                             : (messageTypes & GetUIMessageTypeFlag(message.mt)) != 0;
    if (!typePasses)
        return false;
    // The callback runs only after the type test has passed, and a null callback lets every
    // message through.
    return !filterCallback || filterCallback(message);
}

bool UIMessageListener::InvokeCallback(const UIMessage& message, UIMessageResponse& response)
{
    bool handled = false;
    // handled starts false, so a callback that never writes it counts as not handled.
    m_messageCallback(message, response, handled);
    return handled;
}

bool UIMessageListener::MessageDispatched(const UIMessage& message, UIMessageResponse& response)
{
    // The && short-circuits, so a rejected message leaves response untouched and the callback is
    // never called.
    return m_messageFilter.Pass(message) && InvokeCallback(message, response);
}

// The list starts with 16 slots, all zeroed by the value-initialising new.
UIMessageListenerList::UIMessageListenerList()
    : m_iModifiedCount(0), m_iCapacity(16), m_iSize(0), m_ppArray(new UIMessageListener*[16]())
{
}

UIMessageListenerList::~UIMessageListenerList() { delete[] m_ppArray; }

int UIMessageListenerList::IndexOf(const UIMessageListener* listener) const
{
    for (u32 i = 0; i < m_iSize; ++i)
    {
        if (m_ppArray[i] == listener)
            return static_cast<int>(i);
    }
    return -1;
}

bool UIMessageListenerList::Add(UIMessageListener* listener)
{
    // Adding a duplicate returns false without touching the modification count.
    if (Contains(listener))
        return false;
    EnsureCapacity(m_iSize + 1);
    m_ppArray[m_iSize++] = listener;
    ObjectModified();
    return true;
}

bool UIMessageListenerList::Remove(UIMessageListener* listener)
{
    const int index = IndexOf(listener);
    if (index < 0)
        return false;
    // Shifting keeps the dispatch order. Removing index 1 from [A,B,C] gives [A,C], and the freed
    // slot 2 is cleared.
    for (u32 i = static_cast<u32>(index); i + 1 < m_iSize; ++i)
        m_ppArray[i] = m_ppArray[i + 1];
    m_ppArray[--m_iSize] = nullptr;
    ObjectModified();
    return true;
}

void UIMessageListenerList::EnsureCapacity(u32 required)
{
    if (m_iCapacity >= required)
        return;
    // For example, capacity 16 needing 17 grows to 25, and needing 40 grows to 40. Only the first
    // m_iSize pointers are copied, and the rest of the new array starts null.
    const u32 grown = m_iCapacity * 3 / 2 + 1;
    const u32 capacity = required > grown ? required : grown;
    UIMessageListener** array = new UIMessageListener*[capacity]();
    for (u32 i = 0; i < m_iSize; ++i)
        array[i] = m_ppArray[i];
    delete[] m_ppArray;
    m_ppArray = array;
    m_iCapacity = capacity;
}

} // namespace Ombrel
