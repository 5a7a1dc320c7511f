#pragma once
// Packs small images into large texture pages at run time and finds them again by a
// 96-bit key; reads and writes the atlas file.
//
// Atlas file, little-endian: i32 page width, height, padding, texture mode; u32 page
// count P; per page a u32 item count N and N items (u8 key length L, L key bytes, i32
// width, height, 8 x f32: UV0, UV1, custom offset, custom padding); then per page a u32
// size S and S bytes of a Tex3 image of the page.

#include <list>
#include <map>

#include "Source/Texture/Texture.h"
#include "Source/Threading/CriticalSection.h"
#include "Source/Types/Rectangle.h"
#include "Source/Types/ReferenceCounter.h"
#include "Source/Types/Vector2.h"

namespace Ombrel
{

class File;
class MemoryBlockTextureSource;
class TextureAtlasPage;

enum TextureAtlasTextureMode
{
    ATLAS_TEXTURE_MODE_A8 = 0,
    ATLAS_TEXTURE_MODE_A8L8 = 1,
    ATLAS_TEXTURE_MODE_RGBA = 2
};

// A node of a page's packing tree, and a packed image.
class TextureAtlasRec
{
public:
    // The all-zero key means no key: free nodes have it, images cannot use it.
    struct HashType
    {
        enum
        {
            HASH_SIZE = 12
        };
        u8 bytes[HASH_SIZE];

        HashType();
        // The value's bytes in host order (little-endian) in bytes 0-3.
        HashType(u32 value);

        bool IsZero() const;
        bool operator==(const HashType& o) const;
        bool operator!=(const HashType& o) const { return !(*this == o); }
        bool operator<(const HashType& o) const;
    };

    // Appends bits to a key, least significant bit of each byte first; past 96 bits
    // the rest is dropped.
    class HashBuilder
    {
    public:
        HashBuilder() : bitPos(0) {}
        void Write(const void* data, u32 bits);
        const HashType& GetHash() const { return hash; }

        u32 bitPos;
        HashType hash;
    };

    explicit TextureAtlasRec(TextureAtlasPage* parent);

    // A free node of at least w x h (padding included), or null; the first in depth-first
    // order, the node returned counted as taken.
    TextureAtlasRec* Insert(int w, int h);
    // Places a free leaf at rc.
    void SetFreeRect(const OmbrelRectangleT<int>& rc);
    // The UVs span m_width + 1 by m_height + 1 texels from the padded corner.
    void CalcUVs(float textureWidth, float textureHeight, float texturePadding);

    int m_width;
    int m_height;
    _Vector2<float> m_UV0;
    _Vector2<float> m_UV1;
    // The image user's own values; stored and read back, never interpreted.
    _Vector2<float> m_customOffset;
    _Vector2<float> m_customPadding;
    HashType m_hash;
    OmbrelRectangleT<int> m_rc;
    TextureAtlasPage* m_parentPage;
    TextureAtlasRec* m_child[2];
    // The widest and the tallest free leaf below (not always one leaf): a subtree short of
    // either cannot hold the image and is not walked.
    int m_freeWidth;
    int m_freeHeight;

private:
    void UpdateFreeSpan();
};

class TextureAtlasPage
{
public:
    TextureAtlasPage(int texWidth, int texHeight, int texPad, int textureMode, CriticalSection& criticalSection);
    ~TextureAtlasPage();

    TextureAtlasRec* AddTexture(const u8* textureData, int width, int height, const TextureAtlasRec::HashType& hash);
    TextureAtlasRec* FindItem(const TextureAtlasRec::HashType& hash) const;

    const Texture2DPtr& GetTexture() const { return m_texture; }
    const SmartPtr<TextureSource>& GetTextureSource() const { return m_texSource; }
    void SetTextureSource(const SmartPtr<TextureSource>& source);
    void SetToDirty() { m_dirty = true; }
    void CloseOffPage() { m_isFull = true; }
    bool IsFull() const { return m_isFull; }
    bool IsDirty() const { return m_dirty; }
    const u8* GetTextureBuffer() const { return m_textureBuffer; }
    TextureInfo::PixelFormat GetPixelFormat() const;

    // Uploads the page when dirty; a closed page then gives up its pixel buffer.
    void RefreshTextures();
    void BuildPendingTextures() { RefreshTextures(); }
    // Drops the GL texture; the next build makes it again from the source.
    void Release();
    // The raw pixel buffer into "textureAtlas.raw"; a debugging aid.
    void DebugWriteTexture();

    TextureAtlasRec* AllocateNode();
    // Adds a record read from a file: no node, no pixels.
    TextureAtlasRec* AddLoadedRecord(const TextureAtlasRec::HashType& hash);

    const std::list<TextureAtlasRec*>& GetRecords() const { return m_textureAtlasRecs; }
    const std::map<TextureAtlasRec::HashType, TextureAtlasRec*>& GetItems() const { return m_textureAtlasGlyphs; }
    TextureAtlasRec* GetHeadNode() const { return m_headNode; }

private:
    TextureAtlasPage(const TextureAtlasPage&);
    TextureAtlasPage& operator=(const TextureAtlasPage&);

    void BeginUpdate();
    void CreateTextureObject();
    void ReleaseBuffer();

    std::list<TextureAtlasRec*> m_textureAtlasRecs;
    std::map<TextureAtlasRec::HashType, TextureAtlasRec*> m_textureAtlasGlyphs;
    int m_textureWidth;
    int m_textureHeight;
    int m_texturePadding;
    int m_bytesPerPixel;
    int m_textureMode;
    bool m_isFull;
    bool m_dirty;
    SmartPtr<TextureSource> m_texSource;
    // The memory source over m_textureBuffer while there is one.
    MemoryBlockTextureSource* m_bufferSource;
    Texture2DPtr m_texture;
    u8* m_textureBuffer;
    TextureAtlasRec* m_headNode;
    CriticalSection& m_criticalSection;
};

class TextureAtlas : public ReferenceCounter
{
public:
    // Sides of the pages an atlas file may declare.
    static const int MAX_PAGE_SIDE = 8192;

    TextureAtlas(int texWidth, int texHeight, int texPad, int textureMode, bool lowMemoryOptimization);
    // Empty, 0 x 0 pages: to be filled by Load.
    TextureAtlas();
    ~TextureAtlas() override;

    // textureData: height rows of width pixels of the page's layout, packed. Keys are
    // not checked for duplicates.
    TextureAtlasRec* AddTexture(const u8* textureData, int width, int height, const TextureAtlasRec::HashType& hash);
    TextureAtlasRec* FindItem(const TextureAtlasRec::HashType& hash);
    void BuildPendingTextures();
    void Release();
    void Delete();

    void Save(File& file);
    // False (and no pages) for a damaged file. Loaded pages are closed to new images.
    bool Load(File& file);

    const std::list<TextureAtlasPage*>& GetPages() const { return m_pages; }
    int GetTextureWidth() const { return m_textureWidth; }
    int GetTextureHeight() const { return m_textureHeight; }
    int GetTexturePadding() const { return m_texturePadding; }
    int GetTextureMode() const { return m_textureMode; }

private:
    std::list<TextureAtlasPage*> m_pages;
    int m_textureWidth;
    int m_textureHeight;
    int m_texturePadding;
    int m_textureMode;
    CriticalSection m_criticalSection;
    bool m_lowMemoryOptimization;
};

}  // namespace Ombrel
