// The ".binmodel" reader and the container model loaders over randomly damaged files:
// fixed seeds, bounded rounds; each file loads or is refused, never a crash, an overrun
// or a runaway allocation.

#include <gtest/gtest.h>

#include <random>

#include "Source/Mesh/MeshManager.h"
#include "Source/Mesh/ResourceModelLoaders.h"
#include "tests/Source/Mesh/ModelBytes.h"
#include "tests/Support/HeadlessGL.h"

using namespace Ombrel;
using ContainerBytes::Bytes;
using ContainerBytes::Container;

namespace
{
    // Each call applies 1 to 4 edits; rng() % 4 == 3 gives 4. Each edit overwrites a byte,
    // truncates, deletes a byte, writes an edge-case word or flips one bit. Every kind checks the
    // size first, so an empty buffer is left alone.
    void Mutate(std::vector<uint8_t>& bytes, std::mt19937& rng)
    {
        const int edits = 1 + (int)(rng() % 4);
        for (int e = 0; e < edits; ++e)
        {
            switch (rng() % 5)
            {
            case 0:
                if (!bytes.empty())
                    bytes[rng() % bytes.size()] = (uint8_t)rng();
                break;
            case 1:
                if (!bytes.empty())
                    bytes.resize(rng() % bytes.size());
                break;
            case 2:
                if (!bytes.empty())
                    bytes.erase(bytes.begin() + rng() % bytes.size());
                break;
            case 3:
                if (bytes.size() >= 4)
                {
                    // A count or length word turned huge, negative or odd.
                    const size_t at = rng() % (bytes.size() - 3);
                    const uint32_t values[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x4F800000u /* 2^32 */,
                                               0xC0400000u /* -3.0 */, 0x7FC00000u /* NaN */, 65541u};
                    std::memcpy(&bytes[at], &values[rng() % 6], 4);
                }
                break;
            default:
                if (!bytes.empty())
                    bytes[rng() % bytes.size()] ^= (uint8_t)(1u << (rng() % 8));
                break;
            }
        }
    }

    // The seed has two meshes, matching Header(2). Material tags between them give the damage a
    // third kind of field to land on.
    std::vector<uint8_t> BinSeed()
    {
        ModelBytes::BinModel file;
        file.Header(2).Triangle("a", 1, 0, 0);
        file.Colour("ambient", 10, 20, 30).Tag("ambientlevel").Float(50).Tag("diffusetex").Text("none.tex");
        file.Triangle("b", 0, 1, 0);
        return file.b.data;
    }

    // The layout is the same as ModelFile builds: a material sub-container, a geometry
    // sub-container, and a payload with the bones "root" and "hull" and one mesh.
    std::vector<uint8_t> ContainerSeed()
    {
        Bytes geometry;
        // Unlike GeometryRecord, this geometry carries one bone word (7) before the vertex format.
        // The vertex reader skips such words.
        geometry.U16(0).U8(0x21).U32(3).U16(0).U16(1).U16(2).U8(1).U32(7).U32(0x1FF).U32(3);
        for (int v = 0; v < 3; ++v)
            geometry.F32(0).F32(0).U8(1).U8(2).U8(3).U8(4).F32(0).F32(0).F32(1).F32((float)v).F32(0).F32(0);
        Bytes material;
        material.Text16("paint").U32(0).U32(1).U32(2).U32(3).U32(4).F32(1).U32(0);
        Bytes payload;
        payload.Text16("m").U32(2);
        for (int b = 0; b < 2; ++b)
        {
            payload.Text16(b ? "hull" : "root").S32(b - 1);
            // With i % 5 == 0, ones land at 0, 5, 10 and 15, which is a 4x4 identity. With i % 4
            // == 0 below, ones land at 0, 4 and 8, a 3x3 identity.
            for (int i = 0; i < 16; ++i)
                payload.F32(i % 5 == 0 ? 1.0f : 0.0f);
            payload.F32(0).F32(1).F32(0).F32(0).F32(0).F32(0).F32(1);
            for (int i = 0; i < 9; ++i)
                payload.F32(i % 4 == 0 ? 1.0f : 0.0f);
        }
        payload.U32(1).Text16("hull").U32(1).Text16("hull").F32(-1).F32(-1).F32(-1).F32(1).F32(1).F32(1);
        payload.U32(1).U32(1).U32(1).U32(2);
        return Container({Container({}, material.data), Container({}, geometry.data)}, payload.data);
    }
}

// Three seeds of 700 rounds each make 2100 damaged files. Any model that is accepted is also
// measured and drawn, so bad data that gets through the reader still reaches the code that uses
// it.
TEST(ModelFuzz, BinModelReaderSurvivesDamagedFiles)
{
    HeadlessGL::Ensure();
    const std::vector<uint8_t> seed = BinSeed();
    // The undamaged seed must load, so the rounds start from a file the reader accepts.
    ASSERT_TRUE(MeshManager::LoadBinModelData(AsciiString("seed"), seed.data(), (u32)seed.size()));
    for (uint32_t s = 11; s <= 13; ++s)
    {
        std::mt19937 rng(s);
        for (int round = 0; round < 700; ++round)
        {
            std::vector<uint8_t> bytes = seed;
            Mutate(bytes, rng);
            ModelPtr model = MeshManager::LoadBinModelData(AsciiString("fuzz"), bytes.data(), (u32)bytes.size());
            if (model)
            {
                model->GetBounds();
                model->Draw(Matrix44f::Identity);
            }
        }
    }
}

TEST(ModelFuzz, ContainerModelLoadersSurviveDamagedFiles)
{
    HeadlessGL::Ensure();
    // Load<Model> needs the container loaders registered first.
    RegisterModelLoaders();
    const std::vector<uint8_t> seed = ContainerSeed();
    {
        // The block ends the reader's lifetime before the fuzz rounds.
        VectorDataReader reader(seed);
        ASSERT_TRUE(ResourceLoader::Load<Model>(reader, AsciiString()));
    }
    for (uint32_t s = 21; s <= 23; ++s)
    {
        std::mt19937 rng(s);
        for (int round = 0; round < 700; ++round)
        {
            std::vector<uint8_t> bytes = seed;
            Mutate(bytes, rng);
            VectorDataReader reader(bytes);
            ModelPtr model = ResourceLoader::Load<Model>(reader, AsciiString());
            if (model)
            {
                model->GetBounds();
                model->Draw(Matrix44f::Identity);
            }
        }
    }
}
