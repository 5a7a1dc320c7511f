/*
 * Lays tiles out in a row inside the child "tilesContainer" and scrolls that row to the left on a
 * timer. AddTile creates each tile under the container, records its fit bits in
 * m_TilePropertiesMap and marks a layout as due. The next Update runs Layout once, advances the
 * step timer, eases m_offset towards m_offsetOriginal and moves the container to m_offset. Draw
 * then draws the row a second time, shifted one row-length to the right, and updates it once more
 * at its real place. m_currentComp is the tile whose width the next step subtracts; RemoveAllItems
 * clears it and Update picks it again from the first child.
 */
#include "Source/UserInterface/ComponentFilmStrip.h"

#include <cmath>
#include <vector>

#include "Source/UserInterface/UserInterfaceManager.h"

namespace Ombrel
{

namespace
{
const char* const FilmStrip_TilesContainerId = "tilesContainer";
const char* const FilmStrip_ClipProperty = "clip";
} // namespace

ComponentFilmStrip::ComponentFilmStrip()
    : m_doLayout(true), m_DotsAreaHeight(DOTS_AREA_HEIGHT), m_offset(0), m_offsetOriginal(0), m_animeTicksTotal(0),
      m_currentComp(nullptr), m_tilesContainer(nullptr)
{
    // Each property entry is created with its default and its pointer kept, so the inline getters
    // read it without a lookup.
    CreateInternalProperty<bool>(ShowScrollDots_Property, false, &m_pShowScrollDots);
    CreateInternalProperty<bool>(ShowScrollButtons_Property, false, &m_pShowScrollButtons);
    CreateInternalProperty<float>(TilesInView_Property, 0.0f, &m_pTilesInView);
    CreateInternalProperty<int>(SwipeTransition_Property, 0, &m_pSwipeTransition);
    CreateInternalProperty<float>(AnimInterval_Property, 0.0f, &m_pAnimInterval);
    CreateInternalProperty<int>(FitChildren_Property, 0, &m_pFitChildren);
}

ComponentFilmStrip::ComponentFilmStrip(const ComponentFilmStrip& other)
    : ComponentVisual(other), m_doLayout(other.m_doLayout), m_DotsAreaHeight(other.m_DotsAreaHeight),
      m_offset(other.m_offset), m_offsetOriginal(other.m_offsetOriginal), m_animeTicksTotal(other.m_animeTicksTotal),
      m_currentComp(other.m_currentComp), m_TilePropertiesMap(other.m_TilePropertiesMap),
      m_tilesContainer(other.m_tilesContainer)
{
    // The pointers come from this copy's own property map, because the source's pointers lead into
    // the other component.
    m_pShowScrollDots = &GetProperty<bool>(ShowScrollDots_Property);
    m_pShowScrollButtons = &GetProperty<bool>(ShowScrollButtons_Property);
    m_pTilesInView = &GetProperty<float>(TilesInView_Property);
    m_pSwipeTransition = &GetProperty<int>(SwipeTransition_Property);
    m_pAnimInterval = &GetProperty<float>(AnimInterval_Property);
    m_pFitChildren = &GetProperty<int>(FitChildren_Property);
}

ComponentVisual* ComponentFilmStrip::GetTilesContainer()
{
    if (!m_tilesContainer)
        m_tilesContainer = GetComponentOfType<ComponentVisual>(FilmStrip_TilesContainerId);
    return m_tilesContainer;
}

ComponentVisual* ComponentFilmStrip::AddTile(const AsciiString& componentType, const AsciiString& tileId,
                                             unsigned char fitInParent)
{
    ComponentVisual* container = GetTilesContainer();
    if (!container)
        return nullptr;
    UserInterfaceManager* ui = UserInterfaceManager::GetInstance();
    Component* created = ui->CreateComponent(container, componentType, tileId);
    if (!created)
        return nullptr;
    ComponentVisual* tile = created->TryConvertTo<ComponentVisual>();
    if (!tile)
    {
        // Not left detached and alive.
        ui->DeleteComponent(created);
        return nullptr;
    }
    if (tile->HasProperty<AsciiString>(FilmStrip_ClipProperty))
    {
        // A tile that has a "clip" property gets the strip's id behind a caret, so a strip "films"
        // gives "^films".
        AsciiString clip("^");
        clip += GetId();
        tile->SetProperty<AsciiString>(FilmStrip_ClipProperty, clip);
    }
    // Stored before the layout that reads it; m_doLayout makes the next Update apply it.
    m_TilePropertiesMap[tile].fitInParent = fitInParent;
    m_doLayout = true;
    return tile;
}

void ComponentFilmStrip::RemoveAllItems()
{
    ComponentVisual* container = GetTilesContainer();
    if (!container)
        return;
    // The children are collected first, so no deletion happens while the enumerator is walking the
    // same child list.
    std::vector<Component*> tiles;
    for (TNLocalChildrenEnumerator e(container); e; ++e)
        tiles.push_back(*e);
    UserInterfaceManager* ui = UserInterfaceManager::GetInstance();
    for (Component* tile : tiles)
    {
        // Cleared so that Update does not follow a deleted tile; Update then starts again from the
        // container's first child.
        if (tile == m_currentComp)
            m_currentComp = nullptr;
        // Deleted, not just detached; a later tile at the same address starts afresh.
        m_TilePropertiesMap.erase(tile);
        ui->DeleteComponent(tile);
    }
}

void ComponentFilmStrip::Layout()
{
    if (!GetShowScrollDots())
        m_DotsAreaHeight = 0;
    UpdateTilesLayout();
}

void ComponentFilmStrip::UpdateTilesLayout()
{
    ComponentVisual* container = GetTilesContainer();
    if (!container)
        return;
    // Example: height 400, a dots area of 50 and scale 1 give a tile area 350 high; with scroll
    // dots off, Layout has set the dots area to 0, so the area is 400 high.
    const float h = GetHeight() - m_DotsAreaHeight * GetAnchoringScaleFactor().y;
    // Example: width 800 and tilesInView 2.5 give tiles 320 wide.
    const float tw = GetWidth() / GetTilesInView();
    float x = 0;
    for (TNLocalChildrenEnumerator e(container); e; ++e)
    {
        ComponentVisual* tile = (*e)->TryConvertTo<ComponentVisual>();
        if (!tile)
            continue;
        // operator[] enters the default fit bits 3 for a child not made by AddTile, so such a
        // child is fitted in both directions.
        const TileProperties& options = m_TilePropertiesMap[tile];
        if (options.fitInParent & 1)
            tile->SetWidth(tw);
        if (options.fitInParent & 2)
            tile->SetHeight(h);
        // Example: a tile 300 high in a tile area 350 high gets y = -25, and a tile fitted to the
        // height gets 0. x grows by each tile's width, so the container ends as wide as the whole
        // row.
        tile->SetPosition(Vector3(x, (tile->GetHeight() - h) / 2, 0));
        x += tile->GetWidth();
    }
    container->SetWidth(x);
    container->SetHeight(h);
}

void ComponentFilmStrip::Update(float dt)
{
    if (m_doLayout)
    {
        // Cleared before Layout runs, so a request made during it waits for the next update.
        m_doLayout = false;
        Layout();
    }
    const float interval = GetAnimInterval();
    if (interval > 0)
    {
        m_animeTicksTotal += dt;
        if (m_animeTicksTotal > interval)
        {
            // Whole intervals are removed but only one step is taken: with interval 2 and 5.5
            // elapsed, 1.5 is left and the row steps once.
            m_animeTicksTotal -= std::trunc(m_animeTicksTotal / interval) * interval;
            if (m_currentComp)
            {
                // The target moves left by the current tile's width and the next sibling becomes
                // current; after the last tile, current is null and is refilled from the first
                // child below.
                m_offsetOriginal -= m_currentComp->GetWidth();
                Component* next = m_currentComp->TNNext();
                m_currentComp = next ? next->TryConvertTo<ComponentVisual>() : nullptr;
            }
        }
    }
    // Eases by a quarter of the remaining distance on each update: a target of -320 from 0 gives
    // -80, then -140, then -185.
    m_offset += (m_offsetOriginal - m_offset) / 4;
    if (ComponentVisual* container = GetTilesContainer())
    {
        if (!m_currentComp && container->TNFirstChild())
            m_currentComp = container->TNFirstChild()->TryConvertTo<ComponentVisual>();
        const float rowLength = container->GetWidth();
        // Example: with a row 960 long, an offset of -1920 becomes -960, and the target shifts by
        // the same amount, so the gap being eased stays the same.
        if (m_offset <= -2 * rowLength)
        {
            m_offset += rowLength;
            m_offsetOriginal += rowLength;
        }
        const Vector3& p = container->GetPosition();
        container->SetPosition(Vector3(m_offset, p.y, p.z));
    }
    ComponentVisual::Update(dt);
}

namespace
{
// The container with its tiles, as the UI's own pass updates and draws them.
void FilmStrip_UpdateAndDraw(Component* root, bool draw)
{
    // Visits the container itself and every descendant, and updates each with zero elapsed time
    // before drawing it.
    for (Component::TNThisAndAllChildrenEnumerator e(root); e; ++e)
    {
        if (!(*e)->GetIsEnabled())
            continue;
        (*e)->Update(0);
        if (draw)
            (*e)->Draw();
    }
}
} // namespace

void ComponentFilmStrip::Draw()
{
    ComponentVisual::Draw();
    ComponentVisual* container = GetTilesContainer();
    if (!container)
        return;
    const Vector3 p = container->GetPosition();
    container->SetPosition(Vector3(p.x + container->GetWidth(), p.y, p.z));
    // The children are updated while the container sits one row-length to the right, so this
    // second copy is drawn at the shifted place.
    FilmStrip_UpdateAndDraw(container, true);
    container->SetPosition(p);
    // The tiles' cached places back where the UI's own pass draws them.
    FilmStrip_UpdateAndDraw(container, false);
}

} // namespace Ombrel
