#pragma once
// One parallax backdrop of a room: a row of images repeated across the screen, scrolled
// at a factor of the level speed, visible only between its room's start and end, and
// optionally wobbling, each quarter of an image on its own phase. Layers come from a fixed
// pool of 32 and gain at most one image per frame between them.

#include <cstddef>
#include <vector>

#include "Source/Texture/Texture.h"
#include "Source/Types/Rectangle.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

namespace Ombrel
{
    class File;
}

class LevelBG
{
public:
    struct LevelBG_INFO
    {
        u32 roomHash;
        float paralaxSpeed;
        u32 vWobbleSize;
        s32 priority;
        u32 backgroundIndex;
        _Vector2<float> position;
    };

    // The layer's record in the mid-run snapshot: 40 bytes, little-endian.
    struct LevelBG_SAVE_INFO
    {
        float positionX;
        float positionY;
        float paralaxSpeed;
        float scrollOffset;
        float endPosition;
        float wobbleAngle;
        u32 vWobbleSize;
        u32 roomHash;
        s32 priority;
        u32 backgroundIndex;
    };

    enum
    {
        POOL_SIZE = 32
    };

    explicit LevelBG(LevelBG_INFO* info);
    LevelBG();
    ~LevelBG();

    void SetEndPosition(float x) { m_endPosition = x; }
    float GetEndPosition() const { return m_endPosition; }
    // True when the layer must be removed.
    bool Update();
    void Draw();
    bool SaveState(Ombrel::File* file);
    bool LoadState(Ombrel::File* file);

    float GetScrollOffset() const { return m_scrollOffset; }
    void SetScrollOffset(float offset) { m_scrollOffset = offset; }
    float GetWobbleAngle() const { return m_wobbleAngle; }
    void SetWobbleAngle(float angle) { m_wobbleAngle = angle; }
    u32 GetTotalWidth() const { return m_totalWidth; }
    u32 GetWobbleSize() const { return m_vWobbleSize; }
    size_t GetTextureCount() const { return m_textures.size(); }

    static bool UpdateTextureData(_Vector2<float>* centre, _Vector2<float>* size, float* u0, float* u1,
                                  Ombrel::OmbrelRectangleT<float>* clip);
    // The tile count and the scroll range of a row totalWidth wide across the screen.
    static void TileRange(u32 totalWidth, int& n, float& minX, float& maxX);
    // v within [lo, hi], wrapped round at both ends.
    static float Wrap(float v, float lo, float hi);

    static void HeapCreate();
    static void HeapDestroy();
    // Null when the pool is full or missing: nothing may be built then.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block);
    static int PoolUsed();

private:
    std::vector<Ombrel::Texture2DPtr> m_textures;
    _Vector2<float> m_position;
    float m_paralaxSpeed;
    float m_scrollOffset;
    float m_endPosition;
    float m_wobbleAngle;
    u32 m_vWobbleSize;
    u32 m_roomHash;
    u32 m_backgroundIndex;
    u32 m_totalWidth;
    s32 m_priority;
    u32 m_requestCount;
    bool m_loading;
};

static_assert(sizeof(LevelBG::LevelBG_SAVE_INFO) == 40, "the layer's snapshot record is 40 bytes");
