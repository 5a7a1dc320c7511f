/*
 * Implements the MT19937 generator: array seeding, bulk regeneration of the 624-word state,
 * tempering of each word, and conversion of the 32-bit draw into narrower and real ranges. Every
 * genrand_ call draws through genrand_int32, which counts left down and calls next_state to
 * rebuild the whole state once it reaches zero. Both seeding paths leave left at 1 and next null,
 * so the first draw after any seeding regenerates. The global mt is defined here with a constant
 * seed.
 */
#include "Game/App/MersenneTwister.h"

namespace
{

const u32 MATRIX_A = 0x9908B0DFu;
const u32 UPPER_MASK = 0x80000000u;
const u32 LOWER_MASK = 0x7FFFFFFFu;

inline u32 MixBits(u32 u, u32 v)
{
    return (u & UPPER_MASK) | (v & LOWER_MASK);
}

inline u32 Twist(u32 u, u32 v)
{
    return (MixBits(u, v) >> 1) ^ ((v & 1u) ? MATRIX_A : 0u);
}

// Compiling this proves the constructor is a constant expression, which makes the
// initialisation of mt below static rather than dynamic.
constexpr MersenneTwister k_constantInitialisationCheck(0x1234ABCDul);

} // namespace

MersenneTwister mt(0x1234ABCDul);

MersenneTwister::MersenneTwister(unsigned long* key, int length) : state{}, left(1), next(nullptr)
{
    init_by_array(key, length);
}

MersenneTwister::MersenneTwister(const MersenneTwister& other) : state{}, left(1), next(nullptr)
{
    *this = other;
}

MersenneTwister& MersenneTwister::operator=(const MersenneTwister& other)
{
    if (this == &other)
        return *this;
    for (int i = 0; i < N; ++i)
        state[i] = other.state[i];
    left = other.left;
    // next is rebuilt as the same offset into this object's own array, so other.state + 5 becomes
    // state + 5.
    next = other.next ? state + (other.next - other.state) : nullptr;
    return *this;
}

void MersenneTwister::init_by_array(unsigned long* init_key, int key_length)
{
    init_genrand(19650218ul);
    // An empty or missing key mixes in zeros rather than reading past the array.
    const bool hasKey = init_key != nullptr && key_length > 0;
    int i = 1;
    int j = 0;
    // Runs max(N, key_length) passes so every key word and every state word is mixed at least
    // once; a 4-word key gives 624 passes with j cycling 0..3.
    int k = (hasKey && key_length > N) ? key_length : N;
    for (; k; --k)
    {
        u32 key = hasKey ? static_cast<u32>(init_key[j] & 0xFFFFFFFFul) : 0u;
        state[i] = (state[i] ^ ((state[i - 1] ^ (state[i - 1] >> 30)) * 1664525u)) + key +
                   static_cast<u32>(j);
        ++i;
        ++j;
        if (i >= N)
        {
            // When i wraps, state[0] takes the last word so the chain carries on around the ring
            // from index 1.
            state[0] = state[N - 1];
            i = 1;
        }
        if (!hasKey || j >= key_length)
            j = 0;
    }
    // The second pass carries on from wherever i stopped and does N - 1 more steps.
    for (k = N - 1; k; --k)
    {
        state[i] = (state[i] ^ ((state[i - 1] ^ (state[i - 1] >> 30)) * 1566083941u)) -
                   static_cast<u32>(i);
        ++i;
        if (i >= N)
        {
            state[0] = state[N - 1];
            i = 1;
        }
    }
    // Sets state[0] to a nonzero value with only its top bit set.
    state[0] = 0x80000000u;
    left = 1;
    next = nullptr;
}

void MersenneTwister::next_state()
{
    u32* p = state;
    left = N;
    next = state;
    // First loop covers words 0..226 using the old words 397..623; the second covers 227..622
    // using the already rebuilt words 0..395; word 623 twists with the new state[0].
    for (int j = N - M + 1; --j; ++p)
        *p = p[M] ^ Twist(p[0], p[1]);
    for (int j = M; --j; ++p)
        *p = p[M - N] ^ Twist(p[0], p[1]);
    *p = p[M - N] ^ Twist(p[0], state[0]);
}

u32 MersenneTwister::genrand_int32()
{
    // After a regeneration left is N, so each state yields exactly N draws.
    if (--left == 0)
        next_state();
    u32 y = *next++;
    y ^= (y >> 11);
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= (y >> 18);
    return y;
}

long MersenneTwister::genrand_int31()
{
    // Drops the lowest bit.
    return static_cast<long>(genrand_int32() >> 1);
}

double MersenneTwister::genrand_real1()
{
    // Dividing by 2^32 - 1 lets the largest draw map exactly to 1.0.
    return genrand_int32() * (1.0 / 4294967295.0);
}

double MersenneTwister::genrand_real2()
{
    return genrand_int32() * (1.0 / 4294967296.0);
}

double MersenneTwister::genrand_real3()
{
    // Adding 0.5 keeps the result off both 0 and 1.
    return (static_cast<double>(genrand_int32()) + 0.5) * (1.0 / 4294967296.0);
}

double MersenneTwister::genrand_res53()
{
    u32 a = genrand_int32() >> 5;
    u32 b = genrand_int32() >> 6;
    // a has 27 bits and b 26, so a * 2^26 + b is a 53-bit integer scaled by 2^-53.
    return (a * 67108864.0 + b) * (1.0 / 9007199254740992.0);
}
