#pragma once
// One animation variant as a layout file gives it, independent of any component: keyframes
// per property, blank keyframes, keyframe events, repeats and the next animation. Handed to
// a component, it becomes that component's running animation.

#include <map>
#include <vector>

#include "Source/Types/AsciiString.h"

class TiXmlElement;

namespace Ombrel
{

class Component;

class ComponentInstantiationAnimation
{
public:
    struct Keyframe
    {
        Keyframe() : Time(0), Interpolation(0) {}
        Keyframe(float time, const AsciiString& value, int interpolation)
            : Time(time), Interpolation(interpolation), Value(value)
        {
        }
        AsciiString ToString() const;

        float Time;
        // 0 Linear, 1 Sin, 2 SCurve, 3 Snap: the curve towards the next keyframe.
        s32 Interpolation;
        AsciiString Value;
    };

    struct KeyframeEvent
    {
        KeyframeEvent() : Time(0) {}
        KeyframeEvent(float time, const AsciiString& type, const AsciiString& param)
            : Time(time), Type(type), Param(param)
        {
        }
        AsciiString ToString() const;

        float Time;
        AsciiString Type;
        AsciiString Param;
    };

    ComponentInstantiationAnimation() : AnimationLoop(0) {}

    // Adds the element's content to what the animation holds. An element missing its
    // "time" is skipped.
    void LoadFromXml(const TiXmlElement* element, bool isNewFormat);
    // Animations are not written back.
    void SaveToXml(TiXmlElement*, const AsciiString&) const {}
    // The property types come from the component's own definition; empty for properties
    // it does not define.
    void GiveToComponent(Component* comp, const AsciiString& animName) const;
    AsciiString ToString() const;

    // -1 repeats without end.
    s32 AnimationLoop;
    AsciiString NextAnimation;
    std::vector<float> EmptyKeyframes;
    std::map<AsciiString, std::vector<Keyframe> > AnimationValues;
    std::vector<KeyframeEvent> KeyframeEvents;
};

// The "keyframe" element for time in keys, made (with its "time" attribute) and entered
// when keys has none. The caller owns the new element.
TiXmlElement* AnimationRemapMapInitaliser(std::map<float, TiXmlElement*>& keys, float time);

} // namespace Ombrel
