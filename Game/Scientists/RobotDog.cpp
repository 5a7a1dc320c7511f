#include "Game/Scientists/RobotDog.h"

#include "Game/App/GameWork.h"
#include "Game/LevelGeneration/Level.h"

void RobotDog::SetupPlayerRectangle(GameRect* rect)
{
    if (!rect)
        return;
    const int w = FRAME_SIZE;
    const int h = FRAME_SIZE;
    const float ox = game_work.pLevel ? game_work.pLevel->GetOffset().x : 0.0f;
    const long left = static_cast<long>(m_position.x - static_cast<float>(w / 2) + ox);
    const long bottom = static_cast<long>(m_position.y + static_cast<float>(h) / 2.0f);
    rect->Set(bottom - h, left, bottom, left + w);
}
