#include "Game/App/FadeManager.h"

#include "Game/App/GameWork.h"
#include "Source/Display/Simple2DSystem.h"

namespace
{
    const int FULL_ALPHA = 254;
}

FadeManager::FadeManager() : alpha(0), white(0), direction(0), remaining(0.0f), step(0.0f), fading(false) {}

void FadeManager::Init(Game&)
{
    blackTexture = Ombrel::Simple2DSystem::LoadImage("textures/black.tex");
    whiteTexture = Ombrel::Simple2DSystem::LoadImage("textures/blank.tex");
}

void FadeManager::Deinit()
{
    blackTexture = Ombrel::Texture2DPtr();
    whiteTexture = Ombrel::Texture2DPtr();
}

void FadeManager::Start(float ms, int dir)
{
    remaining = ms;
    step = ms / static_cast<float>(FULL_ALPHA);
    direction = dir;
    fading = true;
}

void FadeManager::FadeToBlack(float ms)
{
    white = 0;
    Start(ms, 0);
}

void FadeManager::FadeToWhite(float ms)
{
    white = 1;
    Start(ms, 0);
}

void FadeManager::FadeToNormal(float ms)
{
    Start(ms, 1);
}

void FadeManager::SetBlack()
{
    white = 0;
    alpha = FULL_ALPHA;
}

void FadeManager::SetWhite()
{
    white = 1;
    alpha = FULL_ALPHA;
}

void FadeManager::SetNormal()
{
    white = 0;
    alpha = 0;
}

void FadeManager::Update(float ms)
{
    if (!fading)
        return;
    remaining -= ms;
    // A zero-length fade has no step to divide by: it ends like an elapsed one.
    if (remaining < 0.0f || !(step > 0.0f))
    {
        fading = false;
        remaining = 0.0f;
        step = 0.0f;
        alpha = direction == 0 ? FULL_ALPHA : 0;
        return;
    }
    int v = static_cast<int>(remaining / step + 0.5f);
    if (v > FULL_ALPHA)
        v = FULL_ALPHA;
    alpha = direction == 0 ? FULL_ALPHA - v : v;
}

void FadeManager::Draw(Game&)
{
    if (alpha == 0)
        return;
    Ombrel::Texture2DPtr& texture = white ? whiteTexture : blackTexture;
    // The textures give the colour and the tint only the opacity; without its texture the
    // overlay takes its colour from the tint, so a fade to black never shows white.
    unsigned char shade = texture || white ? 255 : 0;
    Ombrel::Simple2DSystem::DrawSprite(texture, game_work.screenSize,
                                       Colour(shade, shade, shade, static_cast<unsigned char>(alpha)));
}
