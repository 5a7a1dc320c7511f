#pragma once
// The eight value types of UI properties: their tags, keywords, defaults and text forms.
// Files name a type by its lower-case keyword; values are read with Deserialize and
// written with Serialize; UIPropertyValue_ToString gives the form used in debug output.

#include "Source/Types/AsciiString.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Vector2.h"
#include "Source/Types/Vector3.h"
#include "Source/UserInterface/IsNullOrEmpty.h"

namespace Ombrel
{

// Stored and compared as a plain int: a number read from outside may name no type.
enum UIPropertyType : int
{
    UIPT_bool = 0,
    UIPT_string = 1,
    UIPT_vector3 = 2,
    UIPT_vector2 = 3,
    UIPT_float = 4,
    UIPT_rotation = 5,
    UIPT_int = 6,
    UIPT_colour = 7
};

// Three angles in degrees about x, y and z. The flat components turn by z alone.
class ComponentRotation : public _Vector3<float>
{
public:
    ComponentRotation() : _Vector3<float>(0, 0, 0) {}
    ComponentRotation(const ComponentRotation& other) = default;
    ComponentRotation& operator=(const ComponentRotation& other) = default;
    ComponentRotation(float x_, float y_, float z_) : _Vector3<float>(x_, y_, z_) {}
};

// "UIPT_bool" to "UIPT_colour"; any other value gives "Unknown(<value>)".
AsciiString UIPropertyType_ToString(UIPropertyType type);

template <typename T> T UIPropertyType_DefaultValue();
template <typename T> const AsciiString& UIPropertyType_DefaultValueString();
// The default text of the type whose keyword is exactly keyword; EmptyString otherwise.
const AsciiString& UIPropertyType_DefaultValueString(const AsciiString& keyword);

template <typename T> AsciiString Serialize(const T& value);
// A null or empty text gives the type's default value; numbers a text does not supply
// are 0.
template <typename T> T Deserialize(const char* text);

AsciiString UIPropertyValue_ToString(UIPropertyType type, void* value);
AsciiString UIPropertyValue_bool_ToString(const bool& value);
AsciiString UIPropertyValue_string_ToString(const AsciiString& value);
AsciiString UIPropertyValue_vector3_ToString(const _Vector3<float>& value);
AsciiString UIPropertyValue_vector2_ToString(const _Vector2<float>& value);
AsciiString UIPropertyValue_float_ToString(const float& value);
AsciiString UIPropertyValue_rotation_ToString(const ComponentRotation& value);
AsciiString UIPropertyValue_int_ToString(const int& value);
AsciiString UIPropertyValue_colour_ToString(const Colour& value);

template <> inline bool UIPropertyType_DefaultValue<bool>() { return false; }
template <> inline AsciiString UIPropertyType_DefaultValue<AsciiString>() { return AsciiString(); }
template <> inline _Vector3<float> UIPropertyType_DefaultValue<_Vector3<float> >()
{
    return _Vector3<float>::Zero;
}
template <> inline _Vector2<float> UIPropertyType_DefaultValue<_Vector2<float> >()
{
    return _Vector2<float>::Zero;
}
template <> inline float UIPropertyType_DefaultValue<float>() { return 0.0f; }
template <> inline ComponentRotation UIPropertyType_DefaultValue<ComponentRotation>()
{
    return ComponentRotation(0, 0, 0);
}
template <> inline int UIPropertyType_DefaultValue<int>() { return 0; }
template <> inline Colour UIPropertyType_DefaultValue<Colour>() { return Colour::White; }

template <> const AsciiString& UIPropertyType_DefaultValueString<bool>();
template <> const AsciiString& UIPropertyType_DefaultValueString<AsciiString>();
template <> const AsciiString& UIPropertyType_DefaultValueString<_Vector3<float> >();
template <> const AsciiString& UIPropertyType_DefaultValueString<_Vector2<float> >();
template <> const AsciiString& UIPropertyType_DefaultValueString<float>();
template <> const AsciiString& UIPropertyType_DefaultValueString<ComponentRotation>();
template <> const AsciiString& UIPropertyType_DefaultValueString<int>();
template <> const AsciiString& UIPropertyType_DefaultValueString<Colour>();

template <> AsciiString Serialize<bool>(const bool& value);
template <> AsciiString Serialize<AsciiString>(const AsciiString& value);
template <> AsciiString Serialize<_Vector3<float> >(const _Vector3<float>& value);
template <> AsciiString Serialize<_Vector2<float> >(const _Vector2<float>& value);
template <> AsciiString Serialize<float>(const float& value);
template <> AsciiString Serialize<ComponentRotation>(const ComponentRotation& value);
template <> AsciiString Serialize<int>(const int& value);
template <> AsciiString Serialize<Colour>(const Colour& value);

template <> bool Deserialize<bool>(const char* text);
template <> AsciiString Deserialize<AsciiString>(const char* text);
template <> _Vector3<float> Deserialize<_Vector3<float> >(const char* text);
template <> _Vector2<float> Deserialize<_Vector2<float> >(const char* text);
template <> float Deserialize<float>(const char* text);
template <> ComponentRotation Deserialize<ComponentRotation>(const char* text);
template <> int Deserialize<int>(const char* text);
template <> Colour Deserialize<Colour>(const char* text);

} // namespace Ombrel
