#pragma once
// The loading screen: a full-screen picture, one of twenty loading texts that changes every
// 25 seconds, a two-line hint and a loading bar. While it exists its update runs the load
// stages a few per frame and the game draws nothing else.

#include "Source/Texture/Texture.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

namespace Ombrel
{
    class BakedStringBox;
}

class Game;

class SplashScreens
{
public:
    enum
    {
        LOADING_TEXT_COUNT = 20,
        HINT_BUFFER_SIZE = 512
    };

    explicit SplashScreens(Ombrel::SmartPtr<Ombrel::Texture2D> texture);
    ~SplashScreens();

    // Runs this frame's stages: stage 0 alone, then four a frame, one a frame from stage 55.
    // True when loading is complete.
    bool Update(Game& game);
    void SetupText();
    void SetText();
    void Draw(Game& game);
    void DrawLoadingBar(_Vector2<float> centre, _Vector2<float> size, float progress, Colour filled, Colour empty);

    static u64 GetTimeStamp() { return 0; }
    static u64 GetMSPassed(unsigned long long, unsigned long long) { return 0; }

    // Copies the hint into dest, each <n> or <N> becoming a newline, always terminated. A
    // text too long for the buffer is cut at a whole UTF-8 character. Returns the length.
    static size_t ConvertHintText(const char* source, char* dest, size_t destSize);

    s32 GetStageCounter() const { return m_stageCounter; }
    u64 GetUsedTexts() const { return m_usedTexts; }
    // The index of the text shown last; -1 before the first.
    int GetLastText() const { return m_lastText; }
    const Ombrel::Texture2DPtr& GetBackground() const { return m_background; }
    Ombrel::BakedStringBox* GetLoadingTextBox() const { return m_loadingText; }
    Ombrel::BakedStringBox* GetHintBox() const { return m_hintText; }

private:
    SplashScreens(const SplashScreens&);
    SplashScreens& operator=(const SplashScreens&);

    Ombrel::Texture2DPtr m_background;
    s32 m_stageCounter;
    u64 m_usedTexts;
    Ombrel::BakedStringBox* m_loadingText;
    Ombrel::BakedStringBox* m_hintText;
    float m_textTimer;
    int m_lastText;
};
