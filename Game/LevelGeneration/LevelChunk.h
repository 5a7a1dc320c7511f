#pragma once
// One strip of a room's scenery at a fixed place in the level: the range [u0, u1] of one
// room image at the image's full height. Chunks come from a fixed pool of 150; the ground
// layer's chunks are merged into 20 shared vertex buckets, one per texture and alpha flag.

#include <cstddef>

#include "Source/Display/Simple2DSystem.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Rectangle.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class Game;
namespace Ombrel
{
    class File;
}

class LevelChunk
{
public:
    // The chunk's record in the mid-run snapshot: 36 bytes, little-endian.
    struct LEVELCHUNK_INFO
    {
        float positionX;
        float positionY;
        float width;
        float levelScale;
        u32 roomHash;
        u8 layer;
        u8 padding0[3];
        s32 textureIndex;
        s32 chunkIndex;
        u8 hasAlpha;
        u8 padding1[3];
    };

    // One ground bucket: up to 21 quads of one texture and alpha flag.
    struct LevelVertexChunks
    {
        Ombrel::QUADCUSTOMVERTEX verts[128];
        Ombrel::Texture2DPtr texture;
        bool hasAlpha;
        int vertCount;
    };

    enum
    {
        GROUND_LAYER = 3,
        BUCKET_COUNT = 20,
        POOL_SIZE = 150
    };

    LevelChunk(unsigned long roomHash, int chunkIndex, int textureIndex, unsigned char layer);
    explicit LevelChunk(LEVELCHUNK_INFO* info);
    LevelChunk();
    ~LevelChunk();

    void SetPosition(_Vector2<float>& position) { m_position = position; }
    void SetScale(float width) { m_width = width; }
    void SetLevelScale(float scale) { m_levelScale = scale; }
    void SetHasAlpha(bool hasAlpha) { m_hasAlpha = hasAlpha; }
    bool IsOnScreen() const { return m_onScreen; }
    _Vector2<float> GetPos() const { return m_position; }
    u32 GetHash() const { return m_roomHash; }
    float GetWidth() const { return m_width; }
    u8 GetLayer() const { return m_layer; }
    bool HasAlpha() const { return m_hasAlpha; }
    const Ombrel::Texture2DPtr& GetTexture() const { return m_texture; }
    float GetU0() const { return m_u0; }
    float GetU1() const { return m_u1; }

    // True when the chunk has left the screen for good.
    bool Update(Game& game, _Vector2<float>& offset);
    bool IsCoveringRHSOfScreen();
    void Draw(Game& game, _Vector2<float>& offset);
    bool SaveState(Ombrel::File* file);

    static void AddVerts(Ombrel::QUADCUSTOMVERTEX* destination, _Vector2<float> centre, _Vector2<float> size,
                         float uLeft, float uRight);
    // The horizontal clip of a quad to the rectangle; false when nothing is left to draw.
    static bool UpdateTextureData(_Vector2<float>* centre, _Vector2<float>* size, float* u0, float* u1,
                                  Ombrel::OmbrelRectangleT<float>* clip);

    static void HeapCreate();
    static void HeapDestroy();
    // Null when the pool is full or missing: nothing may be built then.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block);
    static int PoolUsed();

    // Empties every bucket: no vertices, no texture.
    static void ClearBuckets();
    // Queues each bucket that holds vertices on the ground layer of the draw queue.
    static void SubmitBuckets();

    static LevelVertexChunks chunkVerts[BUCKET_COUNT];

private:
    Ombrel::Texture2DPtr m_texture;
    _Vector2<float> m_position;
    float m_width;
    float m_levelScale;
    s32 m_textureIndex;
    u8 m_layer;
    bool m_onScreen;
    u32 m_roomHash;
    s32 m_chunkIndex;
    float m_u0;
    float m_u1;
    bool m_hasAlpha;
};

static_assert(sizeof(LevelChunk::LEVELCHUNK_INFO) == 36, "the chunk's snapshot record is 36 bytes");
