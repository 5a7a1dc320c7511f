#include "Source/File/StringHash.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the name hashes read their input as little-endian words"
#endif

// The hashes read whole 16-byte groups, also past the end of the text as long as the group
// stays inside the text's memory page (such a read cannot fault), and clear the bytes that
// are not the text's. Every sanitiser that checks memory accesses would take those reads
// for overflows, races on memory not the text's, or reads of uninitialised bytes.
#if defined(__clang__)
#define OMBREL_READS_WITHIN_PAGE \
    __attribute__((no_sanitize("address", "hwaddress", "kernel-address", "thread", "memory")))
#elif defined(__GNUC__)
#define OMBREL_READS_WITHIN_PAGE __attribute__((no_sanitize("address", "hwaddress", "kernel-address", "thread")))
#endif
#if defined(__clang__) || defined(__GNUC__)
#define OMBREL_ALWAYS_INLINE inline __attribute__((always_inline))
#define OMBREL_NOINLINE __attribute__((noinline))
#else
#define OMBREL_READS_WITHIN_PAGE
#define OMBREL_ALWAYS_INLINE inline
#define OMBREL_NOINLINE
#endif

namespace
{

// lookup2 (public domain) with the initial value 2053.
const u32 kGoldenRatio = 0x9E3779B9u;
const u32 kInitialValue = 2053u;

OMBREL_ALWAYS_INLINE void Mix(u32& a, u32& b, u32& c)
{
    a -= b; a -= c; a ^= (c >> 13);
    b -= c; b -= a; b ^= (a << 8);
    c -= a; c -= b; c ^= (b >> 13);
    a -= b; a -= c; a ^= (c >> 12);
    b -= c; b -= a; b ^= (a << 16);
    c -= a; c -= b; c ^= (b >> 5);
    a -= b; a -= c; a ^= (c >> 3);
    b -= c; b -= a; b ^= (a << 10);
    c -= a; c -= b; c ^= (b >> 15);
}

// The text goes through in chunks of 48 bytes (four 12-byte blocks, three groups of 16).
// The end of a chunk may read up to kReachBytes.
const u32 kChunkBytes = 48;
const u32 kReachBytes = 64;
const uintptr_t kPageBytes = 4096;

// True when the kReachBytes from p lie in one page.
inline bool ReachInPage(const u8* p)
{
    return (reinterpret_cast<uintptr_t>(p) & (kPageBytes - 1)) <= kPageBytes - kReachBytes;
}

template <typename T>
inline T Load(const u8* p)
{
    T w;
    memcpy(&w, p, sizeof(w));
    return w;
}

// A group is 16 bytes as four little-endian 32-bit words. The mappings turn the four bytes
// of a word into k0 + (k1 << 8) + (k2 << 16) + (k3 << 24) of the mapped bytes k, widened as
// the hash takes them; a zero byte stays zero, so bytes cleared past the end add nothing.
#if defined(__SSE2__)

struct ByteGroup
{
    __m128i v;
};

OMBREL_READS_WITHIN_PAGE inline ByteGroup LoadGroup(const u8* p)
{
    return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))};
}

// Bytes 0x41..0x5A get 0x20 added: shifted so that 'A' lands on -128, the letters are the
// 26 lowest signed values.
inline ByteGroup LowerGroup(ByteGroup g)
{
    const __m128i shifted = _mm_add_epi8(g.v, _mm_set1_epi8(static_cast<char>(0x80 - 'A')));
    const __m128i letter = _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(-128 + 26)));
    return {_mm_or_si128(g.v, _mm_and_si128(letter, _mm_set1_epi8(0x20)))};
}

// Bytes equal to 0x5C become 0x2F.
inline ByteGroup SlashGroup(ByteGroup g)
{
    const __m128i backslash = _mm_cmpeq_epi8(g.v, _mm_set1_epi8('\\'));
    return {_mm_xor_si128(g.v, _mm_and_si128(backslash, _mm_set1_epi8('\\' ^ '/')))};
}

// Widening byte x as signed gives (x ^ 0x80) - 0x80. A lane is the sum of its bytes shifted
// into place, so the whole lane widens as (w ^ 0x80808080) - 0x80808080 (byte 3's borrow
// falls off the top).
inline ByteGroup SignExtendGroup(ByteGroup g)
{
    const __m128i top = _mm_set1_epi8(static_cast<char>(0x80));
    return {_mm_sub_epi32(_mm_xor_si128(g.v, top), top)};
}

inline void StoreGroup(u8* p, ByteGroup g)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), g.v);
}

template <int i>
inline u32 GroupLane(ByteGroup g)
{
    return static_cast<u32>(_mm_cvtsi128_si32(i == 0 ? g.v : _mm_shuffle_epi32(g.v, i)));
}

const u8 kKeepMasks[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                           0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Keeps the group's first count (<= 16) bytes.
inline ByteGroup KeepFirst(ByteGroup g, u32 count)
{
    return {_mm_and_si128(g.v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeepMasks + 16 - count)))};
}

// One bit per zero byte, bit i for byte i.
inline u32 ZeroBytes(ByteGroup g)
{
    return static_cast<u32>(_mm_movemask_epi8(_mm_cmpeq_epi8(g.v, _mm_setzero_si128())));
}

#else // The same with four words of plain integer operations.

// Bytes taken four at a time in a word; no carry crosses a byte.
const u32 kOnes = 0x01010101u;

// Bytes 0x41..0x5A get 0x20 added.
inline u32 LowerWord(u32 w)
{
    const u32 low7 = w & 0x7F7F7F7Fu;
    const u32 aboveZ = low7 + (0x7Fu - 'Z') * kOnes;
    const u32 fromA = low7 + (0x80u - 'A') * kOnes;
    const u32 upper = (fromA ^ aboveZ) & ~w & 0x80808080u;
    return w | (upper >> 2);
}

// Bit 7 of each byte of the result is set where the byte of w is zero.
inline u32 ZeroByteFlags(u32 w)
{
    return ~(((w & 0x7F7F7F7Fu) + 0x7F7F7F7Fu) | w) & 0x80808080u;
}

// Bytes equal to 0x5C become 0x2F.
inline u32 SlashWord(u32 w)
{
    return w ^ ((ZeroByteFlags(w ^ (0x5Cu * kOnes)) >> 7) * (0x5Cu ^ 0x2Fu));
}

// Widening byte x as signed gives (x ^ 0x80) - 0x80. A word is the sum of its bytes shifted
// into place, so the whole word widens as (w ^ 0x80808080) - 0x80808080 (byte 3's borrow
// falls off the top).
inline u32 SignExtendWord(u32 w)
{
    return (w ^ 0x80808080u) - 0x80808080u;
}

struct ByteGroup
{
    u32 w[4];
};

OMBREL_READS_WITHIN_PAGE inline ByteGroup LoadGroup(const u8* p)
{
    ByteGroup g;
    for (int i = 0; i < 4; ++i)
        g.w[i] = Load<u32>(p + 4 * i);
    return g;
}

template <u32 (*F)(u32)>
inline ByteGroup EachWord(ByteGroup g)
{
    for (u32& w : g.w)
        w = F(w);
    return g;
}

inline ByteGroup LowerGroup(ByteGroup g) { return EachWord<LowerWord>(g); }
inline ByteGroup SlashGroup(ByteGroup g) { return EachWord<SlashWord>(g); }
inline ByteGroup SignExtendGroup(ByteGroup g) { return EachWord<SignExtendWord>(g); }

inline void StoreGroup(u8* p, ByteGroup g)
{
    memcpy(p, g.w, sizeof(g.w));
}

template <int i>
inline u32 GroupLane(ByteGroup g)
{
    return g.w[i];
}

inline ByteGroup KeepFirst(ByteGroup g, u32 count)
{
    for (u32 i = 0; i < 4; ++i)
    {
        if (count <= 4 * i)
            g.w[i] = 0;
        else if (count - 4 * i < 4)
            g.w[i] &= (1u << (8 * (count - 4 * i))) - 1;
    }
    return g;
}

inline u32 ZeroBytes(ByteGroup g)
{
    u32 bits = 0;
    for (u32 i = 0; i < 4; ++i)
    {
        const u32 flags = ZeroByteFlags(g.w[i]);
        for (u32 byte = 0; byte < 4; ++byte)
            bits |= ((flags >> (8 * byte + 7)) & 1u) << (4 * i + byte);
    }
    return bits;
}

#endif

// Each mapping folds bytes one by one, then widens the words.
struct StringBytes
{
    static const bool kMaps = true;
    static ByteGroup Fold(ByteGroup g) { return LowerGroup(g); }
    static ByteGroup Widen(ByteGroup g) { return SignExtendGroup(g); }
};

struct FileBytes
{
    static const bool kMaps = true;
    static ByteGroup Fold(ByteGroup g) { return LowerGroup(SlashGroup(g)); }
    static ByteGroup Widen(ByteGroup g) { return SignExtendGroup(g); }
};

struct MemBytes
{
    static const bool kMaps = false;
    static ByteGroup Fold(ByteGroup g) { return g; }
    static ByteGroup Widen(ByteGroup g) { return g; }
};

struct ByteChunk
{
    ByteGroup g[3];
};

inline ByteChunk LoadChunk(const u8* p)
{
    return {{LoadGroup(p), LoadGroup(p + 16), LoadGroup(p + 32)}};
}

// One bit per zero byte of the chunk, bit i for byte i.
inline uint64_t ZeroBytes(const ByteChunk& chunk)
{
    return ZeroBytes(chunk.g[0]) | (ZeroBytes(chunk.g[1]) << 16) |
           (static_cast<uint64_t>(ZeroBytes(chunk.g[2])) << 32);
}

template <typename Bytes>
inline ByteChunk MapChunk(const ByteChunk& chunk)
{
    return {{Bytes::Widen(Bytes::Fold(chunk.g[0])), Bytes::Widen(Bytes::Fold(chunk.g[1])),
             Bytes::Widen(Bytes::Fold(chunk.g[2]))}};
}

// Word j (0..11) of a chunk.
template <int j>
inline u32 ChunkWord(const ByteChunk& chunk)
{
    return GroupLane<j % 4>(chunk.g[j / 4]);
}

struct HashState
{
    u32 a = kGoldenRatio;
    u32 b = kGoldenRatio;
    u32 c = kInitialValue;

    OMBREL_ALWAYS_INLINE void Block(u32 w0, u32 w1, u32 w2)
    {
        a += w0;
        b += w1;
        c += w2;
        Mix(a, b, c);
    }

    // The first given number of blocks of a mapped chunk.
    template <int blocks>
    OMBREL_ALWAYS_INLINE void Blocks(const ByteChunk& words)
    {
        if constexpr (blocks > 0)
            Block(ChunkWord<0>(words), ChunkWord<1>(words), ChunkWord<2>(words));
        if constexpr (blocks > 1)
            Block(ChunkWord<3>(words), ChunkWord<4>(words), ChunkWord<5>(words));
        if constexpr (blocks > 2)
            Block(ChunkWord<6>(words), ChunkWord<7>(words), ChunkWord<8>(words));
        if constexpr (blocks > 3)
            Block(ChunkWord<9>(words), ChunkWord<10>(words), ChunkWord<11>(words));
    }

    // Block i of the text at p. Bytes that need mapping go through a group, which keeps
    // the integer units free for the mix; raw bytes are read as integers.
    template <typename Bytes, int i>
    OMBREL_ALWAYS_INLINE void BlockAt(const u8* p)
    {
        if constexpr (Bytes::kMaps)
        {
            const ByteGroup words = Bytes::Widen(Bytes::Fold(LoadGroup(p + 12 * i)));
            Block(GroupLane<0>(words), GroupLane<1>(words), GroupLane<2>(words));
        }
        else
        {
            const uint64_t w01 = Load<uint64_t>(p + 12 * i);
            Block(static_cast<u32>(w01), static_cast<u32>(w01 >> 32), Load<u32>(p + 12 * i + 8));
        }
    }

    // The given number of whole blocks of the text at p, then the rest (count - 12 * blocks
    // bytes) as zero-padded words, its last word into c one byte up, above the length. The
    // whole blocks come from the chunk's groups when a chunk is given.
    template <typename Bytes, int blocks>
    OMBREL_ALWAYS_INLINE u32 Last(const u8* p, const ByteChunk* chunk, u32 count, u32 length)
    {
        if (chunk != nullptr)
        {
            Blocks<blocks>(MapChunk<Bytes>(*chunk));
        }
        else
        {
            if constexpr (blocks > 0)
                BlockAt<Bytes, 0>(p);
            if constexpr (blocks > 1)
                BlockAt<Bytes, 1>(p);
            if constexpr (blocks > 2)
                BlockAt<Bytes, 2>(p);
        }
        const ByteGroup tail = Bytes::Fold(LoadGroup(p + 12 * blocks));
        const ByteGroup rest = Bytes::Widen(KeepFirst(tail, count - 12 * blocks));
        a += GroupLane<0>(rest);
        b += GroupLane<1>(rest);
        c += length + (GroupLane<2>(rest) << 8);
        Mix(a, b, c);
        return c;
    }

    // The last count (< kChunkBytes) bytes of the text, the first ones at p, with
    // kReachBytes readable from p, and the text's whole length; chunk holds the bytes at p
    // if given.
    template <typename Bytes>
    OMBREL_ALWAYS_INLINE u32 Finish(const u8* p, const ByteChunk* chunk, u32 count, u32 length)
    {
        switch (count / 12)
        {
        case 0: return Last<Bytes, 0>(p, chunk, count, length);
        case 1: return Last<Bytes, 1>(p, chunk, count, length);
        case 2: return Last<Bytes, 2>(p, chunk, count, length);
        default: return Last<Bytes, 3>(p, chunk, count, length);
        }
    }

    // As Finish, reading kReachBytes from p when they lie in the page of p's first byte.
    // Else the kReachBytes that end with the text's last byte are readable (they begin in
    // p's page, and their last page holds that byte) and are moved in front of zeros. With
    // no byte to read, p may lie past the end of all readable memory.
    template <typename Bytes>
    OMBREL_ALWAYS_INLINE u32 FinishAt(const u8* p, u32 count, u32 length)
    {
        if (count != 0 && ReachInPage(p))
            return Finish<Bytes>(p, nullptr, count, length);
        u8 bytes[2 * kReachBytes] = {};
        if (count != 0)
        {
            const u8* from = p + count - kReachBytes;
            for (u32 i = 0; i < kReachBytes; i += 16)
                StoreGroup(bytes + i, LoadGroup(from + i));
        }
        return Finish<Bytes>(bytes + kReachBytes - count, nullptr, count, length);
    }
};

template <typename Bytes>
OMBREL_NOINLINE u32 HashLongBytes(const u8* k, u32 length)
{
    HashState state;
    u32 left = length;
    for (; left >= kChunkBytes; left -= kChunkBytes, k += kChunkBytes)
        state.Blocks<4>(MapChunk<Bytes>(LoadChunk(k)));
    return state.FinishAt<Bytes>(k, left, length);
}

// Short texts (most names) take a path of their own, which keeps few values at hand.
template <typename Bytes>
u32 HashBytes(const u8* k, u32 length)
{
    if (length >= kChunkBytes)
        return HashLongBytes<Bytes>(k, length);
    HashState state;
    return state.FinishAt<Bytes>(k, length, length);
}

// One pass over a zero-terminated text: each chunk is checked for the terminator as it is
// hashed, so the length is known only at the end, where the hash first needs it.
template <typename Bytes>
OMBREL_NOINLINE u32 HashLongZeroTerminated(const u8* k)
{
    HashState state;
    u32 length = 0;
    for (;; k += kChunkBytes, length += kChunkBytes)
    {
        if (ReachInPage(k))
        {
            const ByteChunk chunk = LoadChunk(k);
            const uint64_t zeros = ZeroBytes(chunk);
            if (zeros == 0)
            {
                state.Blocks<4>(MapChunk<Bytes>(chunk));
                continue;
            }
            const u32 count = static_cast<u32>(__builtin_ctzll(zeros));
            return state.Finish<Bytes>(k, &chunk, count, length + count);
        }
        // Near the end of a page, only the text's own bytes are read.
        u32 count = 0;
        while (count < kChunkBytes && k[count] != 0)
            ++count;
        if (count == kChunkBytes)
        {
            state.Blocks<4>(MapChunk<Bytes>(LoadChunk(k)));
            continue;
        }
        return state.FinishAt<Bytes>(k, count, length + count);
    }
}

// A text that ends in its first chunk takes a path of its own, which keeps few values at
// hand.
template <typename Bytes>
u32 HashZeroTerminated(const u8* k)
{
    if (ReachInPage(k))
    {
        const ByteChunk chunk = LoadChunk(k);
        const uint64_t zeros = ZeroBytes(chunk);
        if (zeros != 0)
        {
            const u32 count = static_cast<u32>(__builtin_ctzll(zeros));
            HashState state;
            return state.Finish<Bytes>(k, &chunk, count, count);
        }
    }
    return HashLongZeroTerminated<Bytes>(k);
}

const u8 kEmpty[1] = {0};

const u8* OrEmpty(const void* p)
{
    return p != nullptr ? static_cast<const u8*>(p) : kEmpty;
}

} // namespace

u32 StringHash(const char* string, int stringLen)
{
    // A null text or a negative length hashes as the empty text.
    if (string == nullptr || stringLen < 0)
        return HashBytes<StringBytes>(kEmpty, 0);
    return HashBytes<StringBytes>(reinterpret_cast<const u8*>(string), static_cast<u32>(stringLen));
}

u32 StringHash(const char* string)
{
    return HashZeroTerminated<StringBytes>(OrEmpty(string));
}

char dsstofile(char c)
{
    if (c == '\\')
        return '/';
    if (c >= 'A' && c <= 'Z')
        return static_cast<char>(c + 0x20);
    return c;
}

u32 FileStringHash(const char* k)
{
    return HashZeroTerminated<FileBytes>(OrEmpty(k));
}

u32 MemHash(const void* data, u32 length)
{
    if (data == nullptr)
        length = 0;
    return HashBytes<MemBytes>(OrEmpty(data), length);
}
