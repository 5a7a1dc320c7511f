// The real executable headless on the fixed frame step: a run started and left on the floor
// for five seconds, then the window closed; the in-run snapshot's actors' section holds the
// player first with its block, and the snapshot is emptied by a save outside a run.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Source/Types/Types.h"
#include "tests/Support/SkarvelRun.h"

namespace
{
    class PlayerSaveEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        PlayerSaveEndToEnd() : Fixture("skarvel-player-save") {}

        std::string Snapshot() const { return SkarvelRun::ReadAll(m_dir + "/run/data/savedir/gamesavedata.dat"); }
    };
}

TEST_F(PlayerSaveEndToEnd, ARunLeftOnTheFloorSavesThePlayerFirstInTheActorsSection)
{
    // The flight begins about 60 updates after the tap; five seconds on the floor follow.
    WriteScript("30 touch down 0 500 300\n31 touch up 0 500 300\n");
    ASSERT_EQ(Run("--headless --fixed-step --script '" + m_dir + "/script.txt' --frames 390"), 0) << m_err;
    ASSERT_TRUE(OutHas("player: state 2 (Vorizuv) from 1")) << m_out;
    ASSERT_TRUE(OutHas("progress saved")) << m_out;

    const std::string snapshot = Snapshot();
    const size_t actors = SkarvelRun::ReadSnapshotLayout(snapshot).actors;
    ASSERT_NE(actors, 0u);
    ASSERT_GE(snapshot.size(), actors + 8u + 259u);
    EXPECT_GE(SkarvelRun::ValueAt<s32>(snapshot, actors), 1);
    EXPECT_EQ(SkarvelRun::ValueAt<s32>(snapshot, actors + 4), 1);
    const size_t block = actors + 8;
    EXPECT_EQ(SkarvelRun::ValueAt<s32>(snapshot, block + 0), 2);
    EXPECT_EQ(SkarvelRun::ValueAt<s32>(snapshot, block + 4), 2);
    EXPECT_FLOAT_EQ(SkarvelRun::ValueAt<float>(snapshot, block + 8), -150.0f);
    EXPECT_FLOAT_EQ(SkarvelRun::ValueAt<float>(snapshot, block + 12), -120.0f);
    EXPECT_EQ(snapshot.substr(block + 48, 4), std::string("\0\0\0\xff", 4));
    EXPECT_EQ(SkarvelRun::ValueAt<s32>(snapshot, block + 84), 0);
    EXPECT_EQ(snapshot[block + 156], 0);
    // No sequence, ice cube or dog.
    EXPECT_EQ(snapshot.substr(block + 256, 3), std::string(3, '\0'));
    // The other live actors follow, each behind its type code.
    if (SkarvelRun::ValueAt<s32>(snapshot, actors) > 1)
    {
        const s32 next = SkarvelRun::ValueAt<s32>(snapshot, block + 259);
        EXPECT_GE(next, 2);
        EXPECT_LE(next, 36);
    }

    // Cut short, the snapshot restores nothing: the game starts at the title, and the save at
    // its end empties the snapshot.
    std::ofstream(m_dir + "/run/data/savedir/gamesavedata.dat", std::ios::binary | std::ios::trunc)
        << snapshot.substr(0, actors);
    ASSERT_EQ(Run("--headless --fixed-step --frames 30"), 0) << m_err;
    ASSERT_TRUE(OutHas("progress saved")) << m_out;
    EXPECT_TRUE(Snapshot().empty());
}
