#pragma once
// The full-screen overlay drawn over the task and the pause screen: black or white, its
// opacity moved between clear (0) and full (254, not 255) over a time in milliseconds.

#include "Source/Texture/Texture.h"

class Game;

class FadeManager
{
public:
    FadeManager();

    void Init(Game& game);
    void Deinit();

    void FadeToBlack(float ms);
    void FadeToWhite(float ms);
    // Keeps the colour.
    void FadeToNormal(float ms);
    // Immediate; a running fade is not stopped.
    void SetBlack();
    void SetWhite();
    void SetNormal();

    // The first update after the whole time has passed sets the end value and ends the fade.
    void Update(float ms);
    void Draw(Game& game);

    bool IsFading() const { return fading; }
    bool IsFadeVisible() const { return alpha != 0; }
    int GetAlpha() const { return alpha; }
    bool IsWhite() const { return white != 0; }

private:
    void Start(float ms, int dir);

    Ombrel::Texture2DPtr blackTexture;
    Ombrel::Texture2DPtr whiteTexture;
    int alpha;
    int white;
    int direction;
    float remaining;
    float step;
    bool fading;
};
