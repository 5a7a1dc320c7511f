/*
 * Reads one animation element of a layout file into the keyframe lists, replays them onto a
 * component, and prints them for debugging. LoadFromXml adds to whatever the object already holds.
 * GiveToComponent first creates the named animation on the component, then adds its keyframes, its
 * blank keyframes and its events, in that order. AnimationRemapMapInitaliser keeps one "keyframe"
 * element per time when keyframes are regrouped by time.
 */
#include "Source/UserInterface/ComponentInstantiationAnimation.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <tinyxml.h>

#include "Source/File/StringFunctions.h"
#include "Source/UserInterface/Component.h"

namespace Ombrel
{

namespace
{

AsciiString AnimationAttribute(const TiXmlElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    return AsciiString(value ? value : "");
}

// The match is case-sensitive, and unknown or missing text gives 0: "sin" yields 0, while "SCurve"
// yields 2.
int AnimationInterpolation(const char* text)
{
    if (!text)
        return 0;
    if (std::strcmp(text, "Sin") == 0)
        return 1;
    if (std::strcmp(text, "SCurve") == 0)
        return 2;
    if (std::strcmp(text, "Snap") == 0)
        return 3;
    return 0;
}

bool AnimationElementIs(const TiXmlElement* element, const char* name)
{
    const char* value = element->Value();
    return value && std::strcmp(value, name) == 0;
}

AsciiString AnimationQuoted(const AsciiString& text)
{
    AsciiString out("\"");
    out += text;
    out += '"';
    return out;
}

} // namespace

void ComponentInstantiationAnimation::LoadFromXml(const TiXmlElement* element, bool)
{
    // A missing "loop" means 0 and "forever" means -1; any other text goes through AtoiClamped.
    const char* loop = element->Attribute("loop");
    if (!loop)
        AnimationLoop = 0;
    else if (std::strcmp(loop, "forever") == 0)
        AnimationLoop = -1;
    else
        AnimationLoop = AtoiClamped(loop);
    const char* next = element->Attribute("nextAnimation");
    // Only a non-empty name replaces NextAnimation, so an earlier name is kept.
    if (next && next[0])
        NextAnimation = next;

    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        const bool isKeyframe = AnimationElementIs(child, "keyframe");
        if (!isKeyframe && !AnimationElementIs(child, "keyframeEvent"))
            continue;
        const char* timeText = child->Attribute("time");
        if (!timeText)
            continue;
        // strtod gives 0 for text that is not a number, so "soon" lands at time 0, while "0.25"
        // gives 0.25.
        const float time = static_cast<float>(std::strtod(timeText, nullptr));
        if (!isKeyframe)
        {
            KeyframeEvents.push_back(
                KeyframeEvent(time, AnimationAttribute(child, "type"), AnimationAttribute(child, "param")));
            continue;
        }
        bool hadValue = false;
        for (const TiXmlElement* value = child->FirstChildElement(); value; value = value->NextSiblingElement())
        {
            if (!AnimationElementIs(value, "keyframeValue"))
                continue;
            hadValue = true;
            // Values are appended per property in document order, so two keyframes naming "alpha"
            // add two entries to the same list. A keyframe without any keyframeValue is kept only
            // as a blank keyframe time.
            AnimationValues[AnimationAttribute(value, "property")].push_back(Keyframe(
                time, AnimationAttribute(value, "value"), AnimationInterpolation(value->Attribute("interpolation"))));
        }
        if (!hadValue)
            EmptyKeyframes.push_back(time);
    }
}

void ComponentInstantiationAnimation::GiveToComponent(Component* comp, const AsciiString& animName) const
{
    // The animation is created first, since every later call here names it.
    comp->AddAnimation(animName, AnimationLoop, NextAnimation);
    const ComponentDefinition* definition = comp->GetDefinition();
    for (const auto& entry : AnimationValues)
    {
        // The type is looked up once per property; without a definition, every type is empty.
        const AsciiString type = definition ? definition->GetPropertyType(entry.first) : AsciiString();
        for (const Keyframe& keyframe : entry.second)
            comp->AddAnimationKeyframe(animName, entry.first, type, keyframe.Time, keyframe.Value,
                                       keyframe.Interpolation);
    }
    for (float time : EmptyKeyframes)
        comp->AddEmptyAnimationKeyframe(animName, time);
    for (const KeyframeEvent& event : KeyframeEvents)
        comp->AddKeyframeEvent(animName, event.Time, event.Type, event.Param);
}

AsciiString ComponentInstantiationAnimation::Keyframe::ToString() const
{
    AsciiString out("KeyFrame{ Time: ");
    out += Time;
    out += AsciiString("; Value: ");
    out += AnimationQuoted(Value);
    out += AsciiString("; Interpolation: ");
    out += static_cast<int>(Interpolation);
    out += '}';
    return out;
}

AsciiString ComponentInstantiationAnimation::KeyframeEvent::ToString() const
{
    AsciiString out("KeyFrameEvent{ Time: ");
    out += Time;
    out += AsciiString("; Type: ");
    out += AnimationQuoted(Type);
    out += AsciiString("; Param: ");
    out += AnimationQuoted(Param);
    out += '}';
    return out;
}

AsciiString ComponentInstantiationAnimation::ToString() const
{
    AsciiString out("ComponentInstantiationAnimation\n{\n  EmptyKeyframes:\n  {\n");
    for (float time : EmptyKeyframes)
    {
        // To the nearest thousandth, in single precision; beyond the int range as it is.
        const float scaled = time * 1000.0f + 0.5f;
        // Example: 0.12345 scales to 123.95, truncates to 123 and prints as 0.123. The range test
        // keeps the int conversion within what int can hold; a time outside that range prints
        // unrounded.
        const float rounded =
            scaled > -2147483648.0f && scaled < 2147483648.0f ? static_cast<float>(static_cast<int>(scaled)) * 0.001f
                                                              : time;
        out += AsciiString("    ");
        out += rounded;
        out += AsciiString(",\n");
    }
    out += AsciiString("  } // EmptyKeyframes\n  AnimationValues:\n  {\n");
    for (const auto& entry : AnimationValues)
    {
        out += AsciiString("    ");
        out += AnimationQuoted(entry.first);
        out += AsciiString("\n    {\n");
        for (const Keyframe& keyframe : entry.second)
        {
            out += AsciiString("       ");
            out += keyframe.ToString();
            out += AsciiString(",\n");
        }
        out += AsciiString("    },\n");
    }
    out += AsciiString("  } // AnimationValues\n  KeyframeEvents:\n  {\n");
    for (const KeyframeEvent& event : KeyframeEvents)
    {
        out += AsciiString("    ");
        out += event.ToString();
        out += ',';
    }
    out += AsciiString("  } // KeyframeEvents\n} // ComponentInstantiationAnimation");
    return out;
}

TiXmlElement* AnimationRemapMapInitaliser(std::map<float, TiXmlElement*>& keys, float time)
{
    // Times must match exactly as floats, so 0.1f and a value one step away from it get separate
    // elements. Calling twice with the same time returns the same element.
    auto it = keys.find(time);
    if (it != keys.end())
        return it->second;
    TiXmlElement* element = new TiXmlElement("keyframe");
    element->SetDoubleAttribute("time", time);
    keys[time] = element;
    return element;
}

} // namespace Ombrel
