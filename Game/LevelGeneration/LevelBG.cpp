/*
 * Scrolls and draws one parallax backdrop: a row of images repeated across the screen. Update
 * fetches the row one image per call, and a file-wide flag that Draw clears keeps all layers
 * together to one new image between draws. It then moves the scroll offset by the level speed
 * times the layer's factor and steps the wobble phase. Draw lays the row out from that offset,
 * clipped to the part of the screen between the layer's start and end. The snapshot keeps
 * placement and phase only, and LoadState fetches every image at once.
 */
#include "Game/LevelGeneration/LevelBG.h"

#include <algorithm>
#include <cmath>

#include "Game/App/Batch.h"
#include "Game/App/GameWork.h"
#include "Game/LevelGeneration/LevelPool.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/LevelChunk.h"
#include "Game/LevelGeneration/LevelGeneration.h"
#include "Source/File/File.h"

namespace
{
    typedef LevelPool<LevelBG, LevelBG::POOL_SIZE> LevelBGPool;
    // Set when a layer has loaded an image, cleared when a layer draws: one image a frame.
    bool s_loadedBGThisFrame = false;
}

LevelBG::LevelBG(LevelBG_INFO* info)
    : m_position(info->position), m_paralaxSpeed(info->paralaxSpeed), m_scrollOffset(0.0f), m_endPosition(0.0f),
      m_wobbleAngle(0.0f), m_vWobbleSize(info->vWobbleSize), m_roomHash(info->roomHash),
      m_backgroundIndex(info->backgroundIndex), m_totalWidth(0), m_priority(info->priority), m_requestCount(0),
      m_loading(true)
{
}

LevelBG::LevelBG()
    : m_position(0.0f, 0.0f), m_paralaxSpeed(0.0f), m_scrollOffset(0.0f), m_endPosition(0.0f), m_wobbleAngle(0.0f),
      m_vWobbleSize(0), m_roomHash(0), m_backgroundIndex(0), m_totalWidth(0), m_priority(0), m_requestCount(0),
      m_loading(false)
{
}

// Hands the layer's room images back to the generator before the local references are dropped.
LevelBG::~LevelBG()
{
    LevelGeneration::ReleaseBackgroundTexture(m_roomHash, m_backgroundIndex);
    m_textures.clear();
}

// Wraps a single step with period hi - lo + 1: with lo 0 and hi 359, 362 becomes 2 and -3 becomes
// 357. A value more than one period out stays out of range.
float LevelBG::Wrap(float v, float lo, float hi)
{
    if (v > hi)
        return v - (hi + 1.0f) + lo;
    if (v < lo)
        return (hi + 1.0f) - (lo - v);
    return v;
}

// n is the number of row copies needed to span the screen, plus one, and at least 2. The scroll
// range is n rows wide and centred on zero. For a 1280 screen and a 512-wide row: across 2.5, n =
// int(3.49) + 1 = 4, range -1024 to 1023.
void LevelBG::TileRange(u32 totalWidth, int& n, float& minX, float& maxX)
{
    const float across = totalWidth == 0 ? 0.0f : game_work.screenSize.x / static_cast<float>(totalWidth);
    n = std::max(2, static_cast<int>(across + 0.99f) + 1);
    const float width = static_cast<float>(totalWidth);
    minX = width * (static_cast<float>(n) / -2.0f);
    maxX = width * (static_cast<float>(n) / 2.0f) - 1.0f;
}

bool LevelBG::Update()
{
    // Loading runs before the level checks, so it goes on while the level is frozen or missing.
    if (m_loading && !s_loadedBGThisFrame)
    {
        // Asks for image number m_requestCount. The first null answer ends loading for good, so
        // the row is every image up to the first gap.
        Ombrel::Texture2DPtr texture = LevelGeneration::GetBackgroundTexture(m_roomHash, m_backgroundIndex, m_requestCount);
        ++m_requestCount;
        if (texture)
        {
            s_loadedBGThisFrame = true;
            m_totalWidth += texture->GetWidth();
            m_textures.push_back(texture);
        }
        else
            m_loading = false;
    }
    Level* level = game_work.pLevel;
    if (!level || level->GetFreezeTimer() > 0.0f)
        return false;
    // Zero means no end was set, and the layer stays. Otherwise the layer is removed once its end
    // is more than 64 past the screen's left edge, but never while rewinding.
    if (m_endPosition != 0.0f)
    {
        const float e = m_endPosition + level->GetOffset().x;
        if (e < -(game_work.screenSize.x / 2.0f + 64.0f) && !game_work.rewinding)
            return true;
    }
    const float speed = (level->LevelSpeedModifiers() + Settings::CURRENT_LEVEL_VELOCITY) * level->VelocityModifier();
    const float v = game_work.rewinding ? speed : -speed;
    int n = 0;
    float minX = 0.0f, maxX = 0.0f;
    TileRange(m_totalWidth, n, minX, maxX);
    m_scrollOffset = Wrap(m_scrollOffset + game_work.frameTime * m_paralaxSpeed * v, minX, maxX);
    // Four degrees per update, with 360 wrapping to 0.
    m_wobbleAngle = Wrap(m_wobbleAngle + 4.0f, 0.0f, 359.0f);
    return false;
}

void LevelBG::Draw()
{
    // Lets the next Update of any layer load an image.
    s_loadedBGThisFrame = false;
    Level* level = game_work.pLevel;
    if (m_textures.empty() || !level || !game_work.pBatch)
        return;
    const _Vector2<float> shake = level->IsShaking() ? level->ShakeOffset() : _Vector2<float>(0.0f, 0.0f);
    const float halfW = game_work.screenSize.x / 2.0f;
    const float halfH = game_work.screenSize.y / 2.0f;
    const float offsetX = level->GetOffset().x;
    // Coordinates are centred on zero with y up. The rectangle runs from the later of the layer's
    // start and the left edge to the earlier of its end and the right edge. An end of zero reaches
    // the right edge.
    Ombrel::OmbrelRectangleT<float> clip(std::max(m_position.x + offsetX, -halfW), halfH,
                                         m_endPosition == 0.0f ? halfW : std::min(m_endPosition + offsetX, halfW),
                                         -halfH);
    int n = 0;
    float minX = 0.0f, maxX = 0.0f;
    TileRange(m_totalWidth, n, minX, maxX);
    float x = m_scrollOffset;
    // Every image is drawn at the first image's height.
    const float h = static_cast<float>(m_textures[0]->GetHeight());
    float angle = m_wobbleAngle;
    // Each pass lays the whole row from the scroll offset. x wraps inside the n-row range, so
    // copies that leave one end come back at the other.
    for (int pass = 0; pass < n; ++pass)
    {
        for (Ombrel::Texture2DPtr& t : m_textures)
        {
            const float w = static_cast<float>(t->GetWidth());
            if (m_vWobbleSize == 0)
            {
                _Vector2<float> centre = _Vector2<float>(x, m_position.y) + shake;
                _Vector2<float> size(w, h);
                float u0 = 0.0f, u1 = 1.0f;
                if (UpdateTextureData(&centre, &size, &u0, &u1, &clip))
                    game_work.pBatch->Add(m_priority, t, centre, Colour::White, size.x, size.y, u0, u1, 0.0f, 1.0f,
                                          0.0f, nullptr, false, Ombrel::Simple2DSystem::ALPHA_TYPE_NORMAL);
            }
            else
            {
                // Wobbling splits each image into four quarter-width strips, each with its own u
                // range. Each strip gets a sine offset of vWobbleSize, scaled down by screen
                // height over image height when the image is taller than the screen.
                float sx = x - (w * 0.25f + 1.0f);
                for (int m = 0; m < 4; ++m)
                {
                    float u0 = static_cast<float>(m) * 0.25f;
                    float u1 = u0 + 0.25f;
                    _Vector2<float> size(w * 0.25f, h);
                    _Vector2<float> centre = _Vector2<float>(sx, m_position.y) + shake;
                    centre.y += std::sin(angle * 0.017453292f) * static_cast<float>(m_vWobbleSize) *
                                std::min(game_work.screenSize.y, h) / h;
                    if (UpdateTextureData(&centre, &size, &u0, &u1, &clip))
                        game_work.pBatch->Add(m_priority, t, centre, Colour::White, size.x, size.y, u0, u1, 0.0f, 1.0f,
                                              0.0f, nullptr, false, Ombrel::Simple2DSystem::ALPHA_TYPE_NORMAL);
                    sx = Wrap(sx + w * 0.25f, minX, maxX);
                    // Each strip runs 45 degrees ahead of the last. The phase carries on across
                    // images and passes.
                    angle = Wrap(angle + 45.0f, 0.0f, 360.0f);
                }
            }
            x = Wrap(x + w, minX, maxX);
        }
    }
}

bool LevelBG::UpdateTextureData(_Vector2<float>* centre, _Vector2<float>* size, float* u0, float* u1,
                                Ombrel::OmbrelRectangleT<float>* clip)
{
    return LevelChunk::UpdateTextureData(centre, size, u0, u1, clip);
}

bool LevelBG::SaveState(Ombrel::File* file)
{
    if (!file)
        return false;
    LevelBG_SAVE_INFO info = {m_position.x, m_position.y, m_paralaxSpeed, m_scrollOffset, m_endPosition,
                              m_wobbleAngle, m_vWobbleSize, m_roomHash,     m_priority,    m_backgroundIndex};
    return file->Write(&info, sizeof info);
}

bool LevelBG::LoadState(Ombrel::File* file)
{
    LevelBG_SAVE_INFO info;
    if (!file || !file->Read(&info, sizeof info))
        return false;
    m_position = _Vector2<float>(info.positionX, info.positionY);
    m_paralaxSpeed = info.paralaxSpeed;
    m_scrollOffset = info.scrollOffset;
    m_endPosition = info.endPosition;
    m_wobbleAngle = info.wobbleAngle;
    m_vWobbleSize = info.vWobbleSize;
    m_roomHash = info.roomHash;
    m_priority = info.priority;
    m_backgroundIndex = info.backgroundIndex;
    m_totalWidth = 0;
    // The loop below fetches every image now, ignoring the one-a-frame limit. An empty row still
    // returns true.
    m_loading = false;
    m_requestCount = 0;
    m_textures.clear();
    // The whole row at once: a restored layer is on screen already.
    for (unsigned long i = 0;; ++i)
    {
        Ombrel::Texture2DPtr texture = LevelGeneration::GetBackgroundTexture(m_roomHash, m_backgroundIndex, i);
        if (!texture)
            break;
        m_totalWidth += texture->GetWidth();
        m_textures.push_back(texture);
    }
    return true;
}

// Must run before any layer is created.
void LevelBG::HeapCreate()
{
    LevelBGPool::Create("Level bg pool");
}

void LevelBG::HeapDestroy()
{
    LevelBGPool::Destroy();
}

void* LevelBG::operator new(size_t) noexcept
{
    return LevelBGPool::Take();
}

void LevelBG::operator delete(void* block)
{
    LevelBGPool::Give(block);
}

int LevelBG::PoolUsed()
{
    return LevelBGPool::Used();
}
