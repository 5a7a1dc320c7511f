// Every room file against the pictures it lays, with each picture's size taken from the
// texture list (and a sprite's cell from its sprite file): a backdrop's pictures are one width
// (a row steps by one width, so a narrower picture would be drawn into the next); the way in
// starts under whatever way out comes before it and reaches past it, with no gap; what hangs
// on a way in stays inside that way out, and what an ordinary chunk places stays inside the
// chunk; and no two pieces that a
// chunk can hold at once (its own, each candidate of its random placements, and its room's
// lamps) overlap.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    // Every asset path below is built on this root. Because the root is joined to the literal by
    // adjacent string literals, OMBREL_SOURCE_DIR has to expand to a string literal.
    const std::string ROOM_LAYOUT_ASSETS = OMBREL_SOURCE_DIR "/assets/";

    // One manifest entry: the picture's size in pixels and its grid of cells. The grid defaults to
    // one cell when the entry does not set it.
    struct RoomLayoutTexture
    {
        int width = 0, height = 0, columns = 1, rows = 1;
    };

    // "textures/levels/lab/far_1.tex  256x224  rgb565  1x1  paint=..." by path.
    std::map<std::string, RoomLayoutTexture> RoomLayoutManifest()
    {
        // The map is keyed by the path exactly as the manifest's first word gives it. Callers
        // therefore add the "textures/" prefix and the ".tex" suffix themselves before a lookup.
        std::map<std::string, RoomLayoutTexture> textures;
        // If the manifest cannot be opened, the stream starts failed and the loop never runs. The
        // empty map that results then stops SetUp through its ASSERT_FALSE.
        std::ifstream in(ROOM_LAYOUT_ASSETS + "textures.manifest");
        std::string line;
        while (std::getline(in, line))
        {
            std::istringstream words(line);
            std::string path, size, format, grid;
            // A line needs all four words, so blank and short lines are skipped. The path is read
            // before its first character is tested, which means a '#' first word marks a comment
            // line.
            if (!(words >> path >> size >> format >> grid) || path[0] == '#')
                continue;
            RoomLayoutTexture t;
            // Both the size and the grid must parse as two integers joined by 'x', for example
            // "1x1" giving 1 and 1. If either does not, the line is dropped rather than stored
            // half filled.
            if (std::sscanf(size.c_str(), "%dx%d", &t.width, &t.height) == 2 &&
                std::sscanf(grid.c_str(), "%dx%d", &t.columns, &t.rows) == 2)
                textures[path] = t;
        }
        // When a path appears twice, the later line replaces the earlier entry.
        return textures;
    }

    // A box round a placement point: left, bottom, right, top.
    struct RoomLayoutBox
    {
        // The name is carried into every moved copy so that a failure message can name the piece.
        std::string name;
        // The edges are relative to the placement point until At moves them. PictureBox makes them
        // symmetric around zero.
        float left, bottom, right, top;

        // At shifts all four edges by the point. For example, the box -16,-8,16,8 At(100, 20)
        // becomes 84,12,116,28.
        RoomLayoutBox At(float x, float y) const { return {name, left + x, bottom + y, right + x, top + y}; }
        bool Overlaps(const RoomLayoutBox& o) const
        {
            // Each pair of opposite edges must cross by more than half a unit, so touching boxes
            // pass. For example, with right 100 and the other's left at 99.6, the test 99.6 < 99.5
            // is false, so there is no overlap.
            const float slack = 0.5f;
            return left < o.right - slack && o.left < right - slack && bottom < o.top - slack &&
                   o.bottom < top - slack;
        }
    };

    struct RoomLayoutPlacement
    {
        std::vector<std::string> names;  // one, or the candidates of a random placement
        // Pieces adds x to the chunk's placement point, but uses y as it stands.
        float x, y;
    };

    // One chunk of a room. Its way-in and way-out flags come from transitionIn and transitionOut,
    // and its placements are listed in file order.
    struct RoomLayoutChunk
    {
        bool in = false, out = false;
        // The width is the sum of u1 - u0 over the chunk's texture strips. For example, strips
        // 0..128 and 128..256 give 256.
        float width = 0;
        std::vector<RoomLayoutPlacement> placements;
    };

    struct RoomLayoutRoom
    {
        std::string file;
        std::vector<std::string> backgrounds;
        std::vector<RoomLayoutPlacement> lamps;  // the room's own objects, on every chunk but its way out
        // The chunks are kept in file order. WayWidth uses the first one that carries the wanted
        // flag.
        std::vector<RoomLayoutChunk> chunks;
    };

    // Only the exact lowercase "true" counts. A missing attribute (null) or "True" gives false.
    bool RoomLayoutIs(const char* text) { return text && std::string(text) == "true"; }

    void RoomLayoutOffset(TiXmlElement* e, float& x, float& y)
    {
        // Both coordinates are cleared first. An absent offset then gives 0,0, and a lone "12"
        // gives x 12 with y left at 0.
        x = y = 0;
        if (const char* offset = e->Attribute("offset"))
            std::sscanf(offset, "%f,%f", &x, &y);
    }

    // SetUp loads, for each test, the manifest, a box for each object and light keyed by name, and
    // each room named in levelgeneration.xml. The tests then only read m_textures, m_boxes and
    // m_rooms.
    class RoomFilesLayout : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The manifest must be loaded first, because PictureBox looks up sizes in m_textures
            // while the boxes below are built.
            m_textures = RoomLayoutManifest();
            ASSERT_FALSE(m_textures.empty());
            TiXmlDocument generation;
            // A fatal failure in SetUp ends it, and gtest then skips the test body.
            ASSERT_TRUE(generation.LoadFile((ROOM_LAYOUT_ASSETS + "xml/levelfiles/levelgeneration.xml").c_str()));
            TiXmlElement* file = generation.RootElement()->FirstChildElement("level_file");
            ASSERT_NE(file, nullptr);
            for (TiXmlElement* e = file->FirstChildElement(); e; e = e->NextSiblingElement())
            {
                const std::string kind = e->Value();
                // Rooms are loaded as they are met, and boxes are stored by name. A later element
                // with the same name replaces the earlier box.
                if (kind == "roomType")
                    LoadRoom(e->Attribute("filename"));
                else if (kind == "object" || kind == "sector_object")
                    m_boxes[e->Attribute("name")] =
                        PictureBox(e->Attribute("name"), e->Attribute("texture"), e, "width");
                else if (kind == "light" || kind == "sector_light")
                {
                    RoomLayoutBox lamp = PictureBox(e->Attribute("name"), e->Attribute("tex1"), e, "width");
                    if (e->Attribute("tex2"))
                    {
                        float x = 0, y = 0;
                        if (const char* offset = e->Attribute("tex2offset"))
                            std::sscanf(offset, "%f,%f", &x, &y);
                        // The glow is sized by "width2" and moved by tex2offset. The lamp's box
                        // then grows to enclose both pictures: for example, lamp -10..10 and glow
                        // -20..20 moved by 5 give -15..25.
                        const RoomLayoutBox glow = PictureBox("", e->Attribute("tex2"), e, "width2").At(x, y);
                        lamp = {lamp.name, std::min(lamp.left, glow.left), std::min(lamp.bottom, glow.bottom),
                                std::max(lamp.right, glow.right), std::max(lamp.top, glow.top)};
                    }
                    m_boxes[e->Attribute("name")] = lamp;
                }
            }
            // If no roomType were read, every room test would pass without checking anything.
            ASSERT_FALSE(m_rooms.empty());
        }

        // One frame of a strip of frames ("levelobjects/vent": the frame's width by the
        // picture's height) or one cell of a sprite ("levelobjects/monitor.xml"), round its middle.
        RoomLayoutBox PictureBox(const char* name, const char* picture, TiXmlElement* e, const char* widthName)
        {
            // A missing picture attribute is reported, but a box is still built from an empty
            // path, so SetUp goes on and reports later failures too.
            EXPECT_NE(picture, nullptr) << name;
            std::string path = picture ? picture : "";
            float w = 0, h = 0;
            if (path.size() > 4 && path.compare(path.size() - 4, 4, ".xml") == 0)
            {
                TiXmlDocument sprite;
                // The sprite file lives under textures/. Its texture's filename attribute is used
                // as a manifest key as written, with no prefix added.
                EXPECT_TRUE(sprite.LoadFile((ROOM_LAYOUT_ASSETS + "textures/" + path).c_str())) << path;
                TiXmlElement* root = sprite.RootElement();
                TiXmlElement* texture = root ? root->FirstChildElement("texture") : nullptr;
                TiXmlElement* frames = texture ? texture->FirstChildElement("frames") : nullptr;
                if (texture && frames)
                {
                    const RoomLayoutTexture& t = m_textures[texture->Attribute("filename")];
                    // tinyxml leaves the value unchanged when an attribute is absent, so a missing
                    // x or y counts as one cell. For example, a 256x128 texture with x 4 and y 2
                    // gives a 64 by 64 cell.
                    int x = 1, y = 1;
                    frames->QueryIntAttribute("x", &x);
                    frames->QueryIntAttribute("y", &y);
                    w = static_cast<float>(t.width) / x;
                    h = static_cast<float>(t.height) / y;
                }
            }
            else
            {
                // The width comes from the element's own attribute and only the height comes from
                // the texture. A path missing from the manifest is inserted by operator[] with
                // height 0, and the check below then reports it.
                const RoomLayoutTexture& t = m_textures["textures/" + path + ".tex"];
                int width = 0;
                e->QueryIntAttribute(widthName, &width);
                w = static_cast<float>(width);
                h = static_cast<float>(t.height);
            }
            // This one check catches a zero width or height from either branch, including a sprite
            // that failed to load.
            EXPECT_GT(w * h, 0.0f) << name << ": " << path;
            // The box is centred on the placement point. For example, w 64 and h 32 give
            // -32,-16,32,16.
            return {name, -w / 2, -h / 2, w / 2, h / 2};
        }

        void LoadRoom(const char* file)
        {
            TiXmlDocument doc;
            ASSERT_TRUE(doc.LoadFile((ROOM_LAYOUT_ASSETS + "xml/levelfiles/" + file).c_str())) << file;
            // A room file uses the same wrapper as levelgeneration.xml, with the roomType inside a
            // level_file element.
            TiXmlElement* room = doc.RootElement()->FirstChildElement("level_file")->FirstChildElement("roomType");
            ASSERT_NE(room, nullptr) << file;
            RoomLayoutRoom r;
            r.file = file;
            for (TiXmlElement* e = room->FirstChildElement(); e; e = e->NextSiblingElement())
            {
                const std::string kind = e->Value();
                if (kind == "object")
                {
                    // Objects placed directly under roomType become the room's lamps, at their own
                    // offsets.
                    RoomLayoutPlacement p{{e->Attribute("name")}, 0, 0};
                    RoomLayoutOffset(e, p.x, p.y);
                    r.lamps.push_back(p);
                }
                else if (kind == "background")
                    r.backgrounds.push_back(e->Attribute("bgTexture"));
                else if (kind == "chunk")
                {
                    RoomLayoutChunk c;
                    c.in = RoomLayoutIs(e->Attribute("transitionIn"));
                    c.out = RoomLayoutIs(e->Attribute("transitionOut"));
                    for (TiXmlElement* p = e->FirstChildElement(); p; p = p->NextSiblingElement())
                    {
                        const std::string part = p->Value();
                        RoomLayoutPlacement placement{{}, 0, 0};
                        RoomLayoutOffset(p, placement.x, placement.y);
                        if (part == "texture")
                        {
                            int u0 = 0, u1 = 0;
                            p->QueryIntAttribute("u0", &u0);
                            p->QueryIntAttribute("u1", &u1);
                            // Only texture strips add width. Objects and random objects are placed
                            // inside that width.
                            c.width += static_cast<float>(u1 - u0);
                        }
                        else if (part == "object")
                        {
                            placement.names.push_back(p->Attribute("name"));
                            c.placements.push_back(placement);
                        }
                        else if (part == "randomObject")
                        {
                            // Each object child of a randomObject is one candidate at the shared
                            // offset. A randomObject with no object children still adds a
                            // placement with no names, and Pieces drops it.
                            for (TiXmlElement* o = p->FirstChildElement("object"); o;
                                 o = o->NextSiblingElement("object"))
                                placement.names.push_back(o->Attribute("name"));
                            c.placements.push_back(placement);
                        }
                    }
                    r.chunks.push_back(c);
                }
            }
            m_rooms.push_back(r);
        }

        // This returns the width of the first chunk flagged as the way in (in true) or the way
        // out. It returns 0 when no chunk carries the flag, which the way-in test rejects.
        float WayWidth(const RoomLayoutRoom& room, bool in) const
        {
            for (const RoomLayoutChunk& c : room.chunks)
                if (in ? c.in : c.out)
                    return c.width;
            return 0;
        }

        // The pieces a chunk can hold at once, its middle at P: each placement's candidates
        // (parallax pieces drift on their own and are left out), then the room's lamps.
        std::vector<std::vector<RoomLayoutBox>> Pieces(const RoomLayoutRoom& room, const RoomLayoutChunk& chunk,
                                                       float p)
        {
            std::vector<std::vector<RoomLayoutBox>> pieces;
            // The placements are copied so that lamps can be appended without changing the room. A
            // way-in chunk is not a way out, so it gets the lamps too.
            std::vector<RoomLayoutPlacement> all = chunk.placements;
            if (!chunk.out)
                all.insert(all.end(), room.lamps.begin(), room.lamps.end());
            for (const RoomLayoutPlacement& placement : all)
            {
                std::vector<RoomLayoutBox> candidates;
                // A name with no box is skipped. A placement left with no candidate adds no group
                // at all, so it is checked against nothing.
                for (const std::string& name : placement.names)
                    if (m_boxes.count(name))
                        candidates.push_back(m_boxes[name].At(p + placement.x, placement.y));
                if (!candidates.empty())
                    pieces.push_back(candidates);
            }
            return pieces;
        }

        // Every piece inside [left, right]; no two pieces of different placements overlap.
        void ExpectInsideAndApart(const std::vector<std::vector<RoomLayoutBox>>& pieces, float left, float right,
                                  const std::string& where)
        {
            const float slack = 0.5f;
            // Candidates of one placement are never tested against each other, since only one of
            // them appears at a time. Each box is tested against every candidate of the later
            // placements, so each pair is compared once.
            for (size_t a = 0; a < pieces.size(); ++a)
                for (const RoomLayoutBox& box : pieces[a])
                {
                    // Half a unit of slack is allowed at both ends of the span.
                    EXPECT_TRUE(left - slack <= box.left && box.right <= right + slack)
                        << where << ": " << box.name << " spans " << box.left << ".." << box.right << ", outside "
                        << left << ".." << right;
                    for (size_t b = a + 1; b < pieces.size(); ++b)
                        for (const RoomLayoutBox& other : pieces[b])
                            EXPECT_FALSE(box.Overlaps(other)) << where << ": " << box.name << " and " << other.name
                                                              << " overlap";
                }
        }

        std::map<std::string, RoomLayoutTexture> m_textures;
        // Each object's and light's picture box, centred on zero and keyed by its name.
        std::map<std::string, RoomLayoutBox> m_boxes;
        std::vector<RoomLayoutRoom> m_rooms;
    };
}

TEST_F(RoomFilesLayout, EachBackdropsPicturesAreOneWidth)
{
    for (const RoomLayoutRoom& room : m_rooms)
        for (const std::string& background : room.backgrounds)
        {
            int first = 0, count = 0;
            // The pictures are named base_1, base_2 and so on, and the search stops at the first
            // number missing from the manifest. With _1 and _2 present and _3 absent, count is 2,
            // and a _4 is never looked at.
            for (int i = 1; m_textures.count("textures/" + background + "_" + std::to_string(i) + ".tex"); ++i, ++count)
            {
                const int width = m_textures["textures/" + background + "_" + std::to_string(i) + ".tex"].width;
                if (i == 1)
                    first = width;
                EXPECT_EQ(width, first) << room.file << ": picture " << i << " of " << background;
            }
            // A backdrop whose _1 picture is missing gives count 0 and fails here.
            EXPECT_GT(count, 0) << room.file << ": " << background;
        }
}

TEST_F(RoomFilesLayout, TheWayInStartsUnderEveryWayOutAndWhatHangsOnItStaysInside)
{
    // From the place X where the previous room's way out (a wide) begins: the backdrops
    // change at X + a - 64 and the way in (a' wide) is laid from X + a - 129.
    for (const RoomLayoutRoom& before : m_rooms)
        for (const RoomLayoutRoom& room : m_rooms)
        {
            // Every ordered pair is checked, including a room followed by itself. For example, a =
            // 256 and in = 192: the backdrops change at 192 ≥ 16, the way in starts at 127 ≥ -1,
            // and it ends at 319 ≥ 256.
            const float a = WayWidth(before, false), in = WayWidth(room, true);
            const std::string where = before.file + " then " + room.file;
            // The first room without a way out or a way in stops the whole test.
            ASSERT_GT(a, 0.0f) << before.file;
            ASSERT_GT(in, 0.0f) << room.file;
            EXPECT_GE(a - 64.0f, 16.0f) << where << ": the backdrops change near the way out's left post";
            EXPECT_GE(a - 129.0f, -1.0f) << where << ": the way in starts left of the way out";
            // Once a cancels out, this is the same as requiring in ≥ 129.
            EXPECT_GE(a - 129.0f + in, a) << where << ": a gap between the way out and the room";
            for (const RoomLayoutChunk& chunk : room.chunks)
                if (chunk.in)
                    ExpectInsideAndApart(Pieces(room, chunk, a - 129.0f + in / 2.0f), 0.0f, a, where + ", way in");
        }
}

TEST_F(RoomFilesLayout, OrdinaryChunksKeepTheirPiecesInsideAndApart)
{
    for (const RoomLayoutRoom& room : m_rooms)
        for (size_t i = 0; i < room.chunks.size(); ++i)
        {
            const RoomLayoutChunk& chunk = room.chunks[i];
            if (chunk.in || chunk.out)
                continue;
            // An ordinary chunk is checked with its middle at width / 2 within 0..width. For
            // example, in a 512-wide chunk, a 64-wide piece at offset -200 spans 24..88.
            ExpectInsideAndApart(Pieces(room, chunk, chunk.width / 2.0f), 0.0f, chunk.width,
                                 room.file + ", chunk " + std::to_string(i));
        }
}
