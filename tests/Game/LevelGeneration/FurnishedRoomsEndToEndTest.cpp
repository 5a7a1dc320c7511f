// Furnished rooms end to end, with the clock and the start date pinned and a short start
// room taking turns with a short corridor: the first rooms carry decorations, lamps, sector signs
// and parallax pieces; every sign shows its sector's frame and the n-th sign of the run is
// sector n, tinted in the capture with its colour; and a second run with the same date
// places the same objects. Through all four rooms, cut short: no backdrop wobbles (they are
// walls and furniture) and the rooms reach the top of the screen; and in a long run through
// many rooms, every join of two rooms' backdrops lies inside an opaque way out, no placed
// piece crosses a way out's edge, and no two placed pieces overlap. The mech striding and the
// motorbike driving along the floor break the crates and canisters they run into instead of
// passing through them.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/Support/SkarvelRun.h"

namespace
{
    const char* const ROOMS_E2E_TAP = "20 touch down 0 500 300\n22 touch up 0 500 300\n";

    struct RoomsE2ESign
    {
        int sector, frame, x, y;
    };

    // The "signs" field: "sector:frame:x:y,..." or "-".
    std::vector<RoomsE2ESign> RoomsE2ESigns(const SkarvelRun::TraceLine& line)
    {
        std::vector<RoomsE2ESign> signs;
        auto it = line.fields.find("signs");
        if (it == line.fields.end() || it->second == "-")
            return signs;
        std::istringstream entries(it->second);
        std::string entry;
        while (std::getline(entries, entry, ','))
        {
            RoomsE2ESign s{};
            if (std::sscanf(entry.c_str(), "%d:%d:%d:%d", &s.sector, &s.frame, &s.x, &s.y) == 4)
                signs.push_back(s);
        }
        return signs;
    }

    // A box in view units: left, bottom, right, top.
    struct RoomsE2EBox
    {
        int type;
        float left, bottom, right, top;
    };

    // The "pieces" field: "type:left:bottom:right:top,..." or "-".
    std::vector<RoomsE2EBox> RoomsE2EPieces(const SkarvelRun::TraceLine& line)
    {
        std::vector<RoomsE2EBox> pieces;
        auto it = line.fields.find("pieces");
        if (it == line.fields.end() || it->second == "-")
            return pieces;
        std::istringstream entries(it->second);
        std::string entry;
        while (std::getline(entries, entry, ','))
        {
            RoomsE2EBox b{};
            if (std::sscanf(entry.c_str(), "%d:%f:%f:%f:%f", &b.type, &b.left, &b.bottom, &b.right, &b.top) == 5)
                pieces.push_back(b);
        }
        return pieces;
    }

    struct RoomsE2EJoin
    {
        float x;
        bool covered;
        float left, right;
    };

    // The "joins" field: "x:left:right,..." ("x:-:-" for a join no way out covers) or "-".
    std::vector<RoomsE2EJoin> RoomsE2EJoins(const SkarvelRun::TraceLine& line)
    {
        std::vector<RoomsE2EJoin> joins;
        auto it = line.fields.find("joins");
        if (it == line.fields.end() || it->second == "-")
            return joins;
        std::istringstream entries(it->second);
        std::string entry;
        while (std::getline(entries, entry, ','))
        {
            RoomsE2EJoin j{};
            j.covered = std::sscanf(entry.c_str(), "%f:%f:%f", &j.x, &j.left, &j.right) == 3;
            joins.push_back(j);
        }
        return joins;
    }

    // The "whole" field: "left:right,..." of each smashable object still whole, or "-".
    std::vector<std::pair<float, float>> RoomsE2EWhole(const SkarvelRun::TraceLine& line)
    {
        std::vector<std::pair<float, float>> spans;
        auto it = line.fields.find("whole");
        if (it == line.fields.end() || it->second == "-")
            return spans;
        std::istringstream entries(it->second);
        std::string entry;
        while (std::getline(entries, entry, ','))
        {
            float left = 0.0f, right = 0.0f;
            if (std::sscanf(entry.c_str(), "%f:%f", &left, &right) == 2)
                spans.emplace_back(left, right);
        }
        return spans;
    }

    std::string RoomsE2EText(const RoomsE2EBox& b)
    {
        return std::to_string(b.type) + " at " + std::to_string(b.left) + ".." + std::to_string(b.right) + " x " +
               std::to_string(b.bottom) + ".." + std::to_string(b.top);
    }

    // A mission's banner slides in, holds or slides out over the top of the screen.
    bool RoomsE2EBannerShows(const SkarvelRun::TraceLine& line)
    {
        auto it = line.fields.find("missions");
        if (it == line.fields.end())
            return false;
        std::istringstream entries(it->second);
        std::string entry;
        while (std::getline(entries, entry, ','))
        {
            int id = 0, state = 0;
            if (std::sscanf(entry.c_str(), "%d:%d", &id, &state) == 2 && state >= 1 && state <= 3)
                return true;
        }
        return false;
    }

    bool RoomsE2ENear(const uint8_t* p, int r, int g, int b)
    {
        return std::abs(p[0] - r) <= 10 && std::abs(p[1] - g) <= 10 && std::abs(p[2] - b) <= 10;
    }

    class FurnishedRoomsEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        FurnishedRoomsEndToEnd() : Fixture("skarvel-rooms") {}

        // The pack's rooms cut down to the start room and the corridor, both short, which take
        // turns: a new sector every two rooms, whatever the weights and the pacing draw.
        void UseTwoRoomPack() { UseShortRooms({"room_start.xml", "room_corridor.xml"}); }

        // The pack's rooms, only these of them and each cut short (a way in, one or two
        // ordinary chunks, a way out), so that a short run passes through many.
        void UseShortRooms(const std::vector<std::string>& rooms)
        {
            const std::string folder = "xml/levelfiles/";
            const std::string pack = OMBREL_BINARY_DIR "/assetpack/app/native/assets/" + folder;
            std::string generation = SkarvelRun::ReadAll(pack + "levelgeneration.xml");
            for (const char* room : {"room_start.xml", "room_lab.xml", "room_corridor.xml", "room_store.xml"})
            {
                if (std::find(rooms.begin(), rooms.end(), room) != rooms.end())
                    continue;
                const size_t at = generation.find(std::string("<roomType filename=\"") + room);
                ASSERT_NE(at, std::string::npos) << room;
                generation.erase(at, generation.find("/>", at) + 2 - at);
            }
            std::vector<std::string> replaced = {folder + "levelgeneration.xml"};
            for (const std::string& room : rooms)
                replaced.push_back(folder + room);
            UsePackWithout(replaced);
            std::ofstream(m_dir + "/run/app/native/assets/" + folder + "levelgeneration.xml") << generation;
            for (const std::string& room : rooms)
            {
                std::string text = SkarvelRun::ReadAll(pack + room);
                const size_t size = text.find("chunkMaxSize=\"");
                ASSERT_NE(size, std::string::npos) << room;
                text.replace(size, text.find('"', size + 14) + 1 - size, "chunkMaxSize=\"256\"");
                std::ofstream(m_dir + "/run/app/native/assets/" + folder + room) << text;
            }
        }

        int RunRooms(int frames, const std::string& trace, const std::string& capture = "")
        {
            WriteScript(ROOMS_E2E_TAP);
            return Run("--headless --fixed-step --start-date 2026-03-01T09:30:00 --frames " + std::to_string(frames) +
                       " --script '" + m_dir + "/script.txt' --trace '" + m_dir + "/" + trace + "'" +
                       (capture.empty() ? "" : " --capture " + capture + ":'" + m_dir + "/cap'"));
        }
    };
}

TEST_F(FurnishedRoomsEndToEnd, RoomsPlaceTheirObjectsAndEachSectorShowsItsSign)
{
    // A first run only traces; a second with the same date must place the same objects, and
    // captures just the frames at which the first signs stand well inside the screen (a sign
    // crosses the screen in about 90 frames, a mission's banner may hide it for a while).
    UseTwoRoomPack();
    // A run on foot that lasts through three sectors whatever the spawns draw: no zappers.
    UsePackWithoutZappers();
    const int frames = 800, step = 10;
    ASSERT_EQ(RunRooms(frames, "first.txt"), 0) << m_err;
    const std::vector<SkarvelRun::TraceLine> first = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/first.txt"));
    ASSERT_EQ(first.size(), static_cast<size_t>(frames));

    bool seen[40] = {};
    std::vector<int> sectors;
    // A frame of the run at which each sign stands well inside the screen.
    std::vector<int> shots;
    for (size_t i = 0; i < first.size(); ++i)
    {
        for (long type : {8L, 9L, 10L, 18L})
            seen[type] = seen[type] || first[i].Actors(type) > 0;
        for (const RoomsE2ESign& s : RoomsE2ESigns(first[i]))
        {
            EXPECT_EQ(s.frame, s.sector <= 1 ? 0 : std::min(s.sector - 1, 15)) << "frame " << i + 1;
            if (sectors.empty() || sectors.back() < s.sector)
            {
                sectors.push_back(s.sector);
                shots.push_back(-1);
            }
            const size_t n = sectors.size() - 1;
            const int frame = static_cast<int>(i) + 1;
            // Whole on the screen and under no banner.
            if (s.sector == sectors[n] && shots[n] < 0 && frame % step == 0 && first[i].Number("task") == 2.0 &&
                std::abs(s.x) < 200 && first[i].Number("travel") > 0.0 && !RoomsE2EBannerShows(first[i]))
                shots[n] = frame;
        }
    }
    for (long type : {8L, 9L, 10L, 18L})
        EXPECT_TRUE(seen[type]) << "type " << type << " in the first rooms";
    ASSERT_GE(sectors.size(), 3u);
    for (size_t n = 0; n < sectors.size(); ++n)
        EXPECT_EQ(sectors[n], static_cast<int>(n) + 1) << "the " << n + 1 << "-th sign";
    std::string capture;
    int second = 300;
    for (size_t n = 0; n < 3; ++n)
    {
        ASSERT_GT(shots[n], 0) << "sector " << sectors[n] << " on screen";
        capture += (capture.empty() ? "" : ",") + std::to_string(shots[n]);
        second = std::max(second, shots[n]);
    }

    // The same date again places the same objects, frame for frame.
    ForgetSavedRun();
    ASSERT_EQ(RunRooms(second, "second.txt", capture), 0) << m_err;
    const std::vector<SkarvelRun::TraceLine> again = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/second.txt"));
    ASSERT_EQ(again.size(), static_cast<size_t>(second));
    for (size_t i = 0; i < again.size(); ++i)
    {
        ASSERT_EQ(again[i].fields.at("actors"), first[i].fields.at("actors")) << "frame " << i + 1;
        ASSERT_EQ(again[i].fields.at("signs"), first[i].fields.at("signs")) << "frame " << i + 1;
    }

    // Each sign's white frame tinted with its sector's colour.
    const int colours[][3] = {{252, 228, 23}, {48, 154, 255}, {33, 255, 248}};
    for (size_t n = 0; n < 3; ++n)
    {
        StandIn::RgbaImage image;
        ASSERT_TRUE(Frame(shots[n], image));
        RoomsE2ESign sign{};
        for (const RoomsE2ESign& s : RoomsE2ESigns(first[shots[n] - 1]))
            if (s.sector == sectors[n])
                sign = s;
        int tinted = 0;
        for (int dy = -16; dy <= 16; dy += 16)
            for (int dx = -16; dx <= 16; dx += 16)
                tinted += RoomsE2ENear(SkarvelRun::ViewPixel(image, static_cast<float>(sign.x + dx),
                                                             static_cast<float>(sign.y + dy)),
                                       colours[n][0], colours[n][1], colours[n][2]);
        EXPECT_GE(tinted, 5) << "sector " << sectors[n] << " at frame " << shots[n];
    }
}

TEST_F(FurnishedRoomsEndToEnd, EveryRoomHoldsStillAndReachesTheCeiling)
{
    UseShortRooms({"room_start.xml", "room_lab.xml", "room_corridor.xml", "room_store.xml"});
    UsePackWithoutZappers();
    const int frames = 900, step = 60;
    std::string capture;
    for (int f = 240; f <= frames; f += step)
        capture += (capture.empty() ? "" : ",") + std::to_string(f);
    ASSERT_EQ(RunRooms(frames, "trace.txt", capture), 0) << m_err;
    const std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    ASSERT_EQ(trace.size(), static_cast<size_t>(frames));

    // Benches, cabinets and the walls behind them are solid: none of their layers wobbles.
    std::vector<std::string> rooms;
    for (size_t i = 0; i < trace.size(); ++i)
    {
        ASSERT_EQ(trace[i].Number("wobble"), 0.0) << "frame " << i + 1;
        const std::string room = trace[i].fields.at("room");
        if (trace[i].Number("layers") > 0 && std::find(rooms.begin(), rooms.end(), room) == rooms.end())
            rooms.push_back(room);
    }
    EXPECT_GE(rooms.size(), 4u) << "the run passes through every room";

    // Along the top of the screen, between the distance and the pause button, the rooms'
    // ceilings and bulkheads: no band of the bare black behind them.
    int shots = 0;
    for (int f = 240; f <= frames; f += step)
    {
        if (trace[f - 1].Number("task") != 2.0 || trace[f - 1].Number("travel") <= 0.0)
            continue;
        StandIn::RgbaImage image;
        ASSERT_TRUE(Frame(f, image)) << f;
        int samples = 0, black = 0;
        for (float y = 140.0f; y < 159.0f; y += 3.0f)
            for (float x = -90.0f; x < 190.0f; x += 4.0f)
            {
                const uint8_t* p = SkarvelRun::ViewPixel(image, x, y);
                ++samples;
                black += std::max(p[0], std::max(p[1], p[2])) < 16;
            }
        EXPECT_LT(black * 10, samples) << "black along the top at frame " << f;
        ++shots;
    }
    EXPECT_GE(shots, 8);
}

TEST_F(FurnishedRoomsEndToEnd, RoomsJoinInsideAWayOutAndTheirPiecesKeepClear)
{
    // The pack's rooms as they are, over some 1500 m: the hazards that would reach the player
    // go first, and the finger lifts the character up and down through the rooms.
    std::string script = "22 touch down 0 512 300\n23 touch up 0 512 300\n"
                         "200 touch down 0 512 300\n205 touch up 0 512 300\n";
    for (int pass = 300; pass < 2400; pass += 70)
        script += std::to_string(pass) + " touch down 0 512 300\n" + std::to_string(pass + 28) +
                  " touch up 0 512 300\n";
    WriteScript(script);
    const int frames = 2400;
    ASSERT_EQ(Run("--headless --fixed-step --harmless --start-date 2026-03-01T09:30:00 --frames " +
                  std::to_string(frames) + " --script '" + m_dir + "/script.txt' --trace '" + m_dir + "/trace.txt'"),
              0)
        << m_err;
    const std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    ASSERT_EQ(trace.size(), static_cast<size_t>(frames));

    // A piece crosses an edge when the edge lies inside it (touching does not count).
    const float slack = 0.5f;
    std::vector<float> previous, now;
    int crossings = 0, failures = 0;
    for (size_t i = 0; i < trace.size() && failures < 10; ++i)
    {
        if (trace[i].Number("task") != 2.0)
            continue;
        const int frame = static_cast<int>(i) + 1;
        previous.swap(now);
        now.clear();
        // What the screen shows and a little beyond its edges.
        std::vector<RoomsE2EBox> pieces;
        for (const RoomsE2EBox& b : RoomsE2EPieces(trace[i]))
            if (b.right > -300.0f && b.left < 300.0f)
                pieces.push_back(b);
        for (const RoomsE2EJoin& j : RoomsE2EJoins(trace[i]))
        {
            if (j.x < -300.0f || j.x > 300.0f)
                continue;
            // A join crosses the middle of the screen between the last frame and this one.
            for (float before : previous)
                crossings += j.x <= 0.0f && before > 0.0f && before <= j.x + 40.0f;
            now.push_back(j.x);
            // The backdrops change well inside the way out, whose own edges are its posts.
            EXPECT_TRUE(j.covered && j.left + 16.0f <= j.x && j.x <= j.right - 16.0f)
                << "frame " << frame << ": the join at " << j.x << " is not inside a way out ("
                << (j.covered ? std::to_string(j.left) + ".." + std::to_string(j.right) : "none") << ")";
            failures += !(j.covered && j.left + 16.0f <= j.x && j.x <= j.right - 16.0f);
            if (!j.covered)
                continue;
            for (const RoomsE2EBox& b : pieces)
                for (float edge : {j.left, j.right})
                    if (b.left < edge - slack && edge + slack < b.right)
                    {
                        ADD_FAILURE() << "frame " << frame << ": the way out's edge at " << edge << " cuts piece "
                                      << RoomsE2EText(b);
                        ++failures;
                    }
        }
        for (size_t a = 0; a < pieces.size(); ++a)
            for (size_t b = a + 1; b < pieces.size(); ++b)
                if (pieces[a].left < pieces[b].right - slack && pieces[b].left < pieces[a].right - slack &&
                    pieces[a].bottom < pieces[b].top - slack && pieces[b].bottom < pieces[a].top - slack)
                {
                    ADD_FAILURE() << "frame " << frame << ": pieces overlap: " << RoomsE2EText(pieces[a]) << " and "
                                  << RoomsE2EText(pieces[b]);
                    ++failures;
                }
    }
    // The run passes many rooms.
    EXPECT_GE(crossings, 6);
}

TEST_F(FurnishedRoomsEndToEnd, TheMechAndTheMotorbikeBreakTheCratesTheyRunInto)
{
    struct Ride
    {
        const char* file;
        const char* name;
        int frames, floorFrames;
    } const rides[] = {
        {"mech.xml", "Mech:", 3600, 600},
        {"hog.xml", "Roz_Ari_Red:", 2400, 400},
    };
    for (const Ride& ride : rides)
    {
        SCOPED_TRACE(ride.file);
        // Only this vehicle, its pickup on the floor every 50 m; no hazards, and no touch after
        // the launch: it runs along the floor through the rooms' crates and canisters.
        UsePackWithVehicleTable(std::string("<spawnRange value='50'/><BottomWeight value='100'/><vehicleType filename='") +
                                ride.file + "'/>");
        // Each ride from a first start.
        StartAfresh();
        WriteScript(ROOMS_E2E_TAP);
        ASSERT_EQ(Run("--headless --fixed-step --start-date 2026-03-01T09:30:00 --frames " + std::to_string(ride.frames) +
                      " --script '" + m_dir + "/script.txt' --trace '" + m_dir + "/trace.txt'"),
                  0)
            << m_err;
        const std::vector<SkarvelRun::TraceLine> trace =
            SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
        ASSERT_EQ(trace.size(), static_cast<size_t>(ride.frames));

        int ridden = 0, met = 0, failures = 0;
        for (size_t i = 0; i < trace.size() && failures < 10; ++i)
        {
            auto vehicle = trace[i].fields.find("vehicle");
            if (trace[i].Number("task") != 2.0 || vehicle == trace[i].fields.end() ||
                vehicle->second.rfind(ride.name, 0) != 0 || trace[i].Number("playery") > -110.0)
                continue;
            ++ridden;
            const float x = static_cast<float>(trace[i].Number("playerx"));
            for (const std::pair<float, float>& span : RoomsE2EWhole(trace[i]))
            {
                // Whole just ahead of the vehicle; none whole well inside its body.
                met += span.first < x + 100.0f && span.second > x;
                if (span.first < x - 8.0f && x + 8.0f < span.second)
                {
                    ADD_FAILURE() << "frame " << i + 1 << ": the vehicle at " << x << " stands inside a whole object at "
                                  << span.first << ".." << span.second;
                    ++failures;
                }
            }
        }
        EXPECT_GT(ridden, ride.floorFrames) << "frames of the vehicle on the floor";
        EXPECT_GT(met, 0) << "crates or canisters met on the floor";
    }
}
