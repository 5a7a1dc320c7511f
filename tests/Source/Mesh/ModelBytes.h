/*
 * These helpers build test byte streams. BinModel appends the tagged fields of a ".binmodel" file
 * to the buffer b, and each method returns the builder so calls chain. The tests write Header
 * first with the number of meshes, then one Triangle, or hand-written tags, per mesh, and read the
 * finished bytes from b.data. BinVertex holds one vertex record in the field order that Verts
 * writes.
 */
#pragma once
// Builders for ".binmodel" chunk streams and model containers in tests.

#include <string>
#include <vector>

#include "tests/Support/ResourceContainerBuilder.h"

namespace ModelBytes
{
    using ContainerBytes::Bytes;

    // Twelve floats are written in this order: position, normal, uv, rgba.
    struct BinVertex
    {
        float pos[3];
        float normal[3];
        float uv[2];
        float rgba[4];
    };

    class BinModel
    {
    public:
        BinModel& Tag(const std::string& tag)
        {
            b.Text32(tag);
            return *this;
        }
        BinModel& Float(float f)
        {
            b.F32(f);
            return *this;
        }
        BinModel& U32(uint32_t v)
        {
            b.U32(v);
            return *this;
        }
        BinModel& Text(const std::string& s)
        {
            b.Text32(s);
            return *this;
        }
        BinModel& Header(uint32_t meshes)
        {
            // The mesh count is written as a U32, while the face and vertex counts are written as
            // floats.
            return Tag("QuenwickMesh").Tag("Version").Float(1.0f).Tag("MeshCount").U32(meshes);
        }
        // The trailing underscore keeps the parameter from hiding the member buffer b.
        BinModel& Colour(const char* tag, float r, float g, float b_)
        {
            return Tag(tag).Float(r).Float(g).Float(b_);
        }
        // A count of zero or more is written as given, so a file can announce a number of faces
        // that differs from what follows. For {0, 1, 2} with the default count, it writes 1.0,
        // then 0, 1, 2, and a 0 pad.
        BinModel& Faces(const std::vector<float>& indices, float count = -1.0f)
        {
            Tag("faces").Float(count >= 0 ? count : (float)(indices.size() / 3));
            // A last group of fewer than three indices is dropped.
            for (size_t i = 0; i + 2 < indices.size(); i += 3)
                Float(indices[i]).Float(indices[i + 1]).Float(indices[i + 2]).Float(0);
            return *this;
        }
        BinModel& Verts(const std::vector<BinVertex>& verts)
        {
            // The vertex count is followed by a zero float before the records.
            Tag("verts").Float((float)verts.size()).Float(0);
            for (const BinVertex& v : verts)
            {
                for (float f : v.pos)
                    Float(f);
                for (float f : v.normal)
                    Float(f);
                for (float f : v.uv)
                    Float(f);
                for (float f : v.rgba)
                    Float(f);
            }
            return *this;
        }
        // A mesh with one material and one triangle, placed at position.
        BinModel& Triangle(const std::string& name, float x, float y, float z)
        {
            // The 3x3 identity and the position follow the "matrix0" tag. The material name is the
            // mesh name with "_mat" appended.
            Tag("Name").Text(name).Tag("matrix0");
            const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
            for (float f : identity)
                Float(f);
            Float(x).Float(y).Float(z);
            Tag("matname").Text(name + "_mat");
            Faces({0, 1, 2});
            return Verts({{{0, 0, 0}, {0, 0, 1}, {0, 0}, {255, 0, 0, 255}},
                          {{1, 0, 0}, {0, 0, 1}, {1, 0}, {255, 0, 0, 255}},
                          {{0, 1, 0}, {0, 0, 1}, {0, 1}, {255, 0, 0, 255}}});
        }

        Bytes b;
    };
}
