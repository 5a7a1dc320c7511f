#pragma once
// Drawing steps the tasks and the frame share: the 2D frame opened on the screen, the level
// rendered into a texture, the backdrop (the level, or a texture over the whole screen)
// through the draw queue, and the queue's flush.

#include "Game/App/GameWork.h"

class Batch;
class Game;

// The camera's orthographic view set up and the 2D frame started, with the view and the
// projection as its global transform 0.
void OpenScreenFrame();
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
// A task's backdrop: the queue opened, the texture over the whole screen (then, when asked,
// the particles) or, without a texture or a queue, the level; then the queue's flush and the
// level's post-draw.
void DrawBackdrop(Game& game, Batch* batch, const Ombrel::Texture2DPtr& over = Ombrel::Texture2DPtr(),
                  bool withParticles = false);
