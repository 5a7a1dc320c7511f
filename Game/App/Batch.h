#pragma once
// The game's layered draw queue. Game code queues textured quads, vertex arrays and texts
// on layers 0 to 19; Draw draws the layers in ascending order, each layer's vertex arrays
// first, then its quads (the quads of one texture queued in a cycle kept together as one
// run), then its texts. Entries come from fixed pools shared by all layers and refilled by
// Begin: past a pool's capacity further adds are dropped. The queue holds no reference to
// what it draws: textures, vertex arrays and texts must stay alive and unchanged until the
// 2D frame in which they are drawn has been flushed.

#include <map>

#include "Game/App/List.h"
#include "Game/App/MemoryPool.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"
#include "Source/Types/Vector3.h"

namespace Ombrel
{
    class BakedStringBox;
    class FancyBakedString;
}

struct QuadBatchEntry
{
    QuadBatchEntry()
        : texture(nullptr), node(nullptr), position(0.0f, 0.0f), scale(0.0f, 0.0f), u0(0.0f), u1(0.0f), v0(0.0f),
          v1(0.0f), rotation(0.0f), flag(false), callback(nullptr), alphaType(0)
    {
    }

    Ombrel::Texture2D* texture;
    List<QuadBatchEntry*>::Node* node;
    _Vector2<float> position;
    // Full width and height.
    _Vector2<float> scale;
    Colour colour;
    float u0, u1, v0, v1;
    // Degrees.
    float rotation;
    bool flag;
    // Honoured only by DrawBatchTexture.
    Ombrel::QuadDrawingCallback callback;
    u8 alphaType;
};

struct FontBatchEntry
{
    FontBatchEntry() : box(nullptr), fancy(nullptr), position(0.0f, 0.0f, 0.0f), rotation(0.0f), scale(1.0f) {}

    Ombrel::BakedStringBox* box;
    Ombrel::FancyBakedString* fancy;
    _Vector3<float> position;
    float rotation;
    float scale;
};

struct VertexBatchEntry
{
    VertexBatchEntry()
        : texture(nullptr), vertices(nullptr), count(0), strip(false), offset(0.0f, 0.0f), rotation(0.0f),
          scale(1.0f), alphaType(0)
    {
    }

    Ombrel::Texture2D* texture;
    // The caller's array, not copied.
    Ombrel::QUADCUSTOMVERTEX* vertices;
    s32 count;
    bool strip;
    _Vector2<float> offset;
    // Stored, not applied.
    float rotation;
    float scale;
    u8 alphaType;
};

class Batch
{
public:
    enum
    {
        NUM_LAYERS = 20,
        QUAD_POOL_SIZE = 800,
        TEXT_POOL_SIZE = 128,
        VERTEX_POOL_SIZE = 128
    };

    Batch();
    ~Batch();

    // Starts a cycle: empties every layer and refills the pools. Texture keys are kept.
    void Begin();
    void End() {}
    // Draws and empties every layer, 0 to 19.
    void Draw();

    // Behind the layer's quads, right after the last quad of the same texture.
    void Add(int layer, Ombrel::SmartPtr<Ombrel::Texture2D>& texture, const _Vector2<float>& position, Colour colour,
             float scaleX, float scaleY, float u0, float u1, float v0, float v1, float rotation,
             Ombrel::QuadDrawingCallback callback = nullptr, bool flag = false,
             unsigned char alphaType = Ombrel::Simple2DSystem::ALPHA_TYPE_NORMAL);
    // In front of the layer's quads, right before the first quad of the same texture.
    void AddHead(int layer, Ombrel::SmartPtr<Ombrel::Texture2D>& texture, const _Vector2<float>& position,
                 Colour colour, float scaleX, float scaleY, float u0, float u1, float v0, float v1, float rotation,
                 Ombrel::QuadDrawingCallback callback = nullptr, bool flag = false,
                 unsigned char alphaType = Ombrel::Simple2DSystem::ALPHA_TYPE_NORMAL);

    void AddVerts(int layer, Ombrel::SmartPtr<Ombrel::Texture2D>& texture, Ombrel::QUADCUSTOMVERTEX* vertices,
                  int count, bool strip, _Vector2<float> offset, float scale, float rotation, unsigned char alphaType);
    void AddVertsHead(int layer, Ombrel::SmartPtr<Ombrel::Texture2D>& texture, Ombrel::QUADCUSTOMVERTEX* vertices,
                      int count, bool strip, _Vector2<float> offset, float scale, float rotation,
                      unsigned char alphaType);

    void Add(int layer, Ombrel::BakedStringBox* box, _Vector3<float> position, float scale, float rotation);
    void Add(int layer, Ombrel::FancyBakedString* text, _Vector3<float> position, float scale, float rotation);
    void AddHead(int layer, Ombrel::BakedStringBox* box, _Vector3<float> position, float scale, float rotation);
    void AddHead(int layer, Ombrel::FancyBakedString* text, _Vector3<float> position, float scale, float rotation);

    // Empties the layer without drawing it.
    void ClearBatch(int layer);
    // Draws the quad at it and every later quad of the texture with the texture bound
    // once; the later ones are taken out of the layer.
    void DrawBatchTexture(int layer, Ombrel::SmartPtr<Ombrel::Texture2D>& texture, List<QuadBatchEntry*>::Iterator it);

    const List<QuadBatchEntry*>& Quads(int layer) const { return quads[layer]; }
    const List<FontBatchEntry*>& Texts(int layer) const { return texts[layer]; }
    const List<VertexBatchEntry*>& VertexArrays(int layer) const { return vertexArrays[layer]; }
    int QuadsUsed() const { return quadPool->GetUsed(); }
    int TextsUsed() const { return textPool->GetUsed(); }
    int VertexArraysUsed() const { return vertexPool->GetUsed(); }
    size_t TextureKeys(int layer) const { return lastQuad[layer].size(); }

private:
    Batch(const Batch&);
    Batch& operator=(const Batch&);

    typedef std::map<Ombrel::Texture2D*, QuadBatchEntry*> QuadMap;

    static bool BadLayer(int layer) { return layer < 0 || layer >= NUM_LAYERS; }
    QuadBatchEntry* NewQuad(Ombrel::SmartPtr<Ombrel::Texture2D>& texture, const _Vector2<float>& position,
                            Colour colour, float scaleX, float scaleY, float u0, float u1, float v0, float v1,
                            float rotation, Ombrel::QuadDrawingCallback callback, bool flag, unsigned char alphaType);
    VertexBatchEntry* NewVerts(Ombrel::SmartPtr<Ombrel::Texture2D>& texture, Ombrel::QUADCUSTOMVERTEX* vertices,
                               int count, bool strip, _Vector2<float> offset, float scale, float rotation,
                               unsigned char alphaType);
    void AddQuad(int layer, bool atHead, Ombrel::SmartPtr<Ombrel::Texture2D>& texture, const _Vector2<float>& position,
                 Colour colour, float scaleX, float scaleY, float u0, float u1, float v0, float v1, float rotation,
                 Ombrel::QuadDrawingCallback callback, bool flag, unsigned char alphaType);
    void AddText(int layer, bool atHead, Ombrel::BakedStringBox* box, Ombrel::FancyBakedString* fancy,
                 _Vector3<float> position, float scale, float rotation);
    List<FontBatchEntry*>::Node* NewText(Ombrel::BakedStringBox* box, Ombrel::FancyBakedString* fancy,
                                         _Vector3<float> position, float scale, float rotation);

    QuadMap firstQuad[NUM_LAYERS];
    QuadMap lastQuad[NUM_LAYERS];
    List<QuadBatchEntry*> quads[NUM_LAYERS];
    MemoryPool<QuadBatchEntry>* quadPool;
    MemoryPool<List<QuadBatchEntry*>::Node>* quadNodePool;
    List<FontBatchEntry*> texts[NUM_LAYERS];
    MemoryPool<FontBatchEntry>* textPool;
    MemoryPool<List<FontBatchEntry*>::Node>* textNodePool;
    List<VertexBatchEntry*> vertexArrays[NUM_LAYERS];
    MemoryPool<VertexBatchEntry>* vertexPool;
    MemoryPool<List<VertexBatchEntry*>::Node>* vertexNodePool;
    List<VertexBatchEntry*>::Node* m_lastVertexNode;
};
