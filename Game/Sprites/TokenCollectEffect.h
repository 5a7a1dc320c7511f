#pragma once
// The token splash (type 23): the run's slot-token count in large gradient digits beside a
// two-line caption, tilted by 10 degrees, popping in with an overshoot, then sliding off to
// the left with the level, with a burst of stars. Its position is a screen position.

#include "Game/Actors/Actor.h"
#include "Source/Types/Types.h"

namespace Ombrel
{
    class BakedStringBox;
}

class TokenCollectEffect : public Actor
{
public:
    // The record after the type code: position, timer, slide speed, count.
    static constexpr u32 SAVE_RECORD_SIZE = 20;
    // The caption is built in this many bytes, line break and end included.
    static constexpr int CAPTION_BYTES = 256;

    TokenCollectEffect();
    ~TokenCollectEffect() override;

    // The template's source actor is the collected token (may be none).
    void Init(ActorTemplate* tmpl) override;
    void Destroy() override {}
    void Update(Game& game) override;
    void Draw(Game& game) override;
    bool SaveState(Ombrel::File* file) override;
    bool LoadState(Ombrel::File* file) override;

    // Both boxes from the count: the singular caption only for exactly one token.
    void SetText();
    // The pop scale of the timer: 0 to past 1.414 and back to 1 in the first 0.1 s, down to 0
    // in the last 0.1 s, never negative.
    static float PopScale(float timer);

    float Timer() const { return m_timer; }
    float SlideSpeed() const { return m_slideSpeed; }
    s32 Count() const { return m_count; }
    Ombrel::BakedStringBox* CountBox() const { return m_countBox; }
    Ombrel::BakedStringBox* CaptionBox() const { return m_captionBox; }

private:
    Ombrel::BakedStringBox* m_countBox;
    Ombrel::BakedStringBox* m_captionBox;
    float m_timer;  // seconds left, at the level's speed
    float m_slideSpeed;  // units per frame, leftwards
    s32 m_count;
};
