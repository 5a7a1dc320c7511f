/*
 * Shared drawing steps for the tasks, built on the 2D system, the draw queue (Batch) and the
 * level. DrawLevelIntoTarget ends the 2D frame and the target's render, so RefreshLevelSnapshot
 * follows it with OpenScreenFrame before anything else can draw to the screen. DrawBackdrop and
 * any caller that fills the queue itself end with FlushQueueAndPostDraw, so the level's post-draw
 * always runs after the queue has been drawn.
 */
#include "Game/App/TaskDrawing.h"

#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/Display/DisplayManager.h"
#include "Source/Display/MatrixManager.h"
#include "Source/Display/Simple2DSystem.h"

void OpenScreenFrame()
{
    game_work.camera.SetupOrtho();
    Ombrel::Simple2DSystem::StartFrame();
    // Row vectors: a point goes through the view first, then the projection.
    MatrixManager& mm = MatrixManager::GetInstance();
    Ombrel::Simple2DSystem::SetGlobalTransform(
        0, mm.GetMatrix(MatrixManager::MATRIXSTACK_VIEW) * mm.GetMatrix(MatrixManager::MATRIXSTACK_PROJECTION));
    Ombrel::Simple2DSystem::SetCurrGlobalTransform(0);
}

void DrawLevelIntoTarget(Game& game, Batch* batch, const RenderTargetPtr& target)
{
    // The level is drawn with depth testing on; the snapshot path turns it on again after
    // reopening the screen frame.
    Ombrel::DisplayManager::GetInstance().SetDepthBuffer(true);
    if (batch)
        batch->Begin();
    if (game_work.pLevel)
        game_work.pLevel->Draw(game);
    if (batch)
    {
        batch->Draw();
        batch->End();
    }
    Ombrel::Simple2DSystem::EndFrame(false);
    target->EndRender();
}

void RefreshLevelSnapshot(Game& game, Batch* batch, bool whenLost)
{
    RenderTargetPtr& snapshot = game_work.backgroundSnapshot;
    // Returns without drawing if there is no snapshot target, no refresh request (or, with
    // whenLost, no lost content), or BeginRender fails; snapshotRefresh then stays set, so the
    // next call tries again.
    if (!snapshot || !(game_work.snapshotRefresh || (whenLost && snapshot->IsDirty())) || !snapshot->BeginRender())
        return;
    DrawLevelIntoTarget(game, batch, snapshot);
    OpenScreenFrame();
    game_work.snapshotRefresh = false;
    Ombrel::DisplayManager::GetInstance().SetDepthBuffer(true);
}

void QueueFullScreen(Batch* batch, Ombrel::Texture2DPtr texture)
{
    // Placed at the origin and sized to game_work.screenSize, so the texture covers the whole
    // logical screen.
    batch->Add(3, texture, _Vector2<float>(0.0f, 0.0f), Colour::White, game_work.screenSize.x, game_work.screenSize.y,
               0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
}

void FlushQueueAndPostDraw(Game& game, Batch* batch)
{
    if (batch)
    {
        batch->Draw();
        batch->End();
    }
    if (game_work.pLevel)
        game_work.pLevel->PostDraw(game);
}

void DrawBackdrop(Game& game, Batch* batch, const Ombrel::Texture2DPtr& over, bool withParticles)
{
    if (batch)
        batch->Begin();
    // A texture can only be queued when there is a queue; otherwise, or with no texture, the level
    // draws itself.
    if (over && batch)
    {
        QueueFullScreen(batch, over);
        if (withParticles)
            PSPParticleManager::GetInstance()->Draw(game_work.paused != 0);
    }
    else if (game_work.pLevel)
        game_work.pLevel->Draw(game);
    // Runs on both branches; with a null batch only the level's post-draw happens.
    FlushQueueAndPostDraw(game, batch);
}
