#pragma once
// Tiles side by side in the child "tilesContainer", each a fraction of the strip's width,
// stepped to the left one tile per interval with the row easing after its target; the
// row is drawn a second time one row-length to the right, so the strip never runs empty.

#include <map>

#include "Source/UserInterface/ComponentVisual.h"

namespace Ombrel
{

const char* const ShowScrollDots_Property = "showScrollDots";
const char* const ShowScrollButtons_Property = "showScrollButtons";
const char* const TilesInView_Property = "tilesInView";
const char* const SwipeTransition_Property = "swipeTransition";

class ComponentFilmStrip : public ComponentVisual
{
public:
    static const char* ClassName() { return "ComponentFilmStrip"; }

    // Height kept free below the tiles for scroll dots, unscaled.
    static constexpr float DOTS_AREA_HEIGHT = 50.0f;

    struct TileProperties
    {
        // Bit 0: the tile's width fitted to the strip; bit 1: its height to the tile area.
        u8 fitInParent = 3;
    };

    ComponentFilmStrip();
    ComponentFilmStrip(const ComponentFilmStrip& other);

    void Update(float dt) override;
    void Draw() override;

    // Looked up while not found yet.
    ComponentVisual* GetTilesContainer();
    // Null without a tiles container or when the type makes no visual component.
    ComponentVisual* AddTile(const AsciiString& componentType, const AsciiString& tileId, unsigned char fitInParent);
    void RemoveAllItems();
    void Layout();
    void UpdateTilesLayout();

    bool GetShowScrollDots() const { return m_pShowScrollDots->GetValue(); }
    void SetShowScrollDots(bool v) { m_pShowScrollDots->SetValue(v); }
    float GetTilesInView() const { return m_pTilesInView->GetValue(); }
    void SetTilesInView(float v) { m_pTilesInView->SetValue(v); }
    float GetAnimInterval() const { return m_pAnimInterval->GetValue(); }
    void SetAnimInterval(float v) { m_pAnimInterval->SetValue(v); }

    float GetOffset() const { return m_offset; }
    float GetOffsetOriginal() const { return m_offsetOriginal; }
    float GetAnimeTicksTotal() const { return m_animeTicksTotal; }
    ComponentVisual* GetCurrentComp() const { return m_currentComp; }

protected:
    UIPropertyMapEntry<bool>* m_pShowScrollDots;
    UIPropertyMapEntry<bool>* m_pShowScrollButtons;
    UIPropertyMapEntry<float>* m_pTilesInView;
    UIPropertyMapEntry<int>* m_pSwipeTransition;
    UIPropertyMapEntry<float>* m_pAnimInterval;
    UIPropertyMapEntry<int>* m_pFitChildren;
    bool m_doLayout;
    float m_DotsAreaHeight;
    float m_offset;
    float m_offsetOriginal;
    float m_animeTicksTotal;
    ComponentVisual* m_currentComp;
    std::map<Component*, TileProperties> m_TilePropertiesMap;
    ComponentVisual* m_tilesContainer;
};

} // namespace Ombrel
