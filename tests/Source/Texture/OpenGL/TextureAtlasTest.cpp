/*
 * Tests the texture atlas: where images are placed, their padding and UVs, when pages are opened
 * or images refused, how record keys are built and ordered, how pages are uploaded and rebuilt,
 * and the saved file layout, including damaged and fuzzed files. The random placement test checks
 * the atlas against ReferencePackNode, a small packer used as an oracle. The save and load tests
 * first call UseScratchFiles so that relative names resolve inside a per-process folder. Every
 * test runs after gltest::UseGL from the fixture's SetUp.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "Source/File/DataStreamWriter.h"
#include "Source/File/File.h"
#include "Source/File/FileManager.h"
#include "Source/File/FileSystem_Direct.h"
#include "Source/File/StringHash.h"
#include "Source/Texture/OpenGL/Texture2D_OpenGL.h"
#include "Source/Texture/TextureAtlas.h"
#include "tests/Source/Texture/OpenGL/GLTestSupport.h"

using namespace Ombrel;
typedef TextureAtlasRec::HashType Key;

namespace
{
// A writable "base" file system over a scratch folder that becomes the working folder.
void UseScratchFiles()
{
    // One folder per process: ctest runs the tests of this file side by side.
    const std::string folder =
        std::string(OMBREL_BINARY_DIR) + "/scratch_texture_atlas_" + std::to_string(getpid());
    // The return values of mkdir are ignored because the folders may already exist from an earlier
    // test in the same process.
    mkdir(folder.c_str(), 0755);
    mkdir((folder + "/base").c_str(), 0755);
    // The change of working folder is what makes the relative "base" root below, and names such as
    // "atlas.bin", resolve inside the scratch folder. ASSERT_EQ here only leaves this helper, not
    // the test.
    ASSERT_EQ(chdir(folder.c_str()), 0);
    FileManager& files = FileManager::GetInstance();
    // File systems registered by earlier tests are dropped, so only this scratch "base" is
    // searched.
    files.ClearSystems();
    FileSystem_Direct* base = new FileSystem_Direct();
    base->Initialise("base", false);
    files.AddSystem(base, StringHash("base"), 3);
}

// Returns an empty vector when the file cannot be loaded, so callers check emptiness rather than a
// status.
std::vector<u8> ReadAll(const char* name)
{
    File file(name, File::READ, 0);
    std::vector<u8> bytes;
    if (file.Load(nullptr, 0))
        bytes.assign(static_cast<const u8*>(file.Data()), static_cast<const u8*>(file.Data()) + file.Size());
    return bytes;
}

void WriteAll(const char* name, const std::vector<u8>& bytes)
{
    // TRUNCATE matters when a name is reused: a shorter case in the damaged-file loop must not
    // keep the tail of a longer earlier one.
    File file(name, File::WRITE | File::CREATE | File::TRUNCATE, 0);
    ASSERT_TRUE(file.Open(nullptr));
    // An empty byte vector writes nothing and leaves an empty file, which is how the "empty"
    // damaged case is made.
    if (!bytes.empty())
        file.Write(bytes.data(), (u32)bytes.size());
    ASSERT_TRUE(file.Close());
}

// Returns false both when the file cannot be opened and when TextureAtlas::Load refuses it.
bool LoadAtlas(TextureAtlas& atlas, const char* name)
{
    File file(name, File::READ, 0);
    if (!file.Open(nullptr))
        return false;
    return atlas.Load(file);
}

void SaveAtlas(TextureAtlas& atlas, const char* name)
{
    File file(name, File::WRITE | File::CREATE | File::TRUNCATE, 0);
    ASSERT_TRUE(file.Open(nullptr));
    atlas.Save(file);
    ASSERT_TRUE(file.Close());
}

// The packer as first written: every insert walks the whole tree, depth first.
struct ReferencePackNode
{
    // Rectangles are half-open: width is right - left. A node either has both children or none,
    // and only a childless node can be marked used.
    int left, top, right, bottom;
    bool used = false;
    std::unique_ptr<ReferencePackNode> child[2];

    ReferencePackNode(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}

    // Worked trace for a padded 12x22 image on a 256x256 page. Spare height is 234 and spare width
    // is 244, so the split is vertical: child 0 is 0..12 across the full height and child 1 is
    // 12..256. In child 0 the spare height is 234 and the spare width is 0, so it splits
    // horizontally at 22. Its child 0 is then an exact fit and is claimed.
    // FirstImagePlacementSplitsAndUVs checks exactly this tree.
    ReferencePackNode* Insert(int w, int h)
    {
        // Split nodes are searched depth first, with child 0 tried before child 1. This order
        // fixes which free spot wins.
        if (child[0])
        {
            ReferencePackNode* found = child[0]->Insert(w, h);
            return found ? found : child[1]->Insert(w, h);
        }
        const int width = right - left, height = bottom - top;
        if (used || width < w || height < h)
            return nullptr;
        if (width == w && height == h)
        {
            used = true;
            return this;
        }
        // The cut goes along the axis with more room left over. On a tie the split is horizontal.
        if (height - h < width - w)
        {
            child[0].reset(new ReferencePackNode(left, top, left + w, bottom));
            child[1].reset(new ReferencePackNode(left + w, top, right, bottom));
        }
        else
        {
            child[0].reset(new ReferencePackNode(left, top, right, top + h));
            child[1].reset(new ReferencePackNode(left, top + h, right, bottom));
        }
        // Child 0 always has the requested width or height exactly, so this recursion either fits
        // exactly or splits once more.
        return child[0]->Insert(w, h);
    }
};
}  // namespace

class Atlas : public ::testing::Test
{
protected:
    void SetUp() override { gltest::UseGL("GL_OES_framebuffer_object"); }
};

TEST_F(Atlas, FirstImagePlacementSplitsAndUVs)
{
    // Padding 1 turns the 10x20 image into a 12x22 slot. Its pixels start at texel (1,1).
    SmartPtr<TextureAtlas> atlas(new TextureAtlas(256, 256, 1, ATLAS_TEXTURE_MODE_A8, false));
    const std::vector<u8> image(10 * 20, 0xAB);
    TextureAtlasRec* rec = atlas->AddTexture(image.data(), 10, 20, Key(7));
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->m_rc.left, 0);
    EXPECT_EQ(rec->m_rc.top, 0);
    EXPECT_EQ(rec->m_rc.right, 12);
    EXPECT_EQ(rec->m_rc.bottom, 22);
    EXPECT_FLOAT_EQ(rec->m_UV0.x, 1.0f / 256);
    EXPECT_FLOAT_EQ(rec->m_UV0.y, 1.0f / 256);
    // The span is width + 1 and height + 1 texels.
    EXPECT_FLOAT_EQ(rec->m_UV1.x, 12.0f / 256);
    EXPECT_FLOAT_EQ(rec->m_UV1.y, 22.0f / 256);

    // The head node's children match the trace in ReferencePackNode::Insert: a vertical cut at 12,
    // then a horizontal cut at 22.
    TextureAtlasPage* page = atlas->GetPages().front();
    TextureAtlasRec* head = page->GetHeadNode();
    ASSERT_NE(head->m_child[0], nullptr);
    EXPECT_EQ(head->m_child[0]->m_rc.right, 12);
    EXPECT_EQ(head->m_child[0]->m_rc.bottom, 256);
    EXPECT_EQ(head->m_child[1]->m_rc.left, 12);
    EXPECT_EQ(head->m_child[0]->m_child[1]->m_rc.top, 22);
    EXPECT_EQ(head->m_child[0]->m_child[1]->m_rc.bottom, 256);

    // The pixels sit inside the padding; the padding stays zero.
    const u8* buffer = page->GetTextureBuffer();
    // A8 stores one byte per texel, so a row is 256 bytes. The image spans texels (1,1) to
    // (10,20), so 256 + 1 and 256 * 20 + 10 are its corners, and column 11 and row 21 are padding.
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[256 + 1], 0xAB);
    EXPECT_EQ(buffer[256 * 20 + 10], 0xAB);
    EXPECT_EQ(buffer[256 * 20 + 11], 0);
    EXPECT_EQ(buffer[256 * 21 + 1], 0);
    EXPECT_EQ(atlas->FindItem(Key(7)), rec);
}

TEST_F(Atlas, RefusalsFullPagesAndDuplicates)
{
    SmartPtr<TextureAtlas> atlas(new TextureAtlas(64, 64, 0, ATLAS_TEXTURE_MODE_RGBA, false));
    const std::vector<u8> full(64 * 64 * 4, 1);
    EXPECT_EQ(atlas->AddTexture(full.data(), 64, 64, Key()), nullptr);
    EXPECT_EQ(atlas->AddTexture(full.data(), 0, 4, Key(1)), nullptr);
    EXPECT_EQ(atlas->AddTexture(full.data(), 65, 4, Key(1)), nullptr);
    EXPECT_TRUE(atlas->GetPages().empty());

    // With padding 0, an image the size of the page takes the head node itself without any split.
    TextureAtlasRec* a = atlas->AddTexture(full.data(), 64, 64, Key(1));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, atlas->GetPages().front()->GetHeadNode());
    // The first page is full, so this 4x4 image opens a second page.
    TextureAtlasRec* b = atlas->AddTexture(full.data(), 4, 4, Key(2));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(atlas->GetPages().size(), 2u);
    // A repeated key is still placed as a new record, but FindItem keeps returning the first one.
    TextureAtlasRec* c = atlas->AddTexture(full.data(), 4, 4, Key(2));
    ASSERT_NE(c, nullptr);
    EXPECT_NE(b, c);
    EXPECT_EQ(atlas->FindItem(Key(2)), b);

    // With padding, an image as wide as the page fits no page; the new page stays.
    SmartPtr<TextureAtlas> padded(new TextureAtlas(64, 64, 1, ATLAS_TEXTURE_MODE_RGBA, false));
    // With padding 1, 64 wide becomes 66 and fits nowhere. The page opened for the attempt is
    // still counted.
    EXPECT_EQ(padded->AddTexture(full.data(), 64, 8, Key(3)), nullptr);
    EXPECT_EQ(padded->GetPages().size(), 1u);
}

TEST_F(Atlas, PlacementsMatchTheWholeTreeWalkOnRandomImages)
{
    // A fixed seed makes any failing round and image reproducible from the message built below.
    std::mt19937 random(20);
    for (int round = 0; round < 40; ++round)
    {
        // Page sides are drawn from 16, 32, 64 and 128.
        const int pageWidth = 16 << (random() % 4), pageHeight = 16 << (random() % 4);
        const int padding = static_cast<int>(random() % 3);
        // Small and large images mixed, so pages fill, refuse and open anew.
        const int largest = round % 2 ? pageWidth : 12;
        SmartPtr<TextureAtlas> atlas(new TextureAtlas(pageWidth, pageHeight, padding, ATLAS_TEXTURE_MODE_A8, false));
        std::vector<std::unique_ptr<ReferencePackNode>> pages;
        const std::vector<u8> pixels(static_cast<size_t>(pageWidth) * pageHeight, 3);
        for (u32 n = 1; n <= 150; ++n)
        {
            const int w = 1 + static_cast<int>(random() % largest), h = 1 + static_cast<int>(random() % largest);
            const TextureAtlasRec* rec = atlas->AddTexture(pixels.data(), w, h, Key(n));
            ReferencePackNode* expected = nullptr;
            size_t expectedPage = 0;
            // The oracle works in padded sizes, because the atlas reserves 2 * padding texels on
            // each axis.
            const int pw = w + 2 * padding, ph = h + 2 * padding;
            if (w <= pageWidth && h <= pageHeight)
            {
                for (; expectedPage < pages.size() && !expected; ++expectedPage)
                    expected = pages[expectedPage]->Insert(pw, ph);
                if (!expected)
                {
                    pages.emplace_back(new ReferencePackNode(0, 0, pageWidth, pageHeight));
                    expected = pages.back()->Insert(pw, ph);
                    expectedPage = pages.size();
                }
            }
            const std::string what = "round " + std::to_string(round) + ", image " + std::to_string(n);
            ASSERT_EQ(rec != nullptr, expected != nullptr) << what;
            ASSERT_EQ(atlas->GetPages().size(), pages.size()) << what;
            if (!rec)
                continue;
            EXPECT_EQ(rec->m_parentPage, *std::next(atlas->GetPages().begin(), expectedPage - 1)) << what;
            EXPECT_EQ(rec->m_rc.left, expected->left) << what;
            EXPECT_EQ(rec->m_rc.top, expected->top) << what;
            EXPECT_EQ(rec->m_rc.right, expected->right) << what;
            EXPECT_EQ(rec->m_rc.bottom, expected->bottom) << what;
        }
    }
}

TEST_F(Atlas, KeyBuilderAndKeyOrder)
{
    // Write takes a length in bits. The builder's bitPos advances by that many bits.
    TextureAtlasRec::HashBuilder builder;
    const u32 value = 0x12345678;
    // Writing 32 bits of a value gives the same key as Key(value).
    builder.Write(&value, 32);
    EXPECT_EQ(builder.GetHash(), Key(0x12345678));
    const u8 bits = 0x5;
    // The three bits land in byte 4, just after the first 32 bits.
    builder.Write(&bits, 3);
    EXPECT_EQ(builder.GetHash().bytes[4], 0x5);
    const u8 ones[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // Only 96 - 35 = 61 of the 128 bits are taken: bitPos stops at 96, the end of the 12-byte key,
    // and byte 11 is filled.
    builder.Write(ones, 128);
    EXPECT_EQ(builder.bitPos, 96u);
    EXPECT_EQ(builder.GetHash().bytes[11], 0xFF);
    EXPECT_TRUE(Key(1) < Key(2));
    // Bytes in order: the low byte of a value key decides first.
    EXPECT_TRUE(Key(0x100) < Key(0xFF));
}

TEST_F(Atlas, UploadAndLowMemoryPagesForgetTheirFreedPixels)
{
    // A8L8 stores two bytes per texel. The last constructor argument is set here, unlike in the
    // other tests.
    SmartPtr<TextureAtlas> atlas(new TextureAtlas(32, 32, 0, ATLAS_TEXTURE_MODE_A8L8, true));
    const std::vector<u8> image(32 * 32 * 2, 0x44);
    // The 32x32 image fills the first page exactly, so the 8x8 image opens a second one.
    ASSERT_NE(atlas->AddTexture(image.data(), 32, 32, Key(1)), nullptr);
    ASSERT_NE(atlas->AddTexture(image.data(), 8, 8, Key(2)), nullptr);
    ASSERT_EQ(atlas->GetPages().size(), 2u);
    TextureAtlasPage* first = atlas->GetPages().front();
    TextureAtlasPage* second = atlas->GetPages().back();
    EXPECT_TRUE(first->IsFull());
    EXPECT_FALSE(second->IsFull());
    GLRecorder::ClearCalls();
    atlas->BuildPendingTextures();
    EXPECT_EQ(GLRecorder::Count("glTexImage2D"), 2u);
    // Argument 2 of the last glTexImage2D call is its internal format, GL_LUMINANCE_ALPHA for
    // A8L8.
    EXPECT_EQ(GLRecorder::Last("glTexImage2D")->I(2), GL_LUMINANCE_ALPHA);
    EXPECT_TRUE(first->GetTexture());
    // After the upload, the full page has dropped its pixel buffer, while the page that can still
    // take images keeps its own.
    EXPECT_EQ(first->GetTextureBuffer(), nullptr);
    EXPECT_NE(second->GetTextureBuffer(), nullptr);
    // The closed page's source is gone with its pixels, also from its texture's wrapper.
    EXPECT_FALSE(first->GetTextureSource());
    // After a device lost and reset cycle, Release drops the textures. Rebuilding then restores
    // only the page that still has pixels.
    DeviceResource<DisplayManager>::TriggerDeviceLost(&DisplayManager::GetInstance());
    DeviceResource<DisplayManager>::TriggerDeviceReset(&DisplayManager::GetInstance());
    atlas->Release();
    EXPECT_FALSE(first->GetTexture());
    atlas->BuildPendingTextures();
    EXPECT_FALSE(first->GetTexture());
    EXPECT_TRUE(second->GetTexture());
}

TEST_F(Atlas, SaveWritesTheDocumentedLayoutAndLoadReadsItBack)
{
    UseScratchFiles();
    SmartPtr<TextureAtlas> atlas(new TextureAtlas(16, 16, 0, ATLAS_TEXTURE_MODE_RGBA, false));
    const std::vector<u8> full(16 * 16 * 4, 9), small(4 * 4 * 4, 5);
    ASSERT_NE(atlas->AddTexture(full.data(), 16, 16, Key(100)), nullptr);
    for (u32 k = 1; k <= 3; ++k)
    {
        TextureAtlasRec* rec = atlas->AddTexture(small.data(), 4, 4, Key(k));
        ASSERT_NE(rec, nullptr);
        rec->m_customOffset = _Vector2<float>(1.5f, (float)k);
    }
    ASSERT_EQ(atlas->GetPages().size(), 2u);
    // The full 16x16 image takes page one. The three 4x4 images share page two, each with its own
    // custom offset.
    SaveAtlas(*atlas, "atlas.bin");
    const std::vector<u8> bytes = ReadAll("atlas.bin");
    // Header 20, page one: 4 + 53, page two: 4 + 3 x 53, then two size-prefixed images.
    const size_t records = 20 + 4 + 53 + 4 + 3 * 53;
    ASSERT_GT(bytes.size(), records + 8);
    // The header is five u32 values, laid out as in Header() below, so byte 16 is the low byte of
    // the page count.
    EXPECT_EQ(bytes[16], 2);
    // Byte 20 is page one's item count. Byte 24 is its first item's key length, 12. An item takes
    // 1 + 12 + 4 + 4 + 8 * 4 = 53 bytes.
    EXPECT_EQ(bytes[20], 1);
    EXPECT_EQ(bytes[24], 12);
    u32 firstImage = 0;
    // After the records, each page image is a u32 size followed by that many bytes.
    std::memcpy(&firstImage, &bytes[records], 4);
    EXPECT_EQ(std::memcmp(&bytes[records + 4], "TEX\x01", 4), 0);
    ASSERT_LE(records + 4 + firstImage + 4, bytes.size());
    u32 secondImage = 0;
    std::memcpy(&secondImage, &bytes[records + 4 + firstImage], 4);
    // The file ends exactly after the second image, so nothing is written after it.
    EXPECT_EQ(records + 4 + firstImage + 4 + secondImage, bytes.size());

    // A default-constructed atlas gets its sides, pages and items from Load.
    SmartPtr<TextureAtlas> loaded(new TextureAtlas());
    ASSERT_TRUE(LoadAtlas(*loaded, "atlas.bin"));
    EXPECT_EQ(loaded->GetTextureWidth(), 16);
    ASSERT_EQ(loaded->GetPages().size(), 2u);
    TextureAtlasRec* rec = loaded->FindItem(Key(2));
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->m_width, 4);
    EXPECT_FLOAT_EQ(rec->m_customOffset.x, 1.5f);
    EXPECT_FLOAT_EQ(rec->m_customOffset.y, 2.0f);
    // EXPECT_EQ rather than EXPECT_FLOAT_EQ: a loaded UV must equal the saved float exactly.
    EXPECT_EQ(rec->m_UV0.x, atlas->FindItem(Key(2))->m_UV0.x);
    EXPECT_TRUE(loaded->GetPages().back()->GetTexture());
    // Loaded pages take no new images: they have no pixels to add to.
    EXPECT_EQ(loaded->GetPages().front()->AddTexture(small.data(), 4, 4, Key(9)), nullptr);
}

namespace
{
// Builds atlas files by hand, little endian. An item is a key length byte, the key, width, height,
// one chosen float and seven zero floats, so a 12-byte key gives the 53-byte record.
struct Bytes
{
    std::vector<u8> b;
    Bytes& u8_(u32 v)
    {
        b.push_back((u8)v);
        return *this;
    }
    Bytes& u32_(u32 v) { return u8_(v).u8_(v >> 8).u8_(v >> 16).u8_(v >> 24); }
    Bytes& f32_(float f)
    {
        u32 v;
        std::memcpy(&v, &f, 4);
        return u32_(v);
    }
    Bytes& item(const std::vector<u8>& key, int w, int h, float u0)
    {
        u8_((u32)key.size());
        b.insert(b.end(), key.begin(), key.end());
        u32_((u32)w).u32_((u32)h).f32_(u0);
        for (int i = 0; i < 7; ++i)
            f32_(0.0f);
        return *this;
    }
};

// The header values are page width 16, page height 16, padding 0, the A8 mode and the page count.
Bytes Header(u32 pages)
{
    Bytes h;
    h.u32_(16).u32_(16).u32_(0).u32_(ATLAS_TEXTURE_MODE_A8).u32_(pages);
    return h;
}
}  // namespace

TEST_F(Atlas, KeysLongerOrShorterThanTheKeyField)
{
    UseScratchFiles();
    std::vector<u8> longKey(40);
    for (size_t i = 0; i < longKey.size(); ++i)
        longKey[i] = (u8)(i + 1);
    Bytes file = Header(1);
    // One page holding three items with keys of 40, 4 and 2 bytes, then a page image of size 0.
    file.u32_(3).item(longKey, 2, 3, 0.25f).item({4, 0, 0, 0}, 5, 6, 0.5f).item({9, 9}, 7, 8, 0.75f).u32_(0);
    WriteAll("keys.bin", file.b);
    SmartPtr<TextureAtlas> atlas(new TextureAtlas());
    ASSERT_TRUE(LoadAtlas(*atlas, "keys.bin"));
    Key first;
    // Only the first 12 bytes of the 40-byte key are kept as its key.
    std::memcpy(first.bytes, longKey.data(), 12);
    TextureAtlasRec* rec = atlas->FindItem(first);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->m_width, 2);
    EXPECT_FLOAT_EQ(rec->m_UV0.x, 0.25f);
    // A four-byte key is the key of a 32-bit value; the items after the long key line up.
    rec = atlas->FindItem(Key(4));
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->m_height, 6);
    rec = atlas->FindItem(Key(0x0909));
    ASSERT_NE(rec, nullptr);
    EXPECT_FLOAT_EQ(rec->m_UV0.x, 0.75f);
    // The page image is empty: a texture without GL storage.
    const Texture2DPtr& texture = atlas->GetPages().front()->GetTexture();
    ASSERT_TRUE(texture);
    EXPECT_EQ(static_cast<QNX6::Texture2D_OpenGL*>(texture.GetPtr())->GetGLTex(), 0u);
}

TEST_F(Atlas, DamagedFilesAreRefusedWhole)
{
    UseScratchFiles();
    struct Case
    {
        const char* what;
        std::vector<u8> bytes;
    };
    // Each case claims more than the bytes hold, or is cut short. Load must fail and leave no page
    // behind.
    Bytes hugePages = Header(0x7FFFFFFF);
    Bytes hugeItems = Header(1);
    hugeItems.u32_(0xFFFFFFFF);
    Bytes hugeImage = Header(1);
    // An item count of 0, then an image size of 0x7FFFFFF0 followed by only four bytes.
    hugeImage.u32_(0).u32_(0x7FFFFFF0).u32_(1);
    Bytes badSize;
    // The page width field is 0x7FFFFFFF.
    badSize.u32_(0x7FFFFFFF).u32_(16).u32_(0).u32_(0).u32_(0);
    Bytes truncated = Header(1);
    truncated.u32_(1).item({1, 2, 3}, 1, 1, 0.0f);
    // The 3-byte-key item is 44 bytes, so cutting 10 ends the file inside its trailing floats.
    truncated.b.resize(truncated.b.size() - 10);
    const Case cases[] = {{"page count", hugePages.b},
                          {"item count", hugeItems.b},
                          {"image size", hugeImage.b},
                          {"page side", badSize.b},
                          {"truncated item", truncated.b},
                          {"empty", {}}};
    for (const Case& c : cases)
    {
        WriteAll("damaged.bin", c.bytes);
        SmartPtr<TextureAtlas> atlas(new TextureAtlas());
        EXPECT_FALSE(LoadAtlas(*atlas, "damaged.bin")) << c.what;
        EXPECT_TRUE(atlas->GetPages().empty()) << c.what;
    }
}

TEST_F(Atlas, FuzzedAtlasFilesLoadOrFailCleanly)
{
    UseScratchFiles();
    // Padded to 8x8 on 16x16 pages, four images fit a page, so the five images make a two-page
    // seed file.
    SmartPtr<TextureAtlas> source(new TextureAtlas(16, 16, 1, ATLAS_TEXTURE_MODE_RGBA, false));
    const std::vector<u8> image(6 * 6 * 4, 0x7F);
    for (u32 k = 1; k <= 5; ++k)
        ASSERT_NE(source->AddTexture(image.data(), 6, 6, Key(k)), nullptr);
    SaveAtlas(*source, "seed.bin");
    const std::vector<u8> seed = ReadAll("seed.bin");
    ASSERT_FALSE(seed.empty());
    std::mt19937 random(0xA71A5);
    for (int round = 0; round < 300; ++round)
    {
        std::vector<u8> bytes = seed;
        // One to eight edits. A truncation keeps at least one byte, so later edits still pick a
        // valid index.
        const int edits = 1 + (int)(random() % 8);
        for (int e = 0; e < edits; ++e)
        {
            const size_t at = random() % bytes.size();
            switch (random() % 4)
            {
            case 0: bytes[at] = (u8)random(); break;
            case 1: bytes[at] ^= (u8)(1u << (random() % 8)); break;
            case 2: bytes[at] = (random() % 2) ? 0xFF : 0x00; break;
            default: bytes.resize(at + 1); break;
            }
        }
        WriteAll("fuzz.bin", bytes);
        SmartPtr<TextureAtlas> atlas(new TextureAtlas());
        // No result is checked. A load that succeeds must survive lookup, Release and a rebuild,
        // and one that fails must not crash.
        if (LoadAtlas(*atlas, "fuzz.bin"))
        {
            atlas->FindItem(Key(3));
            atlas->Release();
            atlas->BuildPendingTextures();
        }
    }
}
