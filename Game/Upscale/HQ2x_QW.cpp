/*
 * Builds the 2x kernels. A letter table names each kernel's rule per output, Rules2x turns letters
 * into blends and edge-pair tests, and kernel2x instantiates one function per kernel that writes
 * four texels. HQ2X_QW points the shared target2x at the block and calls the pattern's kernel,
 * which reads QWX_yuvs, so both must be filled before the call.
 */
#include "Game/Upscale/HQ2x_QW.h"

#include <array>
#include <cstddef>
#include <utility>

#include "Game/Upscale/QWX.h"

namespace
{
using namespace QWXRules;

// HQ2X_QW sets these before each kernel call; kernels take no arguments and write through them.
u32* target2x[4];

// The letters of outputs 0 ... 3 of each kernel; each letter's rule is read in its
// output's mirror.
constexpr char KERNEL_LETTERS_2X[161][5] = {
    "AAAA", "CCAA", "ABAB", "AACC", "BABA", "ECAA", "CEAA", "ADAB", "ABAD", "AACE",
    "AAEC", "BADA", "DABA", "CKAB", "ABCK", "BAKC", "KCBA", "CCCC", "BBBB", "EEAA",
    "ADAD", "AAEE", "DADA", "CGAB", "ABCG", "BAGC", "GCBA", "NMAB", "CMAP", "APCM",
    "ABNM", "BAMN", "PAMC", "MCPA", "MNBA", "ECCC", "CECC", "BDBB", "BBBD", "CCCE",
    "CCEC", "BBDB", "DBBB", "GGBB", "CGCG", "BBGG", "GCGC", "GFBB", "CGCF", "BBFG",
    "FCGC", "FGBB", "CFCG", "BBGF", "GCFC", "DDBB", "CECE", "BBDD", "ECEC", "DBDB",
    "EECC", "BDBD", "CCEE", "BDDB", "ECCE", "CEEC", "DBBD", "LLDB", "ELCL", "BDLL",
    "LCLE", "LELC", "LLBD", "CLEL", "DBLL", "LLLL", "NJAB", "CJAP", "APCJ", "ABNJ",
    "BAJN", "PAJC", "JCPA", "JNBA", "BDGF", "GCFE", "FGDB", "EFCG", "CGEF", "DBFG",
    "FEGC", "GFBD", "BDDD", "DBDD", "DDDB", "DDBD", "EEEC", "ECEE", "CEEE", "EECE",
    "BDLG", "LGBD", "LCGE", "CLEG", "GLDB", "DBGL", "EGCL", "GELC", "LLGL", "LGLL",
    "LLLG", "GLLL", "AAEE", "EEAA", "DADA", "ADAD", "LLDD", "ELEL", "DDLL", "LELE",
    "DALE", "LEDA", "ELAD", "ADEL", "DDDD", "EEEE", "FGGF", "GFFG", "PDJF", "DPFJ",
    "JNFE", "FEJN", "FJDP", "JFPD", "EFNJ", "NJEF", "DAHE", "HEDA", "EHAD", "ADEH",
    "FFGG", "GFGF", "GGFF", "FGFG", "BDGH", "DBHG", "GCHE", "HEGC", "HGDB", "GHBD",
    "EHCG", "CGEH", "FGGH", "DDHH", "GFHG", "HEHE", "HGGF", "HHDD", "GHFG", "EHEH",
    "HHHH",};

// The rules of output 0 by letter. N and P test the edge pair of the next corner.
struct Rules2x
{
    // In top-left terms, w5 is the texel, w1 the corner, w2 the texel above and w4 the one to the
    // left; the weights of every blend sum to 1. The unused argument is the output number.
    static constexpr Blend Get(int letter, int, bool differ)
    {
        switch (letter)
        {
        case 'A': return Mix(5, 0.5f, 4, 0.25f, 2, 0.25f);
        case 'B': return Mix(5, 0.5f, 1, 0.25f, 2, 0.25f);
        case 'C': return Mix(5, 0.5f, 1, 0.25f, 4, 0.25f);
        case 'D': return Mix(5, 0.75f, 2, 0.25f);
        case 'E': return Mix(5, 0.75f, 4, 0.25f);
        case 'F': return Mix(5, 0.75f, 1, 0.25f);
        // G, H and J copy w5 when their pair differs and blend otherwise; K to P choose between
        // two blends.
        case 'G': return differ ? Copy5() : Mix(5, 0.5f, 4, 0.25f, 2, 0.25f);
        case 'H': return differ ? Copy5() : Mix(5, 0.875f, 4, 0.0625f, 2, 0.0625f);
        case 'J': return differ ? Copy5() : Mix(5, 0.25f, 4, 0.375f, 2, 0.375f);
        case 'K': return differ ? Mix(5, 0.75f, 1, 0.25f) : Mix(5, 0.5f, 4, 0.25f, 2, 0.25f);
        case 'L': return differ ? Mix(5, 0.75f, 1, 0.25f) : Mix(5, 0.75f, 4, 0.125f, 2, 0.125f);
        case 'M': return differ ? Mix(5, 0.75f, 1, 0.25f) : Mix(5, 0.25f, 4, 0.375f, 2, 0.375f);
        case 'N': return differ ? Mix(5, 0.75f, 4, 0.25f) : Mix(5, 0.625f, 2, 0.25f, 4, 0.125f);
        default: return differ ? Mix(5, 0.75f, 2, 0.25f) : Mix(5, 0.625f, 4, 0.25f, 2, 0.125f);  // P
        }
    }
    static constexpr int Pair(int letter, int mirror)
    {
        switch (letter)
        {
        case 'G':
        case 'H':
        case 'J':
        case 'K':
        case 'L':
        // The pair is named after mirroring. For output 1 (mirror 1), G maps w4/w2 to w6/w2, bit
        // 2; for output 3 (mirror 3) it maps them to w6/w8, bit 8.
        case 'M': return PairBit(MIRRORS[mirror][4], MIRRORS[mirror][2]);
        case 'N': return PairBit(MIRRORS[mirror][2], MIRRORS[mirror][6]);
        case 'P': return PairBit(MIRRORS[mirror][8], MIRRORS[mirror][4]);
        default: return 0;
        }
    }
};

template <int K>
void kernel2x()
{
    // The bits of all four outputs are merged at compile time, so TestPairs runs each needed
    // IsDifferent once even when outputs share a pair, and a kernel such as 0 (AAAA) tests none.
    constexpr int mask = Rules2x::Pair(KERNEL_LETTERS_2X[K][0], 0) | Rules2x::Pair(KERNEL_LETTERS_2X[K][1], 1) |
                         Rules2x::Pair(KERNEL_LETTERS_2X[K][2], 2) | Rules2x::Pair(KERNEL_LETTERS_2X[K][3], 3);
    bool d[4] = {false, false, false, false};
    TestPairs<mask>(d);
    *target2x[0] = Apply<0, Rules2x, KERNEL_LETTERS_2X[K][0], 0>(d);
    *target2x[1] = Apply<1, Rules2x, KERNEL_LETTERS_2X[K][1], 0>(d);
    *target2x[2] = Apply<2, Rules2x, KERNEL_LETTERS_2X[K][2], 0>(d);
    *target2x[3] = Apply<3, Rules2x, KERNEL_LETTERS_2X[K][3], 0>(d);
}

template <size_t... P>
constexpr std::array<QWX_KernelFunction, 256> MakeKernel2xTable(std::index_sequence<P...>)
{
    // Entry P is the kernel of pattern P, so patterns that share a kernel number share one
    // instantiation.
    return {{&kernel2x<QWX_PatternKernels[P]>...}};
}
}  // namespace

const std::array<QWX_KernelFunction, 256> kernel2xs = MakeKernel2xTable(std::make_index_sequence<256>());

void HQ2X_QW(u32* destination, int x, int y, int width, int, u32 pattern)
{
    // For width 3 and texel (1, 2): the stride is 6, the block starts at 4 * 6 + 2 = 26, and the
    // outputs are at 26, 27, 32 and 33.
    const int stride = 2 * width;
    u32* block = destination + static_cast<ptrdiff_t>(2 * y) * stride + 2 * x;
    target2x[0] = block;
    target2x[1] = block + 1;
    target2x[2] = block + stride;
    target2x[3] = block + stride + 1;
    // pattern must be below 256; QWX_Upscale builds it from eight bits.
    kernel2xs[pattern]();
}
