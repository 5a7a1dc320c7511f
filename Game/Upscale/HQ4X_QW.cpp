/*
 * Builds the 4x kernels the same way as the 2x ones, but each kernel names a rule per quadrant and
 * each rule gives four outputs. Quadrant Q doubles as the mirror, and QUADRANT_OUTPUTS places a
 * rule's outputs in the block, so one table of sixteen rules, stated for the top-left quadrant,
 * serves all four quadrants. HQ4X_QW fills the shared target4x with the sixteen block addresses
 * before calling the kernel, which reads QWX_yuvs.
 */
#include "Game/Upscale/HQ4X_QW.h"

#include <cstddef>
#include <utility>

#include "Game/Upscale/QWX.h"

namespace
{
using namespace QWXRules;

// Outputs 0 ... 15 of the current block, row by row; HQ4X_QW sets them before each kernel runs.
u32* target4x[16];

// The quadrant rules of the top-left, top-right, bottom-left and bottom-right quadrants
// of each kernel.
constexpr u8 KERNEL_RULES_4X[161][4] = {
    {0, 0, 0, 0}, {1, 1, 0, 0}, {0, 3, 0, 3}, {0, 0, 1, 1}, {3, 0, 3, 0}, {2, 1, 0, 0},
    {1, 2, 0, 0}, {0, 4, 0, 3}, {0, 3, 0, 4}, {0, 0, 1, 2}, {0, 0, 2, 1}, {3, 0, 4, 0},
    {4, 0, 3, 0}, {1, 5, 0, 3}, {0, 3, 1, 5}, {3, 0, 5, 1}, {5, 1, 3, 0}, {1, 1, 1, 1},
    {3, 3, 3, 3}, {2, 2, 0, 0}, {0, 4, 0, 4}, {0, 0, 2, 2}, {4, 0, 4, 0}, {1, 6, 0, 3},
    {0, 3, 1, 6}, {3, 0, 6, 1}, {6, 1, 3, 0}, {9, 7, 0, 3}, {1, 11, 0, 15}, {0, 15, 1, 11},
    {0, 3, 9, 7}, {3, 0, 7, 9}, {15, 0, 11, 1}, {11, 1, 15, 0}, {7, 9, 3, 0}, {2, 1, 1, 1},
    {1, 2, 1, 1}, {3, 4, 3, 3}, {3, 3, 3, 4}, {1, 1, 1, 2}, {1, 1, 2, 1}, {3, 3, 4, 3},
    {4, 3, 3, 3}, {6, 6, 3, 3}, {1, 6, 1, 6}, {3, 3, 6, 6}, {6, 1, 6, 1}, {6, 10, 3, 3},
    {1, 6, 1, 10}, {3, 3, 10, 6}, {10, 1, 6, 1}, {10, 6, 3, 3}, {1, 10, 1, 6}, {3, 3, 6, 10},
    {6, 1, 10, 1}, {4, 4, 3, 3}, {1, 2, 1, 2}, {3, 3, 4, 4}, {2, 1, 2, 1}, {4, 3, 4, 3},
    {2, 2, 1, 1}, {3, 4, 3, 4}, {1, 1, 2, 2}, {3, 4, 4, 3}, {2, 1, 1, 2}, {1, 2, 2, 1},
    {4, 3, 3, 4}, {13, 13, 4, 3}, {2, 13, 1, 13}, {3, 4, 13, 13}, {13, 1, 13, 2}, {13, 2, 13, 1},
    {13, 13, 3, 4}, {1, 13, 2, 13}, {4, 3, 13, 13}, {13, 13, 13, 13}, {9, 8, 0, 3}, {1, 12, 0, 15},
    {0, 15, 1, 12}, {0, 3, 9, 8}, {3, 0, 8, 9}, {15, 0, 12, 1}, {12, 1, 15, 0}, {8, 9, 3, 0},
    {3, 4, 6, 10}, {6, 1, 10, 2}, {10, 6, 4, 3}, {2, 10, 1, 6}, {1, 6, 2, 10}, {4, 3, 10, 6},
    {10, 2, 6, 1}, {6, 10, 3, 4}, {3, 4, 4, 4}, {4, 3, 4, 4}, {4, 4, 4, 3}, {4, 4, 3, 4},
    {2, 2, 2, 1}, {2, 1, 2, 2}, {1, 2, 2, 2}, {2, 2, 1, 2}, {3, 4, 13, 6}, {13, 6, 3, 4},
    {13, 1, 6, 2}, {1, 13, 2, 6}, {6, 13, 4, 3}, {4, 3, 6, 13}, {2, 6, 1, 13}, {6, 2, 13, 1},
    {13, 13, 6, 13}, {13, 6, 13, 13}, {13, 13, 13, 6}, {6, 13, 13, 13}, {0, 0, 2, 2}, {2, 2, 0, 0},
    {4, 0, 4, 0}, {0, 4, 0, 4}, {13, 13, 4, 4}, {2, 13, 2, 13}, {4, 4, 13, 13}, {13, 2, 13, 2},
    {4, 0, 13, 2}, {13, 2, 4, 0}, {2, 13, 0, 4}, {0, 4, 2, 13}, {4, 4, 4, 4}, {2, 2, 2, 2},
    {10, 6, 6, 10}, {6, 10, 10, 6}, {15, 4, 12, 10}, {4, 15, 10, 12}, {8, 9, 10, 2}, {10, 2, 8, 9},
    {10, 12, 4, 15}, {12, 10, 15, 4}, {2, 10, 9, 8}, {9, 8, 2, 10}, {4, 0, 14, 2}, {14, 2, 4, 0},
    {2, 14, 0, 4}, {0, 4, 2, 14}, {10, 10, 6, 6}, {6, 10, 6, 10}, {6, 6, 10, 10}, {10, 6, 10, 6},
    {3, 4, 6, 14}, {4, 3, 14, 6}, {6, 1, 14, 2}, {14, 2, 6, 1}, {14, 6, 4, 3}, {6, 14, 3, 4},
    {2, 14, 1, 6}, {1, 6, 2, 14}, {10, 6, 6, 14}, {4, 4, 14, 14}, {6, 10, 14, 6}, {14, 2, 14, 2},
    {14, 6, 6, 10}, {14, 14, 4, 4}, {6, 14, 10, 6}, {2, 14, 2, 14}, {14, 14, 14, 14},};

// Where each quadrant puts the values of outputs 0, 1, 4 and 5 of its rule.
constexpr int QUADRANT_OUTPUTS[4][4] = {{0, 1, 4, 5}, {3, 2, 7, 6}, {12, 13, 8, 9}, {15, 14, 11, 10}};

// The quadrant rules for the top-left quadrant: outputs 0, 1, 4, 5 (K = 0 ... 3) when the
// rule's pair differs and otherwise. Rules 9 and 15 test the edge pair of the next corner.
struct Rules4x
{
    // Mostly w5 with some w1: K 0, the outer corner, takes 0.375 of w1, K 3, next to the centre,
    // takes 0.125, and the other two take 0.25.
    static constexpr Blend Corner1(int k)
    {
        return k == 0 ? Mix(5, 0.625f, 1, 0.375f) : k == 3 ? Mix(5, 0.875f, 1, 0.125f) : Mix(5, 0.75f, 1, 0.25f);
    }
    // K 0, 1, 2 and 3 sit at block positions 0, 1, 4 and 5, so K 1 and K 3 form the column further
    // from the left edge. The weights of every blend sum to 1.
    static constexpr Blend Get(int rule, int k, bool differ)
    {
        switch (rule)
        {
        case 0:
        {
            const Blend v[4] = {Mix(5, 0.5f, 2, 0.25f, 4, 0.25f), Mix(5, 0.625f, 2, 0.25f, 4, 0.125f),
                                Mix(5, 0.625f, 4, 0.25f, 2, 0.125f), Mix(5, 0.75f, 4, 0.125f, 2, 0.125f)};
            return v[k];
        }
        case 1:
        {
            const Blend v[4] = {Mix(5, 0.625f, 1, 0.375f), Mix(5, 0.75f, 1, 0.25f), Mix(5, 0.625f, 4, 0.25f, 1, 0.125f),
                                Mix(5, 0.875f, 1, 0.125f)};
            return v[k];
        }
        // Odd K, the inner column, takes 0.125 of w4, and even K takes 0.375.
        case 2: return (k & 1) ? Mix(5, 0.875f, 4, 0.125f) : Mix(5, 0.625f, 4, 0.375f);
        case 3:
        {
            const Blend v[4] = {Mix(5, 0.625f, 1, 0.375f), Mix(5, 0.625f, 2, 0.25f, 1, 0.125f), Mix(5, 0.75f, 1, 0.25f),
                                Mix(5, 0.875f, 1, 0.125f)};
            return v[k];
        }
        // K 0 and 1 form the top row and take 0.375 of w2; the lower row takes 0.125.
        case 4: return k < 2 ? Mix(5, 0.625f, 2, 0.375f) : Mix(5, 0.875f, 2, 0.125f);
        case 5:
        case 6:
        {
            // When the pair matches, the outer corner blends only w2 and w4, leaving w5 out, and
            // only K 3 is a plain copy of w5.
            const Blend v[4] = {Mix(2, 0.5f, 4, 0.5f), Mix(2, 0.5f, 5, 0.5f), Mix(4, 0.5f, 5, 0.5f), Copy5()};
            // Rules 5 and 6 share their blends when the pair matches; on a difference, 5 falls
            // back to Corner1 and 6 to a copy. Rules 7/8 and 11/12 pair up the same way.
            return differ ? (rule == 5 ? Corner1(k) : Copy5()) : v[k];
        }
        case 7:
        case 8:
        {
            const Blend v[4] = {Mix(2, 0.5f, 4, 0.5f), Mix(2, 0.625f, 4, 0.375f), Mix(4, 0.5f, 5, 0.25f, 2, 0.25f),
                                Mix(5, 0.75f, 4, 0.125f, 2, 0.125f)};
            return differ ? (rule == 7 ? Corner1(k) : Copy5()) : v[k];
        }
        case 9:
        {
            const Blend v[4] = {Mix(5, 0.75f, 2, 0.25f), Mix(2, 0.75f, 5, 0.25f), Mix(5, 0.625f, 4, 0.375f),
                                Mix(5, 0.875f, 4, 0.125f)};
            // On a difference, rule 9 takes rule 2's blends, just as rule 15 takes rule 4's.
            return differ ? Get(2, k, false) : v[k];
        }
        case 10: return Corner1(k);
        case 11:
        case 12:
        {
            const Blend v[4] = {Mix(2, 0.5f, 4, 0.5f), Mix(2, 0.5f, 5, 0.25f, 4, 0.25f), Mix(4, 0.625f, 2, 0.375f),
                                Mix(5, 0.75f, 4, 0.125f, 2, 0.125f)};
            return differ ? (rule == 11 ? Corner1(k) : Copy5()) : v[k];
        }
        case 13:
        {
            const Blend v[4] = {Mix(5, 0.5f, 2, 0.25f, 4, 0.25f), Mix(5, 0.75f, 2, 0.25f), Mix(5, 0.75f, 4, 0.25f),
                                Copy5()};
            return differ ? Corner1(k) : v[k];
        }
        // Only K 0 ever blends, and only when the pair matches.
        case 14: return (differ || k != 0) ? Copy5() : Mix(5, 0.5f, 2, 0.25f, 4, 0.25f);
        default:  // 15
        {
            const Blend v[4] = {Mix(5, 0.75f, 4, 0.25f), Mix(5, 0.625f, 2, 0.375f), Mix(4, 0.75f, 5, 0.25f),
                                Mix(5, 0.875f, 2, 0.125f)};
            return differ ? Get(4, k, false) : v[k];
        }
        }
    }
    static constexpr int Pair(int rule, int mirror)
    {
        switch (rule)
        {
        case 5:
        case 6:
        case 7:
        case 8:
        case 11:
        case 12:
        case 13:
        // Most tested rules use w4/w2. Rule 9 tests w2/w6, and rule 15 tests w4/w8, which PairBit
        // maps to the same bit as w8/w4. Rules 0-4 and 10 test nothing.
        case 14: return PairBit(MIRRORS[mirror][4], MIRRORS[mirror][2]);
        case 9: return PairBit(MIRRORS[mirror][2], MIRRORS[mirror][6]);
        case 15: return PairBit(MIRRORS[mirror][4], MIRRORS[mirror][8]);
        default: return 0;
        }
    }
};

// Writes rule R's four outputs into quadrant Q, mirrored by Q: for Q 1, K 0 lands at block
// position 3, the top-right corner.
template <int Q, int R>
inline void Quadrant4x(const bool* d)
{
    *target4x[QUADRANT_OUTPUTS[Q][0]] = Apply<Q, Rules4x, R, 0>(d);
    *target4x[QUADRANT_OUTPUTS[Q][1]] = Apply<Q, Rules4x, R, 1>(d);
    *target4x[QUADRANT_OUTPUTS[Q][2]] = Apply<Q, Rules4x, R, 2>(d);
    *target4x[QUADRANT_OUTPUTS[Q][3]] = Apply<Q, Rules4x, R, 3>(d);
}

template <int K>
void kernel4x()
{
    // As in the 2x kernels, the pairs of all four quadrants are merged, so each pair is tested at
    // most once.
    constexpr int mask = Rules4x::Pair(KERNEL_RULES_4X[K][0], 0) | Rules4x::Pair(KERNEL_RULES_4X[K][1], 1) |
                         Rules4x::Pair(KERNEL_RULES_4X[K][2], 2) | Rules4x::Pair(KERNEL_RULES_4X[K][3], 3);
    bool d[4] = {false, false, false, false};
    TestPairs<mask>(d);
    Quadrant4x<0, KERNEL_RULES_4X[K][0]>(d);
    Quadrant4x<1, KERNEL_RULES_4X[K][1]>(d);
    Quadrant4x<2, KERNEL_RULES_4X[K][2]>(d);
    Quadrant4x<3, KERNEL_RULES_4X[K][3]>(d);
}

template <size_t... P>
constexpr std::array<QWX_KernelFunction, 256> MakeKernel4xTable(std::index_sequence<P...>)
{
    // Indexed by pattern; QWX_PatternKernels gives each pattern's kernel, and patterns sharing a
    // kernel reuse the same instantiation.
    return {{&kernel4x<QWX_PatternKernels[P]>...}};
}
}  // namespace

const std::array<QWX_KernelFunction, 256> kernel4xs = MakeKernel4xTable(std::make_index_sequence<256>());

void HQ4X_QW(u32* destination, int x, int y, int width, int, u32 pattern)
{
    // For width 2 and texel (1, 1): the stride is 8, the block starts at 4 * 1 * 8 + 4 = 36, and
    // output 5 is at 36 + 8 + 1 = 45.
    const ptrdiff_t stride = 4 * static_cast<ptrdiff_t>(width);
    u32* block = destination + 4 * y * stride + 4 * x;
    for (int i = 0; i < 16; ++i)
        target4x[i] = block + (i / 4) * stride + (i % 4);
    // pattern must be below 256.
    kernel4xs[pattern]();
}
