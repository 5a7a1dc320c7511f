#pragma once
// Drawing steps the play, slot-machine and results tasks share: the level rendered into
// a texture, a texture queued over the whole screen, and the draw queue's flush.

#include "Game/App/GameWork.h"

class Batch;
class Game;

// With the target's BeginRender done: the level through the draw queue into the target,
// then the 2D frame and the target closed. The caller opens the next frame.
void DrawLevelIntoTarget(Game& game, Batch* batch, const RenderTargetPtr& target);
// When the game record asks for a snapshot (or, with whenLost, the target lost its
// content) and the target's BeginRender works: the level into the snapshot target, the
// next 2D frame opened with the camera's transform, and the request cleared.
void RefreshLevelSnapshot(Game& game, Batch* batch, bool whenLost);
// The texture over the whole screen on layer 3 of the draw queue.
void QueueFullScreen(Batch* batch, Ombrel::Texture2DPtr texture);
// The draw queue drawn and closed, then the level's post-draw.
void FlushQueueAndPostDraw(Game& game, Batch* batch);
