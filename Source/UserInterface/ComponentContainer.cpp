/*
 * Pages through its children, one of which is current. A page change either plays named
 * animations, "child_<direction>Out" on the leaving page and "child_<direction>In" on the arriving
 * one, or, when swiping is on, moves pages with the finger and then glides them by hand. Update
 * drives this each frame: the animInterval timer and AnimateCurrentChild set a pending request,
 * and the touch handlers set the flags for the glide. When "showDots" is set, a strip is created
 * beside the container in its parent, and a row of dots is drawn below it with the current page
 * lit. OnVisibleChildChanging fires each time the current page changes.
 */
#include "Source/UserInterface/ComponentContainer.h"

#include <cmath>

#include "Source/Display/Simple2DSystem.h"
#include "Source/Texture/TextureManager.h"
#include "Source/UserInterface/UserInterfaceManager.h"

namespace Ombrel
{

namespace
{
const char* const Container_DotsTextureName = "textures/corvixnet/dot.tex";
// Appended to the container's id to name the dots strip.
const char* const Container_DotsSuffix = "_DOTS_CONTAINER";
// Finger travel below which a touch is neither a drag nor anything but a tap.
const float Container_TouchSlop = 5.0f;
// A swipe counts as a flick only if the touch ends within this many seconds of its touch-down.
const float Container_FlickSeconds = 0.25f;
const float Container_DotsStripHeight = 30.0f;

// Pages are any components; those without a place of their own are not moved.
Vector3 Container_PagePosition(Component* page)
{
    return page->HasProperty<Vector3>(Position_Property) ? page->GetProperty<Vector3>(Position_Property).GetValue()
                                                         : Vector3(0, 0, 0);
}

void Container_PlacePage(Component* page, const Vector3& position)
{
    if (page && page->HasProperty<Vector3>(Position_Property))
        page->GetProperty<Vector3>(Position_Property).SetValue(position);
}

// Pages without a width give 0, so during a drag their neighbours are placed at the page's own x.
float Container_PageWidth(Component* page)
{
    return page->HasProperty<float>(Width_Property) ? page->GetProperty<float>(Width_Property).GetValue() : 0.0f;
}

// For example, direction "left" with suffix "In" gives "child_leftIn".
AsciiString Container_AnimationName(const AsciiString& direction, const char* suffix)
{
    AsciiString name("child_");
    name += direction;
    name += AsciiString(suffix);
    return name;
}
} // namespace

ComponentContainer::ComponentContainer()
    : m_animIntervalSum(0), m_touchDown(false), m_holdInput(false), m_lastPosition(0, 0), m_lastClickPosition(0, 0),
      m_isDotsContainerAttached(false), m_forcedSwipe(false), m_playLocalAnimation(false), m_animateChild(false),
      m_currentChild(nullptr), m_nextChild(nullptr), m_childrenCount(0), m_currentChildIndex(0), m_previousDt(0),
      m_currentDt(0), m_dotsContainer(nullptr)
{
    // A null texture turns the dots off, since Update, Draw and the strip handler all test it.
    m_dotsTexture = TextureManager::GetInstance().Load(Container_DotsTextureName).Cast<Texture2D>();
    CreateInternalProperty<float>(AnimInterval_Property, 0.0f, &m_pAnimInterval);
    CreateInternalProperty<AsciiString>(AnimDirection_Property, AsciiString(), &m_pAnimDirection);
    CreateInternalProperty<bool>(ShowDots_Property, false, &m_pShowDots);
    CreateInternalProperty<int>(SwipeDelta_Property, 0, &m_pSwipeDelta);
    CreateInternalProperty<int>(FitChildren_Property, 0, &m_pFitChildren);
    CreateInternalProperty<bool>(SwipeChildren_Property, false, &m_pSwipeChildren);
    Subscribe();
}

ComponentContainer::ComponentContainer(const ComponentContainer& other)
    : ComponentVisual(other), OnVisibleChildChanging(other.OnVisibleChildChanging),
      m_animIntervalSum(other.m_animIntervalSum), m_touchDown(other.m_touchDown), m_holdInput(other.m_holdInput),
      m_lastPosition(other.m_lastPosition), m_lastClickPosition(other.m_lastClickPosition),
      m_isDotsContainerAttached(other.m_isDotsContainerAttached), m_forcedSwipe(other.m_forcedSwipe),
      m_playLocalAnimation(other.m_playLocalAnimation), m_animateChild(other.m_animateChild),
      m_currentChild(other.m_currentChild), m_nextChild(other.m_nextChild), m_childrenCount(other.m_childrenCount),
      m_currentChildIndex(other.m_currentChildIndex), m_dotsTexture(other.m_dotsTexture),
      m_previousDt(other.m_previousDt), m_currentDt(other.m_currentDt), m_dotsContainer(other.m_dotsContainer)
{
    // The base copy brings the property entries, so the members are pointed at this object's own
    // entries.
    m_pAnimInterval = &GetProperty<float>(AnimInterval_Property);
    m_pAnimDirection = &GetProperty<AsciiString>(AnimDirection_Property);
    m_pShowDots = &GetProperty<bool>(ShowDots_Property);
    m_pSwipeDelta = &GetProperty<int>(SwipeDelta_Property);
    m_pFitChildren = &GetProperty<int>(FitChildren_Property);
    m_pSwipeChildren = &GetProperty<bool>(SwipeChildren_Property);
    Subscribe();
}

ComponentContainer::~ComponentContainer() {}

void ComponentContainer::Subscribe()
{
    OnTouchDownEvent.RegisterCallee(this, &ComponentContainer::TouchDownHandler);
    OnTouchUpEvent.RegisterCallee(this, &ComponentContainer::TouchUpHandler);
    OnTouchUpHeldOutsideEvent.RegisterCallee(this, &ComponentContainer::TouchUpHandler);
    OnTouchMovedEvent.RegisterCallee(this, &ComponentContainer::TouchMovedHandler);
}

// Only records the request; Update carries it out once no page animation plays and no finger is
// down. A request made while animating is dropped, not queued.
void ComponentContainer::AnimateCurrentChild(const AsciiString& direction)
{
    if (IsAnimating())
        return;
    SetAnimDirection(direction);
    m_animateChild = true;
}

// "right" is the next sibling and "left" the previous one, compared without regard to case. With
// loop, the ends wrap from last to first and back; without it, they give null. Any other direction
// gives null.
Component* ComponentContainer::GetNextComponent(const AsciiString& direction, bool loop)
{
    if (!m_currentChild)
        return nullptr;
    if (direction.EqualsI("right"))
    {
        Component* next = m_currentChild->TNNext();
        return next || !loop ? next : TNFirstChild();
    }
    if (direction.EqualsI("left"))
    {
        Component* previous = m_currentChild->TNPrevious();
        return previous || !loop ? previous : TNLastChild();
    }
    return nullptr;
}

int ComponentContainer::GetChildCount() const
{
    int count = 0;
    for (TNLocalChildrenEnumerator e(const_cast<ComponentContainer*>(this)); e; ++e)
        ++count;
    return count;
}

// Animating means the leaving page's Out or the arriving page's In animation still runs somewhere
// in its subtree, or a hand glide is in progress. The names use the current direction.
bool ComponentContainer::IsAnimating()
{
    const AsciiString& direction = GetAnimDirection();
    if (m_currentChild && m_currentChild->IsAnimationPlaying(Container_AnimationName(direction, "Out"), true))
        return true;
    if (m_nextChild && m_nextChild->IsAnimationPlaying(Container_AnimationName(direction, "In"), true))
        return true;
    return m_playLocalAnimation;
}

void ComponentContainer::UpdateChildProperties(Component* page)
{
    if (!page)
        return;
    // fitChildren is a bit mask: 1 copies the width, 2 the height, and 3 both.
    if ((GetFitChildren() & 1) && page->HasProperty<float>(Width_Property))
        page->GetProperty<float>(Width_Property).SetValue(GetWidth());
    if ((GetFitChildren() & 2) && page->HasProperty<float>(Height_Property))
        page->GetProperty<float>(Height_Property).SetValue(GetHeight());
}

void ComponentContainer::Update(float dt)
{
    ComponentVisual::Update(dt);
    if (GetShowDots() && m_dotsTexture && !m_isDotsContainerAttached)
    {
        // Set before attaching, so a strip that cannot be made, for example without a parent, is
        // not tried again.
        m_isDotsContainerAttached = true;
        AttachDotsContainer();
    }
    if (m_playLocalAnimation)
        UpdateLocalAnimation(dt);
    // A running clock since construction, used only to time flicks.
    m_currentDt += dt;
    if (GetAnimInterval() > 0)
    {
        // For example, with an interval of 3 the request is set once the sum passes 3 seconds. The
        // sum resets only when a change starts, so it keeps growing while the change is blocked.
        m_animIntervalSum += dt;
        if (m_animIntervalSum > GetAnimInterval())
            m_animateChild = true;
    }
    // The first child becomes the current page lazily, on the first frame that has one.
    if (!m_currentChild && TNFirstChild())
    {
        m_currentChild = TNFirstChild();
        m_currentChildIndex = m_currentChild->TNGetIdx();
    }
    // Without pages a request waits for one.
    if (m_animateChild && m_currentChild && !IsAnimating() && !m_touchDown)
    {
        // Out plays even when no page arrives, which happens for a direction other than left or
        // right, such as an empty one; the current page then stays.
        m_animateChild = false;
        m_animIntervalSum = 0;
        const AsciiString direction = GetAnimDirection();
        Component* arriving = GetNextComponent(direction, true);
        m_nextChild = arriving;
        m_currentChild->PlayAnimation(Container_AnimationName(direction, "Out"), true);
        if (arriving)
        {
            // The arriving page is fitted before its In animation starts.
            UpdateChildProperties(arriving);
            arriving->PlayAnimation(Container_AnimationName(direction, "In"), true);
            Component* previous = m_currentChild;
            m_currentChild = arriving;
            bool handled = false;
            OnVisibleChildChanging(this, previous, arriving, handled);
        }
        // The index is the page's place among its siblings, which the dots use to choose the lit
        // one.
        m_currentChildIndex = m_currentChild->TNGetIdx();
    }
    // The count is recomputed every frame, so added or removed pages show up in the dots.
    m_childrenCount = GetChildCount();
}

// Finishes a glide on its new page. The page takes input again, and the stored direction is the
// way the pages moved, "left" after going to the next page. The glide and flick flags are cleared.
void ComponentContainer::ArriveAt(Component* page, const char* direction)
{
    Component* previous = m_currentChild;
    m_currentChild = page;
    page->SetIsInputEnabled(true);
    m_currentChildIndex = page->TNGetIdx();
    SetAnimDirection(direction);
    bool handled = false;
    OnVisibleChildChanging(this, previous, page, handled);
    m_playLocalAnimation = false;
    m_forcedSwipe = false;
}

void ComponentContainer::UpdateLocalAnimation(float dt)
{
    // Reset on every glide frame, so the auto-advance timer cannot fire straight after a swipe.
    m_animIntervalSum = 0;
    if (!m_currentChild)
    {
        m_playLocalAnimation = false;
        return;
    }
    const float w = GetWidth();
    // The step scales with the width: w 320 at dt 1/60 moves (960 + 1000) / 60, about 32.7 per
    // frame.
    const float speed = (3 * w + 1000) * dt;
    const Vector3 at = Container_PagePosition(m_currentChild);
    const float x = at.x;
    // A page already at 0 has nothing left to glide.
    if (x == 0)
    {
        m_playLocalAnimation = false;
        return;
    }
    Component* previousSibling = m_currentChild->TNPrevious();
    Component* nextSibling = m_currentChild->TNNext();
    // The page goes to its previous sibling when pushed right past half its width, or by any
    // amount after a flick; the next case mirrors it. With no such sibling, it falls through to
    // the glide back.
    const bool toPrevious = (x > w / 2 || (x > 0 && m_forcedSwipe)) && previousSibling;
    const bool toNext = !toPrevious && (x < -w / 2 || (x < 0 && m_forcedSwipe)) && nextSibling;
    if (toNext)
    {
        // For example, with w 320, x -200 and step 32.7: nx is -232.7 and the next page sits at
        // 87.3. Once nx reaches -320 it is clamped, the next page is at 0 and becomes current.
        const float nx = x - speed <= -w ? -w : x - speed;
        Component* next = GetNextComponent("right", true);
        Container_PlacePage(m_currentChild, Vector3(nx, at.y, 0));
        Container_PlacePage(next, Vector3(nx + w, at.y, 0));
        if (nx <= -w)
            ArriveAt(next, "left");
        return;
    }
    if (toPrevious)
    {
        const float nx = x + speed >= w ? w : x + speed;
        Component* previous = GetNextComponent("left", true);
        Container_PlacePage(m_currentChild, Vector3(nx, at.y, 0));
        Container_PlacePage(previous, Vector3(nx - w, at.y, 0));
        if (nx >= w)
            ArriveAt(previous, "right");
        return;
    }
    // No neighbour was chosen, so the page glides back to 0 and brings its neighbour along. A null
    // neighbour is ignored by Container_PlacePage.
    if (x < 0)
    {
        const float nx = x + speed >= 0 ? 0 : x + speed;
        Container_PlacePage(m_currentChild, Vector3(nx, at.y, 0));
        Container_PlacePage(nextSibling, Vector3(nx + w, at.y, 0));
        if (nx >= 0)
            m_playLocalAnimation = false;
        return;
    }
    // The page itself glides back too: left where it is, it would glide for ever.
    const float nx = x - speed <= 0 ? 0 : x - speed;
    Container_PlacePage(m_currentChild, Vector3(nx, at.y, 0));
    Container_PlacePage(previousSibling, Vector3(nx - w, at.y, 0));
    if (nx <= 0)
        m_playLocalAnimation = false;
}

// The strip is a sibling in the parent with the id "<id>_DOTS_CONTAINER", as wide as the
// container, 30 high and placed right under it. Its touch-down event is handled by
// DotsContainerTouchUpHandler.
void ComponentContainer::AttachDotsContainer()
{
    Component* parent = GetParent();
    if (!parent)
        return;
    AsciiString id = GetId();
    id += AsciiString(Container_DotsSuffix);
    Component* created = UserInterfaceManager::GetInstance()->CreateComponent(parent, "ComponentVisual", id);
    m_dotsContainer = created ? created->TryConvertTo<ComponentVisual>() : nullptr;
    if (!m_dotsContainer)
        return;
    m_dotsContainer->SetWidth(GetWidth());
    m_dotsContainer->SetHeight(Container_DotsStripHeight);
    const Vector3& p = GetPosition();
    m_dotsContainer->SetPosition(Vector3(p.x, p.y + GetHeight(), 0));
    m_dotsContainer->OnTouchDownEvent.RegisterCallee(this, &ComponentContainer::DotsContainerTouchUpHandler);
}

// Centres the row: each dot takes tw/2+4, so half a row of n dots is (tw/4+2)·n. For example, tw
// 32, five pages and centre 160 give 160 - 10·5 = 110.
int ComponentContainer::DotsRowStart() const
{
    const int tw = static_cast<int>(m_dotsTexture->GetWidth());
    const int centre = static_cast<int>(GetAbsolutePosition().x + GetWidth() / 2);
    return static_cast<int>(centre - (tw / 4 + 2) * m_childrenCount);
}

void ComponentContainer::Draw()
{
    if (!m_dotsTexture || !GetShowDots())
        return;
    const int tw = static_cast<int>(m_dotsTexture->GetWidth());
    const int th = static_cast<int>(m_dotsTexture->GetHeight());
    int x = DotsRowStart();
    // 20 below the container, scaled by the anchoring factor.
    const int y = static_cast<int>(GetAbsolutePosition().y + GetHeight() + 20 * GetAnchoringScaleFactor().y);
    // Each dot is 70% of half the texture's width, matching a texture that holds two dot frames
    // side by side.
    const Vector2 size(static_cast<float>(tw / 2) * 0.7f, static_cast<float>(th) * 0.7f);
    for (int i = 0; i < m_childrenCount; ++i)
    {
        // The lit dot draws from 0 to 0.5 of the texture and the others from 0.5 to 1, the
        // half-width frames that the size above assumes.
        const bool lit = i == m_currentChildIndex;
        // The UI's y runs down, so the picture is flipped as every UI texture is.
        Simple2DSystem::DrawSprite(m_dotsTexture, Vector2(static_cast<float>(x + tw / 4), static_cast<float>(y)),
                                   Vector2(size.x, -size.y),
                                   0.0f, lit ? 0.0f : 0.5f, lit ? 0.5f : 1.0f, 0.0f, 1.0f, Colour(255, 255, 255, 255));
        // Moves on one dot: tw 32 gives a step of 20.
        x = static_cast<int>(x + tw / 2 + 4);
    }
}

void ComponentContainer::TouchDownHandler(Component*, const Vector2& location, bool&)
{
    // Nothing to page through yet.
    if (!m_currentChild)
        return;
    // Any touch restarts the auto-advance timer while swiping is on.
    if (GetSwipeChildren())
        m_animIntervalSum = 0;
    if (IsAnimating())
        return;
    // Both neighbours are fitted now, so they are sized before a drag brings them into view; no
    // wrapping is used here.
    UpdateChildProperties(GetNextComponent("right", false));
    UpdateChildProperties(GetNextComponent("left", false));
    m_lastPosition = location;
    m_lastClickPosition = location;
    // Remembers the clock at touch-down; TouchUpHandler compares against it to spot a flick.
    m_previousDt = m_currentDt;
    // The container claims the touch only with both holds-input and swiping on; otherwise
    // m_touchDown stays false and moves and releases are left alone.
    if (GetHoldsInput() && GetSwipeChildren())
    {
        m_touchDown = true;
        UserInterfaceManager::GetInstance()->SetComponentHoldingInput(this);
    }
}

void ComponentContainer::TouchMovedHandler(Component*, const Vector2& location, bool&)
{
    if (!m_touchDown || !m_currentChild)
        return;
    // The gesture is decided once. A horizontal move past the slop claims the drag. Otherwise a
    // vertical move past the slop hands the touch to the page as a touch-down, offset by the
    // container's position.
    if (!m_holdInput && GetHoldsInput() && std::fabs(location.x - m_lastClickPosition.x) > Container_TouchSlop)
        m_holdInput = true;
    else if (!m_holdInput && std::fabs(location.y - m_lastClickPosition.y) > Container_TouchSlop)
    {
        // A vertical move: the touch belongs to the page.
        m_touchDown = false;
        m_holdInput = false;
        UserInterfaceManager::GetInstance()->SetComponentHoldingInput(nullptr);
        const Vector3& p = GetPosition();
        m_currentChild->SendTouchDownEvent(Vector2(location.x + p.x, location.y + p.y));
        return;
    }
    if (!GetSwipeChildren() || !m_holdInput)
        return;
    Vector3 at = Container_PagePosition(m_currentChild);
    // The page follows the finger by the change since the last move. Its neighbours sit one page
    // width to either side at y 0, without wrapping, so nothing shows past the ends.
    at.x += location.x - m_lastPosition.x;
    Container_PlacePage(m_currentChild, at);
    const float w = Container_PageWidth(m_currentChild);
    Container_PlacePage(GetNextComponent("right", false), Vector3(at.x + w, 0, 0));
    Container_PlacePage(GetNextComponent("left", false), Vector3(at.x - w, 0, 0));
    m_lastPosition = location;
}

void ComponentContainer::TouchUpHandler(Component*, const Vector2& location, bool&)
{
    if (!m_currentChild || IsAnimating())
        return;
    if (m_touchDown)
    {
        // Measured from the touch-down, not from the last move.
        const float d = location.x - m_lastClickPosition.x;
        const float dy = location.y - m_lastClickPosition.y;
        // A flick needs more travel than swipeDelta within 0.25 seconds. For example, with
        // swipeDelta 30, a move of -40 in 0.1 s forces the glide to the next page if there is one,
        // even short of half a width.
        if (std::fabs(d) > GetSwipeDelta() && std::fabs(m_currentDt - m_previousDt) < Container_FlickSeconds)
        {
            m_forcedSwipe = true;
            m_playLocalAnimation = true;
        }
        else if (std::fabs(d) < Container_TouchSlop && std::fabs(dy) < Container_TouchSlop)
        {
            // The page takes no touch-down while the container holds the input.
            if (GetHoldsInput())
                UserInterfaceManager::GetInstance()->SetComponentHoldingInput(nullptr);
            // A tap under the slop on both axes is passed to the page as a touch-down and touch-up
            // at the point offset by the container's position.
            const Vector3& p = GetPosition();
            const Vector2 at(location.x + p.x, location.y + p.y);
            m_currentChild->SendTouchDownEvent(at);
            m_currentChild->SendTouchUpEvent(at);
        }
        else
            m_playLocalAnimation = true;
    }
    if (GetSwipeChildren())
        m_animIntervalSum = 0;
    // Cleared on every release, so the next touch decides its gesture afresh.
    m_touchDown = false;
    m_holdInput = false;
    if (GetHoldsInput())
        UserInterfaceManager::GetInstance()->SetComponentHoldingInput(nullptr);
}

void ComponentContainer::DotsContainerTouchUpHandler(Component*, const Vector2& location, bool&)
{
    // A tap at or right of the lit dot's left edge moves forward, and a tap left of it moves back.
    // Neither wraps past the ends.
    if (!m_dotsTexture || !GetShowDots() || !m_currentChild)
        return;
    const int tw = static_cast<int>(m_dotsTexture->GetWidth());
    // The lit dot's left edge: for example, start 110, step 20 and index 2 give 150.
    const int lit = static_cast<int>(DotsRowStart() + (tw / 2 + 4) * m_currentChildIndex);
    const int tx = static_cast<int>(location.x + GetAbsolutePosition().x);
    if (tx >= lit && m_currentChild != TNLastChild())
        AnimateCurrentChild("right");
    else if (tx < lit && m_currentChild != TNFirstChild())
        AnimateCurrentChild("left");
}

} // namespace Ombrel
