#include "Game/Actors/BoostRingPolyTrail.h"

#include "Game/App/GameWork.h"
#include "Game/LevelGeneration/Level.h"

void BoostRingPolyTrail::Update()
{
    _Vector2<float> offset = game_work.pLevel ? game_work.pLevel->GetOffset() : _Vector2<float>(0.0f, 0.0f);
    _Vector2<float> p = m_head - offset;
    _Vector2<float> d = p - m_lastPoint;
    if (m_points < 2 || d.x * d.x + d.y * d.y >= m_interval * m_interval)
    {
        AddPoint(_Vector3<float>(p.x, p.y, 0.0f), _Vector3<float>(d.x, d.y, 0.0f));
        m_lastPoint = p;
        ++m_points;
    }
    StretchPoint(_Vector3<float>(p.x, p.y, 0.0f), _Vector3<float>(d.x, d.y, 0.0f));
}

void BoostRingPolyTrail::Draw()
{
    if (game_work.pLevel)
        PolyTrail::Draw(8, game_work.pLevel->GetAllOffsets());
}
