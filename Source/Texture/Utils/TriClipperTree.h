#pragma once
// A triangle mesh together with every clipped version of it that was asked for. Each
// distinct set of planes is clipped once; a query extends the node clipped by the
// longest contiguous run of its own sorted planes, one plane at a time, and keeps every
// intermediate node and its twin (clipped by the negated plane). New vertices are
// welded to existing ones within 1e-5 and announced once per batch of changes.

#include <map>
#include <utility>
#include <vector>

#include "Source/Containers/MicroBuffer.h"
#include "Source/Mesh/TriClipper.h"
#include "Source/Types/Delegates.h"
#include "Source/Types/Types.h"

namespace Ombrel
{

// Key ordering of the vertex lookup: points within 1e-5 in both components are one key.
template <typename Key> struct ToleranceLess
{
    bool operator()(const Key& a, const Key& b) const { return Key::CompareLess(a, b, 0.00001f); }
};

template <typename Vertex, typename Key, typename Index, typename Selector, typename Interpolator,
          typename KeyLess, typename VertAlloc, typename IdxAlloc, typename PairAlloc>
class TriClipperTree
{
public:
    typedef _Plane<Key> Plane;
    typedef TriClipper<Vertex, Key, Selector, Interpolator> Clipper;
    typedef std::vector<Vertex, VertAlloc> VertexList;
    typedef std::vector<Index, IdxAlloc> IndexList;
    typedef std::map<Key, Index, KeyLess, PairAlloc> Lookup;

    // Indices are 16-bit: no more vertices than one index can name.
    static constexpr u32 MaxVertices = 65536;
    // Past this many nodes, or this many vertices, the next query that has to clip first
    // drops every clipped node and vertex and starts again from the unclipped mesh.
    static constexpr u32 MaxNodes = 4096;
    static constexpr u32 TrimVertices = 60000;

    struct PlaneCompare
    {
        bool operator()(const Plane& a, const Plane& b) const { return Plane::CompareLess(a, b, 0.00001f); }
    };

    // Kept sorted by PlaneCompare, so equal sets of planes have equal groups.
    class PlaneGroup
    {
    public:
        PlaneGroup() {}
        PlaneGroup(const PlaneGroup& o) { *this = o; }
        PlaneGroup& operator=(const PlaneGroup& o)
        {
            if (this != &o)
            {
                m_planes.Resize(o.Count(), 0);
                for (u32 i = 0; i < o.Count(); ++i)
                    m_planes[i] = o[i];
            }
            return *this;
        }

        u32 Count() const { return m_planes.Count(); }
        const Plane& operator[](u32 i) const { return m_planes.Ptr()[i]; }

        void Add(const Plane& p)
        {
            const u32 n = m_planes.Count();
            m_planes.Resize(n + 1, 0);
            m_planes[n] = p;
        }

        // Stable insertion sort: groups are short.
        void Sort()
        {
            Plane* p = m_planes.Ptr();
            PlaneCompare less;
            for (u32 i = 1; i < Count(); ++i)
                for (u32 j = i; j > 0 && less(p[j], p[j - 1]); --j)
                {
                    Plane t = p[j];
                    p[j] = p[j - 1];
                    p[j - 1] = t;
                }
        }

    private:
        MicroBuffer<Plane, 4> m_planes;
    };

    struct Side
    {
        explicit Side(const IdxAlloc& alloc) : tris(alloc), usrIdx(0), minIdx(0), maxIdx(65535) {}
        IndexList tris;
        // The index position in tris at which the second part of the list begins.
        u32 usrIdx;
        Index minIdx;
        Index maxIdx;
    };

    struct Node
    {
        explicit Node(const IdxAlloc& alloc) : side(alloc), next(nullptr) {}
        Side side;
        PlaneGroup planes;
        Node* next;
    };

    // The destination of one clip.
    struct TriOuput
    {
        Side* inside;
        Side* outside;
        TriClipperTree* tree;

        void AddInside(const Vertex& x, const Vertex& y, const Vertex& z) { tree->AddTri(*inside, x, y, z); }
        void AddOutside(const Vertex& x, const Vertex& y, const Vertex& z) { tree->AddTri(*outside, x, y, z); }
    };

    TriClipperTree(const VertAlloc& vertAlloc, const IdxAlloc& idxAlloc, const PairAlloc& pairAlloc)
        : m_idxAlloc(idxAlloc), m_vertices(vertAlloc), m_lookup(KeyLess(), pairAlloc), m_head(nullptr),
          m_inUpdate(false), m_vertsChanged(false), m_nodeCount(0), m_rootVertexCount(0), m_empty(idxAlloc)
    {
        for (Node*& s : m_skip)
            s = nullptr;
    }

    ~TriClipperTree() { Destroy(); }

    // Replaces everything by the mesh. Triangles naming a vertex that does not exist,
    // and a trailing partial triangle, are left out; userIdx is moved to match.
    template <typename TriList, typename VertList>
    void Init(const TriList& tris, const VertList& vertices, u32 userIdx)
    {
        BeginUpdate();
        m_vertsChanged = true;
        Destroy();

        const size_t vertCount = vertices.size() < MaxVertices ? vertices.size() : MaxVertices;
        m_vertices.assign(vertices.begin(), vertices.begin() + vertCount);
        m_rootVertexCount = static_cast<u32>(vertCount);
        RebuildLookup();

        Node* root = new Node(m_idxAlloc);
        root->side.minIdx = 0;
        root->side.maxIdx = static_cast<Index>(vertCount);
        u32 kept = 0;
        const size_t whole = tris.size() - tris.size() % 3;
        root->side.tris.reserve(whole);
        for (size_t i = 0; i < whole; i += 3)
        {
            if (tris[i] >= vertCount || tris[i + 1] >= vertCount || tris[i + 2] >= vertCount)
                continue;
            if (i + 2 < userIdx)
                kept += 3;
            root->side.tris.push_back(static_cast<Index>(tris[i]));
            root->side.tris.push_back(static_cast<Index>(tris[i + 1]));
            root->side.tris.push_back(static_cast<Index>(tris[i + 2]));
        }
        // The split point stays as given when nothing was left out.
        root->side.usrIdx = root->side.tris.size() == whole ? userIdx : kept;
        m_head = root;
        m_nodeCount = 1;
        for (Node*& s : m_skip)
            s = root;
        EndUpdate();
    }

    const IndexList& GetIndices(const Plane* planes, u32 numPlanes, u32& userIdx)
    {
        PlaneGroup query;
        for (u32 i = 0; i < numPlanes; ++i)
            query.Add(planes[i]);
        query.Sort();

        if (!m_head)
        {
            userIdx = 0;
            return m_empty;
        }
        int start = -1;
        Node* node = FindMatch(query, start);
        if (node->planes.Count() != query.Count())
        {
            BeginUpdate();
            const u32 appends = query.Count() - node->planes.Count();
            if (m_nodeCount + 2 * appends > MaxNodes || m_vertices.size() > TrimVertices)
            {
                Trim();
                node = FindMatch(query, start);
            }
            const u32 e = static_cast<u32>(start) + node->planes.Count();
            for (u32 i = static_cast<u32>(start); i >= 1; --i)
                node = ClipNodeAppend(node, query[i - 1]);
            for (u32 i = e; i < query.Count(); ++i)
                node = ClipNodeAppend(node, query[i]);
            EndUpdate();
        }
        userIdx = node->side.usrIdx;
        return node->side.tris;
    }

    // The unclipped mesh.
    const IndexList& GetIndices(u32& userIdx) const
    {
        if (!m_skip[0])
        {
            userIdx = 0;
            return m_empty;
        }
        userIdx = m_skip[0]->side.usrIdx;
        return m_skip[0]->side.tris;
    }

    const VertexList& GetVertices() const { return m_vertices; }
    const Lookup& GetVertexLookup() const { return m_lookup; }
    const Clipper& GetClipper() const { return m_clipper; }
    u32 GetNodeCount() const { return m_nodeCount; }

    // Returns false, adding nothing, when the vertex is new and no index is left for it.
    bool AddVertex(const Vertex& v, Index& index)
    {
        const Key& key = m_clipper.GetSelector()(v);
        typename Lookup::iterator it = m_lookup.lower_bound(key);
        if (it != m_lookup.end() && Key::Equals(it->first, key, 0.00001f))
        {
            index = it->second;
            return true;
        }
        if (m_vertices.size() >= MaxVertices)
            return false;
        index = static_cast<Index>(m_vertices.size());
        m_vertices.push_back(v);
        m_lookup.emplace_hint(it, key, index);
        if (m_inUpdate)
            m_vertsChanged = true;
        else
            VerticesChanged(*this);
        return true;
    }

    void BeginUpdate() { m_inUpdate = true; }

    void EndUpdate()
    {
        if (m_vertsChanged)
        {
            m_vertsChanged = false;
            VerticesChanged(*this);
        }
        m_inUpdate = false;
    }

    void Destroy()
    {
        for (Node*& s : m_skip)
            s = nullptr;
        Node* n = m_head;
        m_head = nullptr;
        while (n)
        {
            Node* next = n->next;
            delete n;
            n = next;
        }
        m_nodeCount = 0;
    }

    Event1<const TriClipperTree&> VerticesChanged;

private:
    TriClipperTree(const TriClipperTree&);
    TriClipperTree& operator=(const TriClipperTree&);

    friend struct TriOuput;

    void AddTri(Side& side, const Vertex& x, const Vertex& y, const Vertex& z)
    {
        Index ix, iy, iz;
        // A triangle that needs a vertex beyond the index range is dropped.
        if (!AddVertex(x, ix) || !AddVertex(y, iy) || !AddVertex(z, iz))
            return;
        side.tris.push_back(ix);
        side.tris.push_back(iy);
        side.tris.push_back(iz);
    }

    static bool SamePlane(const Plane& a, const Plane& b) { return Plane::Equals(a, b, 0.00001f); }

    static int MatchStart(const PlaneGroup& query, const PlaneGroup& planes)
    {
        if (planes.Count() > query.Count())
            return -1;
        for (u32 s = 0; s + planes.Count() <= query.Count(); ++s)
        {
            u32 k = 0;
            while (k < planes.Count() && SamePlane(planes[k], query[s + k]))
                ++k;
            if (k == planes.Count())
                return static_cast<int>(s);
        }
        return -1;
    }

    Node* FindMatch(const PlaneGroup& query, int& start)
    {
        for (Node* n = m_head; n; n = n->next)
        {
            start = MatchStart(query, n->planes);
            if (start >= 0)
                return n;
        }
        // Not reached: the root has no planes and matches every query.
        start = 0;
        return m_skip[0];
    }

    Node* ClipNodeAppend(Node* from, const Plane& p)
    {
        Node* in = new Node(m_idxAlloc);
        in->planes = from->planes;
        in->planes.Add(p);
        in->planes.Sort();
        Node* out = new Node(m_idxAlloc);
        out->planes = from->planes;
        out->planes.Add(-p);
        out->planes.Sort();

        Clip(from->side, p, in->side, out->side);

        AddNode(in);
        out->next = in->next;
        in->next = out;
        m_nodeCount += 2;
        return in;
    }

    void AddNode(Node* n)
    {
        const u32 c = n->planes.Count();
        Node* s = m_skip[c + 1 < 7 ? c + 1 : 7];
        Node** link = (s && s->planes.Count() > c) ? &s->next : &m_head;
        while (*link && (*link)->planes.Count() > c)
            link = &(*link)->next;
        n->next = *link;
        *link = n;
        if (c < 8)
            m_skip[c] = n;
    }

    void Clip(const Side& s, const Plane& p, Side& inside, Side& outside)
    {
        // A plane and its negation classify alike up to the swap, ties included.
        Plane canonical = p;
        TriOuput out = {&inside, &outside, this};
        if (p.distance < 0.0f)
        {
            canonical = -p;
            out.inside = &outside;
            out.outside = &inside;
        }
        const size_t count = s.tris.size();
        const size_t vertCount = m_vertices.size();
        size_t i = 0;
        for (; i + 2 < s.usrIdx && i + 2 < count; i += 3)
            SplitOne(s, i, vertCount, out, canonical);
        inside.usrIdx = static_cast<u32>(inside.tris.size());
        outside.usrIdx = static_cast<u32>(outside.tris.size());
        for (; i + 2 < count; i += 3)
            SplitOne(s, i, vertCount, out, canonical);
    }

    void SplitOne(const Side& s, size_t i, size_t vertCount, TriOuput& out, const Plane& plane)
    {
        const Index a = s.tris[i], b = s.tris[i + 1], c = s.tris[i + 2];
        if (a >= vertCount || b >= vertCount || c >= vertCount)
            return;
        // Copies: adding vertices may move the list.
        const Vertex va = m_vertices[a], vb = m_vertices[b], vc = m_vertices[c];
        m_clipper.SplitTri(va, vb, vc, out, plane);
    }

    // Back to the unclipped mesh with its own vertices only.
    void Trim()
    {
        Node* root = m_skip[0];
        Node* n = m_head;
        while (n && n != root)
        {
            Node* next = n->next;
            delete n;
            n = next;
        }
        m_head = root;
        m_nodeCount = root ? 1 : 0;
        for (Node*& s : m_skip)
            s = root;
        if (m_vertices.size() != m_rootVertexCount)
        {
            m_vertices.resize(m_rootVertexCount);
            RebuildLookup();
            m_vertsChanged = true;
        }
    }

    // Among vertices that the ordering treats as one key, the last index is kept.
    void RebuildLookup()
    {
        m_lookup.clear();
        for (size_t i = 0; i < m_vertices.size(); ++i)
            m_lookup[m_clipper.GetSelector()(m_vertices[i])] = static_cast<Index>(i);
    }

    IdxAlloc m_idxAlloc;
    Clipper m_clipper;
    VertexList m_vertices;
    Lookup m_lookup;
    // Entry k: the most recently added node with exactly k planes.
    Node* m_skip[8];
    Node* m_head;
    bool m_inUpdate;
    bool m_vertsChanged;
    u32 m_nodeCount;
    u32 m_rootVertexCount;
    // Answered before Init.
    IndexList m_empty;
};

} // namespace Ombrel
