#pragma once
// A component's keyframe animation: per property a track of timed values with a curve per
// segment, keyframe events fired as the clock passes them, repeats, and the name of the
// animation that follows. Keyframe times are whole milliseconds, the clock float seconds.

#include <map>
#include <vector>

#include "Source/Types/AsciiString.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Vector2.h"
#include "Source/Types/Vector3.h"
#include "Source/UserInterface/UIPropertyMap.h"
#include "Source/UserInterface/UIPropertyType.h"

namespace Ombrel
{

class Component;

// Seconds to whole milliseconds, halves up; negative and NaN give 0, huge values saturate.
u32 UIAnimation_SecondsToMillis(float seconds);

class UIGenericKeyFrame
{
public:
    void SetTimeSeconds(float timeSeconds) { TimeMillis = UIAnimation_SecondsToMillis(timeSeconds); }
    float GetTimeSeconds() const { return static_cast<float>(TimeMillis) * 0.001f; }

    u32 TimeMillis = 0;
};

template <typename T> class UIValueKeyFrame : public UIGenericKeyFrame
{
public:
    UIValueKeyFrame(float timeSeconds, const T& value, int interpolation) : Interpolation(interpolation), Value(value)
    {
        SetTimeSeconds(timeSeconds);
    }

    // 0 Linear, 1 Sin, 2 SCurve, 3 Snap; anything else is Linear.
    s32 Interpolation;
    T Value;
};

class UIKeyframeEvent : public UIGenericKeyFrame
{
public:
    // "sound" plays the effect named by Param.
    AsciiString Type;
    AsciiString Param;
};

// Kept in the order added and never sorted: callers add in rising time.
template <typename T> class UIAnimationTrack : public std::vector<UIValueKeyFrame<T> >
{
public:
    // The component's property the track writes; not owned, null until bound.
    UIPropertyMapEntry<T>* pCachedProperty = nullptr;
    // An "enabled" track leaves its property alone before its first keyframe.
    bool bIgnoreIfUnderRange = false;
};

// (time - time0) / (time1 - time0), the differences in unsigned 32-bit.
float GetFactor(u32 time0, u32 time1, u32 time);

class UIAnimation
{
public:
    // Tracks of one value type by property name.
    template <typename T> class PropertyMap : public std::map<AsciiString, UIAnimationTrack<T> >
    {
    public:
        AsciiString name;
    };

    UIAnimation();
    explicit UIAnimation(Component* parent);

    void Init();

    // From the beginning, tracks bound afresh to the parent; writes nothing yet.
    void Play(bool scrub);
    void Pause() { m_running = false; }
    // To the end without writing or firing anything.
    void Stop()
    {
        m_time = m_length;
        m_running = false;
    }
    bool IsRunning() const { return m_running; }
    bool IsFinished() const { return m_time >= m_length; }
    void AddTime(float dt);
    // component binds the tracks that are still unbound.
    void Apply(Component* component);
    void SetCurrentTime(float time) { m_time = time; }
    float GetLength() const { return m_length; }
    void SetLoop(int loop) { m_loop = loop; }
    AsciiString GetNextAnimation() const { return m_nextAnimation; }
    void SetNextAnimation(const AsciiString& next) { m_nextAnimation = next; }
    Component* GetParent() const { return m_parent; }
    // Another component takes the animation over: its tracks bind afresh to that one.
    void Rebind(Component* parent);

    // The type name is compared exactly; an unknown one stores nothing but still
    // lengthens the animation.
    void AddKeyframe(const AsciiString& propertyName, const AsciiString& propertyType, float time,
                     const AsciiString& value, int interpolation);
    void AddEmptyKeyframe(float time)
    {
        m_lastBlankKeyframe = time;
        RecalculateLength();
    }
    void AddKeyframeEvent(float time, const AsciiString& type, const AsciiString& param);
    // An index outside the list removes nothing.
    void RemoveKeyframeEvent(int index);
    void RecalculateLength();

    template <typename T> void InitPropertyTrack(PropertyMap<T>& map, Component* component);
    template <typename T> void ApplyPropertyTrack(PropertyMap<T>& map, Component* component, u32 timeMillis);

    template <typename T> PropertyMap<T>& Tracks();
    template <typename T> const PropertyMap<T>& Tracks() const { return const_cast<UIAnimation*>(this)->Tracks<T>(); }
    const std::vector<UIKeyframeEvent>& GetKeyframeEvents() const { return m_keyframeEvents; }
    float GetCurrentTime() const { return m_time; }

private:
    template <class F> void ForEachMap(F&& f)
    {
        f(m_animationValues_bool);
        f(m_animationValues_string);
        f(m_animationValues_vector3);
        f(m_animationValues_vector2);
        f(m_animationValues_float);
        f(m_animationValues_rotation);
        f(m_animationValues_int);
        f(m_animationValues_colour);
    }

    PropertyMap<bool> m_animationValues_bool;
    PropertyMap<AsciiString> m_animationValues_string;
    PropertyMap<_Vector3<float> > m_animationValues_vector3;
    PropertyMap<_Vector2<float> > m_animationValues_vector2;
    PropertyMap<float> m_animationValues_float;
    PropertyMap<ComponentRotation> m_animationValues_rotation;
    PropertyMap<int> m_animationValues_int;
    PropertyMap<Colour> m_animationValues_colour;
    std::vector<UIKeyframeEvent> m_keyframeEvents;
    bool m_running;
    float m_time;
    s32 m_loop;
    s32 m_currentLoop;
    float m_length;
    float m_lastBlankKeyframe;
    AsciiString m_nextAnimation;
    // The component the animation was made for; not owned, must outlive the animation.
    Component* m_parent;
};

template <> inline UIAnimation::PropertyMap<bool>& UIAnimation::Tracks<bool>() { return m_animationValues_bool; }
template <> inline UIAnimation::PropertyMap<AsciiString>& UIAnimation::Tracks<AsciiString>()
{
    return m_animationValues_string;
}
template <> inline UIAnimation::PropertyMap<_Vector3<float> >& UIAnimation::Tracks<_Vector3<float> >()
{
    return m_animationValues_vector3;
}
template <> inline UIAnimation::PropertyMap<_Vector2<float> >& UIAnimation::Tracks<_Vector2<float> >()
{
    return m_animationValues_vector2;
}
template <> inline UIAnimation::PropertyMap<float>& UIAnimation::Tracks<float>() { return m_animationValues_float; }
template <> inline UIAnimation::PropertyMap<ComponentRotation>& UIAnimation::Tracks<ComponentRotation>()
{
    return m_animationValues_rotation;
}
template <> inline UIAnimation::PropertyMap<int>& UIAnimation::Tracks<int>() { return m_animationValues_int; }
template <> inline UIAnimation::PropertyMap<Colour>& UIAnimation::Tracks<Colour>() { return m_animationValues_colour; }

} // namespace Ombrel
