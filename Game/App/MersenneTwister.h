#pragma once
// MT19937 with the faster state regeneration: the same outputs as the standard generator
// for the same init_genrand seed. All gameplay randomness comes from the global mt.

#include "Source/Types/Types.h"

class MersenneTwister
{
public:
    static constexpr int N = 624;
    static constexpr int M = 397;

    // constexpr so that a global seeded with a constant is built at compile time.
    constexpr explicit MersenneTwister(unsigned long seed) : state{}, left(1), next(nullptr)
    {
        init_genrand(seed);
    }
    // Copies keep their draw position in their own state, not in the source's.
    MersenneTwister(const MersenneTwister& other);
    MersenneTwister& operator=(const MersenneTwister& other);
    // Seeds from an array the reference way (with 19650218, 1664525 and 1566083941).
    MersenneTwister(unsigned long* key, int length);

    // The next draw regenerates the whole state.
    constexpr void init_genrand(unsigned long s)
    {
        state[0] = static_cast<u32>(s & 0xFFFFFFFFul);
        for (int i = 1; i < N; ++i)
            state[i] = 1812433253u * (state[i - 1] ^ (state[i - 1] >> 30)) + static_cast<u32>(i);
        left = 1;
        next = nullptr;
    }
    void init_by_array(unsigned long* init_key, int key_length);

    u32 genrand_int32();
    // The 32-bit draw shifted right by one: 0 .. 0x7FFFFFFF (signed, so callers may subtract).
    long genrand_int31();
    // [0, 1]
    double genrand_real1();
    // [0, 1)
    double genrand_real2();
    // (0, 1)
    double genrand_real3();
    // [0, 1) with 53-bit resolution, from two draws.
    double genrand_res53();

private:
    void next_state();

    u32 state[N];
    // Draws until the next regeneration.
    s32 left;
    // The word the next draw tempers.
    u32* next;
};

// The game's one generator, seeded with 0x1234ABCD until the game reseeds it. It is
// constant-initialised, so it is ready for code that runs before main, in any order.
extern MersenneTwister mt;
