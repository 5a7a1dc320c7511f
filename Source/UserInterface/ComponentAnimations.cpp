// Component operations on its table of named animations.

#include "Source/UserInterface/Component.h"

namespace Ombrel
{

// Finds the animation by name and creates it on a miss through AddAnimation, with loop 0 and an
// empty next name. The map is searched a second time because AddAnimation returns nothing. The
// keyframe methods below all come through here, so adding a keyframe to an unknown name starts a
// new animation.
UIAnimation& Component::AnimationNamed(const AsciiString& name)
{
    auto it = m_animations.find(name);
    if (it == m_animations.end())
    {
        AddAnimation(name, 0, AsciiString());
        it = m_animations.find(name);
    }
    return it->second;
}

void Component::UpdateAnimations(float dt, bool DontGoToNext, bool subchildren)
{
    // A disabled component returns before the child loop, so its whole subtree is left where it is
    // for this step.
    if (!GetIsEnabled())
        return;
    for (auto& entry : m_animations)
    {
        UIAnimation& animation = entry.second;
        if (!animation.IsRunning())
            continue;
        // With DontGoToNext, an animation no longer than the step gets its own length added
        // instead of dt. For example, length 0.2 with dt 0.5 adds 0.2. A finished animation then
        // neither raises the event nor chains to its follow-on.
        if (DontGoToNext && animation.GetLength() <= dt)
            animation.AddTime(animation.GetLength());
        else
            animation.AddTime(dt);
        // Applied right after the time moves, so the component's properties show the new time
        // before any finish handling.
        animation.Apply(this);
        if (animation.IsFinished() && !DontGoToNext)
        {
            // Handlers may replace the animation: the name and the next one are copies.
            const AsciiString name = entry.first;
            const AsciiString next = animation.GetNextAnimation();
            bool handled = false;
            OnAnimationFinishedEvent(this, name, handled);
            // The follow-on is played with subchildren set, so it also starts in descendants
            // reached through enabled components. PlayAnimation skips a name this component lacks
            // instead of creating it.
            if (!next.IsEmpty())
                PlayAnimation(next, true);
        }
    }
    if (subchildren)
    {
        // Children get the same dt and flags, so one call advances a whole tree.
        for (TNLocalChildrenEnumerator e(this); e; ++e)
            (*e)->UpdateAnimations(dt, DontGoToNext, subchildren);
    }
}

// Only an existing entry is started; unlike AnimationNamed, an unknown name creates nothing. The
// recursion still reaches children, so a name defined only deeper in the tree starts there, but a
// disabled component blocks its subtree.
void Component::PlayAnimation(const AsciiString& animationName, bool subchildren)
{
    if (!GetIsEnabled())
        return;
    auto it = m_animations.find(animationName);
    if (it != m_animations.end())
        it->second.Play(false);
    if (subchildren)
    {
        for (TNLocalChildrenEnumerator e(this); e; ++e)
            (*e)->PlayAnimation(animationName, true);
    }
}

// Sets the time and applies it at once, so properties show that moment without waiting for an
// update. Unlike playing, this ignores the enabled flag.
void Component::AnimationJumpTo(const AsciiString& animation, float time, bool subchildren)
{
    auto it = m_animations.find(animation);
    if (it != m_animations.end())
    {
        it->second.SetCurrentTime(time);
        it->second.Apply(this);
    }
    if (subchildren)
    {
        for (TNLocalChildrenEnumerator e(this); e; ++e)
            (*e)->AnimationJumpTo(animation, time, subchildren);
    }
}

void Component::AnimationJumpToEnd(const AsciiString& animation, bool subchildren)
{
    auto it = m_animations.find(animation);
    if (it != m_animations.end())
    {
        it->second.SetCurrentTime(it->second.GetLength());
        it->second.Apply(this);
    }
    if (subchildren)
    {
        for (TNLocalChildrenEnumerator e(this); e; ++e)
            (*e)->AnimationJumpToEnd(animation, subchildren);
    }
}

// An empty name matches any running animation. The search stops at the first running match, here
// or in a descendant. A disabled component answers false for its whole subtree.
bool Component::IsAnimationPlaying(const AsciiString& name, bool subchildren)
{
    if (!GetIsEnabled())
        return false;
    if (name.IsEmpty())
    {
        for (const auto& entry : m_animations)
        {
            if (entry.second.IsRunning())
                return true;
        }
    }
    else
    {
        auto it = m_animations.find(name);
        if (it != m_animations.end() && it->second.IsRunning())
            return true;
    }
    if (subchildren)
    {
        for (TNLocalChildrenEnumerator e(this); e; ++e)
        {
            if ((*e)->IsAnimationPlaying(name, subchildren))
                return true;
        }
    }
    return false;
}

void Component::StopAnimation(const AsciiString& animation, bool subchildren)
{
    auto it = m_animations.find(animation);
    if (it != m_animations.end() && it->second.IsRunning())
        it->second.Stop();
    if (subchildren)
    {
        for (TNLocalChildrenEnumerator e(this); e; ++e)
            (*e)->StopAnimation(animation, subchildren);
    }
}

void Component::StopAllAnimations(bool subchildren)
{
    for (auto& entry : m_animations)
    {
        if (entry.second.IsRunning())
            entry.second.Stop();
    }
    if (subchildren)
    {
        for (TNLocalChildrenEnumerator e(this); e; ++e)
            (*e)->StopAllAnimations(subchildren);
    }
}

// Assigning through operator[] replaces an existing animation of the same name, dropping its
// keyframes and events.
void Component::AddAnimation(const AsciiString& name, int loop, const AsciiString& nextAnimation)
{
    UIAnimation animation(this);
    animation.SetLoop(loop);
    animation.SetNextAnimation(nextAnimation);
    m_animations[name] = animation;
}

void Component::AddAnimationKeyframe(const AsciiString& animationName, const AsciiString& propertyName,
                                     const AsciiString& propertyType, float time, const AsciiString& value,
                                     int interpolation)
{
    UIAnimation& animation = AnimationNamed(animationName);
    // An empty property name adds a keyframe that carries only a time, as
    // AddEmptyAnimationKeyframe does.
    if (propertyName.IsEmpty())
        animation.AddEmptyKeyframe(time);
    else
        animation.AddKeyframe(propertyName, propertyType, time, value, interpolation);
}

void Component::AddEmptyAnimationKeyframe(const AsciiString& animationName, float time)
{
    AnimationNamed(animationName).AddEmptyKeyframe(time);
}

void Component::AddKeyframeEvent(const AsciiString& animationName, float time, const AsciiString& type,
                                 const AsciiString& param)
{
    AnimationNamed(animationName).AddKeyframeEvent(time, type, param);
}

void Component::RemoveKeyframeEvent(const AsciiString& animationName, int index)
{
    AnimationNamed(animationName).RemoveKeyframeEvent(index);
}

} // namespace Ombrel
