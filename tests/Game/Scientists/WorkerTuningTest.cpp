// The scientists' shared content: the tuning file's rows and keys, the row in force by
// distance, the built-in row without a file, the clothing fragment sets, and the shipped
// tuning and sprite files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/App/Settings.h"
#include "Game/Scientists/Worker.h"
#include "Source/TinyXML/XmlDocument.h"
#include "tests/Game/Scientists/WorkerTestSupport.h"

namespace
{
    struct RowInForceCase
    {
        std::vector<float> starts;
        float distance;
        int row;
    };

    class WorkerRowInForce : public ::testing::TestWithParam<RowInForceCase>
    {
    };
}

// Builds a tuning file with one empty row per start, loads it through Content and asks
// BehaviourIdxAt for the case's distance. The size check comes first so that a wrong index cannot
// come from a row that was dropped while reading.
TEST_P(WorkerRowInForce, TheLastRowStartingStrictlyBelowTheDistanceRun)
{
    const RowInForceCase& c = GetParam();
    std::string rows;
    for (float start : c.starts)
        rows += WorkerTest::Row(start);
    WorkerTest::Content content(WorkerTest::Tuning(rows));
    ASSERT_EQ(Worker::behaviourProbabilities.size(), c.starts.size());
    EXPECT_EQ(Worker::BehaviourIdxAt(c.distance), c.row);
}

// Traced with starts 0, 500 and 1000: a distance of 700 gives row 1, since 500 lies below it and
// 1000 does not; 500 gives row 0, because the bound is strict; 0 also gives row 0, though no row
// starts below it; 1001 gives row 2.
INSTANTIATE_TEST_SUITE_P(Distances, WorkerRowInForce,
                         ::testing::Values(RowInForceCase{{0.0f, 500.0f, 1000.0f}, 700.0f, 1},
                                           RowInForceCase{{0.0f, 500.0f, 1000.0f}, 500.0f, 0},
                                           RowInForceCase{{0.0f, 500.0f, 1000.0f}, 0.0f, 0},
                                           RowInForceCase{{0.0f, 500.0f, 1000.0f}, 1001.0f, 2},
                                           // The first row serves before its own distance.
                                           RowInForceCase{{100.0f}, 0.0f, 0},
                                           // File order, not the largest start, decides.
                                           RowInForceCase{{0.0f, 800.0f, 300.0f}, 900.0f, 2}));

// Every row key and file-wide key gets its own value, so a key read into the wrong field shows up.
// DeathBounce_Y_Dampening is present but empty, while KnockDeath_Max_Spin and FetalFriction are
// absent.
TEST(WorkerTuning, RowsAndKeysAreReadAsTheFileGivesThem)
{
    const std::string row = WorkerTest::Row(
        250.0f, "<probabilityToStartRunning>12</probabilityToStartRunning><minWalkSpeed>0.5</minWalkSpeed>"
                "<maxWalkSpeed>1.25</maxWalkSpeed><minRunSpeed>2</minRunSpeed><maxRunSpeed>3.5</maxRunSpeed>"
                "<minDistanceFromTovloToAlert>100</minDistanceFromTovloToAlert>"
                "<maxDistanceFromTovloToAlert>180</maxDistanceFromTovloToAlert>"
                "<AlertFetalProbability>21</AlertFetalProbability><AlertRunProbability>40</AlertRunProbability>"
                "<RunningTripProbability>7</RunningTripProbability><RunningTripMinTime>30</RunningTripMinTime>"
                "<RunningTripMaxTime>90</RunningTripMaxTime><RunningFetalProbability>9</RunningFetalProbability>"
                "<RunningFetalMinTime>41</RunningFetalMinTime><RunningFetalMaxTime>99</RunningFetalMaxTime>");
    const std::string keys = "<spawnProbability>37.5</spawnProbability><DeathBounce_Gravity>0.35</DeathBounce_Gravity>"
                             "<KnockDeath_Min_Angle>330</KnockDeath_Min_Angle>"
                             "<CowerWithMissilesProbability>33</CowerWithMissilesProbability>"
                             "<DeathBounce_Y_Dampening></DeathBounce_Y_Dampening>";
    // spawnProbability is stored in Settings::SPAWN_WORKER, which ResetStatics does not touch;
    // zeroing it here means the 37.5 can only come from the file.
    Settings::SPAWN_WORKER = 0.0f;
    WorkerTest::Content content(WorkerTest::Tuning(row, keys));
    ASSERT_EQ(Worker::behaviourProbabilities.size(), 1u);
    // A reference into the static row list, valid only while content keeps the loaded content
    // alive.
    const Worker::BEHAVIOUR_PROBABILITIES& b = Worker::behaviourProbabilities[0];
    EXPECT_FLOAT_EQ(b.startDistance, 250.0f);
    EXPECT_EQ(b.probabilityToStartRunning, 12);
    EXPECT_FLOAT_EQ(b.minWalkSpeed, 0.5f);
    EXPECT_FLOAT_EQ(b.maxWalkSpeed, 1.25f);
    EXPECT_FLOAT_EQ(b.maxRunSpeed, 3.5f);
    EXPECT_FLOAT_EQ(b.maxDistanceFromTovloToAlert, 180.0f);
    EXPECT_EQ(b.AlertFetalProbability, 21);
    EXPECT_EQ(b.AlertRunProbability, 40);
    EXPECT_EQ(b.RunningTripMaxTime, 90);
    EXPECT_EQ(b.RunningFetalMinTime, 41);
    EXPECT_EQ(b.RunningFetalMaxTime, 99);
    EXPECT_FLOAT_EQ(Settings::SPAWN_WORKER, 37.5f);
    EXPECT_FLOAT_EQ(Worker::DeathBounce_Gravity, 0.35f);
    EXPECT_FLOAT_EQ(Worker::KnockDeath_Min_Angle, 330.0f);
    EXPECT_EQ(Worker::CowerWithMissilesProbability, 33);
    // Missing and empty keys read 0, the cowering friction 0.98.
    EXPECT_FLOAT_EQ(Worker::DeathBounce_Y_Dampening, 0.0f);
    EXPECT_FLOAT_EQ(Worker::KnockDeath_Max_Spin, 0.0f);
    EXPECT_FLOAT_EQ(Worker::FetalFriction, 0.98f);
}

// The worker_file elements sit at different depths, one inside tuning and one inside more. Their
// rows append in document order, giving starts 0, 400 and 900.
TEST(WorkerTuning, EveryWorkerFileInTheDocumentAddsItsRows)
{
    const std::string nested = "<tuning>" + WorkerTest::Tuning(WorkerTest::Row(0.0f), "<FetalFriction>0.9</FetalFriction>") +
                               "<more>" + WorkerTest::Tuning(WorkerTest::Row(400.0f) + WorkerTest::Row(900.0f)) +
                               "</more></tuning>";
    WorkerTest::Content content(nested);
    ASSERT_EQ(Worker::behaviourProbabilities.size(), 3u);
    EXPECT_FLOAT_EQ(Worker::behaviourProbabilities[1].startDistance, 400.0f);
    EXPECT_FLOAT_EQ(Worker::behaviourProbabilities[2].startDistance, 900.0f);
    // The later file's missing key puts the friction back to its default.
    EXPECT_FLOAT_EQ(Worker::FetalFriction, 0.98f);
}

// Two loads must print the built-in row report on stderr and leave the row list empty: one with
// xml/workerinfo.xml removed, and one with a file that has a file-wide key but no rows.
// Worker::Row() must still hand back a row that can drive walking, running and alerting.
TEST(WorkerTuning, WithoutRowsTheBuiltInRowServesAndIsReported)
{
    struct Case
    {
        const char* what;
        std::string tuning;
    };
    const Case cases[] = {{"no file", ""}, {"a file without rows", WorkerTest::Tuning("", "<spawnProbability>5</spawnProbability>")}};
    for (const Case& c : cases)
    {
        // Capture must begin before Content is built, because its constructor calls
        // Worker::LoadContent, where the report is printed.
        testing::internal::CaptureStderr();
        WorkerTest::Content content(c.tuning);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("built-in row"), std::string::npos) << c.what;
        EXPECT_TRUE(Worker::behaviourProbabilities.empty()) << c.what;
        // Every state reads the row: it must make a scientist walk and run.
        const Worker::BEHAVIOUR_PROBABILITIES& row = Worker::Row();
        EXPECT_GT(row.maxWalkSpeed, row.minWalkSpeed) << c.what;
        EXPECT_GT(row.minWalkSpeed, 0.0f) << c.what;
        EXPECT_GT(row.maxRunSpeed, row.minRunSpeed) << c.what;
        EXPECT_GT(row.maxDistanceFromTovloToAlert, 0.0f) << c.what;
    }
    // The control case: a file with a single row must not print the report.
    testing::internal::CaptureStderr();
    WorkerTest::Content content(WorkerTest::Tuning(WorkerTest::Row(0.0f)));
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("built-in row"), std::string::npos);
}

// A fragment set holds the files numbered from 1 up to the first gap. Here frag1, frag2, frag4 and
// frag5 exist, so the gap at 3 leaves worker1 with 2, and worker2 with none. The files are not
// real textures, yet they still count.
TEST(WorkerTuning, AFragmentSetEndsAtItsFirstMissingNumber)
{
    // Every frag1 to frag8 under worker1frags and frag1 under worker2frags is removed first, so
    // files left by another test cannot join a set.
    SpriteTest::Folder();
    const std::string dir = "textures/characters/workers/worker1frags/";
    for (int n = 1; n <= 8; ++n)
        SpriteTest::RemoveAsset(dir + "frag" + std::to_string(n) + ".tex");
    SpriteTest::RemoveAsset("textures/characters/workers/worker2frags/frag1.tex");
    for (int n : {1, 2, 4, 5})
        SpriteTest::WriteAsset(dir + "frag" + std::to_string(n) + ".tex", "not a texture");
    {
        WorkerTest::Content content(WorkerTest::Tuning(WorkerTest::Row(0.0f)));
        EXPECT_EQ(Worker::pFragTextures[0].size(), 2u);
        EXPECT_TRUE(Worker::pFragTextures[1].empty());
    }
    EXPECT_TRUE(Worker::pFragTextures[0].empty()) << "unloading clears the sets";
    // The written files are removed, so later loads find no fragments.
    for (int n : {1, 2, 4, 5})
        SpriteTest::RemoveAsset(dir + "frag" + std::to_string(n) + ".tex");
}

// Reads the shipped tuning file straight into LoadXML, with no Content, so no sprite files or
// textures are needed. ResetStatics runs before, so earlier tests' values cannot satisfy the
// checks, and after, so later tests start from the start values.
TEST(WorkerShippedData, TheTuningFileHoldsUsableValues)
{
    Ombrel::XmlDocument document;
    const std::string text = WorkerTest::ReadSource("assets/xml/workerinfo.xml");
    ASSERT_TRUE(document.LoadFileFromMemory(text.data(), static_cast<int>(text.size())));
    WorkerTest::ResetStatics();
    Settings::SPAWN_WORKER = 0.0f;
    Worker::LoadXML(&document);
    EXPECT_GT(Settings::SPAWN_WORKER, 0.0f);
    for (float g : {Worker::DeathBounce_Gravity, Worker::KnockDeath_Gravity})
        EXPECT_GT(g, 0.0f);
    for (float f : {Worker::DeathBounce_Y_Friction, Worker::Death_X_Ground_Friction, Worker::FetalFriction,
                    Worker::KnockDeath_Y_Friction, Worker::DeathBounce_Y_Dampening})
    {
        EXPECT_GT(f, 0.0f);
        EXPECT_LT(f, 1.0f);
    }
    EXPECT_GT(Worker::DeathBounce_Min_Velocity, 0.0f);
    EXPECT_GT(Worker::DeathBounce_MaxY_Velocity, Worker::DeathBounce_MinY_Velocity);
    EXPECT_GT(Worker::KnockDeath_Max_Velocity, Worker::KnockDeath_Min_Velocity);
    EXPECT_GT(Worker::maxMenuWalkSpeed, Worker::minMenuWalkSpeed);
    // The shipped file holds three rows, starting at 0, 500 and 1000.
    ASSERT_EQ(Worker::behaviourProbabilities.size(), 3u);
    const float starts[] = {0.0f, 500.0f, 1000.0f};
    for (size_t i = 0; i < 3; ++i)
    {
        const Worker::BEHAVIOUR_PROBABILITIES& b = Worker::behaviourProbabilities[i];
        EXPECT_FLOAT_EQ(b.startDistance, starts[i]);
        EXPECT_GT(b.RunningTripMaxTime, b.RunningTripMinTime) << i;
        EXPECT_GT(b.RunningFetalMaxTime, b.RunningFetalMinTime) << i;
        EXPECT_LT(b.AlertFetalProbability + b.AlertRunProbability, 100) << i;
        EXPECT_GT(b.minWalkSpeed, 0.0f) << i;
        EXPECT_GT(b.maxRunSpeed, b.minRunSpeed) << i;
    }
    WorkerTest::ResetStatics();
}

// Every sheet file that Content copies must list exactly these 15 animations, in this order, since
// the vectors are compared element by element. The trip animation must have no '(' in its frames
// and no loop attribute.
TEST(WorkerShippedData, EverySpriteFileHasTheSameAnimationsAndTripPlaysOnce)
{
    const char* const names[] = {"walk", "run", "shock", "fetal", "trip", "death_bounce_1", "death_bounce_2",
                                 "death_bounce_3", "death_bounce_4", "death_slide_stomach", "death_slide_face",
                                 "death_slide_back", "death_slide_feet", "elec_shock", "burn"};
    for (const WorkerTest::WorkerTestSheet& sheet : WorkerTest::SHEETS)
    {
        const std::string text =
            WorkerTest::ReadSource(std::string("assets/textures/characters/workers/") + sheet.name + ".xml");
        Ombrel::XmlDocument document;
        ASSERT_TRUE(document.LoadFileFromMemory(text.data(), static_cast<int>(text.size()))) << sheet.name;
        std::vector<std::string> found;
        const TiXmlElement* root = document.FirstChildElement("sprite");
        ASSERT_NE(root, nullptr) << sheet.name;
        for (const TiXmlElement* a = root->FirstChildElement("animation"); a; a = a->NextSiblingElement("animation"))
        {
            found.push_back(a->Attribute("name"));
            if (found.back() == "trip")
            {
                const std::string frames = a->Attribute("frames");
                EXPECT_EQ(frames.find('('), std::string::npos) << sheet.name;
                EXPECT_EQ(a->Attribute("loop"), nullptr) << sheet.name;
            }
        }
        EXPECT_EQ(found, std::vector<std::string>(std::begin(names), std::end(names))) << sheet.name;
    }
}
