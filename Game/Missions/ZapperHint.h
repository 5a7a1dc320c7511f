#pragma once
// What a zapper mission watches: each frame the first zapper that is on and not yet passed.
// For the slalom it also draws, over that zapper, columns of arrows on the side to pass it:
// rising above it when it must be passed over, falling below it when under.

#include "Source/Texture/Texture.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class Obstacle;

class ZapperHint
{
public:
    // Columns from the middle outwards; element 0 of the left sizes is never used.
    static const int NUM_COLUMNS = 6;

    ZapperHint();
    ~ZapperHint();

    void Init();
    void Destroy();
    void SetUpDown(bool up, int count);
    void Update();
    Obstacle* GetZaper() const { return m_zapper; }
    void SetZaper(Obstacle* zapper);
    void Draw();

    float GetPhase() const { return m_phase; }
    float GetScale() const { return m_scale; }
    const _Vector2<float>& GetEnd1() const { return m_end1; }
    const _Vector2<float>& GetEnd2() const { return m_end2; }

private:
    ZapperHint(const ZapperHint&) = delete;
    ZapperHint& operator=(const ZapperHint&) = delete;

    void UpdateZapper();
    void DrawColumns();
    void DrawColumn(_Vector2<float> start, float phase, float size);

    Obstacle* m_zapper;
    Obstacle* m_lastZapper;
    // Screen coordinates.
    _Vector2<float> m_end1;
    _Vector2<float> m_end2;
    float m_phase;
    // 3 right after the watched zapper changes, easing back to 1.
    float m_scale;
    bool m_pointUp;
    bool m_rotating;
    s32 m_passCount;
    float m_leftSize[NUM_COLUMNS];
    float m_rightSize[NUM_COLUMNS];
    Ombrel::Texture2DPtr m_arrowTexture;
    // The zapper stands upright in this draw: two columns beyond its end, longer ones.
    bool m_upright;
};
