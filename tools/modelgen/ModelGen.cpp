// Writes the asset pack's model, "skiff", twice: as a ".binmodel" chunk file and as a
// resource container (".mdl"). Two boxes: a fin placed in front of the hull, to the
// right, listed before it, so that only back-to-front sorting shows the fin. Faces are
// wound counter-clockwise seen from outside.
//
// modelgen <pack folder>   writes <pack>/models/skiff.binmodel and <pack>/models/skiff.mdl

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
    struct Vec3
    {
        float x, y, z;
    };

    // One corner of a face; faces share no corners, so each carries its own normal, texture
    // coordinates and colour, with alpha always 255.
    struct Vertex
    {
        Vec3 pos;
        Vec3 normal;
        float u, v;
        uint8_t rgba[4];
    };

    // A box to build: position is its centre in the model, half its half extents, and BuildBox
    // fills vertices and indices.
    struct Part
    {
        std::string name;
        Vec3 position;
        Vec3 half;
        // +x, -x, +y, -y, +z, -z
        uint8_t faceColours[6][3];
        std::vector<Vertex> vertices;
        std::vector<uint16_t> indices;
    };

    void BuildBox(Part& part)
    {
        struct Face
        {
            Vec3 n, u, v;
        };
        // Each face gives its outward normal n and two in-plane axes u and v with u × v = n, e.g.
        // for +x (0,1,0) × (0,0,1) = (1,0,0), so walking the corners below turns counter-clockwise
        // seen from outside.
        const Face faces[6] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                               {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                               {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        const Vec3& h = part.half;
        for (int f = 0; f < 6; ++f)
        {
            const Face& face = faces[f];
            // Index of this face's first corner; with four corners a face a box has 24 vertices
            // and 36 indices, well inside 16 bits.
            const uint16_t base = static_cast<uint16_t>(part.vertices.size());
            for (const auto& c : corners)
            {
                Vertex vert;
                // The face centre n plus the corner along u and v, scaled per axis by the half
                // extents: on the hull (half 0.5, 0.3, 0.3) the +x face's first corner is (0.5,
                // -0.3, -0.3).
                vert.pos.x = (face.n.x + c[0] * face.u.x + c[1] * face.v.x) * h.x;
                vert.pos.y = (face.n.y + c[0] * face.u.y + c[1] * face.v.y) * h.y;
                vert.pos.z = (face.n.z + c[0] * face.u.z + c[1] * face.v.z) * h.z;
                vert.normal = face.n;
                // Maps corner -1 to 0 and 1 to 1, so each face spans the whole texture.
                vert.u = (c[0] + 1) * 0.5f;
                vert.v = (c[1] + 1) * 0.5f;
                std::memcpy(vert.rgba, part.faceColours[f], 3);
                vert.rgba[3] = 255;
                part.vertices.push_back(vert);
            }
            // Triangles 0-1-2 and 0-2-3 keep the corners' counter-clockwise order.
            const uint16_t tris[6] = {0, 1, 2, 0, 2, 3};
            for (uint16_t t : tris)
                part.indices.push_back(static_cast<uint16_t>(base + t));
        }
    }

    // Builds bytes in memory, every number little-endian whatever the host; each record below
    // starts a fresh Writer and returns its bytes.
    class Writer
    {
    public:
        void U8(uint8_t v) { bytes.push_back(v); }
        void U16(uint16_t v)
        {
            U8(v & 0xFF);
            U8(v >> 8);
        }
        void U32(uint32_t v)
        {
            for (int i = 0; i < 4; ++i)
                U8((v >> (8 * i)) & 0xFF);
        }
        void S32(int32_t v) { U32(static_cast<uint32_t>(v)); }
        // Writes the float's bit pattern, copied rather than converted, as a u32.
        void F32(float f)
        {
            uint32_t bits;
            std::memcpy(&bits, &f, 4);
            U32(bits);
        }
        void Raw(const std::vector<uint8_t>& data) { bytes.insert(bytes.end(), data.begin(), data.end()); }
        // ".binmodel" text: u32 length, bytes, NUL.
        void ChunkText(const std::string& s)
        {
            // E.g. "Name" becomes 9 bytes: 4, 0, 0, 0, the four letters, then 0.
            U32(static_cast<uint32_t>(s.size()));
            bytes.insert(bytes.end(), s.begin(), s.end());
            U8(0);
        }
        // Container text: u16 length, bytes.
        void ShortText(const std::string& s)
        {
            // E.g. "fin" becomes 3, 0 and the three letters, with no terminator.
            U16(static_cast<uint16_t>(s.size()));
            bytes.insert(bytes.end(), s.begin(), s.end());
        }

        std::vector<uint8_t> bytes;
    };

    // Chunk file: a header of tagged values, then for each part its name, an identity 3 × 3 matrix
    // followed by the position, a material named after the part, and its triangles and vertices;
    // every field is a ChunkText tag followed by its data.
    std::vector<uint8_t> BinModel(const std::vector<Part>& parts)
    {
        Writer w;
        w.ChunkText("QuenwickMesh");
        w.ChunkText("Version");
        w.F32(1.0f);
        w.ChunkText("MeshCount");
        w.U32(static_cast<uint32_t>(parts.size()));
        for (const Part& part : parts)
        {
            w.ChunkText("Name");
            w.ChunkText(part.name);
            w.ChunkText("matrix0");
            const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
            for (float f : identity)
                w.F32(f);
            w.F32(part.position.x);
            w.F32(part.position.y);
            w.F32(part.position.z);
            w.ChunkText("matname");
            w.ChunkText(part.name + "_paint");
            w.ChunkText("ambient");
            w.F32(100);
            w.F32(100);
            w.F32(100);
            w.ChunkText("ambientlevel");
            w.F32(50);
            w.ChunkText("diffuse");
            w.F32(255);
            w.F32(255);
            w.F32(255);
            w.ChunkText("faces");
            // Counts and indices are stored as floats: a box's 36 indices give 12.0 faces, each
            // written as its three indices and a 0.
            w.F32(static_cast<float>(part.indices.size() / 3));
            for (size_t i = 0; i < part.indices.size(); i += 3)
            {
                w.F32(part.indices[i]);
                w.F32(part.indices[i + 1]);
                w.F32(part.indices[i + 2]);
                w.F32(0);
            }
            w.ChunkText("verts");
            w.F32(static_cast<float>(part.vertices.size()));
            // Vertex count, then a 0, then 12 floats a vertex: position, normal, texture
            // coordinates and the colour channels as values from 0 to 255.
            w.F32(0);
            for (const Vertex& v : part.vertices)
            {
                const float values[12] = {v.pos.x,    v.pos.y,    v.pos.z, v.normal.x, v.normal.y,
                                          v.normal.z, v.u,        v.v,     float(v.rgba[0]),
                                          float(v.rgba[1]), float(v.rgba[2]), float(v.rgba[3])};
                for (float f : values)
                    w.F32(f);
            }
        }
        return w.bytes;
    }

    // version, N sub-containers (u32 length + bytes each), M ignored words, payload.
    std::vector<uint8_t> Container(const std::vector<std::vector<uint8_t> >& subs, const std::vector<uint8_t>& payload)
    {
        Writer w;
        // Version 1, then the sub-container count; the U32(0) below says there are no ignored
        // words.
        w.U32(1);
        w.U32(static_cast<uint32_t>(subs.size()));
        for (const auto& sub : subs)
        {
            w.U32(static_cast<uint32_t>(sub.size()));
            w.Raw(sub);
        }
        w.U32(0);
        w.U32(static_cast<uint32_t>(payload.size()));
        w.Raw(payload);
        return w.bytes;
    }

    // Texture coordinates, colour, normal and position: Float32 / R8G8B8A8 / Float32 /
    // Float32, 36 bytes a vertex.
    const uint32_t VertexType = 0x1FF;

    // One part's geometry: its index list, then its vertices written field by field in the order
    // VertexType's comment gives.
    std::vector<uint8_t> GeometryRecord(const Part& part)
    {
        Writer w;
        w.U16(0);
        // Triangle list, 16-bit indices.
        w.U8(0x21);
        w.U32(static_cast<uint32_t>(part.indices.size()));
        for (uint16_t i : part.indices)
            w.U16(i);
        w.U8(0);
        w.U32(VertexType);
        w.U32(static_cast<uint32_t>(part.vertices.size()));
        for (const Vertex& v : part.vertices)
        {
            w.F32(v.u);
            w.F32(v.v);
            for (uint8_t c : v.rgba)
                w.U8(c);
            w.F32(v.normal.x);
            w.F32(v.normal.y);
            w.F32(v.normal.z);
            w.F32(v.pos.x);
            w.F32(v.pos.y);
            w.F32(v.pos.z);
        }
        return w.bytes;
    }

    // Named as the .binmodel's matname, so both files name the same paint.
    std::vector<uint8_t> MaterialRecord(const std::string& name)
    {
        Writer w;
        w.ShortText(name);
        w.U32(0);
        // Packed red, green, blue.
        w.U32(0x00333333);
        w.U32(0x00FFFFFF);
        w.U32(0);
        w.U32(0);
        w.F32(1.0f);
        w.U32(0);
        return w.bytes;
    }

    // The node list and per-part mesh entries go into the payload, while each part's material and
    // geometry records become numbered sub-containers.
    std::vector<uint8_t> ModelContainer(const std::vector<Part>& parts)
    {
        std::vector<std::vector<uint8_t> > subs;
        Writer model;
        model.ShortText("skiff");
        model.U32(static_cast<uint32_t>(parts.size()));
        for (size_t p = 0; p < parts.size(); ++p)
        {
            const Part& part = parts[p];
            model.ShortText(part.name);
            // Every part but the last hangs from the last (the hull).
            model.S32(p + 1 == parts.size() ? -1 : static_cast<int32_t>(parts.size() - 1));
            // Each node gets an identity 4 × 4 matrix, its position, the values 0, 0, 0, 1 and an
            // identity 3 × 3 scale.
            const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            for (float f : identity)
                model.F32(f);
            model.F32(part.position.x);
            model.F32(part.position.y);
            model.F32(part.position.z);
            model.F32(0);
            model.F32(0);
            model.F32(0);
            model.F32(1);
            const float scale[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
            for (float f : scale)
                model.F32(f);
        }
        model.U32(static_cast<uint32_t>(parts.size()));
        for (const Part& part : parts)
        {
            model.ShortText(part.name);
            model.U32(1);
            model.ShortText(part.name);
            // Bounds are local to the part, from -half to +half, e.g. the fin spans ±0.15, ±0.15,
            // ±0.1.
            model.F32(-part.half.x);
            model.F32(-part.half.y);
            model.F32(-part.half.z);
            model.F32(part.half.x);
            model.F32(part.half.y);
            model.F32(part.half.z);
            subs.push_back(MaterialRecord(part.name + "_paint"));
            model.U32(1);
            // Pushed just before, so subs.size() is the record's one-based position: fin's
            // material 1 and geometry 2, hull's 3 and 4.
            model.U32(static_cast<uint32_t>(subs.size()));
            subs.push_back(GeometryRecord(part));
            model.U32(1);
            model.U32(static_cast<uint32_t>(subs.size()));
        }
        std::vector<std::vector<uint8_t> > containers;
        for (const auto& sub : subs)
            containers.push_back(Container({}, sub));
        return Container(containers, model.bytes);
    }

    // Writes to path + "tmp" and renames only after a complete write and close, so the final name
    // never holds a partial file.
    bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
    {
        const std::string temp = path + "tmp";
        FILE* f = std::fopen(temp.c_str(), "wb");
        if (!f)
            return false;
        const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        if (std::fclose(f) != 0 || !ok)
            return false;
        return std::rename(temp.c_str(), path.c_str()) == 0;
    }
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: modelgen <pack folder>\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/models";
    // Results are ignored, since an existing folder is fine; a folder that cannot be made shows up
    // as a failed write below.
    mkdir(argv[1], 0755);
    mkdir(folder.c_str(), 0755);

    // The fin comes first, so that only sorting by depth draws it over the hull.
    std::vector<Part> parts(2);
    parts[0].name = "fin";
    // The fin spans x 0.15 to 0.45 and z 0.4 to 0.6: in front of the hull's +z face at 0.3 and
    // overlapping it in x.
    parts[0].position = {0.3f, 0.0f, 0.5f};
    parts[0].half = {0.15f, 0.15f, 0.1f};
    const uint8_t finColours[6][3] = {{200, 200, 0}, {200, 200, 0}, {255, 255, 120},
                                      {100, 100, 0}, {250, 220, 0}, {160, 140, 0}};
    std::memcpy(parts[0].faceColours, finColours, sizeof(finColours));
    parts[1].name = "hull";
    parts[1].position = {0.0f, 0.0f, 0.0f};
    parts[1].half = {0.5f, 0.3f, 0.3f};
    const uint8_t hullColours[6][3] = {{150, 30, 30}, {150, 30, 30}, {240, 240, 240},
                                       {60, 60, 60},  {220, 40, 40}, {120, 20, 20}};
    std::memcpy(parts[1].faceColours, hullColours, sizeof(hullColours));
    for (Part& part : parts)
        BuildBox(part);

    // The .mdl is only attempted once the .binmodel is written.
    if (!WriteFile(folder + "/skiff.binmodel", BinModel(parts)) ||
        !WriteFile(folder + "/skiff.mdl", ModelContainer(parts)))
    {
        std::fprintf(stderr, "modelgen: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
