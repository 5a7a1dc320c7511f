// The ".binmodel" reader: a flat stream of tagged chunks, little-endian, no header.
// A chunk is a tag (u32 length N <= 100, N bytes, NUL) and a payload whose size the tag
// decides; strings are u32 N, N bytes, NUL; colours are three floats on 0..255.

#include <cmath>
#include <cstring>
#include <vector>

#include "Source/BasicGraphics/GeometryBinding.h"
#include "Source/BasicGraphics/IndexSourcePSP.h"
#include "Source/BasicGraphics/IndexStreamBasic.h"
#include "Source/BasicGraphics/VertexSourceFromPtr.h"
#include "Source/BasicGraphics/VertexStreamBasic.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/Mesh/BinModel.h"
#include "Source/Mesh/MeshManager.h"
#include "Source/Texture/TextureManager.h"

namespace Ombrel
{

namespace
{
    // Builds a Model from a .binmodel byte stream. ChunkCursor reads bounds-checked little-endian
    // values and latches any failure. LoadBinModelData walks the chunks, matches each tag's hash
    // against a fixed name list and dispatches on the result. A Name chunk starts a mesh with one
    // bone, and a matname chunk opens a material group that the level, colour and texture chunks
    // fill. A faces chunk holds its indices until the next verts chunk supplies vertices and turns
    // both into a geometry. Chunks must come in that order, after a MeshCount large enough for
    // every mesh, and any unknown tag or short read returns an empty ModelPtr.
    const u32 MaxTagLength = 100;
    // Longer strings keep their first 511 bytes; the rest is skipped.
    const u32 MaxStringLength = 511;

    // Every read is measured against the bytes present; a read that would run past the
    // end fails the cursor, and the load with it.
    class ChunkCursor
    {
    public:
        // m_ok latches: once a read fails, every later Take and Skip fails as well.
        ChunkCursor(const u8* data, u32 size) : m_data(data), m_size(size), m_pos(0), m_ok(true) {}

        bool Ok() const { return m_ok; }
        // Cannot go below zero while m_pos stays within m_size, and every advance below checks
        // that first.
        u32 Remaining() const { return m_size - m_pos; }
        // The loop stops when 4 bytes or fewer are left.
        bool MoreChunks() const { return m_ok && m_size > 4 && m_pos < m_size - 4; }

        // On failure the destination is zero-filled, so values read after a failure are zeros; the
        // loader discards them by checking Ok().
        bool Take(void* dst, u32 count)
        {
            if (!m_ok || count > Remaining())
            {
                m_ok = false;
                std::memset(dst, 0, count);
                return false;
            }
            std::memcpy(dst, m_data + m_pos, count);
            m_pos += count;
            return true;
        }
        bool Skip(u32 count)
        {
            if (!m_ok || count > Remaining())
                return m_ok = false;
            m_pos += count;
            return true;
        }

        // Bytes are assembled least significant first, so the result does not depend on the host
        // byte order; bytes 01 00 00 00 read as 1.
        u32 ReadRawU32()
        {
            u8 b[4];
            Take(b, 4);
            return (u32)b[0] | ((u32)b[1] << 8) | ((u32)b[2] << 16) | ((u32)b[3] << 24);
        }
        float ReadFloat()
        {
            // The 32 bits are copied into the float unchanged, with no numeric conversion.
            const u32 bits = ReadRawU32();
            float value;
            std::memcpy(&value, &bits, 4);
            return value;
        }
        Vector3 ReadVec3()
        {
            Vector3 v;
            v.x = ReadFloat();
            v.y = ReadFloat();
            v.z = ReadFloat();
            return v;
        }
        // Maps channel values on 0..255 onto 0..1; for example, 255 becomes 1.0 and 51 becomes
        // 0.2.
        Vector3 ReadColour3() { return ReadVec3() / 255.0f; }

        // 0 for a tag longer than 100 bytes, which is left unread.
        u32 ReadChunkHash()
        {
            // The length is peeked without advancing, so an over-long tag that is rejected below
            // leaves the cursor where it was.
            if (Remaining() < 4)
                return m_ok = false;
            u32 length;
            std::memcpy(&length, m_data + m_pos, 4);
            length = FromLE(length);
            if (length > MaxTagLength)
                return 0;
            // The 4 length bytes are still counted in Remaining, so the 5 covers them plus the
            // NUL; a 4-byte tag such as "Name" takes 9 bytes.
            if ((u64)length + 5 > Remaining())
                return m_ok = false;
            // Only the tag's bytes are hashed, not its NUL.
            const u32 hash = StringHash(reinterpret_cast<const char*>(m_data + m_pos + 4), (int)length);
            m_pos += length + 5;
            return hash;
        }
        AsciiString ReadString()
        {
            const u32 length = ReadRawU32();
            // The u64 sum keeps a length near 2^32 from wrapping past the check.
            if (!m_ok || (u64)length + 1 > Remaining())
            {
                m_ok = false;
                return AsciiString();
            }
            // The full length is still skipped below, so a 600-byte string yields its first 511
            // bytes and the cursor moves 601.
            AsciiString text(reinterpret_cast<const char*>(m_data + m_pos),
                             length > MaxStringLength ? MaxStringLength : length);
            // The trailing byte is skipped without being checked.
            m_pos += length + 1;
            return text;
        }

    private:
        // Reads the value's own bytes in memory order, treating the lowest address as least
        // significant.
        static u32 FromLE(u32 raw)
        {
            const u8* b = reinterpret_cast<const u8*>(&raw);
            return (u32)b[0] | ((u32)b[1] << 8) | ((u32)b[2] << 16) | ((u32)b[3] << 24);
        }

        const u8* m_data;
        u32 m_size;
        u32 m_pos;
        bool m_ok;
    };

    // Toward zero, saturating, negative and NaN giving 0; then the low 16 bits.
    u16 FaceIndex(float value)
    {
        if (!(value > 0.0f))
            return 0;
        if (value >= 4294967296.0f)
            return 0xFFFF;
        // For example, 70000.7 truncates to 70000, whose low 16 bits are 4464.
        return (u16)((u32)value & 0xFFFF);
    }

    // A float count truncated toward zero; -1 when it is negative, not a number, or more
    // records of recordSize than the bytes left could hold.
    s64 RecordCount(float value, u32 recordSize, u32 remaining)
    {
        if (!(value > -1.0f))
            return -1;
        // Values between -1 and 1, such as -0.5 or 0.9, count as zero records.
        if (value < 1.0f)
            return 0;
        // Bounds the float before the s64 cast. With 100 bytes left and 16-byte records the limit
        // is 6 + 1 = 7, so 6.9 passes this test and 7.0 fails it.
        if (value >= (float)(remaining / recordSize) + 1.0f)
            return -1;
        const s64 count = (s64)value;
        // This is the exact check: 6 records of 16 bytes take 96 of the 100 bytes.
        return count * recordSize <= remaining ? count : -1;
    }

    // The order must match s_tagNames, which the loader hashes index by index; TAG_COUNT sizes
    // both.
    enum Tag
    {
        TAG_FILE,
        TAG_VERSION,
        TAG_MESHCOUNT,
        TAG_NAME,
        TAG_PARENT,
        TAG_MATCOUNT,
        TAG_MATNAME,
        TAG_DIFFUSETEX,
        TAG_REFLECTLEVEL,
        TAG_AMBIENTLEVEL,
        TAG_SPECLEVEL,
        TAG_GLOSSLEVEL,
        TAG_ALPHA,
        TAG_TWOSIDED,
        TAG_SPECULAR,
        TAG_DIFFUSE,
        TAG_AMBIENT,
        TAG_FACES,
        TAG_VERTS,
        TAG_MATRIX0,
        TAG_COUNT
    };

    const char* const s_tagNames[TAG_COUNT] = {
        "QuenwickMesh", "Version",  "MeshCount", "Name",    "Parent",   "Matcount", "matname",
        "diffusetex",   "reflectlevel", "ambientlevel", "speclevel", "glosslevel", "alpha", "twosided",
        "specular",     "diffuse",  "ambient",   "faces",   "verts",    "matrix0"};
}

// Returns an empty ModelPtr when the file is absent or fails to load; otherwise the loaded bytes
// go to LoadBinModelData.
ModelPtr MeshManager::LoadBinModelInternal(const AsciiString& filename)
{
    if (!File::Exists(filename.c_str(), 0))
        return ModelPtr();
    File file(filename.c_str(), 0, 0);
    if (!file.Load(nullptr, 0) || !file.Data())
        return ModelPtr();
    return LoadBinModelData(filename, file.Data(), file.Size());
}

ModelPtr MeshManager::LoadBinModelData(const AsciiString& name, const void* data, u32 size)
{
    // Recomputed on every load, so tagHashes[t] is the hash of the name for Tag t.
    u32 tagHashes[TAG_COUNT];
    for (int t = 0; t < TAG_COUNT; ++t)
        tagHashes[t] = StringHash(s_tagNames[t]);
    const EffectPropertyDefinition (&table)[9] = MaterialPropertyTable();

    // Returned only if the whole stream parses; every failure path drops it and returns an empty
    // pointer.
    ModelPtr model(new Model(name));
    std::vector<Skeleton::Bone> bones;
    MeshPtr currentMesh;
    // One material record is reused for every matname; currentMaterial points at it only while a
    // group is open in the current mesh.
    BinModelMaterial material;
    BinModelMaterial* currentMaterial = nullptr;
    // An index, not a pointer: a later "MeshCount" may move the list.
    size_t currentBone = (size_t)-1;
    GeometryBindingPtr pendingBinding;
    // The vertex count the pending faces may refer to: one past their largest index.
    u32 pendingIndexLimit = 0;

    // A null data pointer is read as an empty stream, which yields a model with no nodes.
    ChunkCursor cursor(static_cast<const u8*>(data), data ? size : 0);
    while (cursor.MoreChunks())
    {
        // An over-long tag gives hash 0 with the cursor still valid; it matches no name below and
        // ends in the default case.
        const u32 hash = cursor.ReadChunkHash();
        if (!cursor.Ok())
            return ModelPtr();
        int tag = 0;
        // Stops at TAG_COUNT for an unknown hash, and the switch rejects that value.
        while (tag < TAG_COUNT && (hash == 0 || tagHashes[tag] != hash))
            ++tag;

        switch (tag)
        {
        // The file tag carries no payload.
        case TAG_FILE:
            break;
        case TAG_VERSION:
            // Only a version of exactly 1.0 is accepted.
            if (cursor.ReadFloat() != 1.0f)
                return ModelPtr();
            break;
        case TAG_MESHCOUNT:
        {
            const u32 count = cursor.ReadRawU32();
            // Every mesh needs a "Name" chunk of at least 14 bytes; a count the rest of the
            // file cannot hold is not allocated.
            if (count > cursor.Remaining() / 14 + model->NodeCount() + (currentMesh ? 1 : 0))
                return ModelPtr();
            // The 14 bytes are a 9-byte Name tag (4 + 4 + NUL) plus a 5-byte empty string, so with
            // 140 bytes left and no meshes yet at most 10 fit. resize can also shrink the list,
            // after which a Name for a node past the new size fails.
            bones.resize(count);
            break;
        }
        case TAG_NAME:
        {
            // The previous mesh joins the model first, so NodeCount includes it and the new mesh's
            // node index equals its slot in bones.
            if (currentMesh)
                model->AddNode(currentMesh);
            const AsciiString meshName = cursor.ReadString();
            const u32 nodeIndex = model->NodeCount();
            // The bone list is indexed by node: "MeshCount" must come first and be enough.
            if (!cursor.Ok() || nodeIndex >= bones.size())
                return ModelPtr();
            currentMesh = new Mesh(SharedEffectPropertiesPtr(), meshName);
            // Material chunks fail until a matname appears within this mesh.
            currentMaterial = nullptr;
            currentBone = nodeIndex;
            // Each bone starts as a root with identity transforms. Parent chunks are read but
            // never applied, and only matrix0 changes ScaleShear and Position.
            Skeleton::Bone& bone = bones[nodeIndex];
            bone.Name = meshName;
            bone.InverseWorld = Matrix44f::Identity;
            bone.ParentIdx = -1;
            bone.Orientation = _Quaternion<float>();
            _Matrix33<float>::Identity33(bone.ScaleShear);
            bone.Position = Vector3::Zero;
            Mesh::BoneBinding binding;
            binding.Name = meshName;
            binding.OBB = Bounds3D(Vector3::Zero, Vector3::Zero);
            // Binds the mesh to its own bone by index; the OBB is a zero-size box at the origin.
            binding.boneIdx = (s32)nodeIndex;
            currentMesh->SetBones(&binding, 1);
            break;
        }
        case TAG_PARENT:
            // Read only to step past it; the name is discarded.
            cursor.ReadString();
            break;
        case TAG_MATCOUNT:
        case TAG_REFLECTLEVEL:
        case TAG_TWOSIDED:
            // Read and discarded; a short read still fails the load at the check after the switch.
            cursor.ReadFloat();
            break;
        case TAG_MATNAME:
        {
            const AsciiString matName = cursor.ReadString();
            if (!cursor.Ok() || !currentMesh)
                return ModelPtr();
            const Mesh::SharedPropsInfo& propInfo = currentMesh->GetPropertiesGroup(matName, table);
            material.Init(propInfo.Properties);
            currentMaterial = &material;
            SharedEffectProperties& props = *propInfo.Properties;
            // Each matname resets the group to these defaults (unlit, black ambience, white
            // diffuse, no specular) before later chunks override them.
            props.SetValue("IsLit", false, 0);
            props.SetValue("Ambience", GetColourRGB(0), 0);
            props.SetValue("Diffuse", GetColourRGB(0xFFFFFFFF), 0);
            props.SetValue("Specular", Vector3::Zero, 0);
            props.SetValue("SpecularStrength", 1.0f, 0);
            break;
        }
        case TAG_DIFFUSETEX:
        {
            const AsciiString texName = cursor.ReadString();
            if (!cursor.Ok() || !currentMaterial)
                return ModelPtr();
            const Texture2DPtr texture = TextureManager::GetInstance().Load(texName.c_str()).Cast<Texture2D>();
            currentMaterial->props->SetValue("DiffuseMap", texture, 0);
            break;
        }
        case TAG_AMBIENTLEVEL:
        case TAG_SPECLEVEL:
        case TAG_GLOSSLEVEL:
        case TAG_ALPHA:
        {
            const float value = cursor.ReadFloat();
            if (!cursor.Ok() || !currentMaterial)
                return ModelPtr();
            // Ambient and specular levels are percentages, so 50 becomes 0.5; gloss and alpha are
            // stored as read.
            if (tag == TAG_AMBIENTLEVEL)
                currentMaterial->SetAmbienceScale(value / 100.0f);
            else if (tag == TAG_SPECLEVEL)
                currentMaterial->SetSpecScale(value / 100.0f);
            else if (tag == TAG_GLOSSLEVEL)
                currentMaterial->SetSpecPower(value);
            else
                currentMaterial->SetAlpha(value);
            break;
        }
        case TAG_SPECULAR:
        case TAG_DIFFUSE:
        case TAG_AMBIENT:
        {
            const Vector3 colour = cursor.ReadColour3();
            if (!cursor.Ok() || !currentMaterial)
                return ModelPtr();
            if (tag == TAG_SPECULAR)
                currentMaterial->SetSpecColour(colour);
            else if (tag == TAG_DIFFUSE)
                currentMaterial->SetDiffuseColour(colour);
            else
                currentMaterial->SetAmbientColour(colour);
            break;
        }
        case TAG_FACES:
        {
            const float countValue = cursor.ReadFloat();
            // Each face record is 16 bytes: three index floats and a fourth that is read and
            // ignored.
            const s64 faces = RecordCount(countValue, 16, cursor.Remaining());
            if (!cursor.Ok() || faces < 0)
                return ModelPtr();
            const u32 indexCount = (u32)faces * 3;
            // At least one element is allocated, so a zero-face chunk still has a buffer.
            u16* indices = new u16[indexCount > 0 ? indexCount : 1];
            // The limit restarts, so only the latest faces chunk constrains the next verts chunk;
            // for example, indices 0, 5 and 2 give a limit of 6.
            pendingIndexLimit = 0;
            for (u32 f = 0; f < (u32)faces; ++f)
            {
                for (int k = 0; k < 3; ++k)
                {
                    const u16 index = FaceIndex(cursor.ReadFloat());
                    indices[f * 3 + k] = index;
                    if ((u32)index + 1 > pendingIndexLimit)
                        pendingIndexLimit = (u32)index + 1;
                }
                cursor.ReadFloat();
            }
            SmartPtr<IIndexSource> source(new IndexSourcePSP(reinterpret_cast<u8*>(indices), indexCount, 2,
                                                             IIndexBufferDefinition::PT_TriList));
            // A second faces chunk before any verts chunk replaces this binding.
            pendingBinding = new GeometryBinding();
            pendingBinding->EffectGroupSet(GetDefaultEffect());
            pendingBinding->IndexStreamSet(IIndexStreamPtr(new IndexStreamBasic(source)), "");
            break;
        }
        case TAG_VERTS:
        {
            const float countValue = cursor.ReadFloat();
            // The second float is skipped, and records are counted against the bytes after it.
            cursor.ReadFloat();
            // Each vertex record is 48 bytes, or twelve floats.
            const s64 verts = RecordCount(countValue, 48, cursor.Remaining());
            // Faces naming vertices beyond the list would send GL past its buffer.
            if (!cursor.Ok() || verts < 0 || !pendingBinding || !currentMaterial || !currentMesh ||
                pendingIndexLimit > (u64)verts)
                return ModelPtr();
            // For example, faces with a limit of 6 need at least 6 vertices here.
            const u32 count = (u32)verts;
            BinModelVert* vertices = new BinModelVert[count > 0 ? count : 1];
            for (u32 v = 0; v < count; ++v)
            {
                float raw[12];
                for (float& f : raw)
                    f = cursor.ReadFloat();
                BinModelVert& out = vertices[v];
                out.pos[0] = raw[0];
                out.pos[1] = raw[1];
                out.pos[2] = raw[2];
                out.normal[0] = raw[3];
                out.normal[1] = raw[4];
                out.normal[2] = raw[5];
                out.uv[0] = raw[6];
                // The file's v runs the other way.
                out.uv[1] = 1.0f - raw[7];
                // Colour channels arrive on 0..255 and are stored on 0..1.
                for (int c = 0; c < 4; ++c)
                    out.colour[c] = raw[8 + c] / 255.0f;
            }
            SmartPtr<IVertexSource> source(
                new VertexSourceFromPtr<BinModelVert>(BinModelVert::Elems(), vertices, true, count, false, true));
            pendingBinding->VertexStreamAdd(IVertexStreamPtr(new VertexStreamBasic(source)));
            // The geometry draws with the material group open at this point.
            GeometryPtr geometry(new Geometry(pendingBinding, currentMaterial->props));
            geometry->SetActiveEffect(0);
            currentMesh->AddGeometry(geometry);
            // Clearing the binding means each verts chunk needs a faces chunk of its own before
            // it.
            pendingBinding = GeometryBindingPtr();
            pendingIndexLimit = 0;
            break;
        }
        case TAG_MATRIX0:
        {
            float raw[12];
            for (float& f : raw)
                f = cursor.ReadFloat();
            // Applies to the bone of the most recent Name and fails before any Name.
            if (!cursor.Ok() || currentBone >= bones.size())
                return ModelPtr();
            // The first nine floats fill ScaleShear in order, and the last three give the
            // position.
            for (int i = 0; i < 9; ++i)
                bones[currentBone].ScaleShear.a[i] = raw[i];
            bones[currentBone].Position = Vector3(raw[9], raw[10], raw[11]);
            break;
        }
        default:
            return ModelPtr();
        }
        // Catches short reads in cases that do not check for themselves.
        if (!cursor.Ok())
            return ModelPtr();
    }

    // The last mesh has no following Name chunk to add it.
    if (currentMesh)
        model->AddNode(currentMesh);
    Skeleton skeleton;
    // Bone i belongs to node i; MeshCount entries that never got a Name chunk stay as resize
    // created them.
    skeleton.Swap(bones);
    skeleton.BuildAllMatrices();
    model->SwapSkeleton(skeleton);
    return model;
}

} // namespace Ombrel
