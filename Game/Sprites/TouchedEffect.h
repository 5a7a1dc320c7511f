#pragma once
// The marker pop (actor type 22): a pop that swells where something happened, then a ring
// that grows outwards and changes colour; a marker shows an exclamation mark, a cross or an
// arrow instead of the pop and lasts longer. Spawned with Create(22), Init(null), then
// SetPosition and the setters in the same frame; it kills itself when done.

#include "Game/Actors/Actor.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class TouchedEffect : public Actor
{
public:
    // Bytes of the save record after the type code.
    static constexpr u32 SAVE_RECORD_SIZE = 41;

    TouchedEffect();

    void Init(ActorTemplate*) override;
    void Destroy() override {}
    void Update(Game& game) override;
    void Draw(Game& game) override;
    bool SaveState(Ombrel::File* file) override;
    // Fields the record does not hold take Init's values.
    bool LoadState(Ombrel::File* file) override;

    void SetColour(Colour c);
    void SetColours(Colour a, Colour b);
    void SetColours(Colour a, Colour b, Colour c);
    void SetTotalScale(float scale) { m_totalScale = scale; }
    void SetStartScale(float scale)
    {
        m_startScale = scale;
        m_ringScale = scale;
    }
    // A marker replaces it with 128 at its first update.
    void SetEndScale(float scale) { m_endScale = scale; }
    void SetFinalRingScale(_Vector2<float> scale) { m_finalRingScale = scale; }
    // Per 1/60 s.
    void SetVelocity(_Vector2<float> velocity) { m_velocity = velocity; }
    void SetExclamationType() { m_exclamation = true; }
    // From the current position: true rises, false sinks.
    void SetArrowType(bool rising)
    {
        m_arrowPos = m_position;
        m_arrowMode = rising ? 1 : 2;
    }
    void DisablePop() { m_popDisabled = true; }
    void SetScreenRelative() { m_screenRelative = true; }
    void SetDrawLayer(int layer) { m_drawLayer = layer; }
    s32 GetDrawLayer() const { return m_drawLayer; }

    bool IsMarker() const { return m_exclamation || m_cross || m_arrowMode != 0; }
    // Seconds: 0.4 for a marker, else 8/60.
    float Life() const;
    float GetPopScale() const { return m_popScale; }
    float GetRingScale() const { return m_ringScale; }
    float GetEndScale() const { return m_endScale; }
    float GetElapsed() const { return m_elapsed; }

    static void LoadContent();
    static void UnloadContent();

    static Ombrel::Texture2DPtr pPop;
    static Ombrel::Texture2DPtr pRing;
    static Ombrel::Texture2DPtr pExclamation;
    static Ombrel::Texture2DPtr pCross;
    static Ombrel::Texture2DPtr pArrow;

private:
    s32 m_drawLayer;
    float m_startScale;
    float m_popScale;
    float m_ringScale;
    // Seconds the ring waits; only a loaded record sets it.
    float m_delay;
    float m_totalScale;
    float m_elapsed;
    float m_popMaxScale;
    float m_endScale;
    _Vector2<float> m_velocity;
    _Vector2<float> m_finalRingScale;
    // 0 none, 1 rising arrow, 2 sinking arrow.
    u8 m_arrowMode;
    Colour m_startColour;
    Colour m_midColour;
    Colour m_endColour;
    bool m_exclamation;
    bool m_cross;
    bool m_screenRelative;
    bool m_popDisabled;
    _Vector2<float> m_arrowPos;
};
