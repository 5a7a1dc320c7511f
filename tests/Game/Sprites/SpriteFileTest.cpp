// The animated sprite: sheets and cells, frame lists and loops, timing, drawing with
// clipping on both draw paths, sound hooks, sharing, the playback record and the readings
// given to malformed files.

#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <string>
#include <vector>

#include "Game/Sprites/SpriteFile.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/File.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"

namespace
{
// Init places each sprite on this layer, and Queued reads back only this layer, so a sprite drawn
// on any other layer makes Queued return false.
const int SPRITE_LAYER = 12;

// A flat copy of one queued quad's position, size and texture bounds, so that cases can compare
// plain floats instead of batch entries.
struct SpriteQuad
{
    float x, y, w, h, u0, u1, v0, v1;
};

// The three registered sizes decide every expected cell size: the 256 x 128 sheet in a 4 x 2 grid
// gives 64 x 64 cells, with steps of 0.25 in u and 0.5 in v.
class SpriteFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_sheet = SpriteTest::RegisterTexture("textures/spr/sheet.tex", 256, 128);
        // With a 2 x 2 grid this sheet gives 64 x 32 cells, so a frame read from it shows a
        // different size than the main sheet's.
        m_second = SpriteTest::RegisterTexture("textures/spr/second.tex", 128, 64);
        // 100 x 100 does not divide evenly into 40 x 30 pixel cells, so edge cells reach past the
        // texture and must be cut.
        m_odd = SpriteTest::RegisterTexture("textures/spr/odd.tex", 100, 100);
        // Frame timers are animSpeed sixtieths of a second, and Update(0) falls back to this
        // value, so the timing tests depend on it.
        game_work.frameTime = 1.0f / 60.0f;
    }

    // A sprite file of the given body under the root element, which must be its first node.
    static const char* Write(const std::string& name, const std::string& body)
    {
        // The returned pointer must outlive the call, so the path lives in a static; each Write
        // overwrites it, and the pointer is good only until the next Write.
        static std::string s_path;
        s_path = "xml/spr/" + name + ".xml";
        // The root is written as the very first node, because a comment or declaration before it
        // leaves the file with no data.
        SpriteTest::WriteAsset(s_path, "<sprite>" + body + "</sprite>\n");
        return s_path.c_str();
    }

    static std::string Sheet4x2(int start = 1)
    {
        // frameStartIdx is the frame number of the sheet's first cell, so Sheet4x2(9) makes this
        // sheet hold frames 9 to 16.
        return "<texture filename='textures/spr/sheet.tex' frameStartIdx='" + std::to_string(start) +
               "'><frames x='4' y='2'/></texture>";
    }

    // The one quad the sprite queued, drawn at (0, 0) unrotated.
    bool Queued(SpriteFile& sprite, SpriteQuad& q, _Vector2<float> scale = _Vector2<float>(1.0f, 1.0f))
    {
        // A fresh batch for each draw, so the size check below counts only this sprite's quads.
        game_work.pBatch->Begin();
        // The final false takes the queued path; true draws straight through Simple2DSystem and
        // leaves the queue empty.
        sprite.Draw(_Vector2<float>(0.0f, 0.0f), 0.0f, Colour::White, scale, false);
        const List<QuadBatchEntry*>& quads = game_work.pBatch->Quads(SPRITE_LAYER);
        // Zero quads, as from a sprite with nothing to play, also returns false, so
        // ASSERT_TRUE(Queued(...)) fails rather than reading a missing entry.
        if (quads.Size() != 1)
            return false;
        const QuadBatchEntry* e = *quads.Begin();
        q = {e->position.x, e->position.y, e->scale.x, e->scale.y, e->u0, e->u1, e->v0, e->v1};
        return true;
    }

    // The frame numbers shown over n single-frame steps, starting with the current one.
    static std::vector<u32> Play(SpriteFile& sprite, int n)
    {
        std::vector<u32> shown;
        for (int i = 0; i < n; ++i)
        {
            // The frame is recorded before the step, so the first entry is the frame PlayFirstAnim
            // showed.
            shown.push_back(sprite.GetSpriteFrame());
            // A long step still advances only one entry, so each call moves exactly one place
            // along the frame list.
            sprite.Update(10.0f);
        }
        return shown;
    }

    SpriteTest::GameParts m_parts;
    Ombrel::Texture2DPtr m_sheet, m_second, m_odd;
};
} // namespace

// The cell index is the frame minus the sheet's start: frame 6 on a sheet starting at 1 is index
// 5, column 5 % 4 = 1 and row 5 / 4 = 1, so u runs 0.25 to 0.5 and v runs 0.5 to 1.
TEST_F(SpriteFileTest, FramesShowTheirCellOfTheSheetThatHoldsThem)
{
    struct Case
    {
        const char* what;
        std::string sheets;
        std::string frames;
        float u0, u1, v0, v1, w, h;
    } const cases[] = {
        {"frame 1, first cell", Sheet4x2(), "1", 0.0f, 0.25f, 0.0f, 0.5f, 64, 64},
        {"frame 6, column 1 of row 1", Sheet4x2(), "6", 0.25f, 0.5f, 0.5f, 1.0f, 64, 64},
        {"frame 8 from the first of two sheets", Sheet4x2() + Sheet4x2(9), "8", 0.75f, 1.0f, 0.5f, 1.0f, 64, 64},
        {"frame 9 from cell 0 of the second", Sheet4x2() + Sheet4x2(9), "9", 0.0f, 0.25f, 0.0f, 0.5f, 64, 64},
        {"frame 12 is cell 3 of the second", Sheet4x2() + Sheet4x2(9), "12", 0.75f, 1.0f, 0.0f, 0.5f, 64, 64},
        {"a second sheet of another size", Sheet4x2() +
             "<texture filename='textures/spr/second.tex' frameStartIdx='9'><frames x='2' y='2'/></texture>",
         "10", 0.5f, 1.0f, 0.0f, 0.5f, 64, 32},
        // Listed out of order, the first sheet is kept when no later one qualifies; its cell
        // index 3 - 5 wraps far below the sheet, like frame 0 on a sheet starting at 1.
        {"a first sheet starting above the frame", Sheet4x2(5) + Sheet4x2(1), "3", 0, 0, 0, 0, 0, 0},
        {"frame 0 below a start of 1", Sheet4x2(), "0", 0, 0, 0, 0, 0, 0},
        {"frame 0 on a one-column sheet", "<texture filename='textures/spr/sheet.tex'><frames x='1' y='8'/></texture>",
         "0", 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SpriteFile sprite;
        // Every case rewrites the same asset name, so each case passes only if this Init reads the
        // text just written.
        sprite.Init(Write("cells", c.sheets + "<animation name='a' frames='" + c.frames + "'/>"), SPRITE_LAYER);
        sprite.PlayFirstAnim();
        SpriteQuad q;
        ASSERT_TRUE(Queued(sprite, q));
        // Cases with zero width stand for indexes that wrap, and the only thing checked for them
        // is a v-min past 1.
        if (c.w == 0)
        {
            EXPECT_GT(q.v0, 1.0f) << "a quad whose v-min is past 1 is skipped by the queue";
            continue;
        }
        EXPECT_FLOAT_EQ(q.u0, c.u0);
        EXPECT_FLOAT_EQ(q.u1, c.u1);
        EXPECT_FLOAT_EQ(q.v0, c.v0);
        EXPECT_FLOAT_EQ(q.v1, c.v1);
        EXPECT_FLOAT_EQ(q.w, c.w);
        EXPECT_FLOAT_EQ(q.h, c.h);
        // At scale 1 the reported size equals the queued quad's size, which is the size of the
        // chosen cell.
        EXPECT_FLOAT_EQ(sprite.GetWidth(), c.w);
        EXPECT_FLOAT_EQ(sprite.GetHeight(), c.h);
    }
}

// A 40 x 30 pixel cell on a 100 x 100 texture spans 0.4 in u and 0.3 in v. Frame 3 is column 2, u
// 0.8 to 1.2, and frame 10 is index 9, column 0 of row 3, v 0.9 to 1.2.
TEST_F(SpriteFileTest, PixelCellsThatReachPastTheSheetAreCutAndTheCentreMoves)
{
    // 40 x 30 pixel cells on a 100 x 100 texture, three columns and four rows.
    const char* file = Write("clip", "<texture filename='textures/spr/odd.tex' upres='false'>"
                                     "<frames x='3' y='4' px='40' py='30'/></texture>"
                                     "<animation name='a' frames='1,3,10,12'/>");
    struct Case
    {
        float u0, u1, v0, v1, w, h, x, y;
    } const cases[] = {
        {0.0f, 0.4f, 0.0f, 0.3f, 80, 60, 0, 0},
        // Column 2: u 0.8 .. 1.2 cut at 1, half the width gone, the centre 10 to the left.
        {0.8f, 1.0f, 0.0f, 0.3f, 40, 60, -20, 0},
        // Row 3: v 0.9 .. 1.2 cut at 1, two thirds of the height gone, the centre up.
        {0.0f, 0.4f, 0.9f, 1.0f, 80, 20, 0, 20},
        {0.8f, 1.0f, 0.9f, 1.0f, 40, 20, -20, 20},
    };
    // One sprite walks the list 1, 3, 10, 12, and each Update(1.0f) below moves it to the next
    // case's frame.
    SpriteFile sprite;
    sprite.Init(file, SPRITE_LAYER);
    sprite.PlayFirstAnim();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(sprite.GetSpriteFrame());
        SpriteQuad q;
        // Scale 2 doubles everything: the uncut 40 x 60 pixel-scaled cell queues as 80 x 60, and
        // cutting off half of the 80 moves the centre 20 to the left.
        ASSERT_TRUE(Queued(sprite, q, _Vector2<float>(2.0f, 2.0f)));
        EXPECT_NEAR(q.u0, c.u0, 1e-6);
        EXPECT_NEAR(q.u1, c.u1, 1e-6);
        EXPECT_NEAR(q.v0, c.v0, 1e-6);
        EXPECT_NEAR(q.v1, c.v1, 1e-6);
        EXPECT_NEAR(q.w, c.w, 1e-4);
        EXPECT_NEAR(q.h, c.h, 1e-4);
        EXPECT_NEAR(q.x, c.x, 1e-4);
        EXPECT_NEAR(q.y, c.y, 1e-4);
        sprite.Update(1.0f);
    }
}

// Parentheses mark the looped span and take precedence over loop and loopFrameIdx. loop accepts
// true in any letter case but no other word, and a list that does not loop holds its last frame
// and stops animating.
TEST_F(SpriteFileTest, FrameListsAndLoopMarks)
{
    struct Case
    {
        std::string attributes;
        std::vector<u32> shown;
        bool animatingAfter;
    } const cases[] = {
        {"frames='1,2,(3,4,5)'", {1, 2, 3, 4, 5, 3, 4, 5, 3}, true},
        {"frames='1,2,(3,4)' loop='false' loopFrameIdx='0'", {1, 2, 3, 4, 3, 4, 3}, true},
        {"frames='1,2,3' loop='true' loopFrameIdx='1'", {1, 2, 3, 2, 3, 2}, true},
        {"frames='1,2,3' loop='True'", {1, 2, 3, 1, 2}, true},
        {"frames='1,2,3' loop='TRUE'", {1, 2, 3, 1}, true},
        {"frames='1,2,3' loop='yes'", {1, 2, 3, 3, 3}, false},
        // Empty pieces are skipped; text after the digits is ignored.
        {"frames='1,,2,,,7)' loop='true'", {1, 2, 7, 1}, true},
        // A blank before the "(" makes the piece frame 0 and marks nothing.
        {"frames='1, (3,4'", {1, 0, 4, 4}, false},
        // Kept as 8 bits.
        {"frames='300,257' loop='true'", {44, 1, 44}, true},
        // Only the first 511 characters count: this list stops at frame 99 and loops.
        {"frames='" + std::string(507, ',') + "7,99,5' loop='true'", {7, 99, 7}, true},
    };
    // The last case holds 507 commas and then "7,99,5", 513 characters in all; the first 511 end
    // after "7,99", so the 5 is never read.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        SpriteFile sprite;
        sprite.Init(Write("lists", Sheet4x2() + "<animation name='a' " + c.attributes + "/>"), SPRITE_LAYER);
        sprite.PlayFirstAnim();
        // Comparing the whole sequence checks both where the loop returns to and that no extra
        // frame is shown at the wrap.
        EXPECT_EQ(Play(sprite, static_cast<int>(c.shown.size())), c.shown);
        EXPECT_EQ(sprite.IsAnimating(), c.animatingAfter);
    }
}

// animSpeed 6 gives a frame timer of 6 / 60 = 0.1 s, and the name lookup ignores case, so "run"
// finds "Run".
TEST_F(SpriteFileTest, ThreeFramesAtSpeedSixStopAtTheFirstUpdatePastPointThree)
{
    SpriteFile sprite;
    sprite.Init(Write("timing", Sheet4x2() + "<animation name='Run' animSpeed='6' frames='4,5,6'/>"), SPRITE_LAYER);
    sprite.PlayAnim(Ombrel::AsciiString("run"), 0);
    EXPECT_FLOAT_EQ(sprite.GetFrameTimer(), 6.0f / 60.0f);
    // Steps of 0.035 s: the frame changes at 0.105 and 0.21, the animation ends at 0.315.
    const u32 shownAfter[] = {4, 4, 5, 5, 5, 6, 6, 6};
    for (u32 frame : shownAfter)
    {
        sprite.Update(0.035f);
        EXPECT_EQ(sprite.GetSpriteFrame(), frame);
        EXPECT_TRUE(sprite.IsAnimating());
    }
    // The ninth step brings the total to 0.315 s, past the 0.3 s of three frames, which ends the
    // animation.
    sprite.Update(0.035f);
    EXPECT_FALSE(sprite.IsAnimating());
    EXPECT_EQ(sprite.GetFrameIdx(), 2);
    EXPECT_EQ(sprite.GetSpriteFrame(), 6u);
    // The last frame stays drawn, and the name still answers in any case.
    SpriteQuad q;
    ASSERT_TRUE(Queued(sprite, q));
    // Frame 6 is index 5, column 1 of row 1, so the held frame still draws from u 0.25 and v 0.5.
    EXPECT_FLOAT_EQ(q.u0, 0.25f);
    EXPECT_FLOAT_EQ(q.v0, 0.5f);
    EXPECT_TRUE(sprite.IsPlayingAnim(Ombrel::AsciiString("RUN")));
    EXPECT_STREQ(sprite.GetAnimation().c_str(), "Run");
    sprite.Update(1.0f);
    EXPECT_EQ(sprite.GetFrameIdx(), 2) << "a stopped sprite does not advance";
}

// The timer counts down by each step and can go negative. A 5 s step moves only one frame, and the
// debt left makes even a 0.001 s step advance again.
TEST_F(SpriteFileTest, OneFramePerUpdateAndZeroMeansTheGameFrameTime)
{
    SpriteFile sprite;
    sprite.Init(Write("steps", Sheet4x2() + "<animation name='a' animSpeed='6' frames='1,2,3,4,5'/>"), SPRITE_LAYER);
    sprite.PlayFirstAnim();
    sprite.Update(5.0f);
    EXPECT_EQ(sprite.GetFrameIdx(), 1) << "a long step advances one frame";
    EXPECT_LT(sprite.GetFrameTimer(), 0.0f) << "the rest is owed to the next calls";
    sprite.Update(0.001f);
    EXPECT_EQ(sprite.GetFrameIdx(), 2);

    // Restarting at position 0 refills the 0.1 s timer, so the zero-length steps that follow are
    // measured against a full frame.
    sprite.PlayAnim(0, 0);
    game_work.frameTime = 0.05f;
    // With a step of 0 the game's 0.05 s frame time is used, using up half of the 0.1 s timer,
    // which the percentage reports as 0.5.
    sprite.Update(0.0f);
    EXPECT_EQ(sprite.GetFrameIdx(), 0);
    EXPECT_FLOAT_EQ(sprite.GetAnimationFramePercentage(), 0.5f);
    sprite.Update(0.0f);
    sprite.Update(0.0f);
    EXPECT_EQ(sprite.GetFrameIdx(), 1) << "Update(0) follows the game's frame time";
}

namespace
{
    // A real texture file under the given name (the pack's 2 x 2 grid), so that the scaling
    // loader reads it and leaves its magnified copy in the cache folder.
    void WriteSpriteSheetFile(const std::string& rel)
    {
        // The packaged 2 x 2 grid texture is a real file, which the scaling loader needs in order
        // to write its magnified copy.
        const std::string pack = std::string(OMBREL_BINARY_DIR) + "/assetpack/app/native/assets/";
        const std::string target = SpriteTest::Folder() + "/base/" + rel;
        std::filesystem::create_directories(std::filesystem::path(target).parent_path());
        // overwrite_existing lets the same name be written again in later cases and later runs
        // without failing.
        std::filesystem::copy_file(pack + "textures/test/grid_2x2.tex", target,
                                   std::filesystem::copy_options::overwrite_existing);
    }

    bool MagnifiedCopyExists(const std::string& rel)
    {
        // The scaling loader leaves its copy under cache/upscaled_textures at the sheet's own
        // relative path, so its presence shows that the loader was used.
        return std::filesystem::is_regular_file(SpriteTest::Folder() + "/cache/upscaled_textures/" + rel);
    }
}

// Leaving upres out also scales, and only the exact lowercase 'true' is accepted otherwise; unlike
// loop, 'True' does not count.
TEST_F(SpriteFileTest, UpresOnlyExactlyTrueGoesThroughTheScalingLoader)
{
    struct Case
    {
        const char* attribute;
        bool scaled;
    } const cases[] = {{"", true}, {"upres='true'", true}, {"upres='True'", false}, {"upres='false'", false}};
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        // A file of its own per case: a magnified copy, once written, is what later loads read.
        const std::string sheet = "textures/spr/upres_" + std::to_string(n++) + ".tex";
        WriteSpriteSheetFile(sheet);
        SpriteFile sprite;
        sprite.Init(Write("upres", "<texture filename='" + sheet + "' " + c.attribute +
                                       "><frames x='2' y='2'/></texture>"),
                    SPRITE_LAYER);
        EXPECT_TRUE(sprite.IsLoaded());
        EXPECT_EQ(MagnifiedCopyExists(sheet), c.scaled);
    }
}

// Only the first sheet is precached, and only when it would be scaled: with no upres it counts as
// scaled, while 'True' does not.
TEST_F(SpriteFileTest, PreCacheAsksOnlyForAScaledFirstSheet)
{
    struct Case
    {
        const char* first;
        const char* attribute;
        bool asked;
    } const cases[] = {
        {"textures/spr/precache_0.tex", "", true},
        {"textures/spr/precache_1.tex", "upres='True'", false},
    };
    for (const Case& c : cases)
    {
        WriteSpriteSheetFile(c.first);
        WriteSpriteSheetFile("textures/spr/precache_second.tex");
        // The second sheet carries no upres, so it would be scaled if loaded; checking that it has
        // no copy shows that PreCache reads only the first sheet.
        SpriteFile::PreCache(Write("precache", std::string("<texture filename='") + c.first + "' " + c.attribute +
                                                   "/><texture filename='textures/spr/precache_second.tex'/>"));
        EXPECT_EQ(MagnifiedCopyExists(c.first), c.asked) << c.first;
        EXPECT_FALSE(MagnifiedCopyExists("textures/spr/precache_second.tex")) << "only the first sheet";
    }
    // Neither a file without sheets nor a missing or null name asks for anything.
    SpriteFile::PreCache(Write("precache", "<animation name='a' frames='1'/>"));
    // The missing file has no sheets to read, so no cache copy is asked for.
    SpriteFile::PreCache("xml/spr/missing.xml");
    SpriteFile::PreCache(nullptr);
}

// A missing, empty, zero, negative or unreadable grid gives one cell covering the whole texture, u
// and v from 0 to 1, at the full 256 x 128.
TEST_F(SpriteFileTest, MissingOrZeroGridsReadAsOneCell)
{
    const char* const sheets[] = {
        "<texture filename='textures/spr/sheet.tex'/>",
        "<texture filename='textures/spr/sheet.tex'><frames/></texture>",
        "<texture filename='textures/spr/sheet.tex'><frames x='4' y='2'/><frames x='0' y='0'/></texture>",
        "<texture filename='textures/spr/sheet.tex'><frames x='-3' y='nan'/></texture>",
    };
    for (const char* sheet : sheets)
    {
        SCOPED_TRACE(sheet);
        SpriteFile sprite;
        sprite.Init(Write("grid", std::string(sheet) + "<animation name='a' frames='1'/>"), SPRITE_LAYER);
        sprite.PlayFirstAnim();
        SpriteQuad q;
        ASSERT_TRUE(Queued(sprite, q));
        EXPECT_FLOAT_EQ(q.u0, 0.0f);
        EXPECT_FLOAT_EQ(q.u1, 1.0f);
        EXPECT_FLOAT_EQ(q.v0, 0.0f);
        EXPECT_FLOAT_EQ(q.v1, 1.0f);
        EXPECT_FLOAT_EQ(q.w, 256.0f);
        EXPECT_FLOAT_EQ(q.h, 128.0f);
    }
}

// The sheet whose texture is missing and the one with no filename are dropped, which leaves only
// the 4 x 2 sheet starting at 3. Frame 3 is therefore its index 0, with u0 of 0.
TEST_F(SpriteFileTest, SheetsThatFailAreLeftOutAndBadFilesLeaveNoData)
{
    SpriteFile sprite;
    sprite.Init(Write("partial", "<texture filename='textures/spr/none.tex'><frames x='2' y='2'/></texture>"
                                 "<texture/>" +
                                     Sheet4x2(3) + "<animation name='a' frames='3'/>"),
                SPRITE_LAYER);
    ASSERT_TRUE(sprite.IsLoaded());
    EXPECT_EQ(sprite.GetTextureInfo()->size(), 1u);
    sprite.PlayFirstAnim();
    SpriteQuad q;
    ASSERT_TRUE(Queued(sprite, q));
    EXPECT_FLOAT_EQ(q.u0, 0.0f);

    struct Case
    {
        const char* what;
        std::string text;
    } const bad[] = {
        {"missing", ""},
        {"a comment first", "<!-- sprite --><sprite>" + Sheet4x2() + "</sprite>"},
        {"a declaration first", "<?xml version='1.0'?>\n<sprite>" + Sheet4x2() + "</sprite>"},
        {"not XML", "<sprite><texture"},
    };
    for (const Case& c : bad)
    {
        SCOPED_TRACE(c.what);
        // The path comes from the case name, and for "missing" nothing is written, so Init finds
        // no file at all.
        std::string path = std::string("xml/spr/bad_") + c.what + ".xml";
        if (!c.text.empty())
            SpriteTest::WriteAsset(path, c.text);
        SpriteFile empty;
        // Layer 3 is used here, not SPRITE_LAYER, so the empty-batch check on layer 3 below
        // belongs to this sprite alone.
        empty.Init(path.c_str(), 3);
        EXPECT_FALSE(empty.IsLoaded());
        EXPECT_EQ(empty.GetDrawPriority(), 3) << "the layer is taken whether or not the file loaded";
        // Each of these calls on a sprite with no data must leave it empty, and the reads that
        // follow all return zero or empty.
        empty.PlayFirstAnim();
        empty.PlayAnim(0, 0);
        empty.PlayAnim(Ombrel::AsciiString("a"), 0);
        empty.Update(1.0f);
        empty.StopAnimation();
        game_work.pBatch->Begin();
        empty.Draw(_Vector2<float>(0, 0), 0.0f, Colour::White, _Vector2<float>(1, 1), false);
        EXPECT_EQ(game_work.pBatch->Quads(3).Size(), 0);
        EXPECT_FALSE(empty.IsAnimating());
        EXPECT_FALSE(empty.IsPlayingAnim(Ombrel::AsciiString("")));
        EXPECT_STREQ(empty.GetAnimation().c_str(), "");
        EXPECT_EQ(empty.GetSpriteFrame(), 0u);
        EXPECT_EQ(empty.GetFrameCount(), 0);
        EXPECT_EQ(empty.GetAnimationFramePercentage(), 0.0f);
        EXPECT_EQ(empty.GetWidth(), 0.0f);
    }

    // A file of sheets only: nothing plays or draws, but it is loaded.
    SpriteFile sheetsOnly;
    // The file has sheets but no animation elements, so it loads while PlayFirstAnim finds nothing
    // to start.
    sheetsOnly.Init(Write("sheets", Sheet4x2()), SPRITE_LAYER);
    EXPECT_TRUE(sheetsOnly.IsLoaded());
    sheetsOnly.PlayFirstAnim();
    EXPECT_FALSE(sheetsOnly.IsAnimating());
    game_work.pBatch->Begin();
    sheetsOnly.Draw(_Vector2<float>(0, 0), 0.0f, Colour::White, _Vector2<float>(1, 1), false);
    EXPECT_EQ(game_work.pBatch->Quads(SPRITE_LAYER).Size(), 0);
}

// PlayAnim(1, 1) picks animation b at position 1, which is frame 6. Every refused request
// afterwards must leave animation 1 and frame 6 in place.
TEST_F(SpriteFileTest, BadAnimationIndexesAreRefusedAndPositionsClamped)
{
    SpriteFile sprite;
    sprite.Init(Write("index", Sheet4x2() + "<animation name='a' frames='1,2,3'/><animation name='b' frames='5,6'/>"
                                            "<animation name='empty' frames=''/>"),
                SPRITE_LAYER);
    sprite.PlayAnim(1, 1);
    ASSERT_EQ(sprite.GetSpriteFrame(), 6u);
    for (int index : {-1, 3, 255, 1000})
    {
        sprite.PlayAnim(index, 0);
        EXPECT_EQ(sprite.GetAnimationIdx(), 1) << index;
        EXPECT_EQ(sprite.GetSpriteFrame(), 6u) << index;
    }
    sprite.PlayAnim(Ombrel::AsciiString("none"), 0);
    EXPECT_EQ(sprite.GetAnimationIdx(), 1);
    // The name matches 'empty' regardless of case, yet the call is refused because its list has no
    // frames.
    sprite.PlayAnim(Ombrel::AsciiString("EMPTY"), 0);
    EXPECT_EQ(sprite.GetAnimationIdx(), 1) << "an empty frame list has nothing to play";
    // A start of 200 is clamped to the last position, 2, of the list 1,2,3, which shows frame 3.
    sprite.PlayAnim(0, 200);
    EXPECT_EQ(sprite.GetFrameIdx(), 2) << "a start past the list shows its last entry";
    EXPECT_EQ(sprite.GetSpriteFrame(), 3u);
}

TEST_F(SpriteFileTest, PlaybackRecordRestoresIntoASpriteSharingTheData)
{
    SpriteFile loaded;
    loaded.Init(Write("save", Sheet4x2() + "<animation name='a' frames='1,2'/><animation name='b' animSpeed='9' "
                                           "frames='2,3,4,5' loop='true'/>"),
                SPRITE_LAYER);
    SpriteFile saved;
    // Init from another sprite shares its parsed data, so saved, restored and every target below
    // read the same two animations.
    saved.Init(&loaded);
    // Animation b is 2,3,4,5, so position 2 shows frame 4. Its timer is 9 / 60 = 0.15 s, which a
    // 0.01 s step does not use up.
    saved.PlayAnim(1, 2);
    saved.Update(0.01f);
    saved.SetDrawPriority(-7);

    const std::string name = "sprite_state.bin";
    {
        Ombrel::File out(name.c_str(), Ombrel::File::WRITE | Ombrel::File::CREATE | Ombrel::File::TRUNCATE,
                         StringHash("cache"));
        ASSERT_TRUE(out.Open(nullptr));
        ASSERT_TRUE(saved.SaveState(&out));
        out.Close();
    }
    std::vector<u8> bytes = SoundTest::ReadBytes(SpriteTest::Folder() + "/cache/" + name);
    // The record is 16 bytes: byte 1 holds position 2 and byte 12 holds animation index 1. Bytes 8
    // to 11 hold -7 as a little-endian 32-bit value, F9 FF FF FF, of which the first and last
    // bytes are checked.
    ASSERT_EQ(bytes.size(), 16u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 2);
    EXPECT_EQ(bytes[8], 0xF9);
    EXPECT_EQ(bytes[11], 0xFF);
    EXPECT_EQ(bytes[12], 1);

    SpriteFile restored;
    restored.Init(&loaded);
    {
        Ombrel::File in(name.c_str(), Ombrel::File::READ, StringHash("cache"));
        ASSERT_TRUE(in.Open(nullptr));
        ASSERT_TRUE(restored.LoadState(&in));
        in.Close();
    }
    EXPECT_TRUE(restored.IsAnimating());
    EXPECT_EQ(restored.GetAnimationIdx(), 1);
    EXPECT_EQ(restored.GetFrameIdx(), 2);
    EXPECT_EQ(restored.GetSpriteFrame(), 4u);
    EXPECT_FLOAT_EQ(restored.GetFrameTimer(), saved.GetFrameTimer());
    EXPECT_EQ(restored.GetDrawPriority(), -7);

    // A record naming an animation the data lacks is refused; a position past the list
    // is clamped to its last entry; a short read changes nothing.
    struct Case
    {
        u8 anim, position;
        bool accepted;
        int frameIdx;
    } const cases[] = {{2, 0, false, 2}, {200, 0, false, 2}, {0, 9, true, 1}, {1, 3, true, 3}};
    for (const Case& c : cases)
    {
        std::vector<u8> record(16, 0);
        record[0] = 1;
        record[1] = c.position;
        record[12] = c.anim;
        SoundTest::WriteBytes(SpriteTest::Folder() + "/cache/" + name, record);
        SpriteFile target;
        target.Init(&loaded);
        target.PlayAnim(1, 2);
        Ombrel::File in(name.c_str(), Ombrel::File::READ, StringHash("cache"));
        ASSERT_TRUE(in.Open(nullptr));
        EXPECT_EQ(target.LoadState(&in), c.accepted) << int(c.anim);
        EXPECT_EQ(target.GetFrameIdx(), c.frameIdx) << int(c.anim);
        in.Close();
    }
    // One byte short of the 16-byte record. The load fails, and restored keeps frame 2 and
    // priority -7 from the earlier load.
    SoundTest::WriteBytes(SpriteTest::Folder() + "/cache/" + name, std::vector<u8>(15, 0));
    Ombrel::File shortFile(name.c_str(), Ombrel::File::READ, StringHash("cache"));
    ASSERT_TRUE(shortFile.Open(nullptr));
    EXPECT_FALSE(restored.LoadState(&shortFile));
    EXPECT_EQ(restored.GetFrameIdx(), 2);
    EXPECT_EQ(restored.GetDrawPriority(), -7);
    shortFile.Close();
}

// Taking another sprite's data picks the sheet again from that data, so size, texture and layer
// all follow the new source.
TEST_F(SpriteFileTest, SharingOtherDataChoosesTheSheetAgain)
{
    SpriteFile big, small;
    big.Init(Write("big", Sheet4x2() + "<animation name='a' frames='1'/>"), SPRITE_LAYER);
    small.Init(Write("small", "<texture filename='textures/spr/second.tex'><frames x='4' y='4'/></texture>"
                              "<animation name='a' frames='1'/>"),
               4);
    {
        // The only holder of the big data: sharing the small one drops it.
        SpriteFile instance;
        instance.Init(Write("big", Sheet4x2() + "<animation name='a' frames='1'/>"), SPRITE_LAYER);
        instance.PlayFirstAnim();
        ASSERT_FLOAT_EQ(instance.GetWidth(), 64.0f);
        // The small data's sheet is 128 x 64 in a 4 x 4 grid, so the cell becomes 32 x 16, and its
        // layer, 4, comes with it.
        instance.Init(&small);
        EXPECT_EQ(instance.GetDrawPriority(), 4);
        EXPECT_FLOAT_EQ(instance.GetWidth(), 32.0f);
        EXPECT_FLOAT_EQ(instance.GetHeight(), 16.0f);
        EXPECT_EQ(instance.GetCurrentTexture(), &small.GetTextureInfo()->m_list[0]);
        // Init with a null source keeps the layer that was last taken, 4.
        instance.Init(nullptr);
        EXPECT_EQ(instance.GetDrawPriority(), 4);
    }
    // A copy shares both lists and the chosen sheet.
    big.PlayFirstAnim();
    // The copy holds the same list pointers as big, so Destroy on the copy must leave big's data
    // loaded.
    SpriteFile copy(big);
    EXPECT_EQ(copy.GetTextureInfo(), big.GetTextureInfo());
    EXPECT_EQ(copy.GetAnimations(), big.GetAnimations());
    EXPECT_EQ(copy.GetCurrentTexture(), big.GetCurrentTexture());
    copy.Destroy();
    EXPECT_FALSE(copy.IsLoaded());
    EXPECT_TRUE(big.IsLoaded());
}

TEST_F(SpriteFileTest, DirectDrawingBypassesTheQueue)
{
    int sizes[2] = {16, 16};
    // The mesh path is turned off for this test and turned back on at the end, so later tests do
    // not see the change.
    Ombrel::Simple2DSystem::debug_DisableTextureMesh = true;
    Ombrel::Simple2DSystem::Init(2, sizes);
    Ombrel::Simple2DSystem::StartFrame();
    SpriteFile sprite;
    sprite.Init(Write("direct", Sheet4x2() + "<animation name='a' frames='6'/>"), SPRITE_LAYER);
    sprite.PlayFirstAnim();
    // The direct path queues nothing in the batch; the scale of (1, -1) reaches the cache as -64,
    // one cell height flipped, and the 30 rotation arrives unchanged.
    sprite.Draw(_Vector2<float>(10.0f, 20.0f), 30.0f, Colour(1, 2, 3, 4), _Vector2<float>(1.0f, -1.0f), true);
    EXPECT_EQ(game_work.pBatch->Quads(SPRITE_LAYER).Size(), 0);
    const Ombrel::Simple2DSystem::TransformGroup& group = Ombrel::Simple2DSystem::GetInstance().Groups()[0];
    ASSERT_EQ(group.GetTotalCacheCount(), 1);
    // The quad may sit in either the blended or the opaque cache, and the total count of 1 already
    // checked means exactly one of them holds it.
    const Ombrel::Simple2DSystem::DrawCache& cache = group.drawCache.count ? *group.drawCache.Begin()
                                                                            : *group.opaqueCache.Begin();
    EXPECT_EQ(cache.tex.GetPtr(), m_sheet.GetPtr());
    EXPECT_FLOAT_EQ(cache.quadData->trans.x, 10.0f);
    EXPECT_FLOAT_EQ(cache.quadData->trans.y, 20.0f);
    EXPECT_FLOAT_EQ(cache.quadData->scale.y, -64.0f);
    EXPECT_FLOAT_EQ(cache.quadData->rot, 30.0f);
    // A new frame is started before Destroy, and the flag is reset afterwards, so the next test
    // starts from a clean system.
    Ombrel::Simple2DSystem::StartFrame();
    Ombrel::Simple2DSystem::Destroy();
    Ombrel::Simple2DSystem::debug_DisableTextureMesh = false;
}

// startFrame counts from 1 and is stored as a position from 0: '2' is kept as 1 and '3' as 2,
// while '0' is read as 1, which is position 0. A hook without startFrame is dropped.
TEST_F(SpriteFileTest, SoundHooksFireAtTheirPositionAndLoopingOnesAreHeldUntilReleased)
{
    const char* file = Write("hooks", Sheet4x2() +
                                          "<animation name='spin' frames='1,2,3' loop='true'>"
                                          "<sfx startFrame='2'><filename>long</filename></sfx>"
                                          "<sfx><filename>long</filename></sfx>"
                                          "<sfx startFrame='3'/>"
                                          "</animation>"
                                          "<animation name='hum' frames='1,2' loop='true'>"
                                          "<sfx startFrame='0' looping='true' minPitch='-1' maxPitch='1'>"
                                          "<note/><filename>long</filename><filename></filename></sfx>"
                                          "</animation>"
                                          "<animation name='once' frames='1,2'>"
                                          "<sfx startFrame='1' looping='TRUE'><filename>long</filename></sfx>"
                                          "</animation>");
    SpriteFile shared;
    shared.Init(file, SPRITE_LAYER);
    const SpriteFile::ANIMATION_INFO& spin = shared.GetAnimations()->m_list[0];
    ASSERT_EQ(spin.sfxHooks.size(), 2u) << "a hook without startFrame is dropped";
    EXPECT_EQ(spin.sfxHooks[1].startFrame, 2);
    EXPECT_TRUE(spin.sfxHooks[1].filenames.empty());
    // In the hum hook the note element is skipped, 'long' is kept, and the empty filename adds
    // nothing, which leaves one name.
    EXPECT_EQ(shared.GetAnimations()->m_list[1].sfxHooks[0].filenames.size(), 1u)
        << "the hook's names start at its first filename; an empty one adds nothing";

    // Fire and forget on position 1, once per turn; the nameless hook plays nothing.
    SpriteFile a;
    a.Init(&shared);
    a.PlayAnim(0, 0);
    EXPECT_EQ(SpriteTest::GameParts::HookVoices(), 0);
    // Each turn makes three updates through the three-frame loop, and the hook at position 1 adds
    // one voice per pass, so the count equals the turn number.
    for (int turn = 1; turn <= 3; ++turn)
    {
        a.Update(1.0f);
        EXPECT_EQ(SpriteTest::GameParts::HookVoices(), turn);
        a.Update(1.0f);
        a.Update(1.0f);
    }
    // All voices are cleared here so the looping-hook counts below start from zero.
    game_work.pSound->KillAll();

    // A looping hook on position 0 (a start of 0 counts as 1) sounds once for both sprites
    // that share the list, and stops when the animation changes.
    SpriteFile b;
    b.Init(&shared);
    a.PlayAnim(Ombrel::AsciiString("hum"), 0);
    b.PlayAnim(Ombrel::AsciiString("hum"), 0);
    // Both sprites play the same shared hook, yet only one voice sounds.
    EXPECT_EQ(SpriteTest::GameParts::HookVoices(), 1);
    for (int i = 0; i < 4; ++i)
        a.Update(1.0f);
    EXPECT_EQ(SpriteTest::GameParts::HookVoices(), 1);
    b.PlayAnim(Ombrel::AsciiString("spin"), 0);
    EXPECT_EQ(SpriteTest::GameParts::HookVoices(), 0) << "a release by either sprite stops it for both";

    // Stopped by StopAnimation, by the end of a non-looping animation, and by Destroy.
    a.PlayAnim(Ombrel::AsciiString("hum"), 0);
    EXPECT_EQ(SpriteTest::GameParts::HookVoices(), 1);
    a.StopAnimation();
    EXPECT_EQ(SpriteTest::GameParts::HookVoices(), 0);
    // The looping='TRUE' hook on position 0 is held while 'once' plays and released when that
    // animation ends without looping.
    a.PlayAnim(Ombrel::AsciiString("once"), 0);
    EXPECT_EQ(SpriteTest::GameParts::HookVoices(), 1);
    a.Update(1.0f);
    EXPECT_EQ(SpriteTest::GameParts::HookVoices(), 1);
    a.Update(1.0f);
    EXPECT_FALSE(a.IsAnimating());
    EXPECT_EQ(SpriteTest::GameParts::HookVoices(), 0);
    a.PlayAnim(Ombrel::AsciiString("hum"), 0);
    EXPECT_EQ(SpriteTest::GameParts::HookVoices(), 1);
    a.Destroy();
    EXPECT_EQ(SpriteTest::GameParts::HookVoices(), 0);

    // Without a sound player hooks play nothing.
    GameSound* sound = game_work.pSound;
    // With no sound player, starting and stopping an animation that has a looping hook must run
    // without playing anything; the player is put back afterwards.
    game_work.pSound = nullptr;
    b.PlayAnim(Ombrel::AsciiString("hum"), 0);
    b.StopAnimation();
    game_work.pSound = sound;
}
