/*
 * Packs many small images into fixed-size pages, each uploaded as one 2D texture, and finds them
 * again by a byte key. TextureAtlas owns the pages and one critical section, which every page also
 * holds by reference. AddTexture tries each page in turn and makes a new page when all refuse. A
 * page places images with a binary tree of TextureAtlasRec nodes that split free rectangles, and
 * copies the pixels into a CPU buffer. RefreshTextures uploads that buffer through Texture2D::Load
 * and frees it once the page is full. Save writes the header and the records of all pages first,
 * then each page's image with a 4-byte length in front. Load reads them back as closed pages that
 * hold only records and a loader for the image.
 */
#include "Source/Texture/TextureAtlas.h"

#include <cstring>
#include <vector>

#include "Source/File/DataStreamReader.h"
#include "Source/File/DataStreamWriter.h"
#include "Source/File/File.h"
#include "Source/Texture/MemoryBlockTextureSource.h"
#include "Source/Texture/TextureLoader.h"
#include "Source/Texture/Writer/TextureWriter.h"

namespace Ombrel
{

namespace
{
typedef TextureInfo::ChannelDescription CD;

// Save always writes keys of this length; Load clamps longer keys to it.
const u32 KEY_BYTES = TextureAtlasRec::HashType::HASH_SIZE;
// Key length byte, width, height and eight floats, with an empty key.
const u32 MIN_ITEM_BYTES = 1 + 40;
// Item count and image size.
const u32 MIN_PAGE_BYTES = 8;

// Any mode other than A8 and A8L8 counts as the four-channel 8-bit format.
int BytesPerPixel(int mode)
{
    if (mode == ATLAS_TEXTURE_MODE_A8)
        return 1;
    if (mode == ATLAS_TEXTURE_MODE_A8L8)
        return 2;
    return 4;
}
}  // namespace

// ---- Keys --------------------------------------------------------------------------------

TextureAtlasRec::HashType::HashType()
{
    // Insert treats a node with an all-zero key as a leaf not yet holding an image, and AddTexture
    // refuses such keys.
    std::memset(bytes, 0, sizeof bytes);
}

TextureAtlasRec::HashType::HashType(u32 value)
{
    std::memset(bytes, 0, sizeof bytes);
    // The value's bytes go first in the host's byte order; the rest stay zero.
    std::memcpy(bytes, &value, sizeof value);
}

bool TextureAtlasRec::HashType::IsZero() const
{
    for (u32 i = 0; i < HASH_SIZE; ++i)
        if (bytes[i] != 0)
            return false;
    return true;
}

bool TextureAtlasRec::HashType::operator==(const HashType& o) const
{
    return std::memcmp(bytes, o.bytes, HASH_SIZE) == 0;
}

bool TextureAtlasRec::HashType::operator<(const HashType& o) const
{
    // A bytewise memcmp gives the strict order the key map needs. For keys made from a u32 on a
    // little-endian host, it is not numeric order.
    return std::memcmp(bytes, o.bytes, HASH_SIZE) < 0;
}

// Bits are taken from the least significant bit of each input byte up and ORed in at bitPos, so
// the target bits must still be zero; bits past the key's capacity are dropped. Writing 3 bits of
// 0b101 at bitPos 6 sets bit 6 of byte 0 and bit 0 of byte 1, and leaves bitPos at 9.
void TextureAtlasRec::HashBuilder::Write(const void* data, u32 bits)
{
    const u8* in = static_cast<const u8*>(data);
    const u32 room = HashType::HASH_SIZE * 8 - bitPos;
    const u32 count = bits < room ? bits : room;
    for (u32 k = 0; k < count; ++k)
    {
        const u8 bit = (u8)((in[k / 8] >> (k % 8)) & 1);
        hash.bytes[bitPos / 8] |= (u8)(bit << (bitPos % 8));
        ++bitPos;
    }
}

// ---- Records -----------------------------------------------------------------------------

TextureAtlasRec::TextureAtlasRec(TextureAtlasPage* parent)
    : m_width(0), m_height(0), m_UV0(0.0f, 0.0f), m_UV1(0.0f, 0.0f), m_customOffset(0.0f, 0.0f),
      m_customPadding(0.0f, 0.0f), m_rc(0, 0, 0, 0), m_parentPage(parent), m_freeWidth(0), m_freeHeight(0)
{
    m_child[0] = nullptr;
    m_child[1] = nullptr;
}

void TextureAtlasRec::SetFreeRect(const OmbrelRectangleT<int>& rc)
{
    m_rc = rc;
    m_freeWidth = rc.right - rc.left;
    m_freeHeight = rc.bottom - rc.top;
}

// Width and height are maxima taken separately, so they only bound what fits: children of 10x2 and
// 2x10 report 10x10. Insert uses them only to skip a subtree early.
void TextureAtlasRec::UpdateFreeSpan()
{
    m_freeWidth = 0;
    m_freeHeight = 0;
    for (const TextureAtlasRec* child : m_child)
    {
        if (child == nullptr)
            continue;
        m_freeWidth = child->m_freeWidth > m_freeWidth ? child->m_freeWidth : m_freeWidth;
        m_freeHeight = child->m_freeHeight > m_freeHeight ? child->m_freeHeight : m_freeHeight;
    }
}

// An inner node tries child 0, then child 1. A free leaf returns itself on an exact fit or splits
// along the axis with more room left. For a 64x64 leaf and a 16x8 request: dw 48, dh 56, so the
// cut is horizontal (64x8 above 64x56). The 64x8 child then has dw 48, dh 0, so it is cut
// vertically into 16x8 and 48x8, and the 16x8 fits exactly.
TextureAtlasRec* TextureAtlasRec::Insert(int w, int h)
{
    if (m_child[0] != nullptr || m_child[1] != nullptr)
    {
        if (m_freeWidth < w || m_freeHeight < h)
            return nullptr;
        TextureAtlasRec* rec = m_child[0] != nullptr ? m_child[0]->Insert(w, h) : nullptr;
        if (rec == nullptr && m_child[1] != nullptr)
            rec = m_child[1]->Insert(w, h);
        if (rec != nullptr)
            UpdateFreeSpan();
        return rec;
    }
    if (!m_hash.IsZero())
        return nullptr;
    const int width = m_rc.right - m_rc.left;
    const int height = m_rc.bottom - m_rc.top;
    if (width < w || height < h)
        return nullptr;
    // The returned leaf still has a zero key until AddTexture sets it, but its free span of 0
    // already keeps parents from routing to it.
    if (width == w && height == h)
    {
        m_freeWidth = 0;
        m_freeHeight = 0;
        return this;
    }
    // Nodes go into the page's list, which the page destructor deletes.
    m_child[0] = m_parentPage->AllocateNode();
    m_child[1] = m_parentPage->AllocateNode();
    const int dw = width - w;
    const int dh = height - h;
    if (dh < dw)
    {
        m_child[0]->SetFreeRect(OmbrelRectangleT<int>(m_rc.left, m_rc.top, m_rc.left + w, m_rc.bottom));
        m_child[1]->SetFreeRect(OmbrelRectangleT<int>(m_rc.left + w, m_rc.top, m_rc.right, m_rc.bottom));
    }
    else
    {
        m_child[0]->SetFreeRect(OmbrelRectangleT<int>(m_rc.left, m_rc.top, m_rc.right, m_rc.top + h));
        m_child[1]->SetFreeRect(OmbrelRectangleT<int>(m_rc.left, m_rc.top + h, m_rc.right, m_rc.bottom));
    }
    // Child 0 now matches one side of the request exactly, so at most one more split follows.
    TextureAtlasRec* rec = m_child[0]->Insert(w, h);
    UpdateFreeSpan();
    return rec;
}

void TextureAtlasRec::CalcUVs(float textureWidth, float textureHeight, float texturePadding)
{
    // UV0 is the inner corner past the padding, and UV1 lies width+1 and height+1 texels further.
    // On a 256-wide page with left 10 and padding 1, a 16-wide image gives U0 = 11/256 and U1 =
    // 28/256.
    m_UV0 = _Vector2<float>((m_rc.left + texturePadding) / textureWidth, (m_rc.top + texturePadding) / textureHeight);
    m_UV1 = m_UV0 + _Vector2<float>((m_width + 1) / textureWidth, (m_height + 1) / textureHeight);
}

// ---- Pages -------------------------------------------------------------------------------

TextureAtlasPage::TextureAtlasPage(int texWidth, int texHeight, int texPad, int textureMode,
                                   CriticalSection& criticalSection)
    : m_textureWidth(texWidth), m_textureHeight(texHeight), m_texturePadding(texPad),
      m_bytesPerPixel(BytesPerPixel(textureMode)), m_textureMode(textureMode), m_isFull(false), m_dirty(false),
      m_bufferSource(nullptr), m_textureBuffer(nullptr), m_headNode(nullptr), m_criticalSection(criticalSection)
{
    m_headNode = AllocateNode();
    m_headNode->SetFreeRect(OmbrelRectangleT<int>(0, 0, texWidth, texHeight));
}

TextureAtlasPage::~TextureAtlasPage()
{
    m_texture = nullptr;
    m_texSource = nullptr;
    m_bufferSource = nullptr;
    delete[] m_textureBuffer;
    m_textureBuffer = nullptr;
    // Tree nodes and loaded records are all in this list, so each is deleted exactly once.
    for (TextureAtlasRec* rec : m_textureAtlasRecs)
        delete rec;
}

TextureAtlasRec* TextureAtlasPage::AllocateNode()
{
    TextureAtlasRec* rec = new TextureAtlasRec(this);
    m_textureAtlasRecs.push_back(rec);
    return rec;
}

// Loaded records are not in the packing tree and keep a zero rectangle; they can only be found by
// key.
TextureAtlasRec* TextureAtlasPage::AddLoadedRecord(const TextureAtlasRec::HashType& hash)
{
    TextureAtlasRec* rec = AllocateNode();
    rec->m_hash = hash;
    m_textureAtlasGlyphs.insert(std::make_pair(hash, rec));
    return rec;
}

TextureInfo::PixelFormat TextureAtlasPage::GetPixelFormat() const
{
    typedef TextureInfo::NumberFormat NF;
    if (m_textureMode == ATLAS_TEXTURE_MODE_A8)
        return TextureInfo::PixelFormat(TextureInfo::Compression::Raw, 0, CD(8, CD::Alpha), CD(), CD(), CD(),
                                        NF::MakeIntFormat(1, 1));
    if (m_textureMode == ATLAS_TEXTURE_MODE_A8L8)
        return TextureInfo::PixelFormat(TextureInfo::Compression::Raw, 0, CD(8, CD::Alpha), CD(8, CD::Luminance),
                                        CD(), CD(), NF::MakeIntFormat(1, 2));
    return TextureInfo::PixelFormat(TextureInfo::Compression::Raw, 0, CD(8, CD::Alpha), CD(8, CD::Blue),
                                    CD(8, CD::Green), CD(8, CD::Red), NF::MakeIntFormat(1, 4));
}

TextureAtlasRec* TextureAtlasPage::AddTexture(const u8* textureData, int width, int height,
                                              const TextureAtlasRec::HashType& hash)
{
    // A full page or a zero key is refused before the tree is touched.
    if (width <= 0 || height <= 0 || width > m_textureWidth || height > m_textureHeight || m_isFull || hash.IsZero())
        return nullptr;
    // Padding goes on both sides: a 30x20 image with padding 2 needs 34x24 in the tree.
    const int paddedWidth = width + 2 * m_texturePadding;
    const int paddedHeight = height + 2 * m_texturePadding;
    if (paddedWidth > m_textureWidth || paddedHeight > m_textureHeight)
        return nullptr;
    // A failed Insert leaves the tree as it was, because a leaf is only split once it is known to
    // be large enough.
    TextureAtlasRec* rec = m_headNode->Insert(paddedWidth, paddedHeight);
    if (rec == nullptr)
        return nullptr;
    // The buffer is made on the first image added, together with a new memory source.
    BeginUpdate();
    m_dirty = true;
    rec->m_hash = hash;
    rec->m_width = width;
    rec->m_height = height;
    rec->CalcUVs((float)m_textureWidth, (float)m_textureHeight, (float)m_texturePadding);
    const size_t rowBytes = (size_t)width * m_bytesPerPixel;
    const size_t pageRow = (size_t)m_textureWidth * m_bytesPerPixel;
    // Source rows are tightly packed at width times bytes per pixel; each row is copied to its
    // line of the page at the page stride. The padding texels keep the buffer's zero fill.
    for (int y = 0; y < height; ++y)
    {
        u8* to = m_textureBuffer + pageRow * (size_t)(rec->m_rc.top + m_texturePadding + y) +
                 (size_t)(rec->m_rc.left + m_texturePadding) * m_bytesPerPixel;
        std::memcpy(to, textureData + rowBytes * y, rowBytes);
    }
    // std::map::insert keeps an existing key, so a duplicate key takes space and pixels while
    // FindItem keeps returning the first record.
    m_textureAtlasGlyphs.insert(std::make_pair(hash, rec));
    return rec;
}

TextureAtlasRec* TextureAtlasPage::FindItem(const TextureAtlasRec::HashType& hash) const
{
    std::map<TextureAtlasRec::HashType, TextureAtlasRec*>::const_iterator it = m_textureAtlasGlyphs.find(hash);
    return it != m_textureAtlasGlyphs.end() ? it->second : nullptr;
}

void TextureAtlasPage::SetTextureSource(const SmartPtr<TextureSource>& source)
{
    m_texSource = source;
    // Clearing the buffer source keeps ReleaseBuffer from touching a source read from a file.
    m_bufferSource = nullptr;
}

void TextureAtlasPage::BeginUpdate()
{
    if (m_textureBuffer != nullptr)
        return;
    // A 512x512 page of 4 bytes per pixel takes 1 MiB.
    const size_t size = (size_t)m_textureWidth * m_textureHeight * m_bytesPerPixel;
    m_textureBuffer = new u8[size];
    std::memset(m_textureBuffer, 0, size);
    CreateTextureObject();
}

void TextureAtlasPage::CreateTextureObject()
{
    // The old GL texture is dropped, and m_dirty makes the next RefreshTextures load from the new
    // memory source.
    m_texture = nullptr;
    m_dirty = true;
    const TextureInfo::DataInfo info(TextureInfo::TT_2D, GetPixelFormat(), (u16)m_textureWidth, (u16)m_textureHeight,
                                     1, 1);
    const u32 size = (u32)((size_t)m_textureWidth * m_textureHeight * m_bytesPerPixel);
    m_bufferSource = new MemoryBlockTextureSource(info, m_textureBuffer, size, false, "TextureAtlasPage");
    m_texSource = m_bufferSource;
}

void TextureAtlasPage::ReleaseBuffer()
{
    // The GL texture is the only copy from now on. Whoever still holds the memory source
    // (the texture's power-of-two wrapper) must not read the freed pixels.
    if (m_bufferSource != nullptr)
    {
        m_bufferSource->UpdateData(nullptr, 0, false);
        m_bufferSource = nullptr;
        m_texSource = nullptr;
    }
    delete[] m_textureBuffer;
    m_textureBuffer = nullptr;
}

// The upload comes before the buffer is freed. In the other order m_texSource would already be
// null, and Texture2D::Load returns an empty pointer for a null source.
void TextureAtlasPage::RefreshTextures()
{
    if (m_dirty)
    {
        m_dirty = false;
        m_texture = Texture2D::Load(m_texSource, 0, Texture::P2RM_SCALE);
    }
    if (m_isFull && m_textureBuffer != nullptr)
        ReleaseBuffer();
}

void TextureAtlasPage::Release()
{
    // m_texSource is kept, so the next RefreshTextures reloads the page from it.
    m_texture = nullptr;
    m_dirty = true;
}

void TextureAtlasPage::DebugWriteTexture()
{
    // The file holds the bare buffer bytes with no header. Nothing is written once the buffer has
    // been freed.
    if (m_textureBuffer == nullptr)
        return;
    File file("textureAtlas.raw", File::WRITE | File::CREATE | File::TRUNCATE, 0);
    if (!file.Open(nullptr))
        return;
    file.Write(m_textureBuffer, (u32)((size_t)m_textureWidth * m_textureHeight * m_bytesPerPixel));
    file.Close();
}

// ---- The atlas ---------------------------------------------------------------------------

TextureAtlas::TextureAtlas(int texWidth, int texHeight, int texPad, int textureMode, bool lowMemoryOptimization)
    : m_textureWidth(texWidth), m_textureHeight(texHeight), m_texturePadding(texPad < 0 ? 0 : texPad),
      m_textureMode(textureMode), m_lowMemoryOptimization(lowMemoryOptimization)
{
}

// With zero sides AddTexture refuses every image until Load sets the sides.
TextureAtlas::TextureAtlas()
    : m_textureWidth(0), m_textureHeight(0), m_texturePadding(0), m_textureMode(0), m_lowMemoryOptimization(false)
{
}

TextureAtlas::~TextureAtlas()
{
    Delete();
}

TextureAtlasRec* TextureAtlas::AddTexture(const u8* textureData, int width, int height,
                                          const TextureAtlasRec::HashType& hash)
{
    // Pages are given this same section, so one lock covers the atlas and all its pages.
    m_criticalSection.Enter();
    TextureAtlasRec* rec = nullptr;
    if (width > 0 && height > 0 && width <= m_textureWidth && height <= m_textureHeight && !hash.IsZero())
    {
        for (TextureAtlasPage* page : m_pages)
        {
            rec = page->AddTexture(textureData, width, height, hash);
            if (rec != nullptr)
                break;
        }
        if (rec == nullptr)
        {
            if (m_lowMemoryOptimization)
                for (TextureAtlasPage* page : m_pages)
                    page->CloseOffPage();
            TextureAtlasPage* page =
                new TextureAtlasPage(m_textureWidth, m_textureHeight, m_texturePadding, m_textureMode, m_criticalSection);
            m_pages.push_back(page);
            rec = page->AddTexture(textureData, width, height, hash);
        }
    }
    m_criticalSection.Leave();
    return rec;
}

TextureAtlasRec* TextureAtlas::FindItem(const TextureAtlasRec::HashType& hash)
{
    m_criticalSection.Enter();
    // The first page in order that holds the key wins.
    TextureAtlasRec* rec = nullptr;
    for (TextureAtlasPage* page : m_pages)
    {
        rec = page->FindItem(hash);
        if (rec != nullptr)
            break;
    }
    m_criticalSection.Leave();
    return rec;
}

void TextureAtlas::BuildPendingTextures()
{
    m_criticalSection.Enter();
    for (TextureAtlasPage* page : m_pages)
        page->BuildPendingTextures();
    m_criticalSection.Leave();
}

void TextureAtlas::Release()
{
    m_criticalSection.Enter();
    for (TextureAtlasPage* page : m_pages)
        page->Release();
    m_criticalSection.Leave();
}

void TextureAtlas::Delete()
{
    m_criticalSection.Enter();
    // Release enters the critical section already held here, so the section must allow re-entry by
    // the same thread.
    Release();
    for (TextureAtlasPage* page : m_pages)
        delete page;
    m_pages.clear();
    m_criticalSection.Leave();
}

void TextureAtlas::Save(File& file)
{
    m_criticalSection.Enter();
    // Header: width, height, padding and mode as ints, then the page count. After that come each
    // page's item count and records, all little-endian.
    DataStreamWriter out(1024, Endian::END_Little);
    out.Write((int)m_textureWidth);
    out.Write((int)m_textureHeight);
    out.Write((int)m_texturePadding);
    out.Write((int)m_textureMode);
    out.Write((u32)m_pages.size());
    for (TextureAtlasPage* page : m_pages)
    {
        const std::map<TextureAtlasRec::HashType, TextureAtlasRec*>& items = page->GetItems();
        out.Write((u32)items.size());
        for (const std::pair<const TextureAtlasRec::HashType, TextureAtlasRec*>& item : items)
        {
            const TextureAtlasRec& rec = *item.second;
            out.Write((u8)KEY_BYTES);
            out.WriteRaw(item.first.bytes, KEY_BYTES);
            out.Write((int)rec.m_width);
            out.Write((int)rec.m_height);
            out.Write(rec.m_UV0.x);
            out.Write(rec.m_UV0.y);
            out.Write(rec.m_UV1.x);
            out.Write(rec.m_UV1.y);
            out.Write(rec.m_customOffset.x);
            out.Write(rec.m_customOffset.y);
            out.Write(rec.m_customPadding.x);
            out.Write(rec.m_customPadding.y);
        }
    }
    // All records are written before any image, which is the order Load reads them in.
    file.Write(out.Data(), out.Length());
    for (TextureAtlasPage* page : m_pages)
    {
        // The 4-byte length is filled in after the image is written. An image of 1000 bytes
        // starting at 200 ends at 1204; the length 1000 is written at 200, then the position
        // returns to 1204.
        const u32 start = file.GetPosition();
        const u32 placeholder = 0;
        file.Write(&placeholder, 4);
        TextureWriter::WriteTex3Format(file, page->GetTextureSource());
        const u32 end = file.GetPosition();
        const u32 size = end - start - 4;
        // The byte order is set by hand, so the length is little-endian like the stream whatever
        // the host.
        const u8 sizeBytes[4] = {(u8)size, (u8)(size >> 8), (u8)(size >> 16), (u8)(size >> 24)};
        file.Seek(FILESEEK_SET, (s32)start);
        file.Write(sizeBytes, 4);
        file.Seek(FILESEEK_SET, (s32)end);
    }
    m_criticalSection.Leave();
}

bool TextureAtlas::Load(File& file)
{
    m_criticalSection.Enter();
    // The old pages go even if the load then fails. The sides are only replaced once the header
    // passes its checks.
    Delete();
    DataStreamReader in(file, Endian::END_Little);
    int width = 0, height = 0, padding = 0, mode = 0;
    u32 pageCount = 0;
    in >> width >> height >> padding >> mode >> pageCount;
    // A page count or an item count that the rest of the file cannot hold is damage,
    // and so are page sides no page buffer could be made for.
    bool ok = !in.ReadError() && width > 0 && height > 0 && width <= MAX_PAGE_SIDE && height <= MAX_PAGE_SIDE &&
              pageCount <= in.RemainingLength() / MIN_PAGE_BYTES;
    if (ok)
    {
        m_textureWidth = width;
        m_textureHeight = height;
        m_texturePadding = padding < 0 ? 0 : padding;
        m_textureMode = mode;
    }
    for (u32 p = 0; ok && p < pageCount; ++p)
    {
        TextureAtlasPage* page =
            new TextureAtlasPage(m_textureWidth, m_textureHeight, m_texturePadding, m_textureMode, m_criticalSection);
        // It has no pixels or packing tree to add to.
        page->CloseOffPage();
        m_pages.push_back(page);
        u32 itemCount = 0;
        in >> itemCount;
        if (in.ReadError() || itemCount > in.RemainingLength() / MIN_ITEM_BYTES)
        {
            ok = false;
            break;
        }
        for (u32 i = 0; i < itemCount; ++i)
        {
            TextureAtlasRec::HashType key;
            u8 keyLength = 0;
            in >> keyLength;
            // Longer keys lose their extra bytes; shorter ones are zero-filled from the default
            // key. A key length of 5 fills bytes 0 to 4.
            const u32 kept = keyLength < KEY_BYTES ? keyLength : KEY_BYTES;
            for (u32 b = 0; b < kept; ++b)
                in >> key.bytes[b];
            // Bytes past the 12-byte key are skipped.
            if (keyLength > KEY_BYTES)
                in.SkipBytes(keyLength - KEY_BYTES);
            int w = 0, h = 0;
            float values[8];
            in >> w >> h >> values;
            // One error check covers all reads of an item. Records already added stay until the
            // Delete at the end.
            if (in.ReadError())
            {
                ok = false;
                break;
            }
            TextureAtlasRec* rec = page->AddLoadedRecord(key);
            rec->m_width = w;
            rec->m_height = h;
            rec->m_UV0 = _Vector2<float>(values[0], values[1]);
            rec->m_UV1 = _Vector2<float>(values[2], values[3]);
            rec->m_customOffset = _Vector2<float>(values[4], values[5]);
            rec->m_customPadding = _Vector2<float>(values[6], values[7]);
        }
        page->SetToDirty();
    }
    if (ok)
    {
        // The images follow the records; read straight from the file in whole blocks.
        u32 position = file.Size() - in.RemainingLength();
        for (TextureAtlasPage* page : m_pages)
        {
            u8 sizeBytes[4] = {0, 0, 0, 0};
            // Both the length field and the image must fit in what is left of the file, so a
            // damaged length cannot make an allocation larger than the file.
            if (file.Size() - position < 4 || !file.Read(sizeBytes, 4))
            {
                ok = false;
                break;
            }
            position += 4;
            const u32 size = sizeBytes[0] | (sizeBytes[1] << 8) | (sizeBytes[2] << 16) | ((u32)sizeBytes[3] << 24);
            if (size > file.Size() - position)
            {
                ok = false;
                break;
            }
            // A zero-length image still gets a 1-byte block, so the loader is never handed a null
            // pointer.
            u8* block = new u8[size > 0 ? size : 1];
            if (size > 0 && !file.Read(block, size))
            {
                delete[] block;
                ok = false;
                break;
            }
            position += size;
            // On success the block is not freed here; it is handed to the loader with its size.
            page->SetTextureSource(TextureLoader::CreateLoaderAutoDelete(block, size));
        }
    }
    // On failure every page is deleted, so the atlas is left empty, though its sides may already
    // hold the new header's values.
    if (ok)
        BuildPendingTextures();
    else
        Delete();
    m_criticalSection.Leave();
    return ok;
}

}  // namespace Ombrel
