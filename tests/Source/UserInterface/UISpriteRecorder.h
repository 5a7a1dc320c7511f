#pragma once
// The 2D system as a recorder for the UI element tests: a frame opened on construction,
// the sprites queued since then read back in the order they were queued, and a texture
// of a given size that draws nothing.

#include <algorithm>
#include <vector>

#include "Source/Display/Simple2DSystem.h"
#include "Source/Math/EngineMath.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Vector2.h"
#include "Source/Texture/Texture.h"

namespace UITest
{

struct RecordedSprite
{
    Ombrel::Texture2D* texture;
    Vector2 centre;
    Vector2 size;
    float angle;
    float u0, u1, v0, v1;
    Colour colour;
};

class SpriteRecorder
{
public:
    SpriteRecorder()
    {
        int sizes[2] = {1000, 1000};
        Ombrel::Simple2DSystem::Init(2, sizes);
        Ombrel::Simple2DSystem::StartFrame();
        Ombrel::Simple2DSystem::SetCurrGlobalTransform(0);
    }
    ~SpriteRecorder() { Ombrel::Simple2DSystem::Destroy(); }
    SpriteRecorder(const SpriteRecorder&) = delete;
    SpriteRecorder& operator=(const SpriteRecorder&) = delete;

    std::vector<RecordedSprite> Sprites() const
    {
        typedef Ombrel::Simple2DSystem::DrawCache Cache;
        std::vector<const Cache*> caches;
        Ombrel::Simple2DSystem& s = Ombrel::Simple2DSystem::GetInstance();
        for (int g = 0; g < s.GroupCount(); ++g)
        {
            for (const Cache* c = s.Groups()[g].drawCache.Begin(); c != s.Groups()[g].drawCache.End(); ++c)
                caches.push_back(c);
            for (const Cache* c = s.Groups()[g].opaqueCache.Begin(); c != s.Groups()[g].opaqueCache.End(); ++c)
                caches.push_back(c);
        }
        // Queue order: the records are handed out one after another.
        std::sort(caches.begin(), caches.end(),
                  [](const Cache* a, const Cache* b) { return a->quadData < b->quadData; });
        std::vector<RecordedSprite> out;
        for (const Cache* c : caches)
        {
            const Ombrel::QuadDrawingCache& q = *c->quadData;
            out.push_back({c->tex.GetPtr(), q.trans, q.scale, q.rot, q.u0, q.u1, q.v0, q.v1,
                           Colour(q.r, q.g, q.b, q.a)});
        }
        return out;
    }
};

class SizedTexture : public Ombrel::Texture2D
{
public:
    SizedTexture(u32 width, u32 height)
    {
        m_basicInfo.width = static_cast<u16>(width);
        m_basicInfo.height = static_cast<u16>(height);
        m_basicInfo.apparentWidth = static_cast<u16>(width);
        m_basicInfo.apparentHeight = static_cast<u16>(height);
    }
    // Only the texels from (left, top) to (right, bottom) hold the image.
    void SetValidTexels(long left, long top, long right, long bottom)
    {
        m_basicInfo.texelBounds = Ombrel::OmbrelRectangleT<long>(left, top, right, bottom);
    }
    void Set() override {}
    void UnSet(bool) override {}
    u32 GetHash() override { return 0; }

protected:
    void DeviceLost(Ombrel::DisplayManager*) override {}
    void DeviceReset(Ombrel::DisplayManager*) override {}
};

} // namespace UITest
