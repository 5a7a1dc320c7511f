/*
 * Collects a frame's quads, vertex arrays and texts into per-layer lists and draws them layer by
 * layer. Every entry and list node comes from one of six fixed-size pools; Begin empties the lists
 * and resets the pools, so calls go Begin, any number of adds, then Draw. Within a layer quads are
 * kept in runs by texture: firstQuad and lastQuad map each texture to the ends of its run, so a
 * new quad lands beside its texture's others. Draw takes each layer's vertex arrays, then quads,
 * then texts, and empties each list it draws.
 */
#include "Game/App/Batch.h"

#include "Source/Display/MatrixManager.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Font/FancyBakedString.h"


using Ombrel::Simple2DSystem;

Batch::Batch() : m_lastVertexNode(nullptr)
{
    // The pool sizes cap how many items a frame can hold; once a pool is empty, Pop returns null
    // and that add is dropped.
    quadPool = new MemoryPool<QuadBatchEntry>(QUAD_POOL_SIZE, "Batch pool");
    quadNodePool = new MemoryPool<List<QuadBatchEntry*>::Node>(QUAD_POOL_SIZE, "Batch pool");
    textPool = new MemoryPool<FontBatchEntry>(TEXT_POOL_SIZE, "Batch pool");
    textNodePool = new MemoryPool<List<FontBatchEntry*>::Node>(TEXT_POOL_SIZE, "Batch pool");
    vertexPool = new MemoryPool<VertexBatchEntry>(VERTEX_POOL_SIZE, "Vert Batch pool");
    vertexNodePool = new MemoryPool<List<VertexBatchEntry*>::Node>(VERTEX_POOL_SIZE, "Vert Batch pool");
}

Batch::~Batch()
{
    for (int layer = 0; layer < NUM_LAYERS; ++layer)
    {
        quads[layer].Clear();
        texts[layer].Clear();
        vertexArrays[layer].Clear();
        firstQuad[layer].clear();
        lastQuad[layer].clear();
    }
    // The per-layer lists are emptied before the pools that supply their nodes are deleted.
    delete quadPool;
    delete quadNodePool;
    delete textPool;
    delete textNodePool;
    delete vertexPool;
    delete vertexNodePool;
}

void Batch::Begin()
{
    for (int layer = 0; layer < NUM_LAYERS; ++layer)
    {
        quads[layer].Clear();
        texts[layer].Clear();
        vertexArrays[layer].Clear();
        // Keys stay but their ends are nulled, so a texture's first quad next frame starts a fresh
        // run instead of being inserted beside a node from the last frame.
        for (QuadMap::iterator it = firstQuad[layer].begin(); it != firstQuad[layer].end(); ++it)
            it->second = nullptr;
        for (QuadMap::iterator it = lastQuad[layer].begin(); it != lastQuad[layer].end(); ++it)
            it->second = nullptr;
    }
    // Entries are only ever popped between two Begins, so the stacks are still in creation
    // order and the fast reset is exact.
    quadPool->ResetFast();
    quadNodePool->ResetFast();
    textPool->ResetFast();
    textNodePool->ResetFast();
    vertexPool->ResetFast();
    vertexNodePool->ResetFast();
}

QuadBatchEntry* Batch::NewQuad(Ombrel::SmartPtr<Ombrel::Texture2D>& texture, const _Vector2<float>& position,
                               Colour colour, float scaleX, float scaleY, float u0, float u1, float v0, float v1,
                               float rotation, Ombrel::QuadDrawingCallback callback, bool flag,
                               unsigned char alphaType)
{
    QuadBatchEntry* entry = quadPool->Pop();
    if (entry == nullptr)
        return nullptr;
    List<QuadBatchEntry*>::Node* node = quadNodePool->Pop();
    if (node == nullptr)
        return nullptr;
    entry->flag = flag;
    // The raw pointer is the run key in firstQuad and lastQuad and what DrawBatchTexture compares;
    // every quad without a texture shares the null key and so one run.
    entry->texture = texture ? &*texture : nullptr;
    entry->position = position;
    entry->colour = colour;
    entry->u0 = u0;
    entry->u1 = u1;
    entry->v0 = v0;
    entry->v1 = v1;
    entry->rotation = rotation;
    entry->scale = _Vector2<float>(scaleX, scaleY);
    entry->callback = callback;
    entry->alphaType = alphaType;
    node->item = entry;
    // The entry keeps its node so a later quad of the same texture can be inserted beside it.
    entry->node = node;
    return entry;
}

void Batch::Add(int layer, Ombrel::SmartPtr<Ombrel::Texture2D>& texture, const _Vector2<float>& position,
                Colour colour, float scaleX, float scaleY, float u0, float u1, float v0, float v1, float rotation,
                Ombrel::QuadDrawingCallback callback, bool flag, unsigned char alphaType)
{
    AddQuad(layer, false, texture, position, colour, scaleX, scaleY, u0, u1, v0, v1, rotation, callback, flag,
            alphaType);
}

void Batch::AddHead(int layer, Ombrel::SmartPtr<Ombrel::Texture2D>& texture, const _Vector2<float>& position,
                    Colour colour, float scaleX, float scaleY, float u0, float u1, float v0, float v1, float rotation,
                    Ombrel::QuadDrawingCallback callback, bool flag, unsigned char alphaType)
{
    AddQuad(layer, true, texture, position, colour, scaleX, scaleY, u0, u1, v0, v1, rotation, callback, flag,
            alphaType);
}

// The quad joins its texture's run in the layer, behind the run's last quad (at the head: before
// its first); the first quad of a texture starts the run at the layer's tail (or head).
void Batch::AddQuad(int layer, bool atHead, Ombrel::SmartPtr<Ombrel::Texture2D>& texture,
                    const _Vector2<float>& position, Colour colour, float scaleX, float scaleY, float u0, float u1,
                    float v0, float v1, float rotation, Ombrel::QuadDrawingCallback callback, bool flag,
                    unsigned char alphaType)
{
    if (BadLayer(layer))
        return;
    QuadBatchEntry* entry =
        NewQuad(texture, position, colour, scaleX, scaleY, u0, u1, v0, v1, rotation, callback, flag, alphaType);
    if (entry == nullptr)
        return;
    // A reference into the map, so writing end below moves the run's end; operator[] makes a null
    // slot the first time a texture is seen.
    QuadBatchEntry*& end = (atHead ? firstQuad : lastQuad)[layer][entry->texture];
    // Adding at the tail A1, B1, A2: A1 finds no run and goes to the tail as both ends of A's run;
    // B1 does the same after it; A2 finds lastQuad[A] = A1 and goes after it, giving A1 A2 B1 with
    // A2 as A's last.
    if (end)
        quads[layer].Insert(end->node, entry->node, atHead ? BEFORE : AFTER);
    else
    {
        if (atHead)
            quads[layer].AddHead(entry->node);
        else
            quads[layer].AddTail(entry->node);
        (atHead ? lastQuad : firstQuad)[layer][entry->texture] = entry;
    }
    end = entry;
}

VertexBatchEntry* Batch::NewVerts(Ombrel::SmartPtr<Ombrel::Texture2D>& texture, Ombrel::QUADCUSTOMVERTEX* vertices,
                                  int count, bool strip, _Vector2<float> offset, float scale, float rotation,
                                  unsigned char alphaType)
{
    VertexBatchEntry* entry = vertexPool->Pop();
    if (entry == nullptr)
        return nullptr;
    List<VertexBatchEntry*>::Node* node = vertexNodePool->Pop();
    if (node == nullptr)
        return nullptr;
    entry->texture = texture ? &*texture : nullptr;
    // Only the vertex pointer is kept, so the array must stay alive until Draw.
    entry->vertices = vertices;
    entry->count = count;
    entry->strip = strip;
    entry->offset = offset;
    entry->rotation = rotation;
    entry->scale = scale;
    entry->alphaType = alphaType;
    node->item = entry;
    // The node is handed back through m_lastVertexNode, which AddVerts and AddVertsHead read
    // straight after.
    m_lastVertexNode = node;
    return entry;
}

void Batch::AddVerts(int layer, Ombrel::SmartPtr<Ombrel::Texture2D>& texture, Ombrel::QUADCUSTOMVERTEX* vertices,
                     int count, bool strip, _Vector2<float> offset, float scale, float rotation,
                     unsigned char alphaType)
{
    if (BadLayer(layer))
        return;
    // Vertex arrays keep plain call order, with no runs by texture.
    if (NewVerts(texture, vertices, count, strip, offset, scale, rotation, alphaType))
        vertexArrays[layer].AddTail(m_lastVertexNode);
}

void Batch::AddVertsHead(int layer, Ombrel::SmartPtr<Ombrel::Texture2D>& texture,
                         Ombrel::QUADCUSTOMVERTEX* vertices, int count, bool strip, _Vector2<float> offset,
                         float scale, float rotation, unsigned char alphaType)
{
    if (BadLayer(layer))
        return;
    if (NewVerts(texture, vertices, count, strip, offset, scale, rotation, alphaType))
        vertexArrays[layer].AddHead(m_lastVertexNode);
}

List<FontBatchEntry*>::Node* Batch::NewText(Ombrel::BakedStringBox* box, Ombrel::FancyBakedString* fancy,
                                            _Vector3<float> position, float scale, float rotation)
{
    FontBatchEntry* entry = textPool->Pop();
    if (entry == nullptr)
        return nullptr;
    List<FontBatchEntry*>::Node* node = textNodePool->Pop();
    if (node == nullptr)
        return nullptr;
    // The strings are kept by pointer and drawn in Draw, so they must outlive it.
    entry->box = box;
    entry->fancy = fancy;
    entry->position = position;
    entry->scale = scale;
    entry->rotation = rotation;
    node->item = entry;
    return node;
}

void Batch::Add(int layer, Ombrel::BakedStringBox* box, _Vector3<float> position, float scale, float rotation)
{
    AddText(layer, false, box, nullptr, position, scale, rotation);
}

void Batch::Add(int layer, Ombrel::FancyBakedString* text, _Vector3<float> position, float scale, float rotation)
{
    AddText(layer, false, nullptr, text, position, scale, rotation);
}

void Batch::AddHead(int layer, Ombrel::BakedStringBox* box, _Vector3<float> position, float scale, float rotation)
{
    AddText(layer, true, box, nullptr, position, scale, rotation);
}

void Batch::AddHead(int layer, Ombrel::FancyBakedString* text, _Vector3<float> position, float scale,
                    float rotation)
{
    AddText(layer, true, nullptr, text, position, scale, rotation);
}

void Batch::AddText(int layer, bool atHead, Ombrel::BakedStringBox* box, Ombrel::FancyBakedString* fancy,
                    _Vector3<float> position, float scale, float rotation)
{
    // An entry needs a box or a fancy string; Draw tries the box first.
    if (BadLayer(layer) || (box == nullptr && fancy == nullptr))
        return;
    List<FontBatchEntry*>::Node* node = NewText(box, fancy, position, scale, rotation);
    if (node == nullptr)
        return;
    if (atHead)
        texts[layer].AddHead(node);
    else
        texts[layer].AddTail(node);
}

void Batch::ClearBatch(int layer)
{
    if (BadLayer(layer))
        return;
    // Drops this layer's pending items undrawn; the texture runs and pools are left until the next
    // Begin.
    quads[layer].Clear();
    texts[layer].Clear();
    vertexArrays[layer].Clear();
}

void Batch::Draw()
{
    MatrixManager& matrices = MatrixManager::GetInstance();
    for (int layer = 0; layer < NUM_LAYERS; ++layer)
    {
        // Each vertex array is drawn under a world matrix that only translates by its offset.
        if (vertexArrays[layer].Size() > 0)
        {
            for (List<VertexBatchEntry*>::Iterator it = vertexArrays[layer].Begin(); it.Okay(); ++it)
            {
                VertexBatchEntry* entry = *it;
                _Matrix44<float> world;
                _Matrix44<float>::Translate44(entry->offset.x, entry->offset.y, 0.0f, world);
                matrices.SetMatrix(world, MatrixManager::MATRIXSTACK_WORLD);
                matrices.UploadCurrentMatrices(true);
                Ombrel::Texture2DPtr texture(entry->texture);
                Simple2DSystem::DrawTris(texture, entry->vertices, entry->count,
                                         entry->strip ? Ombrel::IIndexBufferDefinition::PT_TriStrip
                                                      : Ombrel::IIndexBufferDefinition::PT_TriList,
                                         static_cast<Simple2DSystem::AlphaType>(entry->alphaType));
            }
            vertexArrays[layer].Clear();
        }
        if (quads[layer].Size() > 0)
        {
            for (List<QuadBatchEntry*>::Iterator it = quads[layer].Begin(); it.Okay(); ++it)
            {
                QuadBatchEntry* entry = *it;
                // A quad whose first texture coordinates lie past the texture is hidden.
                if (entry->u0 > 1.0f || entry->v0 > 1.0f)
                    continue;
                Ombrel::Texture2DPtr texture(entry->texture);
                Simple2DSystem::DrawSprite(texture, entry->position, entry->scale, entry->rotation, entry->u0,
                                           entry->u1, entry->v0, entry->v1, entry->colour, nullptr, entry->alphaType);
            }
            // Emptied after drawing, so a second Draw before the next Begin draws no quads.
            quads[layer].Clear();
        }
        // Reset after the quads so texts are drawn without the last vertex array's translation.
        matrices.Reset(MatrixManager::MATRIXSTACK_WORLD);
        if (texts[layer].Size() > 0)
        {
            for (List<FontBatchEntry*>::Iterator it = texts[layer].Begin(); it.Okay(); ++it)
            {
                FontBatchEntry* entry = *it;
                if (entry->box)
                {
                    entry->box->SetTranslation(entry->position, false);
                    entry->box->Draw(entry->scale, entry->rotation, true);
                }
                else if (entry->fancy)
                {
                    entry->fancy->Draw(entry->position, entry->scale, entry->rotation, Ombrel::ALIGN_CENTRE);
                }
            }
            texts[layer].Clear();
        }
    }
}

// Draws the quad at it with texture as the current image, then every later quad in the layer with
// the same texture, erasing those later ones; the first is kept, and only the later ones pass
// their callback. From A1 B1 A2 with texture A, A1 and A2 are drawn and the list becomes A1 B1.
void Batch::DrawBatchTexture(int layer, Ombrel::SmartPtr<Ombrel::Texture2D>& texture,
                             List<QuadBatchEntry*>::Iterator it)
{
    // Nothing is drawn for a bad layer or an iterator already at the end.
    if (BadLayer(layer) || !it.Okay())
        return;
    Simple2DSystem::SetCurrentImage(texture);
    QuadBatchEntry* first = *it;
    Simple2DSystem::DrawSpriteCI(first->position, first->scale, first->rotation, first->u0, first->u1, first->v0,
                                 first->v1, first->colour);
    it.Next();
    // Compared against the raw pointer NewQuad stored.
    Ombrel::Texture2D* raw = texture ? &*texture : nullptr;
    while (it.Okay())
    {
        QuadBatchEntry* entry = *it;
        if (entry->texture == raw)
        {
            Simple2DSystem::DrawSpriteCI(entry->position, entry->scale, entry->rotation, entry->u0, entry->u1,
                                         entry->v0, entry->v1, entry->colour, entry->callback);
            // Erase hands back the following position, so no quad is skipped.
            it = quads[layer].Erase(it);
        }
        else
        {
            it.Next();
        }
    }
    Simple2DSystem::UnsetCurrentImage();
}
