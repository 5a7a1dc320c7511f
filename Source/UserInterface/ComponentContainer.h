#pragma once
// Shows its direct children as pages, one at a time: animated page changes (asked for, by
// a timer or by a touch on the page dots) play the pages' own "child_<direction>In/Out"
// animations; a horizontal drag moves the pages with the finger and, on release, glides
// on to the neighbour or back. Optionally draws one dot per page below itself.

#include "Source/Texture/Texture.h"
#include "Source/UserInterface/ComponentVisual.h"

namespace Ombrel
{

const char* const AnimDirection_Property = "animDirection";
const char* const ShowDots_Property = "showDots";
const char* const SwipeDelta_Property = "swipeDelta";
const char* const SwipeChildren_Property = "swipeChildren";

class ComponentContainer : public ComponentVisual
{
public:
    static const char* ClassName() { return "ComponentContainer"; }

    ComponentContainer();
    ComponentContainer(const ComponentContainer& other);
    ~ComponentContainer() override;

    void Update(float dt) override;
    void Draw() override;

    // Ignored while anything animates.
    void AnimateCurrentChild(const AsciiString& direction);
    // "right": the next sibling of the current page, "left": the previous one; with loop the
    // row wraps. Null for another direction, a missing neighbour or no current page.
    Component* GetNextComponent(const AsciiString& direction, bool loop);
    int GetChildCount() const;
    bool IsAnimating();
    void UpdateChildProperties(Component* page);
    void UpdateLocalAnimation(float dt);
    void AttachDotsContainer();

    Component* GetCurrentChild() const { return m_currentChild; }
    int GetCurrentChildIndex() const { return m_currentChildIndex; }
    ComponentVisual* GetDotsContainer() const { return m_dotsContainer; }
    const Texture2DPtr& GetDotsTexture() const { return m_dotsTexture; }
    void SetDotsTexture(const Texture2DPtr& texture) { m_dotsTexture = texture; }

    float GetAnimInterval() const { return m_pAnimInterval->GetValue(); }
    void SetAnimInterval(float v) { m_pAnimInterval->SetValue(v); }
    // The time gathered towards the next timed page change.
    float GetAnimIntervalSum() const { return m_animIntervalSum; }
    void SetAnimIntervalSum(float v) { m_animIntervalSum = v; }
    const AsciiString& GetAnimDirection() const { return m_pAnimDirection->GetValue(); }
    void SetAnimDirection(const AsciiString& v) { m_pAnimDirection->SetValue(v); }
    bool GetShowDots() const { return m_pShowDots->GetValue(); }
    void SetShowDots(bool v) { m_pShowDots->SetValue(v); }
    int GetSwipeDelta() const { return m_pSwipeDelta->GetValue(); }
    void SetSwipeDelta(int v) { m_pSwipeDelta->SetValue(v); }
    int GetFitChildren() const { return m_pFitChildren->GetValue(); }
    void SetFitChildren(int v) { m_pFitChildren->SetValue(v); }
    bool GetSwipeChildren() const { return m_pSwipeChildren->GetValue(); }
    void SetSwipeChildren(bool v) { m_pSwipeChildren->SetValue(v); }

    void TouchDownHandler(Component* sender, const Vector2& location, bool& handled);
    void TouchMovedHandler(Component* sender, const Vector2& location, bool& handled);
    void TouchUpHandler(Component* sender, const Vector2& location, bool& handled);
    void DotsContainerTouchUpHandler(Component* sender, const Vector2& location, bool& handled);

    // The container, the page before, the page now current, handled.
    Event4<Component*, Component*, Component*, bool&> OnVisibleChildChanging;

protected:
    UIPropertyMapEntry<float>* m_pAnimInterval;
    UIPropertyMapEntry<AsciiString>* m_pAnimDirection;
    UIPropertyMapEntry<bool>* m_pShowDots;
    UIPropertyMapEntry<int>* m_pSwipeDelta;
    UIPropertyMapEntry<int>* m_pFitChildren;
    UIPropertyMapEntry<bool>* m_pSwipeChildren;
    float m_animIntervalSum;
    bool m_touchDown;
    bool m_holdInput;
    Vector2 m_lastPosition;
    Vector2 m_lastClickPosition;
    bool m_isDotsContainerAttached;
    bool m_forcedSwipe;
    bool m_playLocalAnimation;
    bool m_animateChild;
    Component* m_currentChild;
    Component* m_nextChild;
    int m_childrenCount;
    int m_currentChildIndex;
    Texture2DPtr m_dotsTexture;
    float m_previousDt;
    float m_currentDt;
    ComponentVisual* m_dotsContainer;

private:
    void Subscribe();
    // The page that arrived after a swipe becomes current.
    void ArriveAt(Component* page, const char* direction);
    // The first dot's left edge, from the centre of the container and the page count.
    int DotsRowStart() const;
};

} // namespace Ombrel
