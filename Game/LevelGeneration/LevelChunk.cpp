/*
 * Places and draws strips of a room's scenery at fixed level positions. Update decides whether a
 * chunk has gone off for good and whether it is in view, and Draw relies on that flag. Chunks on
 * other layers are queued one by one. Ground chunks are appended as six vertices into a shared
 * bucket for their texture and alpha flag. Each frame needs ClearBuckets before chunks draw and
 * SubmitBuckets after.
 */
#include "Game/LevelGeneration/LevelChunk.h"

#include <cmath>

#include "Game/App/Batch.h"
#include "Game/App/GameWork.h"
#include "Game/LevelGeneration/LevelPool.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/LevelGeneration.h"
#include "Source/File/File.h"

// Shared by every chunk. A bucket keeps its texture until ClearBuckets.
LevelChunk::LevelVertexChunks LevelChunk::chunkVerts[LevelChunk::BUCKET_COUNT];

namespace
{
    typedef LevelPool<LevelChunk, LevelChunk::POOL_SIZE> LevelChunkPool;
}

LevelChunk::LevelChunk(unsigned long roomHash, int chunkIndex, int textureIndex, unsigned char layer)
    : m_position(0.0f, 0.0f), m_width(32.0f), m_levelScale(0.0f), m_textureIndex(textureIndex), m_layer(layer),
      m_onScreen(false), m_roomHash(static_cast<u32>(roomHash)), m_chunkIndex(chunkIndex), m_u0(0.0f), m_u1(1.0f),
      m_hasAlpha(true)
{
    m_texture = LevelGeneration::GetTexture(m_roomHash, m_chunkIndex, m_textureIndex);
    LevelGeneration::GetTextureUVS(m_roomHash, m_chunkIndex, m_textureIndex, &m_u0, &m_u1, &m_position.y);
}

// The layer and alpha flag from the record replace the defaults after the texture lookups.
LevelChunk::LevelChunk(LEVELCHUNK_INFO* info)
    : m_position(info->positionX, info->positionY), m_width(info->width), m_levelScale(0.0f),
      m_textureIndex(info->textureIndex), m_layer(3), m_onScreen(false), m_roomHash(info->roomHash),
      m_chunkIndex(info->chunkIndex), m_u0(0.0f), m_u1(1.0f), m_hasAlpha(true)
{
    m_texture = LevelGeneration::GetTexture(m_roomHash, m_chunkIndex, m_textureIndex);
    LevelGeneration::GetTextureUVS(m_roomHash, m_chunkIndex, m_textureIndex, &m_u0, &m_u1, &m_position.y);
    m_levelScale = info->levelScale;
    m_layer = info->layer;
    m_hasAlpha = info->hasAlpha != 0;
}

LevelChunk::LevelChunk()
    : m_position(0.0f, 0.0f), m_width(32.0f), m_levelScale(0.0f), m_textureIndex(0), m_layer(3), m_onScreen(false),
      m_roomHash(0), m_chunkIndex(0), m_u0(0.0f), m_u1(1.0f), m_hasAlpha(true)
{
}

// Drops its own texture reference before the generator is told to release the image.
LevelChunk::~LevelChunk()
{
    m_texture = Ombrel::Texture2DPtr();
    LevelGeneration::ReleaseTexture(m_roomHash, m_chunkIndex, m_textureIndex);
}

// A chunk expires when its centre is more than half its width plus half the screen plus 64 left of
// centre, but never while rewinding. It is in view within plus or minus int(half screen + half
// width) + 10; for example, a 1280 screen and width 32 give 666.
bool LevelChunk::Update(Game&, _Vector2<float>& offset)
{
    const float halfScreen = game_work.screenSize.x / 2.0f;
    const _Vector2<float> p = m_position + offset;
    bool expired = false;
    if (p.x < -m_width / 2.0f - (halfScreen + 64.0f) && !game_work.rewinding)
    {
        m_onScreen = false;
        expired = true;
    }
    const float b = static_cast<float>(static_cast<int>(halfScreen + m_width / 2.0f) + 10);
    m_onScreen = p.x >= -b && p.x <= b;
    return expired;
}

// True when the chunk's left edge is at or past the screen's right edge. With no level, the offset
// counts as zero.
bool LevelChunk::IsCoveringRHSOfScreen()
{
    const float x = m_position.x + (game_work.pLevel ? game_work.pLevel->GetOffset().x : 0.0f);
    return x >= static_cast<float>(static_cast<int>(game_work.screenSize.x / 2.0f + m_width / 2.0f));
}

void LevelChunk::Draw(Game&, _Vector2<float>& offset)
{
    if (!m_onScreen || !m_texture)
        return;
    _Vector2<float> p = m_position + offset;
    Level* level = game_work.pLevel;
    if (level && level->IsShaking())
        p += level->ShakeOffset();
    const _Vector2<float> size(m_width, static_cast<float>(m_texture->GetHeight()));
    // Other layers go straight to the draw queue, using the layer number as priority.
    if (m_layer != GROUND_LAYER)
    {
        if (game_work.pBatch)
            game_work.pBatch->Add(m_layer, m_texture, p, Colour::White, size.x, size.y, m_u0, m_u1, 0.0f, 1.0f, 0.0f,
                                  nullptr, false, Ombrel::Simple2DSystem::ALPHA_TYPE_NORMAL);
        return;
    }
    // Looks for the bucket already holding this texture and alpha flag, and failing that claims
    // the first empty one. When all 20 are taken, the chunk is skipped this frame.
    LevelVertexChunks* bucket = nullptr;
    for (LevelVertexChunks& b : chunkVerts)
    {
        if (b.texture.GetPtr() == m_texture.GetPtr() && b.hasAlpha == m_hasAlpha)
        {
            bucket = &b;
            break;
        }
    }
    if (!bucket)
    {
        for (LevelVertexChunks& b : chunkVerts)
        {
            if (!b.texture)
            {
                bucket = &b;
                bucket->texture = m_texture;
                bucket->hasAlpha = m_hasAlpha;
                break;
            }
        }
    }
    // A full bucket never spills into a second one of the same texture.
    if (!bucket || bucket->vertCount > 121)
        return;
    // Counts step by 6, so 120 is the last count accepted. That quad ends at 126, within the 128
    // slots.
    AddVerts(bucket->verts + bucket->vertCount, p, size, m_u0, m_u1);
    bucket->vertCount += 6;
}

// Writes two triangles: (right, top), (left, top), (right, bottom), then (right, bottom), (left,
// top), (left, bottom). v is 0 along the top and 1 along the bottom.
void LevelChunk::AddVerts(Ombrel::QUADCUSTOMVERTEX* destination, _Vector2<float> c, _Vector2<float> s, float uLeft,
                          float uRight)
{
    const float hx = s.x / 2.0f;
    const float hy = s.y / 2.0f;
    const float xs[6] = {c.x + hx, c.x - hx, c.x + hx, c.x + hx, c.x - hx, c.x - hx};
    const float ys[6] = {c.y + hy, c.y + hy, c.y - hy, c.y - hy, c.y + hy, c.y - hy};
    const float us[6] = {uRight, uLeft, uRight, uRight, uLeft, uLeft};
    const float vs[6] = {0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
    const platColour white = Colour::White.PlatformColour();
    for (int i = 0; i < 6; ++i)
    {
        Ombrel::QUADCUSTOMVERTEX& v = destination[i];
        v.x = xs[i];
        v.y = ys[i];
        v.z = 0.0f;
        v.nx = v.ny = v.nz = 0.0f;
        v.color = white;
        v.u = us[i];
        v.v = vs[i];
    }
}

// A null clip changes nothing. A quad wholly outside returns false, and vertically it is only
// tested, never trimmed. A left cut keeps u1 and moves u0 by the fraction removed: centre 0, width
// 100, u 0 to 1 and clip left 20 give width 30, centre 35 and u0 0.7. The right cut then starts
// from those updated values.
bool LevelChunk::UpdateTextureData(_Vector2<float>* centre, _Vector2<float>* size, float* u0, float* u1,
                                   Ombrel::OmbrelRectangleT<float>* clip)
{
    if (!clip)
        return true;
    float left = centre->x - size->x / 2.0f;
    float right = left + size->x;
    const float top = centre->y + size->y / 2.0f;
    const float bottom = top - size->y;
    if (right < clip->left || left > clip->right || top < clip->bottom || bottom > clip->top)
        return false;
    if (left < clip->left)
    {
        const float du = *u1 - *u0;
        left = clip->left;
        const float w = std::fabs(right - left);
        *u0 = *u1 - (w / size->x) * du;
        centre->x = (left + right) / 2.0f;
        size->x = w;
    }
    if (right > clip->right)
    {
        const float du = *u1 - *u0;
        right = clip->right;
        const float w = std::fabs(right - left);
        *u1 = *u0 + (w / size->x) * du;
        centre->x = (left + right) / 2.0f;
        size->x = w;
    }
    return true;
}

bool LevelChunk::SaveState(Ombrel::File* file)
{
    if (!file)
        return false;
    // Zeroed first so the record's padding bytes are written as zeros.
    LEVELCHUNK_INFO info = {};
    info.positionX = m_position.x;
    info.positionY = m_position.y;
    info.width = m_width;
    info.levelScale = m_levelScale;
    info.roomHash = m_roomHash;
    info.layer = m_layer;
    info.textureIndex = m_textureIndex;
    info.chunkIndex = m_chunkIndex;
    info.hasAlpha = m_hasAlpha ? 1 : 0;
    return file->Write(&info, sizeof info);
}

// Must run before any chunk is created.
void LevelChunk::HeapCreate()
{
    LevelChunkPool::Create("Level chunk pool");
}

void LevelChunk::HeapDestroy()
{
    LevelChunkPool::Destroy();
}

void* LevelChunk::operator new(size_t) noexcept
{
    return LevelChunkPool::Take();
}

void LevelChunk::operator delete(void* block)
{
    LevelChunkPool::Give(block);
}

int LevelChunk::PoolUsed()
{
    return LevelChunkPool::Used();
}

// Must run each frame before ground chunks draw. Otherwise counts keep growing until every bucket
// refuses vertices.
void LevelChunk::ClearBuckets()
{
    for (LevelVertexChunks& b : chunkVerts)
    {
        b.vertCount = 0;
        b.texture = Ombrel::Texture2DPtr();
    }
}

void LevelChunk::SubmitBuckets()
{
    if (!game_work.pBatch)
        return;
    for (LevelVertexChunks& b : chunkVerts)
    {
        // Buckets without alpha are drawn with alpha forced off.
        if (b.vertCount <= 0)
            continue;
        game_work.pBatch->AddVerts(GROUND_LAYER, b.texture, b.verts, b.vertCount, false, _Vector2<float>(0.0f, 0.0f),
                                   1.0f, 0.0f,
                                   b.hasAlpha ? Ombrel::Simple2DSystem::ALPHA_TYPE_NORMAL
                                              : Ombrel::Simple2DSystem::ALPHA_TYPE_FORCE_NO_ALPHA);
    }
}
