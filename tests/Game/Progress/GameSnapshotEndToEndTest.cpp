// The real executable headless on the fixed frame step at a pinned date: a run left on the
// floor and the window closed writes the run's snapshot (three markers, the title's record,
// the level's section sized by the trace's chunks and layers, the actors by the trace's
// type codes, each scientist's record with its state); the next start shows the same run,
// paused, and carries on when resumed; a cut or garbage snapshot, one whose run could not go
// on (no player, two, a dead one that asked for the next screen already), or a main record
// that is not accepted, starts at the title.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Source/Types/Types.h"
#include "tests/Support/SkarvelRun.h"

namespace
{
    const char* const SNAPSHOT_MARKER = "SGAT";

    // The record sizes of the actors a run on the floor holds; the player's block is followed
    // by its sequence, ice-cube and dog flags, all clear here; a parallax object's record by its
    // sprite's 16 bytes, a scientist's 72 by its head's and body's 16 each.
    size_t SnapshotRecordSize(s32 type)
    {
        static const std::map<s32, size_t> sizes = {{1, 259}, {3, 96},  {6, 52},  {7, 64},  {8, 48},
                                                    {9, 108}, {10, 20}, {12, 104}, {15, 370}, {18, 56}};
        const auto it = sizes.find(type);
        return it == sizes.end() ? 0 : it->second;
    }

    // Live actors by type code, as the trace counts them, from the actors' section; the
    // scientists' states in list order. False at a type whose record size is not known here.
    bool WalkSnapshotActors(const std::string& bytes, size_t at, std::map<s32, int>& counts, std::vector<int>& workers)
    {
        const s32 count = SkarvelRun::ValueAt<s32>(bytes, at);
        at += 4;
        for (s32 i = 0; i < count; ++i)
        {
            const s32 type = SkarvelRun::ValueAt<s32>(bytes, at);
            const size_t size = SnapshotRecordSize(type);
            if (size == 0 || at + 4 + size > bytes.size())
            {
                ADD_FAILURE() << "entry " << i << ": type " << type << " at " << at;
                return false;
            }
            if (type == 12)
                workers.push_back(static_cast<u8>(bytes[at + 4 + 32]));
            ++counts[type];
            at += 4 + size;
        }
        EXPECT_EQ(at, bytes.size()) << "bytes after the last actor";
        return true;
    }

    class GameSnapshotEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        GameSnapshotEndToEnd() : Fixture("skarvel-snapshot") {}

        std::string SnapshotPath() const { return m_dir + "/run/data/savedir/gamesavedata.dat"; }
        std::string Snapshot() const { return SkarvelRun::ReadAll(SnapshotPath()); }

        std::vector<SkarvelRun::TraceLine> Trace() const
        {
            return SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
        }

        int RunFor(int frames, const std::string& script)
        {
            WriteScript(script);
            return Run("--headless --fixed-step --start-date 2024-05-03T09:00:00 --trace '" + m_dir +
                       "/trace.txt' --script '" + m_dir + "/script.txt' --frames " + std::to_string(frames));
        }

        // A run started by a tap and left alone, closed after the frames.
        void RunAndClose(int frames)
        {
            ASSERT_EQ(RunFor(frames, "30 touch down 0 500 300\n31 touch up 0 500 300\n"), 0) << m_err;
            ASSERT_TRUE(OutHas("progress saved")) << m_out;
        }

        bool SanitizersQuiet() const { return !ErrHas("AddressSanitizer") && !ErrHas("runtime error"); }

        // The run every test starts from, made once for the suite: started by a tap, left
        // alone and closed in mid-run (RunAndClose).
        static void SetUpTestSuite()
        {
            s_closed = std::make_unique<SkarvelRun::Shared<GameSnapshotEndToEnd>>();
            s_closed->RunAndClose(400 + SkarvelRun::TITLE_LAUNCH_DELAY);
        }
        static void TearDownTestSuite() { s_closed.reset(); }
        static std::unique_ptr<SkarvelRun::Shared<GameSnapshotEndToEnd>> s_closed;
    };

    std::unique_ptr<SkarvelRun::Shared<GameSnapshotEndToEnd>> GameSnapshotEndToEnd::s_closed;
}

TEST_F(GameSnapshotEndToEnd, ClosedMidRunTheSnapshotHoldsTheRunAndTheNextStartShowsItPaused)
{
    StartFrom(*s_closed);
    ASSERT_TRUE(OutHas("progress saved")) << m_out;
    const std::vector<SkarvelRun::TraceLine> before = Trace();
    ASSERT_FALSE(before.empty());
    const SkarvelRun::TraceLine& last = before.back();
    ASSERT_EQ(last.Number("task"), 2);

    const std::string snapshot = Snapshot();
    const SkarvelRun::SnapshotLayout layout = SkarvelRun::ReadSnapshotLayout(snapshot);
    ASSERT_NE(layout.actors, 0u) << snapshot.size();
    EXPECT_EQ(snapshot.substr(0, 4), SNAPSHOT_MARKER);
    EXPECT_EQ(snapshot.substr(layout.level - 4, 4), SNAPSHOT_MARKER);
    EXPECT_EQ(snapshot.substr(layout.actors - 4, 4), SNAPSHOT_MARKER);
    // The title's room where it was placed (minus the level's offset), no longer active.
    EXPECT_FLOAT_EQ(SkarvelRun::ValueAt<float>(snapshot, layout.title), -128.0f);
    EXPECT_EQ(snapshot[layout.title + 10], 0);
    // The slot machine's record and its three reels with the pack's 13 weights each.
    const size_t slots = 576u + 3u * (216u + 4u + 4u * 13u);
    EXPECT_EQ(layout.levelSize, 28u + 180u + 4u + 36u * layout.chunks + 4u + 40u * layout.layers + slots + 14u + 7u);
    std::map<s32, int> counts;
    std::vector<int> workers;
    ASSERT_TRUE(WalkSnapshotActors(snapshot, layout.actors, counts, workers));
    ASSERT_GT(counts[12], 0) << "no scientist in the run";

    // The next start shows the run as saved, paused; the back key resumes it and it carries on.
    ASSERT_EQ(RunFor(240, "200 back\n"), 0) << m_err;
    EXPECT_TRUE(OutHas("game: the run is restored from its snapshot, paused")) << m_out;
    EXPECT_TRUE(SanitizersQuiet()) << m_err;
    const std::vector<SkarvelRun::TraceLine> after = Trace();
    ASSERT_GT(after.size(), 200u);
    int checked = 0;
    for (const SkarvelRun::TraceLine& line : after)
    {
        if (line.Number("task") != 2 || line.Number("frame") >= 200)
            continue;
        SCOPED_TRACE(line.Number("frame"));
        EXPECT_EQ(line.Number("paused"), 1);
        EXPECT_EQ(line.Number("chunks"), layout.chunks);
        EXPECT_EQ(line.Number("layers"), layout.layers);
        EXPECT_NEAR(line.Number("travel"), SkarvelRun::ValueAt<float>(snapshot, layout.level + 28 + 44), 0.01);
        int total = 0;
        for (long type = 1; type <= 36; ++type)
        {
            EXPECT_EQ(line.Actors(type), counts.count(type) ? counts[type] : 0) << "type " << type;
            total += line.Actors(type);
        }
        EXPECT_EQ(total, SkarvelRun::ValueAt<s32>(snapshot, layout.actors));
        EXPECT_EQ(line.Workers(), workers);
        // The closing update ran after the last traced frame: the run moved at most a step.
        EXPECT_NEAR(line.Number("distance"), last.Number("distance"), 1.0);
        EXPECT_EQ(line.Number("runcoins"), last.Number("runcoins"));
        ++checked;
    }
    EXPECT_GT(checked, 0);
    EXPECT_EQ(after.back().Number("paused"), 0);
    EXPECT_GT(after.back().Number("travel"), last.Number("travel"));
}

TEST_F(GameSnapshotEndToEnd, DamagedSnapshotOrMainRecordStartsAtTheTitle)
{
    StartFrom(*s_closed);
    ASSERT_TRUE(OutHas("progress saved")) << m_out;
    const std::string snapshot = Snapshot();
    const SkarvelRun::SnapshotLayout layout = SkarvelRun::ReadSnapshotLayout(snapshot);
    ASSERT_NE(layout.actors, 0u);
    std::string garbage = snapshot;
    const s32 many = 5000;
    std::memcpy(&garbage[layout.actors], &many, 4);
    // Numbers no run holds: a distance and a ground piece's width far past what the level
    // turns into whole numbers, and the player's animation row (the player is the first actor).
    auto with = [&snapshot](size_t at, auto value) {
        std::string bytes = snapshot;
        std::memcpy(&bytes[at], &value, sizeof value);
        return bytes;
    };
    const size_t levelInfo = layout.level + 28, firstChunk = levelInfo + 180 + 4;
    ASSERT_EQ(SkarvelRun::ValueAt<s32>(snapshot, layout.actors + 4), 1);
    // The player's entry (type code, 256-byte record, three clear flags) left out or given twice,
    // the count fixed to match: a run without its one player could never end.
    const size_t playerEntry = 4 + 259;
    std::string noPlayer = snapshot, twoPlayers = snapshot;
    noPlayer.erase(layout.actors + 4, playerEntry);
    const s32 actorCount = SkarvelRun::ValueAt<s32>(snapshot, layout.actors);
    const s32 fewer = actorCount - 1, more = actorCount + 1;
    std::memcpy(&noPlayer[layout.actors], &fewer, 4);
    twoPlayers.insert(layout.actors + 4, snapshot.substr(layout.actors + 4, playerEntry));
    std::memcpy(&twoPlayers[layout.actors], &more, 4);
    // Dead (state and previous state 6) with the screen after the run already asked for, while
    // the run's screen was saved: the death never asks again.
    std::string over = snapshot;
    const s32 dead = 6;
    std::memcpy(&over[layout.actors + 8], &dead, 4);
    std::memcpy(&over[layout.actors + 8 + 4], &dead, 4);
    over[layout.actors + 8 + 148] = 1;
    // A main record whose check word is wrong, here and in the save cache, applies no task: no
    // run is restored under the title.
    std::string mainRecord = SkarvelRun::ReadAll(m_dir + "/run/data/savedir/mainsavedata.dat");
    ASSERT_EQ(mainRecord.size(), 328u);
    mainRecord[16] = 0;
    struct Case
    {
        const char* name;
        const char* file;
        std::string bytes;
        const char* said;
    } cases[] = {
        {"cut at 100 bytes", "gamesavedata.dat", snapshot.substr(0, 100), "does not read whole; starting at the title"},
        {"an actor count of 5000", "gamesavedata.dat", garbage, "does not read whole; starting at the title"},
        {"a distance of 1e30", "gamesavedata.dat", with(levelInfo + 44, 1e30f),
         "does not read whole; starting at the title"},
        {"a ground piece 1e30 wide", "gamesavedata.dat", with(firstChunk + 8, 1e30f),
         "does not read whole; starting at the title"},
        {"an animation row of 1240648192", "gamesavedata.dat", with(layout.actors + 8 + 32, s32(0x49F2CA00)),
         "does not read whole; starting at the title"},
        {"no player entry", "gamesavedata.dat", noPlayer, "holds no player; starting at the title"},
        {"two player entries", "gamesavedata.dat", twoPlayers, "does not read whole; starting at the title"},
        {"a dead player whose run's end was asked for", "gamesavedata.dat", over,
         "holds a run already over; starting at the title"},
        {"a main record not accepted", "mainsavedata.dat", mainRecord, nullptr},
    };
    // Each case starts from the saved run.
    const std::string saves = m_dir + "/run/data/savedir", kept = m_dir + "/savedir";
    std::filesystem::copy(saves, kept, std::filesystem::copy_options::recursive);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(saves);
        std::filesystem::copy(kept, saves, std::filesystem::copy_options::recursive);
        // The same in the save cache, which a load falls back on.
        std::ofstream(saves + "/" + c.file, std::ios::binary | std::ios::trunc) << c.bytes;
        std::ofstream(m_dir + "/run/cachesave/" + c.file, std::ios::binary | std::ios::trunc) << c.bytes;
        ASSERT_EQ(RunFor(120, ""), 0) << m_err;
        EXPECT_TRUE(SanitizersQuiet()) << m_err;
        if (c.said)
        {
            EXPECT_TRUE(OutHas(c.said)) << m_out;
        }
        EXPECT_FALSE(OutHas("the run is restored")) << m_out;
        const std::vector<SkarvelRun::TraceLine> trace = Trace();
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.back().Number("task"), 1);
        EXPECT_EQ(trace.back().Number("paused"), 0);
        EXPECT_EQ(trace.back().Number("distance"), 0);
        EXPECT_EQ(trace.back().Actors(1), 1);
        EXPECT_GT(trace.back().Number("chunks"), 0);
        // Saved at the title, the snapshot is emptied.
        EXPECT_TRUE(Snapshot().empty());
    }
}

TEST_F(GameSnapshotEndToEnd, ASnapshotDamagedInTheSaveFolderIsTakenFromTheCache)
{
    StartFrom(*s_closed);
    ASSERT_TRUE(OutHas("progress saved")) << m_out;
    const std::string snapshot = Snapshot();
    ASSERT_EQ(SkarvelRun::ReadAll(m_dir + "/run/cachesave/gamesavedata.dat"), snapshot);
    // Cut short in the save folder, whole in the cache: the run goes on from the cache's copy.
    std::ofstream(SnapshotPath(), std::ios::binary | std::ios::trunc) << snapshot.substr(0, 2000);
    ASSERT_EQ(RunFor(60, ""), 0) << m_err;
    EXPECT_TRUE(SanitizersQuiet()) << m_err;
    EXPECT_TRUE(OutHas("the run's snapshot does not read whole; trying its backup")) << m_out;
    EXPECT_TRUE(OutHas("game: the run is restored from its snapshot, paused")) << m_out;
    const SkarvelRun::SnapshotLayout layout = SkarvelRun::ReadSnapshotLayout(snapshot);
    int restored = 0;
    for (const SkarvelRun::TraceLine& line : Trace())
    {
        if (line.Number("task") != 2)
            continue;
        EXPECT_EQ(line.Number("paused"), 1);
        EXPECT_NEAR(line.Number("travel"), SkarvelRun::ValueAt<float>(snapshot, layout.level + 28 + 44), 0.01);
        ++restored;
    }
    EXPECT_GT(restored, 0);
}
