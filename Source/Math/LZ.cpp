#include "Source/Math/LZ.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the match finder compares little-endian words"
#endif

namespace Math
{

namespace
{

const u32 LZ_WINDOW = 4096;
const u32 LZ_MIN_LENGTH = 3;
const u32 LZ_MAX_LENGTH = 18;

inline u64 Load64(const u8* p)
{
    u64 v;
    std::memcpy(&v, p, 8);
    return v;
}

inline void Copy8(u8* to, const u8* from)
{
    std::memcpy(to, from, 8);
}

// Equal leading bytes of a and b, at most cap. Whole words are compared while readable
// bytes from b allow, past cap if need be (a precedes b in the block), so that a short
// cap costs one comparison rather than a loop of unpredictable byte tests.
inline u32 MatchLength(const u8* a, const u8* b, u32 cap, u32 readable)
{
    u32 length = 0;
    while (length + 8 <= readable)
    {
        const u64 diff = Load64(a + length) ^ Load64(b + length);
        if (diff != 0)
        {
            length += (u32)(__builtin_ctzll(diff) >> 3);
            return length < cap ? length : cap;
        }
        length += 8;
        if (length >= cap)
            return cap;
    }
    while (length < cap && a[length] == b[length])
        ++length;
    return length;
}

// Finds for each position the match the plain search finds: the longest earlier match
// (at most 18, at least 3) at distances 2 to 4096, the farthest of equal lengths. Any
// candidate of 8 or more bytes shares the position's 8-byte chain and any of 3 or more
// its 3-byte chain; the 8-byte chain answers when it holds a match of 8 or more, else
// the 3-byte chain, where nothing can be longer than 7. Each chain is walked from the
// farthest candidate until one reaches the longest length still possible. Where a
// candidate's bytes can be read as whole words, a step measures it with one word (the
// 3-byte chain, whose matches are at most 7 bytes) or three (the 8-byte chain) and keeps
// the better without a branch, so that the only branch taken at random is the walk's end.
//
// The chains are laid for a segment of searches at a time, by one pass backwards over
// the positions the segment can reach, so that each chain lists its positions oldest
// first with one link store per position. As the window moves, the positions leaving it
// are dropped in order from the heads of their chains, 128 or more at a time: until the
// next batch a chain may begin with positions already out of the window, which a walk
// passes over (as chains are in position order, they all come first). Building forwards
// and dropping each leaving position from its own chain cost about twice as much per
// position; dropping at every search rather than in batches, about 5 % more on text.
//
// Stretches that repeat a pattern of 1, 2 or 4 bytes (runs, single-colour pixels) are
// most of a texture. Inside one, every position of the same phase whose next 18 bytes
// lie in the stretch offers the same bytes to any search, so of them only the farthest
// inside the window can be chosen. Such a run of positions is one node of its chains,
// laid at its first position, with its step kept beside it; a walk takes from it the
// first position of that phase inside the window, and the node leaves its chains once
// its last position has left the window. Its other positions are never laid nor dropped.
class MatchFinder
{
public:
    MatchFinder(const u8* data, u32 size)
        : m_data(data), m_size(size), m_segmentEnd(0), m_low(0), m_dropped(0), m_nextStretch(0), m_stretchStart(END),
          m_shift(64 - HashBits(size)), m_fourStretches(false), m_head8((size_t)1 << (64 - m_shift)), m_head3(m_head8.size()),
          m_next8(Reach(size)), m_next3(Reach(size)), m_step(Reach(size))
    {
    }

    // Length (0 when below 3) and distance of the match for the bytes at pos. Positions
    // come in increasing order.
    u32 Search(u32 pos, u16* distance)
    {
        const u32 remain = m_size - pos;
        // Candidates run up to pos - 2.
        if (remain <= 2 || pos < 2)
            return 0;
        if (__builtin_expect(pos >= m_segmentEnd, 0))
            Lay(pos);
        const u32 windowStart = pos > LZ_WINDOW ? pos - LZ_WINDOW : 0;
        if (windowStart > m_dropped + DROP_LAG || windowStart > m_stretchStart)
            Drop(windowStart);
        const u32 limit = remain < LZ_MAX_LENGTH ? remain : LZ_MAX_LENGTH;
        const u8* current = m_data + pos;
        // Both heads are read before either is needed.
        u32 first8 = END;
        u32 first3;
        if (remain >= 8)
        {
            const u64 key = Load64(current);
            first8 = m_head8[Hash(key)] + m_low;
            first3 = m_head3[Hash(key & 0xFFFFFF)] + m_low;
        }
        else
        {
            first3 = m_head3[Hash(Key3(current))] + m_low;
        }
        // Every candidate of 3 bytes or more, the longer ones too, is on the 3-byte chain:
        // when it holds none, there is no match.
        if (first3 > pos - 2)
            return 0;
        u32 length = 0;
        u32 from = 0;
        if (first8 <= pos - 2)
        {
            if (remain >= 24)
                length = WalkWide8(first8, pos, windowStart, &from);
            else
                length = Walk(first8, m_next8, pos, windowStart, limit, 8, &from);
        }
        if (length == 0)
        {
            if (remain >= 8)
                length = WalkWide3(first3, pos, windowStart, &from);
            else
                length = Walk(first3, m_next3, pos, windowStart, limit < 7 ? limit : 7, 3, &from);
        }
        if (length)
            *distance = (u16)(pos - from);
        return length;
    }

private:
    // Searches laid at once; the chains also hold the window before them.
    static const u32 SEGMENT = 61440;
    static const u32 END = 0xFFFFFFFFu;  // no position
    // Chains hold positions as offsets from m_low, which the segment and the window
    // keep below NONE.
    typedef u16 Link;
    static constexpr Link NONE = 0xFFFF;
    // Shortest stretch worth a node: this many positions of each phase.
    static const u32 MIN_STRETCH_COUNT = 4;
    // Positions out of the window that may stay on their chains before they are dropped.
    // While the window's start has not reached the next stretch, they are all single
    // positions; from there on every search drops exactly.
    static const u32 DROP_LAG = 128;

    // Positions start + r + k * step for r below step and k below count: each phase
    // is one node of its chains.
    struct Stretch
    {
        u32 start;
        u32 count;
        u32 step;
    };

    static u32 Reach(u32 size) { return size < SEGMENT + LZ_WINDOW ? size : SEGMENT + LZ_WINDOW; }

    static u32 HashBits(u32 size)
    {
        u32 bits = 8;
        while (bits < 15 && ((size_t)1 << bits) < (size_t)Reach(size) * 2)
            ++bits;
        return bits;
    }

    u32 Hash(u64 key) const { return (u32)((key * 0x9E3779B97F4A7C15ull) >> m_shift); }

    static u64 Key3(const u8* p) { return (u32)p[0] | ((u32)p[1] << 8) | ((u32)p[2] << 16); }

    // The end of the repeat of period step from at: the first position from at + step on
    // whose byte differs from the one step before it, or the block's end.
    u32 PeriodicEnd(u32 at, u32 step) const
    {
        u32 end = at;
        while (end + step + 8 <= m_size)
        {
            const u64 diff = Load64(m_data + end) ^ Load64(m_data + end + step);
            if (diff != 0)
                return end + (u32)(__builtin_ctzll(diff) >> 3) + step;
            end += 8;
        }
        while (end + step < m_size && m_data[end] == m_data[end + step])
            ++end;
        return end + step;
    }

    // The stretches among the positions [low, top), in order. A stretch needs the 18
    // bytes after each of its positions inside the repeat, and its phases on chains of
    // their own (distinct hashes), so that chains stay in position order.
    void FindStretches(u32 low, u32 top)
    {
        m_stretches.clear();
        u32 floor = low;  // the positions before belong to a stretch or lie before low
        u32 at = low;
        while (at < top && at + 16 <= m_size)
        {
            // A repeat of 1 or 2 bytes also repeats every 4.
            const u64 word = Load64(m_data + at);
            if (word != Load64(m_data + at + 4))
            {
                at += 8;
                continue;
            }
            const u32 step = word == Load64(m_data + at + 1) ? 1 : word == Load64(m_data + at + 2) ? 2 : 4;
            // The repeat may have begun a few bytes before.
            u32 start = at;
            while (start > floor && m_data[start - 1] == m_data[start - 1 + step])
                --start;
            // [start, end) repeats with this period; the positions with 18 bytes inside qualify.
            const u32 end = PeriodicEnd(start, step);
            u32 count = end >= start + 17 ? (end - start - 17) / step : 0;
            const u32 room = (top - start) / step;
            if (count > room)
                count = room;
            if (count < MIN_STRETCH_COUNT || !PhasesApart(start, step))
            {
                at += 8;
                continue;
            }
            m_stretches.push_back({start, count, step});
            at = start + count * step;
            floor = at;
        }
        NextStretch(0);
    }

    bool PhasesApart(u32 at, u32 step) const
    {
        u32 h8[4], h3[4];
        for (u32 r = 0; r < step; ++r)
        {
            const u64 key = Load64(m_data + at + r);
            h8[r] = Hash(key);
            h3[r] = Hash(key & 0xFFFFFF);
            for (u32 q = 0; q < r; ++q)
                if (h8[q] == h8[r] || h3[q] == h3[r])
                    return false;
        }
        return true;
    }

    // Links the positions [from, to) one by one, newest first.
    void LaySingles(u32 from, u32 to)
    {
        u32 c = to;
        // The last 7 positions: a key needs its bytes inside the block.
        while (c > from && c + 8 > m_size)
        {
            --c;
            if (c + 3 <= m_size)
            {
                const u32 h3 = Hash(Key3(m_data + c));
                m_next3[c - m_low] = m_head3[h3];
                m_head3[h3] = (Link)(c - m_low);
            }
        }
        while (c > from)
        {
            --c;
            Push(c, Load64(m_data + c));
        }
    }

    // Puts position c, whose first 8 bytes are key, at the heads of both its chains.
    void Push(u32 c, u64 key)
    {
        const u32 h8 = Hash(key);
        const u32 h3 = Hash(key & 0xFFFFFF);
        const Link offset = (Link)(c - m_low);
        m_next8[offset] = m_head8[h8];
        m_head8[h8] = offset;
        m_next3[offset] = m_head3[h3];
        m_head3[h3] = offset;
    }

    // Chains for the searches at pos up to the segment's end: every position from the
    // window's start to the last candidate of the segment's last search.
    void Lay(u32 pos)
    {
        m_low = pos > LZ_WINDOW ? pos - LZ_WINDOW : 0;
        m_dropped = m_low;
        m_segmentEnd = pos + SEGMENT;
        const u32 top = m_segmentEnd - 2 < m_size ? m_segmentEnd - 2 : m_size;
        std::fill(m_head8.begin(), m_head8.end(), NONE);
        std::fill(m_head3.begin(), m_head3.end(), NONE);
        FindStretches(m_low, top);
        m_fourStretches = false;
        for (const Stretch& s : m_stretches)
            m_fourStretches |= s.step == 4;
        u32 c = top;
        for (size_t i = m_stretches.size(); i-- > 0;)
        {
            const Stretch& s = m_stretches[i];
            LaySingles(s.start + s.count * s.step, c);
            for (u32 r = s.step; r-- > 0;)
            {
                const u32 first = s.start + r;
                Push(first, Load64(m_data + first));
                m_step[first - m_low] = (u8)s.step;
            }
            c = s.start;
        }
        LaySingles(m_low, c);
    }

    // Drops the positions before windowStart. Each is the head of its chains when its
    // turn comes, as every older position of them went before it; a stretch's node goes
    // when the last position of its phase does.
    void Drop(u32 windowStart)
    {
        Link* head8 = m_head8.data();
        Link* head3 = m_head3.data();
        const Link* next8 = m_next8.data() - m_low;
        const Link* next3 = m_next3.data() - m_low;
        u32 c = m_dropped;
        while (c < windowStart)
        {
            // These lie a window before a search, so their 8-byte keys are inside the block.
            const u32 singlesEnd = windowStart < m_stretchStart ? windowStart : m_stretchStart;
            for (; c < singlesEnd; ++c)
            {
                const u64 key = Load64(m_data + c);
                head8[Hash(key)] = next8[c];
                head3[Hash(key & 0xFFFFFF)] = next3[c];
            }
            if (__builtin_expect(c >= windowStart, 1))
                break;
            const Stretch& s = m_stretches[m_nextStretch];
            const u32 span = (s.count - 1) * s.step;
            const u32 end = s.start + span + s.step;
            const u32 stop = windowStart < end ? windowStart : end;
            for (u32 last = c > s.start + span ? c : s.start + span; last < stop; ++last)
            {
                const u64 key = Load64(m_data + last);
                head8[Hash(key)] = next8[last - span];
                head3[Hash(key & 0xFFFFFF)] = next3[last - span];
            }
            c = stop;
            if (c == end)
                NextStretch(m_nextStretch + 1);
        }
        m_dropped = c;
    }

    void NextStretch(size_t index)
    {
        m_nextStretch = index;
        m_stretchStart = index < m_stretches.size() ? m_stretches[index].start : END;
    }

    // The first position to try of the chain from first, as an offset from m_low, with the
    // chain's link to follow from it in *link. A chain may begin with positions out of the
    // window: single positions not yet dropped, passed over, or, when every search drops
    // (near a stretch), a stretch's node whose first positions left the window; its first
    // position of that phase inside the window stands for all.
    u32 Start(u32 first, const Link* next, u32 windowStart, u32* link) const
    {
        u32 c = first - m_low;
        u32 at = c;
        if (first < windowStart)
        {
            if (m_dropped < windowStart)
            {
                while (c + m_low < windowStart)
                    c = next[c];
                at = c;
            }
            else
            {
                const u32 step = m_step[c];
                at += (windowStart - first + step - 1) & ~(step - 1);
            }
        }
        *link = c;
        return at;
    }

    // Longest match of at least minLength among the candidates of the chain from first,
    // capped at cap; only a strictly longer match replaces the best, so among equal
    // lengths the farthest is kept.
    u32 Walk(u32 first, const std::vector<Link>& links, u32 pos, u32 windowStart, u32 cap, u32 minLength,
             u32* from) const
    {
        // Offsets from m_low throughout.
        const Link* next = links.data();
        const u8* base = m_data + m_low;
        const u8* current = m_data + pos;
        const u32 last = pos - 2 - m_low;
        const u32 readable = m_size - pos;
        u32 best = minLength - 1;
        u32 c;
        u32 at = Start(first, next, windowStart, &c);
        for (; at <= last; c = next[c], at = c)
        {
            const u8* candidate = base + at;
            // Unless this byte agrees the candidate cannot be longer than the best.
            if (candidate[best] != current[best])
                continue;
            const u32 length = MatchLength(candidate, current, cap, readable);
            if (length > best)
            {
                best = length;
                *from = at + m_low;
                if (length == cap)
                    break;
            }
        }
        return best >= minLength ? best : 0;
    }

    // Walk of a chain whose candidates measure(candidate) can measure in whole words,
    // capped at cap: the longest of at least minLength, the farthest of equals. The better
    // is kept with conditional moves, so that the only branch a walk takes at random is
    // its end.
    template <typename Measure>
    u32 WalkWide(u32 first, const Link* next, u32 pos, u32 windowStart, u32 minLength, u32 cap, Measure measure,
                 u32* from) const
    {
        const u8* base = m_data + m_low;
        const u32 last = pos - 2 - m_low;
        u32 c;
        u32 at = Start(first, next, windowStart, &c);
        if (at > last)
            return 0;
        u32 best = minLength - 1;
        u32 bestAt = 0;
        for (;;)
        {
            const u32 length = measure(base + at);
            const bool better = length > best;
            bestAt = better ? at : bestAt;
            best = better ? length : best;
            c = next[c];
            at = c;
            if ((at > last) | (best == cap))
                break;
        }
        if (best < minLength)
            return 0;
        *from = bestAt + m_low;
        return best;
    }

    // The 3-byte chain, where 8 bytes from pos can be read: a match is at most 7 bytes, so
    // one word measures a candidate.
    //
    // Our bytes may begin with a run of one byte (3 to 6 of it, then another): indented
    // lines, rules of dashes. The run's chain then holds every position inside every such
    // run in the window, and most cannot match further than the run. A candidate that
    // does holds, run - 2 bytes on, the 3 bytes we have there (two of the run's byte and
    // the next), so walking that far shorter chain finds them all; else no candidate
    // matches more than the run, and the run's chain is walked only up to the first that
    // matches that much. The chain further on also holds positions whose candidate would
    // begin before the window, which count for nothing. A stretch of period 4 could stand
    // on it as one node for positions whose candidates, run - 2 bytes before, differ from
    // its first one's: in a segment with such stretches the plain walk is kept.
    u32 WalkWide3(u32 first, u32 pos, u32 windowStart, u32* from) const
    {
        const u64 key = Load64(m_data + pos);
        const auto measure = [key](const u8* candidate) {
            // Below 8 equal bytes: the top bit keeps the count at 7 at most.
            return (u32)(__builtin_ctzll((Load64(candidate) ^ key) | (1ull << 63)) >> 3);
        };
        const u64 same = key ^ ((key & 0xFF) * 0x0101010101010101ull);
        const u32 run = (u32)(__builtin_ctzll(same | (1ull << 63)) >> 3);
        if (__builtin_expect(run >= 3 && run <= 6, 0) && !m_fourStretches)
        {
            // Such a candidate lies more than run bytes back (nearer, its byte after the run
            // would be one of ours inside it), so the 3 bytes it has on lie 3 or more back.
            const u32 offset = run - 2;
            const u32 firstAfter = m_head3[Hash((key >> (8 * offset)) & 0xFFFFFF)] + m_low;
            if (firstAfter + 3 <= pos)
            {
                const u8* lowest = m_data + windowStart + offset;
                u32 after = 0;
                const u32 length = WalkWide(firstAfter, m_next3.data(), pos - 1, windowStart, run + 1, 7,
                                            [measure, offset, lowest](const u8* at) {
                                                const bool inside = at >= lowest;
                                                const u32 length = measure((inside ? at : lowest) - offset);
                                                return inside ? length : 0;
                                            },
                                            &after);
                if (length)
                {
                    *from = after - offset;
                    return length;
                }
            }
            return WalkWide(first, m_next3.data(), pos, windowStart, LZ_MIN_LENGTH, run, measure, from);
        }
        return WalkWide(first, m_next3.data(), pos, windowStart, LZ_MIN_LENGTH, 7, measure, from);
    }

    // The 8-byte chain, where 24 bytes from pos can be read: three words measure a
    // candidate up to the 18 bytes a match may have.
    u32 WalkWide8(u32 first, u32 pos, u32 windowStart, u32* from) const
    {
        const u8* current = m_data + pos;
        const u64 key0 = Load64(current);
        const u64 key1 = Load64(current + 8);
        const u64 key2 = Load64(current + 16);
        return WalkWide(first, m_next8.data(), pos, windowStart, 8, LZ_MAX_LENGTH, [=](const u8* candidate) {
            const u64 d0 = Load64(candidate) ^ key0;
            const u64 d1 = Load64(candidate + 8) ^ key1;
            // Of the third word only 2 bytes count: bit 16 stops the count there.
            const u64 d2 = (Load64(candidate + 16) ^ key2) | (1ull << 16);
            return d0   ? (u32)(__builtin_ctzll(d0) >> 3)
                 : d1 ? 8 + (u32)(__builtin_ctzll(d1) >> 3)
                      : 16 + (u32)(__builtin_ctzll(d2) >> 3);
        }, from);
    }

    const u8* m_data;
    u32 m_size;
    u32 m_segmentEnd;     // searches from here on need new chains
    u32 m_low;            // first position the chains hold
    u32 m_dropped;        // positions before this are out of the chains
    size_t m_nextStretch; // first stretch not yet wholly out of the window
    u32 m_stretchStart;   // its start, or END
    u32 m_shift;
    bool m_fourStretches;  // the segment has stretches of period 4
    std::vector<Link> m_head8;  // per hash: oldest position in the window, or NONE
    std::vector<Link> m_head3;
    std::vector<Link> m_next8;  // per position from m_low: next newer one of its chain
    std::vector<Link> m_next3;
    std::vector<u8> m_step;    // per stretch node from m_low: the distance between its positions
    std::vector<Stretch> m_stretches;  // of the present segment, in order
};

// Copies a reference as a byte-by-byte copy would (a distance below the length repeats
// the tail). From distance 8 on it moves 8 bytes at a time and writes up to 24 bytes.
inline void CopyReferenceWide(u8* outp, u32 distance, u32 length)
{
    const u8* fromp = outp - distance;
    if (distance >= 8)
    {
        Copy8(outp, fromp);
        Copy8(outp + 8, fromp + 8);
        if (length > 16)
            Copy8(outp + 16, fromp + 16);
    }
    else
    {
        for (u32 i = 0; i < length; ++i)
            outp[i] = fromp[i];
    }
}

// A group whose flag byte and eight references fit in the input, and whose eight
// references fit in the output even when the last is copied as 24 bytes, needs no
// bounds checks but the distance's.
const u32 GROUP_MAX_INPUT = 1 + 8 * 2;
const u32 GROUP_MAX_OUTPUT = 7 * LZ_MAX_LENGTH + 24;

// The one decoder behind both public forms. srcEnd null means the block is trusted to
// be whole; otherwise no byte at or after srcEnd is read.
bool DecodeLZ(const u8* srcp, const u8* srcEnd, u8* destp, u32 size)
{
    u32 produced = 0;
    while (size - produced >= GROUP_MAX_OUTPUT && (!srcEnd || srcEnd - srcp >= (std::ptrdiff_t)GROUP_MAX_INPUT))
    {
        u32 flags = *srcp++;
        if (flags == 0)
        {
            Copy8(destp + produced, srcp);
            srcp += 8;
            produced += 8;
            continue;
        }
        for (int i = 0; i < 8; ++i, flags <<= 1)
        {
            if (flags & 0x80)
            {
                const u32 word = ((u32)srcp[0] << 8) | srcp[1];
                srcp += 2;
                const u32 distance = (word & 0x0FFF) + 1u;
                if (distance > produced)
                    return false;
                const u32 length = (word >> 12) + LZ_MIN_LENGTH;
                CopyReferenceWide(destp + produced, distance, length);
                produced += length;
            }
            else
            {
                destp[produced++] = *srcp++;
            }
        }
    }

    // The last groups, checked item by item.
    while (produced < size)
    {
        if (srcEnd && srcp >= srcEnd)
            return false;
        u8 flags = *srcp++;
        for (int bit = 7; bit >= 0 && produced < size; --bit)
        {
            if (flags & (1u << bit))
            {
                if (srcEnd && srcEnd - srcp < 2)
                    return false;
                DictPointer ref;
                const u16 word = (u16)((srcp[0] << 8) | srcp[1]);
                srcp += 2;
                ref.length = (u16)(word >> 12);
                ref.offset = (u16)(word & 0x0FFF);
                const u32 length = ref.length + LZ_MIN_LENGTH;
                const u32 distance = ref.offset + 1u;
                // Correct input never reaches before the output or past its size.
                if (distance > produced || length > size - produced)
                    return false;
                u8* outp = destp + produced;
                const u8* fromp = outp - distance;
                for (u32 i = 0; i < length; ++i)
                    outp[i] = fromp[i];
                produced += length;
            }
            else
            {
                if (srcEnd && srcp >= srcEnd)
                    return false;
                destp[produced++] = *srcp++;
            }
        }
    }
    return true;
}

// The output, written a byte at a time, shares no memory with the finder's tables and
// state: saying so lets the compiler keep them in registers across those writes.
u32 Compress(const u8* srcp, u32 size, u8* __restrict dstp)
{
    const u32 header = (size << 8) | MI_COMPRESSION_LZ;
    dstp[0] = (u8)header;
    dstp[1] = (u8)(header >> 8);
    dstp[2] = (u8)(header >> 16);
    dstp[3] = (u8)(header >> 24);
    // The size field has 24 bits; a larger block cannot be described.
    if (size > LZ_MAX_UNCOMPRESSED_SIZE)
        return 0;

    u32 count = 4;
    MatchFinder finder(srcp, size);
    const u8* nextp = srcp;
    u32 remain = size;
    while (remain > 0)
    {
        const u32 flagIndex = count++;
        u8 flags = 0;
        for (int i = 0; i < 8; ++i)
        {
            flags = (u8)(flags << 1);
            if (remain == 0)
                continue;
            u16 distance = 0;
            const u32 length = finder.Search(size - remain, &distance);
            if (length)
            {
                if (count + 2 >= size)
                    return 0;
                flags |= 1;
                dstp[count++] = (u8)(((length - LZ_MIN_LENGTH) << 4) | ((distance - 1u) >> 8));
                dstp[count++] = (u8)((distance - 1u) & 0xFF);
                nextp += length;
                remain -= length;
            }
            else
            {
                if (count + 1 >= size)
                    return 0;
                dstp[count++] = *nextp++;
                --remain;
            }
        }
        dstp[flagIndex] = flags;
    }

    for (u32 fill = count; fill & 3; ++fill)
        dstp[fill] = 0;
    return count;
}

} // namespace

u32 CompressLZ(const u8* srcp, u32 size, u8* dstp)
{
    return Compress(srcp, size, dstp);
}

u32 GetUncompressedSizeLZ8(const void* in_buff)
{
    const u8* p = static_cast<const u8*>(in_buff);
    return (u32)p[1] | ((u32)p[2] << 8) | ((u32)p[3] << 16);
}

bool UncompressLZ8(const void* srcp, void* destp)
{
    const u8* p = static_cast<const u8*>(srcp);
    return DecodeLZ(p + 4, nullptr, static_cast<u8*>(destp), GetUncompressedSizeLZ8(srcp));
}

bool UncompressLZ8(const void* srcp, u32 srcSize, void* destp, u32 destSize)
{
    if (!srcp || srcSize < 4)
        return false;
    const u8* p = static_cast<const u8*>(srcp);
    if ((p[0] & MI_COMPRESSION_TYPE_MASK) != MI_COMPRESSION_LZ)
        return false;
    const u32 size = GetUncompressedSizeLZ8(srcp);
    if (size > destSize || (size > 0 && !destp))
        return false;
    return DecodeLZ(p + 4, p + srcSize, static_cast<u8*>(destp), size);
}

} // namespace Math
