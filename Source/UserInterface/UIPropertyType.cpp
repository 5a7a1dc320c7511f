/*
 * Converts UI property values between text and typed form for eight property types. Serialize
 * writes a compact comma-separated form, with floats to two decimals and bool as True or False,
 * which Deserialize reads back. For null or empty text, Deserialize returns the type's default.
 * For malformed text, the vector, float, rotation and int readers keep the default in every slot
 * the scan did not reach. The ToString family builds a separate, wordier debugging form, chosen by
 * UIPropertyValue_ToString from a type tag and an untyped pointer. Default value texts can be
 * found by type or by keyword.
 */
#include "Source/UserInterface/UIPropertyType.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace Ombrel
{

namespace
{

// A float as "%f" reads it: leading white space, the longest numeric prefix. False, with
// out untouched, when no number starts there.
bool ScanFloat(const char*& p, float& out)
{
    // strtof skips leading white space itself, and end equal to p means nothing was converted.
    char* end = nullptr;
    const float v = std::strtof(p, &end);
    if (end == p)
        return false;
    out = v;
    p = end;
    return true;
}

// An int as "%d" reads it: leading white space, a sign, decimal digits. Out-of-range
// texts saturate instead of overflowing.
bool ScanInt(const char*& p, int& out)
{
    // The white space skipped is space and tab through carriage return. An optional sign must then
    // be followed by a digit, so "" or "-x" fails and leaves out unchanged.
    const char* q = p;
    while (*q == ' ' || (*q >= '\t' && *q <= '\r'))
        ++q;
    if (*q == '+' || *q == '-')
        ++q;
    if (*q < '0' || *q > '9')
        return false;
    char* end = nullptr;
    // The parse restarts from p, not q; strtol skips the same white space again. Where long is
    // wider than int, "99999999999" clamps to INT_MAX. Where long is the same width, strtol itself
    // saturates at that limit.
    long v = std::strtol(p, &end, 10);
    if (v > INT_MAX)
        v = INT_MAX;
    if (v < INT_MIN)
        v = INT_MIN;
    out = static_cast<int>(v);
    p = end;
    return true;
}

// Numbers separated by single commas, each comma directly after a number; stops at the
// first number or comma that is missing, leaving the rest of out as it was.
template <typename N, bool (*Scan)(const char*&, N&)>
void ScanList(const char* text, N* out, int count)
{
    const char* p = text;
    for (int i = 0; i < count; ++i)
    {
        // Spaces after a comma are fine because each Scan skips them, but a space before a comma
        // stops the list. For example, with count 2, "1, 2" fills both slots, while "1 ,2" fills
        // only the first and leaves the second as it was.
        if (i > 0)
        {
            if (*p != ',')
                return;
            ++p;
        }
        if (!Scan(p, out[i]))
            return;
    }
}

// Formats that use fewer than three conversions just ignore the unused arguments. Floats arrive
// already widened to double.
AsciiString Formatted(const char* format, double a, double b = 0, double c = 0)
{
    // Wide enough for three floats of 39 integer digits each.
    char buffer[160];
    std::snprintf(buffer, sizeof(buffer), format, a, b, c);
    return AsciiString(buffer);
}

} // namespace

AsciiString UIPropertyType_ToString(UIPropertyType type)
{
    static const char* const names[] = {"UIPT_bool",  "UIPT_string",   "UIPT_vector3", "UIPT_vector2",
                                        "UIPT_float", "UIPT_rotation", "UIPT_int",     "UIPT_colour"};
    const u32 value = static_cast<u32>(type);
    // Tags 0 to 7 index the names in this order, so 6 gives "UIPT_int". Any other tag gives text
    // such as "Unknown(9)".
    if (value < 8)
        return AsciiString(names[value]);
    AsciiString unknown("Unknown(");
    unknown.AppendU32(value);
    unknown += ')';
    return unknown;
}

// Each default text is a function-local static, so the returned reference stays valid for the
// whole program.
template <> const AsciiString& UIPropertyType_DefaultValueString<bool>()
{
    static const AsciiString text("true");
    return text;
}
template <> const AsciiString& UIPropertyType_DefaultValueString<AsciiString>()
{
    static const AsciiString text("");
    return text;
}
template <> const AsciiString& UIPropertyType_DefaultValueString<_Vector3<float> >()
{
    static const AsciiString text("0,0,0");
    return text;
}
template <> const AsciiString& UIPropertyType_DefaultValueString<_Vector2<float> >()
{
    static const AsciiString text("0,0");
    return text;
}
template <> const AsciiString& UIPropertyType_DefaultValueString<float>()
{
    static const AsciiString text("0.0");
    return text;
}
template <> const AsciiString& UIPropertyType_DefaultValueString<ComponentRotation>()
{
    static const AsciiString text("0,0,0");
    return text;
}
template <> const AsciiString& UIPropertyType_DefaultValueString<int>()
{
    static const AsciiString text("0");
    return text;
}
template <> const AsciiString& UIPropertyType_DefaultValueString<Colour>()
{
    static const AsciiString text("255,255,255,255");
    return text;
}

// An unrecognised keyword returns the shared empty string rather than failing.
const AsciiString& UIPropertyType_DefaultValueString(const AsciiString& keyword)
{
    if (keyword.Equals("bool"))
        return UIPropertyType_DefaultValueString<bool>();
    if (keyword.Equals("string"))
        return UIPropertyType_DefaultValueString<AsciiString>();
    if (keyword.Equals("vector3"))
        return UIPropertyType_DefaultValueString<_Vector3<float> >();
    if (keyword.Equals("vector2"))
        return UIPropertyType_DefaultValueString<_Vector2<float> >();
    if (keyword.Equals("float"))
        return UIPropertyType_DefaultValueString<float>();
    if (keyword.Equals("rotation"))
        return UIPropertyType_DefaultValueString<ComponentRotation>();
    if (keyword.Equals("int"))
        return UIPropertyType_DefaultValueString<int>();
    if (keyword.Equals("colour"))
        return UIPropertyType_DefaultValueString<Colour>();
    return AsciiString::EmptyString;
}

// Deserialize<bool> compares without case, so both "True" and the default text "true" read back as
// true.
template <> AsciiString Serialize<bool>(const bool& value) { return AsciiString(value ? "True" : "False"); }
template <> AsciiString Serialize<AsciiString>(const AsciiString& value) { return value; }
// Two decimals lose precision on a round trip; for example, x = 1.236 is written as "1.24".
template <> AsciiString Serialize<_Vector3<float> >(const _Vector3<float>& value)
{
    return Formatted("%.2f,%.2f,%.2f", value.x, value.y, value.z);
}
template <> AsciiString Serialize<_Vector2<float> >(const _Vector2<float>& value)
{
    return Formatted("%.2f,%.2f", value.x, value.y);
}
template <> AsciiString Serialize<float>(const float& value) { return Formatted("%.2f", value); }
template <> AsciiString Serialize<ComponentRotation>(const ComponentRotation& value)
{
    return Formatted("%.2f,%.2f,%.2f", value.x, value.y, value.z);
}
template <> AsciiString Serialize<int>(const int& value)
{
    AsciiString text;
    text.AppendInt(value);
    return text;
}
template <> AsciiString Serialize<Colour>(const Colour& value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%d,%d,%d,%d", value.r, value.g, value.b, value.a);
    return AsciiString(buffer);
}

template <> bool Deserialize<bool>(const char* text)
{
    // Any non-empty text other than "True" in some case, such as "1" or "yes", reads as false.
    if (IsNullOrEmpty(text))
        return UIPropertyType_DefaultValue<bool>();
    return AsciiString(text).EqualsI("True");
}
template <> AsciiString Deserialize<AsciiString>(const char* text)
{
    if (IsNullOrEmpty(text))
        return UIPropertyType_DefaultValue<AsciiString>();
    return AsciiString(text);
}
template <> _Vector3<float> Deserialize<_Vector3<float> >(const char* text)
{
    // For example, "1,2" sets x to 1 and y to 2. With no third comma, z keeps its default.
    _Vector3<float> v = UIPropertyType_DefaultValue<_Vector3<float> >();
    if (!IsNullOrEmpty(text))
        ScanList<float, ScanFloat>(text, v.element, 3);
    return v;
}
template <> _Vector2<float> Deserialize<_Vector2<float> >(const char* text)
{
    _Vector2<float> v = UIPropertyType_DefaultValue<_Vector2<float> >();
    if (!IsNullOrEmpty(text))
        ScanList<float, ScanFloat>(text, v.element, 2);
    return v;
}
template <> float Deserialize<float>(const char* text)
{
    // Trailing text is ignored, so "3.5px" gives 3.5, while "px" keeps the default.
    float v = UIPropertyType_DefaultValue<float>();
    if (!IsNullOrEmpty(text))
        ScanList<float, ScanFloat>(text, &v, 1);
    return v;
}
template <> ComponentRotation Deserialize<ComponentRotation>(const char* text)
{
    ComponentRotation v = UIPropertyType_DefaultValue<ComponentRotation>();
    if (!IsNullOrEmpty(text))
        ScanList<float, ScanFloat>(text, v.element, 3);
    return v;
}
template <> int Deserialize<int>(const char* text)
{
    // "12abc" gives 12; "abc" keeps the default.
    int v = UIPropertyType_DefaultValue<int>();
    if (!IsNullOrEmpty(text))
        ScanList<int, ScanInt>(text, &v, 1);
    return v;
}
template <> Colour Deserialize<Colour>(const char* text)
{
    if (IsNullOrEmpty(text))
        return UIPropertyType_DefaultValue<Colour>();
    // Red, green, blue, alpha; each cut to its low eight bits.
    int channels[4] = {0, 0, 0, 0};
    // Channels the scan does not reach stay 0, not the 255 of the default text, so "255,0,0" gives
    // alpha 0.
    ScanList<int, ScanInt>(text, channels, 4);
    // The u8 casts wrap values outside 0 to 255; for example, 300 becomes 44.
    return Colour(static_cast<u8>(channels[0]), static_cast<u8>(channels[1]), static_cast<u8>(channels[2]),
                  static_cast<u8>(channels[3]));
}

AsciiString UIPropertyValue_bool_ToString(const bool& value)
{
    AsciiString text;
    // This debugging form writes 1 or 0, unlike Serialize's True or False.
    text.AppendInt(value ? 1 : 0);
    return text;
}
AsciiString UIPropertyValue_string_ToString(const AsciiString& value) { return value; }
AsciiString UIPropertyValue_vector3_ToString(const _Vector3<float>& value)
{
    return Formatted("Vector3(%f, %f, %f)", value.x, value.y, value.z);
}
AsciiString UIPropertyValue_vector2_ToString(const _Vector2<float>& value)
{
    return Formatted("Vector2(%f, %f)", value.x, value.y);
}
AsciiString UIPropertyValue_float_ToString(const float& value) { return Formatted("%f", value); }
AsciiString UIPropertyValue_rotation_ToString(const ComponentRotation& value)
{
    return Formatted("ComponentRotation(%f, %f, %f)", value.x, value.y, value.z);
}
AsciiString UIPropertyValue_int_ToString(const int& value) { return Serialize<int>(value); }
AsciiString UIPropertyValue_colour_ToString(const Colour& value)
{
    char buffer[40];
    std::snprintf(buffer, sizeof(buffer), "Colour(%d, %d, %d, %d)", value.r, value.g, value.b, value.a);
    return AsciiString(buffer);
}

AsciiString UIPropertyValue_ToString(UIPropertyType type, void* value)
{
    // A null pointer is caught before any cast. Otherwise value must point at an object of the C++
    // type that the tag names.
    if (!value)
        return AsciiString("NULL");
    switch (type)
    {
    case UIPT_bool:
        return UIPropertyValue_bool_ToString(*static_cast<const bool*>(value));
    case UIPT_string:
        return UIPropertyValue_string_ToString(*static_cast<const AsciiString*>(value));
    case UIPT_vector3:
        return UIPropertyValue_vector3_ToString(*static_cast<const _Vector3<float>*>(value));
    case UIPT_vector2:
        return UIPropertyValue_vector2_ToString(*static_cast<const _Vector2<float>*>(value));
    case UIPT_float:
        return UIPropertyValue_float_ToString(*static_cast<const float*>(value));
    case UIPT_rotation:
        return UIPropertyValue_rotation_ToString(*static_cast<const ComponentRotation*>(value));
    case UIPT_int:
        return UIPropertyValue_int_ToString(*static_cast<const int*>(value));
    case UIPT_colour:
        return UIPropertyValue_colour_ToString(*static_cast<const Colour*>(value));
    }
    // Reached only for a tag outside the eight cases; it prints the pointer itself.
    char buffer[48];
    std::snprintf(buffer, sizeof(buffer), "Unknown Type(%p)", value);
    return AsciiString(buffer);
}

} // namespace Ombrel
