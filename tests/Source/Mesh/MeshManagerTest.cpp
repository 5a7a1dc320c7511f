// The mesh manager on files: the loader chosen by extension, the ".binmodel" fallback for
// missing files, and the registry that nothing fills.

#include <gtest/gtest.h>

#include "Source/Mesh/MeshManager.h"
#include "tests/Source/File/TempFolderFixture.h"
#include "tests/Source/Mesh/ModelBytes.h"
#include "tests/Support/HeadlessGL.h"

using namespace Ombrel;

namespace
{
    // The folder named "models.old" lets a test show that a dot in a folder name is not taken as
    // the file's extension.
    class MeshManagerFiles : public TempFolderTest
    {
    protected:
        void SetUp() override
        {
            TempFolderTest::SetUp();
            HeadlessGL::Ensure();
            AddDirect("base", nullptr, false, 0);
            MakeFolder("models");
            MakeFolder("models.old");
        }

        // The single mesh is named meshName, so the first node's name shows which file on disk was
        // read.
        static void WriteBinModel(const std::string& path, const std::string& meshName)
        {
            ModelBytes::BinModel file;
            file.Header(1).Triangle(meshName, 0, 0, 0);
            WriteDiskFile(path, std::string(file.b.data.begin(), file.b.data.end()));
        }

        // The payload is the name "boxed" followed by a bone count and a mesh count of zero. A
        // model from this file can only be recognised by its name.
        static void WriteContainer(const std::string& path)
        {
            ContainerBytes::Bytes payload;
            payload.Text16("boxed").U32(0).U32(0);
            const std::vector<uint8_t> bytes = ContainerBytes::Container({}, payload.data);
            WriteDiskFile(path, std::string(bytes.begin(), bytes.end()));
        }

        // It returns an empty string for a null or nodeless model, so a failed case prints a value
        // instead of dereferencing null.
        static std::string NodeName(const ModelPtr& model)
        {
            return model && model->NodeCount() ? model->GetNode(0)->GetName().c_str() : "";
        }
    };
}

TEST_F(MeshManagerFiles, ExtensionPicksTheLoaderAndMissingFilesFallBack)
{
    WriteBinModel("models/ship.binmodel", "fallback");
    WriteBinModel("models.old/ship.binmodel", "old");
    // Paths reach the disk in lower case.
    WriteContainer("models/crate.binmodel");
    MeshManager& manager = MeshManager::GetInstance();

    struct Case
    {
        const char* name;
        const char* node;
        const char* modelName;
    } cases[] = {{"models/ship.binmodel", "fallback", "models/ship.binmodel"},
                 {"models/ship.mdl", "fallback", "models/ship.binmodel"},
                 {"models/ship", "fallback", "models/ship.binmodel"},
                 {"models.old/ship", "old", "models.old/ship.binmodel"}};
    // For ".mdl" and for no extension, the loader falls back to the ".binmodel" file with the same
    // stem. The model is named after the path actually read; for example, "models/ship.mdl" gives
    // "models/ship.binmodel".
    for (const Case& c : cases)
    {
        ModelPtr model = manager.Load(AsciiString(c.name));
        ASSERT_TRUE(model) << c.name;
        EXPECT_EQ(NodeName(model), c.node) << c.name;
        EXPECT_EQ(model->Name(), AsciiString(c.modelName)) << c.name;
    }
    // An upper-case extension is not ".binmodel": the container loader reads it.
    ModelPtr crate = manager.Load(AsciiString("models/crate.BINMODEL"));
    ASSERT_TRUE(crate);
    EXPECT_EQ(crate->Name(), AsciiString("boxed"));
}

// Only "models/ghost" exists, not "models/ghost.binmodel", so a missing ".binmodel" does not fall
// back to the bare name. A ".mdl" with neither file present fails.
TEST_F(MeshManagerFiles, MissingBinModelTriesNoOtherName)
{
    WriteContainer("models/ghost");
    EXPECT_FALSE(MeshManager::GetInstance().Load(AsciiString("models/ghost.binmodel")));
    EXPECT_FALSE(MeshManager::GetInstance().Load(AsciiString("models/none.mdl")));
}

// The two loads of one path must give different objects. Neither Find by name nor Find by model
// ever returns one.
TEST_F(MeshManagerFiles, EveryLoadIsANewModelAndTheRegistryStaysEmpty)
{
    WriteBinModel("models/ship.binmodel", "a");
    MeshManager& manager = MeshManager::GetInstance();
    manager.Initialise(2048);
    ModelPtr first = manager.Load(AsciiString("models/ship.binmodel"));
    ModelPtr second = manager.Load(AsciiString("models/ship.binmodel"));
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first.GetPtr(), second.GetPtr());
    EXPECT_FALSE(manager.Find(AsciiString("models/ship.binmodel")));
    EXPECT_FALSE(manager.Find(first));
    manager.Release(first);
    // Releasing a null model and calling ReleaseAll must leave the caller's model in place.
    manager.Release(ModelPtr());
    manager.ReleaseAll();
    // The caller's pointer still holds its model after all the releases.
    EXPECT_TRUE(first);
}
