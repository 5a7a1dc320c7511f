#pragma once
// The game's camera: the engine camera with the game's own orthographic setup, the logical
// screen (game_work.screenSize) centred on the origin with y up. The cached matrices are
// keyed on the window's size only: a change of the logical screen size alone does not
// rebuild them until the rebuild flag is set or the window is resized.

#include "Source/Display/OmbrelCamera.h"

class Camera : public Ombrel::OmbrelCamera
{
public:
    ~Camera() override {}
    void SetupOrtho() override;
};
