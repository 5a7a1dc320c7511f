/*
 * Renders input events as text for logging: the event-type bits as a decimal number followed by
 * the names of the known flags set in it, and a whole event as a small block holding its type and
 * timestamp.
 */
#include "Source/Input/InputEvent.h"

#include <cstdio>

namespace Ombrel
{
    AsciiString EventType_ToString(u32 eventType)
    {
        static const struct
        {
            u32 flag;
            const char* name;
        } s_flags[] = {
            {INPUT_EVENT_PRESSED, ", PRESSED"},   {INPUT_EVENT_DOWN, ", DOWN"},     {INPUT_EVENT_RELEASED, ", RELEASED"},
            {INPUT_EVENT_UP, ", UP"},             {INPUT_EVENT_ACTIVE, ", ACTIVE"}, {INPUT_EVENT_MOVED, ", MOVED"},
            {INPUT_EVENT_DEAD, ", DEAD"},         {INPUT_EVENT_BUTTON, ", BUTTON"}, {INPUT_EVENT_AXIS, ", AXIS"},
            {INPUT_EVENT_AXIS2D, ", AXIS2D"},     {INPUT_EVENT_KINECT, ", KINECT"},
        };
        char number[16];
        std::snprintf(number, sizeof number, "%u", eventType);
        AsciiString text("{ value=");
        text += AsciiString(number);
        // Names follow table order, kinds before classes: 0x20020 gives "{ value=131104, MOVED,
        // AXIS }". Bits that are not in the table show only in the number.
        for (const auto& f : s_flags)
            if (eventType & f.flag)
                text += AsciiString(f.name);
        text += AsciiString(" }");
        return text;
    }
}

Ombrel::AsciiString InputEvent::ToString() const
{
    // Only eventType and timeStamp are written; the button, axis or Kinect fields in the union are
    // left out.
    Ombrel::AsciiString text("InputEvent\n{\n");
    text += Ombrel::AsciiString("  eventType = ");
    text += Ombrel::EventType_ToString(eventType);
    text += Ombrel::AsciiString(";\n");
    char stamp[63];
    std::snprintf(stamp, sizeof stamp, "  timeStamp = %ud;\n", timeStamp);
    text += Ombrel::AsciiString(stamp);
    text += Ombrel::AsciiString("}");
    return text;
}
