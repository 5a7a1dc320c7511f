#pragma once
// The x-ray visor, shown while the identifying gadget is equipped: it picks one actor ahead
// of the player, frames it with four corner brackets that glide between targets and fade
// out growing, sweeps a scan line over it, flashes once when settled and then reveals a
// symbol above it, or a vehicle pickup's vehicle name on an underlined label.

#include "Game/HUD/HUD.h"
#include "Game/Sprites/SpriteFile.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Rectangle.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class Actor;

class HUDElement_HUD : public HUDElement
{
public:
    static const Colour scanCol1;
    static const Colour scanCol2;
    static const Colour scanCol3;
    static const Colour flashColour;

    // A target whose RandomProbability draw is above this waits before its reveal.
    static constexpr long REVEAL_AT_ONCE_PERCENT = 35;
    static constexpr float FADE_STEP = 0.1f;
    static constexpr float GLIDE_STEP = 0.15f;
    static constexpr float GLIDE_SNAP = 0.95f;
    static constexpr u8 FLASH_START = 128;
    static constexpr u8 FLASH_STEP = 16;
    static constexpr float SWEEP_STEP = 1.5f;
    static constexpr float PULSE_RATE = 4.5f;
    static constexpr s32 MIN_METRES = 20;
    static constexpr int PICKUP_SOUND = 232;
    static constexpr int SETTLE_SOUND_FIRST = 233;
    static constexpr int SETTLE_SOUND_LAST = 237;

    explicit HUDElement_HUD(HUD& hud);
    ~HUDElement_HUD() override;

    void Update(Game& game) override;
    void Draw(Game& game) override;
    void Reset() override {}

    // current is the last frame's target, compared by address only.
    Actor* GetNewEntity(Actor* current);
    void UpdateScanLines();
    void SetupTextSymbolFirst();
    void SetupTextSymbol();
    void DrawVehiclePickupText(Colour colour, _Vector2<float> anchor, Ombrel::Texture2DPtr texture, bool withLeader);

    // The speed ramp's progress, 0 at the start speed and 1 at the end speed, not clamped;
    // 0 when the two speeds are equal.
    static float SpeedProgress();

    Actor* GetTarget() const { return m_target; }
    // The type code the target had when it was picked; 0 without one.
    long GetTargetType() const { return m_targetType; }
    const Ombrel::OmbrelRectangleT<float>& GetRect() const { return m_rect; }
    float GetFade() const { return m_fade; }
    float GetMorph() const { return m_morph; }

protected:
    Ombrel::Texture2DPtr m_scanLines;
    SpriteFile m_symbols;
    Actor* m_target;
    Actor* m_previousTarget;
    Ombrel::OmbrelRectangleT<float> m_rect;
    Ombrel::OmbrelRectangleT<float> m_fromRect;
    float m_morph;
    float m_fade;
    bool m_labelAbove;
    u8 m_flash;
    float m_pulse;
    s32 m_sweepCount;
    Ombrel::BakedStringBox* m_nameBox;
    _Vector2<float> m_drift;
    // Seconds.
    float m_symbolDelay;
    float m_sweep;
    // The targets are plain pointers the actor manager may free under them: their type
    // codes are kept from the moment each was picked, and a pointer is touched only after
    // the manager confirms it.
    long m_targetType;
    long m_previousType;

private:
    HUDElement_HUD(const HUDElement_HUD&);
    HUDElement_HUD& operator=(const HUDElement_HUD&);

    // Clothes a scientist that stops being the target, if it still lives.
    static void Clothe(Actor* actor, long type);
    void DrawBrackets(const _Vector2<float> (&corners)[4], const Colour& colour);
    void DrawSymbol(const Colour& colour);
    void DrawScanLine(const _Vector2<float> (&corners)[4]);
    void DrawLabel(const Colour& colour, bool isPickup, bool withLeader);
};
