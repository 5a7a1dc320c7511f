#pragma once
// The game's animated sprite, read from a sprite XML file: texture sheets cut into grids of
// cells and named animations (frame lists, frame time, loop, sound hooks). The parsed
// sheets and animations are two shared, reference-counted lists; a sprite holds one
// reference to each and its own playback state. Classes load one sprite in their shared
// content and hand it to every instance through Init(SpriteFile*).

#include <vector>

#include "Source/Texture/Texture.h"
#include "Source/Types/AsciiString.h"
#include "Source/Types/Colour.h"
#include "Source/Types/ReferenceCounter.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

namespace Ombrel
{
    class File;
    class OmbrelSound;
}

class SpriteFile
{
public:
    // One texture sheet.
    struct TEXTURE_INFO
    {
        TEXTURE_INFO() : gridSize(1.0f, 1.0f), uvCellSize(0.0f, 0.0f), pixelCellSize(0.0f, 0.0f), frameStartIdx(1) {}

        Ombrel::Texture2DPtr texture;
        // Columns and rows.
        _Vector2<float> gridSize;
        // One cell in texture coordinates.
        _Vector2<float> uvCellSize;
        // One cell in pixels: the size a frame is drawn at scale 1.
        _Vector2<float> pixelCellSize;
        // Frame number of the first cell; compared unsigned.
        s32 frameStartIdx;
    };

    // A sound that fires when playback reaches a position of the frame list.
    struct SFX_HOOKS
    {
        SFX_HOOKS()
            : startFrame(0), looping(false), sound(nullptr), minPitch(0.0f), maxPitch(0.0f), minVolume(1.0f),
              maxVolume(1.0f)
        {
        }

        // Starts the hook's sound when frameIdx is its position and it holds none.
        void UpdateHook(unsigned char frameIdx);
        // A random name with a random pitch and volume; only a looping hook keeps the voice.
        void PlaySound();
        // Stops and frees a looping hook's held voice.
        void ReleaseHook();

        std::vector<Ombrel::AsciiString> filenames;
        // 0-based position in the frame list.
        u8 startFrame;
        bool looping;
        Ombrel::OmbrelSound* sound;
        // Octaves.
        float minPitch, maxPitch;
        float minVolume, maxVolume;
    };

    struct ANIMATION_INFO
    {
        ANIMATION_INFO() : animSpeed(0.1f), loop(false), loopFrameIdx(0) {}

        Ombrel::AsciiString name;
        // Frame numbers 0..255.
        std::vector<u32> frames;
        std::vector<SFX_HOOKS> sfxHooks;
        // Seconds per frame.
        float animSpeed;
        bool loop;
        u8 loopFrameIdx;
    };

    class SpriteFileTextureInfo : public Ombrel::ReferenceCounter
    {
    public:
        size_t size() const { return m_list.size(); }
        std::vector<TEXTURE_INFO> m_list;
    };

    // The hooks live here, so a looping hook's held voice is shared by every sprite that
    // shares the list.
    class SpriteFileAnimations : public Ombrel::ReferenceCounter
    {
    public:
        std::vector<ANIMATION_INFO> m_list;
    };

    SpriteFile();
    SpriteFile(const SpriteFile& other);
    SpriteFile& operator=(const SpriteFile&) = default;
    ~SpriteFile();

    // Parses the file (again on every call), then takes the layer whether or not it loaded.
    void Init(const char* file, int layer);
    // Shares other's data and draw layer; the playback state stays. Null does nothing.
    void Init(SpriteFile* other);
    // Warms the scaled-texture cache for the file's first sheet.
    static void PreCache(const char* file);
    void Destroy();

    // Ignores case; nothing when no animation has the name.
    void PlayAnim(Ombrel::AsciiString name, unsigned char startFrame);
    // A bad index plays nothing; a start past the frame list is clamped to its last entry.
    void PlayAnim(int index, unsigned char startFrame);
    void PlayFirstAnim();
    void StopAnimation();
    // dt 0 follows the game's frame time. At most one frame is stepped per call.
    void Update(float dt);
    // direct: drawn at once through the 2D system; otherwise queued on the draw layer.
    void Draw(_Vector2<float> position, float rotation, Colour colour, _Vector2<float> scale, bool direct);

    // The selected animation's name, whether or not it still plays.
    bool IsPlayingAnim(Ombrel::AsciiString name);
    bool IsAnimating() const { return m_playing; }
    Ombrel::AsciiString GetAnimation();
    u8 GetAnimationIdx() const { return m_animIdx; }
    u8 GetFrameIdx() const { return m_frameIdx; }
    s32 GetDrawPriority() const { return m_drawPriority; }
    void SetDrawPriority(int layer) { m_drawPriority = layer; }
    // The frame number shown now; 0 without one.
    u32 GetSpriteFrame();
    u8 GetFrameCount();
    // How far the shown frame has run, 0..1.
    float GetAnimationFramePercentage();
    // Unscaled size of a frame; 0 while no sheet is chosen.
    float GetWidth() const;
    float GetHeight() const;
    bool IsLoaded() const;

    // The 16-byte playback record; the data must be shared before LoadState.
    bool SaveState(Ombrel::File* file);
    // Refuses an animation index the shared list does not have; clamps the position.
    bool LoadState(Ombrel::File* file);
    void SetTextureInfoPtr();

    void UpdateSoundHooks();
    void SoundHooksAnimationChanged(unsigned char oldAnim, bool final);
    static Ombrel::OmbrelSound* PlayEffectHook(Ombrel::AsciiString name);
    static void ReleaseEffectHook(Ombrel::OmbrelSound* sound);

    const SpriteFileTextureInfo* GetTextureInfo() const { return m_textureInfo.GetPtr(); }
    const SpriteFileAnimations* GetAnimations() const { return m_animations.GetPtr(); }
    const TEXTURE_INFO* GetCurrentTexture() const { return m_currentTexture; }
    float GetFrameTimer() const { return m_frameTimer; }

private:
    ANIMATION_INFO* SelectedAnimation() const;
    // The selected animation's frame number at the position; false when there is none.
    bool ShownFrame(u32& frame) const;
    // After the shared texture list changed: the old choice may belong to dropped data.
    void ChooseSheetAgain();
    bool Parse(const char* file);

    u8 m_animIdx;
    Ombrel::SmartPtr<SpriteFileAnimations> m_animations;
    Ombrel::SmartPtr<SpriteFileTextureInfo> m_textureInfo;
    bool m_playing;
    u8 m_frameIdx;
    float m_frameTimer;
    s32 m_drawPriority;
    TEXTURE_INFO* m_currentTexture;
};
