/*
 * Animates a component's properties from keyframe tracks kept in eight maps, one per value type.
 * AddKeyframe routes each value by its type name, and Play rewinds the clock and binds the tracks
 * to the parent. On each frame, AddTime advances the clock, fires the keyframe events it passes
 * and handles repeats. Apply turns the clock into milliseconds, finds each track's current
 * segment, reshapes the factor by the segment's curve, interpolates, and writes the result to the
 * bound property.
 */
#include "Source/UserInterface/UIAnimation.h"

#include "Source/Sound/SoundManager.h"
#include "Source/UserInterface/Component.h"
#include "Source/UserInterface/Lerp.h"
#include "Source/UserInterface/UserInterfaceManager.h"

namespace Ombrel
{

namespace
{

// The order must match ForEachMap, because Init and AddKeyframe pair names with maps by position.
const char* const s_animationTypeNames[8] = {"bool", "string", "vector3", "vector2", "float", "rotation", "int", "colour"};

float AnimationCurve(int interpolation, float factor)
{
    switch (interpolation)
    {
    case 1:
        return LerpSin(factor);
    case 2:
        return LerpSCurve(factor);
    case 3:
        return LerpSnap(factor);
    default:
        return factor;
    }
}

// The track stays unbound when there is no component or the property is not found, so Apply keeps
// retrying the lookup. A property whose name matches Enabled_Property in any letter case is left
// alone before its first keyframe.
template <typename T> void AnimationBindTrack(UIAnimationTrack<T>& track, const AsciiString& name, Component* component)
{
    UIPropertyMapEntry<T>* entry = nullptr;
    if (component)
        Component::FindProperty_Internal(component->PropertyMap<T>(), name, &entry);
    track.pCachedProperty = entry;
    track.bIgnoreIfUnderRange = name.EqualsI(Enabled_Property);
}

template <typename T>
void AnimationAddKeyframe(UIAnimation::PropertyMap<T>& map, const AsciiString& propertyName, float time,
                          const AsciiString& value, int interpolation)
{
    // The map creates the track on its first keyframe; keyframes are appended in call order, and
    // the value text is parsed by Deserialize.
    map[propertyName].push_back(UIValueKeyFrame<T>(time, Deserialize<T>(value.c_str()), interpolation));
}

} // namespace

u32 UIAnimation_SecondsToMillis(float seconds)
{
    // Example: 0.0015 s gives 1.5 + 0.5 = 2 ms.
    const float millis = seconds * 1000.0f + 0.5f;
    if (!(millis > 0.0f))
        return 0;
    if (millis >= 4294967296.0f)
        return 0xFFFFFFFFu;
    return static_cast<u32>(millis);
}

float GetFactor(u32 time0, u32 time1, u32 time)
{
    return static_cast<float>(time - time0) / static_cast<float>(time1 - time0);
}

UIAnimation::UIAnimation() : m_lastBlankKeyframe(0), m_parent(nullptr) { Init(); }

UIAnimation::UIAnimation(Component* parent) : m_lastBlankKeyframe(0), m_parent(parent) { Init(); }

// Clears every track and names each map. Keyframe events, the next animation's name and the blank
// keyframe time are left as they are.
void UIAnimation::Init()
{
    m_time = 0;
    m_loop = 0;
    m_currentLoop = 0;
    m_running = false;
    m_length = 0;
    int index = 0;
    ForEachMap([&index](auto& map) {
        map.clear();
        map.name = s_animationTypeNames[index++];
    });
}

void UIAnimation::Play(bool)
{
    m_running = true;
    m_time = 0;
    // Repeats counted down by AddTime: 0 plays once, -1 repeats forever.
    m_currentLoop = m_loop;
    ForEachMap([this](auto& map) { InitPropertyTrack(map, m_parent); });
}

// Tracks bind again on the next Apply, to the component that call passes; the new parent receives
// keyframe events from then on.
void UIAnimation::Rebind(Component* parent)
{
    m_parent = parent;
    ForEachMap([](auto& map) {
        for (auto& entry : map)
        {
            entry.second.pCachedProperty = nullptr;
            entry.second.bIgnoreIfUnderRange = false;
        }
    });
}

// Rebinds every track; a null component leaves them all unbound.
template <typename T> void UIAnimation::InitPropertyTrack(PropertyMap<T>& map, Component* component)
{
    for (auto& entry : map)
        AnimationBindTrack(entry.second, entry.first, component);
}

template <typename T>
void UIAnimation::ApplyPropertyTrack(PropertyMap<T>& map, Component* component, u32 timeMillis)
{
    for (auto& entry : map)
    {
        UIAnimationTrack<T>& track = entry.second;
        if (track.empty())
            continue;
        size_t next = 0;
        // next becomes the first keyframe later than now: with keyframes at 0, 500 and 1000 ms and
        // now 700, next is 2, the segment is 500..1000 and the factor is 0.4.
        while (next < track.size() && track[next].TimeMillis <= timeMillis)
            ++next;
        // Before the first keyframe, the first value is used as is.
        const bool underRange = next == 0;
        T value = track[0].Value;
        // At or after the last keyframe, the last value holds.
        if (next == track.size())
        {
            value = track.back().Value;
        }
        else if (!underRange)
        {
            const UIValueKeyFrame<T>& current = track[next - 1];
            // Here current's time is at most now and next's time is later, so the divisor is never
            // zero and the factor lies in [0, 1).
            const float factor = GetFactor(current.TimeMillis, track[next].TimeMillis, timeMillis);
            value = lerp<T>(current.Value, track[next].Value, AnimationCurve(current.Interpolation, factor));
        }
        if (!track.pCachedProperty)
            AnimationBindTrack(track, entry.first, component);
        // A track still unbound, or an "enabled" track before its first keyframe, writes nothing.
        if (!track.pCachedProperty || (track.bIgnoreIfUnderRange && underRange))
            continue;
        track.pCachedProperty->SetValue(value);
    }
}

void UIAnimation::Apply(Component* component)
{
    // Converted once, so every track in every map sees the same instant.
    const u32 now = UIAnimation_SecondsToMillis(m_time);
    ForEachMap([this, component, now](auto& map) { ApplyPropertyTrack(map, component, now); });
}

void UIAnimation::AddTime(float dt)
{
    // An animation already at its end stops without firing any event.
    if (m_time >= m_length)
    {
        m_running = false;
        return;
    }
    UserInterfaceManager* ui = UserInterfaceManager::GetInstance();
    // By index over copies: a handler may add events to this animation.
    for (size_t i = 0; i < m_keyframeEvents.size(); ++i)
    {
        const float t = m_keyframeEvents[i].GetTimeSeconds();
        // An event fires when its time lies in [m_time, m_time + dt), so with a clock at 0.9 and
        // dt 0.2, events from 0.9 up to just below 1.1 fire.
        if (!(m_time <= t && t < m_time + dt))
            continue;
        const UIKeyframeEvent event = m_keyframeEvents[i];
        // The parent hears the event first, then the manager, which is called even when there is
        // no parent.
        if (m_parent)
            m_parent->OnKeyFrameEventTriggered(m_parent, event.Type, event.Param);
        ui->OnKeyFrameEventTriggered(m_parent, event.Type, event.Param);
        if (!ui->IsSfxMuted() && event.Type.Equals("sound"))
            SoundManager::GetInstance()->SFXPlay(event.Param.c_str(), 0, nullptr, 64, -1);
    }
    m_time += dt;
    if (m_time >= m_length)
    {
        // Loop count n gives n + 1 passes: 2 counts down to 1, then to 0, and the third pass ends
        // the animation.
        if (m_currentLoop == 0)
        {
            m_running = false;
            return;
        }
        if (m_currentLoop != -1)
            --m_currentLoop;
        // Time past the end is dropped, and the next pass starts exactly at 0.
        m_time = 0;
    }
}

void UIAnimation::AddKeyframe(const AsciiString& propertyName, const AsciiString& propertyType, float time,
                              const AsciiString& value, int interpolation)
{
    // The length grows to the latest keyframe time given, before any rounding to milliseconds.
    if (m_length < time)
        m_length = time;
    int index = 0;
    ForEachMap([&](auto& map) {
        if (propertyType.Equals(s_animationTypeNames[index++]))
            AnimationAddKeyframe(map, propertyName, time, value, interpolation);
    });
}

void UIAnimation::AddKeyframeEvent(float time, const AsciiString& type, const AsciiString& param)
{
    UIKeyframeEvent event;
    event.SetTimeSeconds(time);
    event.Type = type;
    event.Param = param;
    // Events do not lengthen the animation.
    m_keyframeEvents.push_back(event);
}

void UIAnimation::RemoveKeyframeEvent(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_keyframeEvents.size())
        return;
    m_keyframeEvents.erase(m_keyframeEvents.begin() + index);
}

void UIAnimation::RecalculateLength()
{
    // Rebuilt from keyframe times in whole milliseconds, so the length can differ slightly from
    // the raw time AddKeyframe used. Events are not counted, but the blank keyframe is.
    m_length = 0;
    ForEachMap([this](auto& map) {
        for (const auto& entry : map)
        {
            for (const auto& keyframe : entry.second)
            {
                if (keyframe.GetTimeSeconds() > m_length)
                    m_length = keyframe.GetTimeSeconds();
            }
        }
    });
    if (m_lastBlankKeyframe > m_length)
        m_length = m_lastBlankKeyframe;
}

} // namespace Ombrel
