/*
 * Runs one reel of a three-reel slot machine, plus the symbol data that all reels share. Static
 * members hold that shared data: weights loaded once from an XML file by the first reel built, the
 * symbol pictures, the spinning count, the loop sounds, and a pool of symbols that reel 0 refills
 * on each Randomise and that every reel deals its strip from. Start sets a reel moving. Stop,
 * SlowDown or ForceStop then picks a landing position. Update, called each frame, moves the strip
 * through numbered stop phases until it rests. Draw renders the visible symbols, unveiling lucky
 * covers, and SaveState/LoadState write or read a fixed snapshot record.
 */
#include "Game/Slots/Slot.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Game/App/GameHelpers.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/Slots/SlotMachine.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Game/Upscale/Downscaler.h"
#include "Game/Upscale/Upscaler.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/TinyXML/XmlDocument.h"
#include "Source/TinyXML/XmlWalk.h"

namespace
{
    // Distance between neighbouring symbols, in the units of m_stripOffset: Walk places each next
    // position this far lower, and Steer and stop phase 3 divide the offset by it to count in
    // symbols.
    const float SYMBOL_PITCH = 80.0f;
    // Start delay per reel in frameTime units: reel 0 starts at once, reel 2 about 0.167 later.
    const float START_STAGGER = 0.083333336f;
    // Length of the flip that unveils a covered centre symbol; Draw clamps the reveal timer to it.
    const float REVEAL_TIME = 0.26666668f;
    // Exactly half of REVEAL_TIME, so Draw swaps the cover for the symbol when the flip is
    // narrowest; Uncover also staggers reels by it.
    const float REVEAL_LUCKY_TIME = 0.13333334f;
    // Vertical placement of the reels; WINDOW_TOP and WINDOW_BOTTOM bound the visible band,
    // relative to the draw origin.
    const float WINDOW_Y = -24.0f;
    const float WINDOW_TOP = 64.0f;
    const float WINDOW_BOTTOM = -112.0f;

    // Pool entries already placed on the strip being built.
    s32 slotsUsed[Slot::MAX_SLOT_ITEMS];

    // Yields null when no sound system exists, so callers that keep the handle in a static pointer
    // find it empty.
    Ombrel::OmbrelSound* PlaySlotEffect(int effect)
    {
        return game_work.pSound ? game_work.pSound->PlayEffect(effect) : nullptr;
    }

    // The pointer is cleared even when nothing was released, so Update sees null and can start the
    // spin loop again on a later spin.
    void ReleaseSlotEffect(Ombrel::OmbrelSound*& sound, int effect)
    {
        if (game_work.pSound && game_work.pSound->IsValid(sound, effect))
            game_work.pSound->Release(sound, effect);
        sound = nullptr;
    }

    // A strip position moved by one either way, kept in 0 .. m-1.
    int WrapSlotPosition(int position)
    {
        // With m = 8, -1 becomes 7 and 8 becomes 0.
        if (position < 0)
            return Slot::m_maxSlotItems - 1;
        if (position >= Slot::m_maxSlotItems)
            return 0;
        return position;
    }

    // Where a steered stop lands either side of the centre, in symbol heights.
    const float LANDING_BIAS = 0.4f;
}

// Columns: name hash, type, picture path, win text index, legend text index. LoadPictures puts row
// i's picture into m_slotTexture[i], while GetIcon and DrawTexture index that array by type, so
// each row sits at the index of its own type.
SLOT_INFORMATION slotInformation[NUM_SLOT_TYPES] = {
    {StringHash("COINS_100"), COINS_100, "textures/menus/slotMachine/slotImages/slotCoins100.tex", 828, 836},
    {StringHash("COINS_500"), COINS_500, "textures/menus/slotMachine/slotImages/slotCoins500.tex", 830, 838},
    {StringHash("COINS_1000"), COINS_1000, "textures/menus/slotMachine/slotImages/slotCoins1000.tex", 829, 837},
    {StringHash("EXPLOSION1"), EXPLOSION1, "textures/menus/slotMachine/slotImages/slotExplosion.tex", 832, 840},
    {StringHash("EXPLOSION2"), EXPLOSION2, "textures/menus/slotMachine/slotImages/slotExplosion2.tex", 833, 841},
    {StringHash("EXPLOSION3"), EXPLOSION3, "textures/menus/slotMachine/slotImages/slotExplosion3.tex", 834, 842},
    {StringHash("REVIVE"), REVIVE, "textures/menus/slotMachine/slotImages/slotRevive.tex", 852, 844},
    {StringHash("TOKENS"), TOKENS, "textures/menus/slotMachine/slotImages/slotTokens.tex", 856, 849},
    {StringHash("DOUBLE_COINS"), DOUBLE_COINS, "textures/menus/slotMachine/slotImages/slotDoubleCoins.tex", 831, 839},
    {StringHash("START_500M"), START_500M, "textures/menus/slotMachine/slotImages/slotStart500m.tex", 853, 846},
    // The bomb's texts are named entries of their own (see SLOT_NAMED_TEXTS).
    {StringHash("SLOT_SHOP_ITEM_BOMB"), SLOT_SHOP_ITEM_BOMB, "textures/menus/shop/ItemIcons/bomb.tex", 0, 0},
    {StringHash("SLOT_SHOP_ITEM_REVIVE"), SLOT_SHOP_ITEM_REVIVE, "textures/menus/shop/ItemIcons/revive.tex", 854,
     847},
    {StringHash("SLOT_SHOP_ITEM_HEAD_START"), SLOT_SHOP_ITEM_HEAD_START, "textures/menus/shop/ItemIcons/skip.tex", 853,
     846},
};

namespace
{
    // Symbols whose win and legend texts are named entries of the string table rather than
    // numbered ones.
    struct SlotNamedTexts
    {
        int type;
        const char* win;
        const char* legend;
    };
    const SlotNamedTexts SLOT_NAMED_TEXTS[] = {
        {SLOT_SHOP_ITEM_BOMB, "UI_SLOT_WIN_BOMB_ITEM", "UI_SLOT_LEGEND_BOMB_ITEM"},
    };

    // Linear search; null sends the text lookups on to the numbered string indices of
    // slotInformation.
    const SlotNamedTexts* FindSlotNamedTexts(int type)
    {
        for (const SlotNamedTexts& named : SLOT_NAMED_TEXTS)
            if (named.type == type)
                return &named;
        return nullptr;
    }
}

// The cover picture drawn over every covered position, and over the centre during the first half
// of its reveal.
static const char* const LUCKY_PICTURE = "textures/menus/slotMachine/slotImages/slotLucky.tex";

// One entry per <slot> element, in file order. probability is the live weight the draw uses;
// baseProbability is the file's weight, which wins and resets start from.
std::vector<Slot::PROB_TYPE> Slot::probabilities;
// Strip length m, shared by every reel: 8 unless the file's max_slot_pieces sets it, clamped to
// 1..MAX_SLOT_ITEMS.
s32 Slot::m_maxSlotItems = 8;
// The pool reel 0 fills in Randomise; each reel's strip is dealt out of its first m entries.
s32 Slot::DICT_currentSlotTypes[Slot::MAX_SLOT_ITEMS];
Ombrel::Texture2DPtr Slot::m_slotTexture[NUM_SLOT_TYPES];
Ombrel::Texture2DPtr Slot::m_luckyTexture;
// Set after the first load, so only the first constructed reel reads the file and pictures.
bool Slot::m_initialised = false;
// Number of reels still spinning; the spin loop sound is released when it reaches 0.
s32 Slot::m_spinningCount = 0;
Ombrel::OmbrelSound* Slot::pSpinSound = nullptr;
Ombrel::OmbrelSound* Slot::pDrumRollSound = nullptr;

// ---------------------------------------------------------------------------------------
// Symbol data

void Slot::LoadData()
{
    // A missing or broken file leaves probabilities empty, so every draw yields COINS_100;
    // pictures are loaded regardless.
    Ombrel::XmlDocument* document = new Ombrel::XmlDocument("xml/Slots.xml");
    if (document->LoadFile(TIXML_DEFAULT_ENCODING))
        LoadXML(document);
    delete document;
    LoadPictures();
    m_initialised = true;
}

void Slot::LoadPictures()
{
    // Tablet and retina together take the upscaling loader; every other device takes the
    // downscaling one, passing true only when it is neither tablet nor retina.
    const bool tablet = IsiPadResolution();
    const bool retina = IsDeviceRetinaDisplay();
    for (int type = 0; type < NUM_SLOT_TYPES; ++type)
    {
        const Ombrel::AsciiString path(slotInformation[type].texturePath);
        if (tablet && retina)
            m_slotTexture[type] = UpScaleTextureLoader::LoadImage(path, static_cast<UPSCALE_TYPE>(0));
        else
            m_slotTexture[type] = DownScaleTextureLoader::LoadImage(path, !tablet && !retina, 2);
    }
    const Ombrel::AsciiString lucky(LUCKY_PICTURE);
    if (tablet && retina)
        m_luckyTexture = UpScaleTextureLoader::LoadImage(lucky, static_cast<UPSCALE_TYPE>(0));
    else
        m_luckyTexture = DownScaleTextureLoader::LoadImage(lucky, !tablet && !retina, 2);
}

void Slot::LoadXML(TiXmlNode* node)
{
    // Each slot_file element appends its slots, so several files add up rather than replace.
    Ombrel::ForEachElementNamed(node, "slot_file", [](TiXmlElement* element) { ParseAttribs_ElementFile(element); });
}

void Slot::ParseAttribs_ElementFile(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    // Appends, so parsing the same file twice would double every weight; LoadData runs only while
    // m_initialised is false.
    for (TiXmlElement* e = element->FirstChildElement("slot"); e; e = e->NextSiblingElement("slot"))
        probabilities.push_back(GetProbInfo(e));
    // When several max_slot_pieces appear, the last valid one wins. A non-numeric value reads as 0
    // and is raised to 1.
    for (TiXmlElement* e = element->FirstChildElement("max_slot_pieces"); e;
         e = e->NextSiblingElement("max_slot_pieces"))
    {
        const char* value = e->Attribute("value");
        if (value == nullptr)
            continue;
        // The strip arrays hold 32 positions and positions are taken modulo m.
        int pieces = std::atoi(value);
        if (pieces < 1)
            pieces = 1;
        if (pieces > MAX_SLOT_ITEMS)
            pieces = MAX_SLOT_ITEMS;
        m_maxSlotItems = pieces;
    }
}

Slot::PROB_TYPE Slot::GetProbInfo(TiXmlElement* element)
{
    PROB_TYPE info = {0, 0, 0, 1.0f, 0};
    // The last probability child wins; one without a value attribute gives weight 0.
    for (TiXmlElement* e = element->FirstChildElement("probability"); e; e = e->NextSiblingElement("probability"))
    {
        const char* value = e->Attribute("value");
        info.baseProbability = value ? std::atoi(value) : 0;
        info.probability = info.baseProbability;
    }
    // An unknown or missing name leaves the hash that GetSlotTypeFromHash maps to COINS_100 unless
    // a row matches it.
    if (TiXmlElement* e = element->FirstChildElement("type"))
    {
        const char* value = e->Attribute("value");
        if (value)
            info.typeHash = StringHash(value);
    }
    if (TiXmlElement* e = element->FirstChildElement("afterWinProbPercent"))
    {
        const char* value = e->Attribute("value");
        if (value)
            info.afterWinProbPercent = static_cast<float>(std::atof(value));
    }
    if (TiXmlElement* e = element->FirstChildElement("intensity"))
    {
        const char* value = e->Attribute("value");
        if (value)
            info.intensity = std::atoi(value);
    }
    return info;
}

// Weighted draw over the live weights. With weights 10, 30 and 60, the total is 100; r = 35 falls
// in [10, 40) and picks the second entry. The sum is kept in 64 bits so many large weights cannot
// overflow.
int Slot::GetNewSlotType()
{
    s64 total = 0;
    for (const PROB_TYPE& entry : probabilities)
        total += entry.probability;
    // No file or every weight 0: nothing can be chosen.
    if (total <= 0)
        return COINS_100;
    const s64 r = static_cast<s64>(mt.genrand_int31()) % total;
    s64 c = 0;
    for (const PROB_TYPE& entry : probabilities)
    {
        if (c <= r && r < c + entry.probability)
            return GetSlotTypeFromHash(entry.typeHash);
        c += entry.probability;
    }
    return COINS_100;
}

// Deals one unused pool position, avoiding type exclude, and prefers the types most common among
// what is left. Example: remaining A, A, B, C with exclude B gives counts A=2, C=1, so one of the
// two A positions is taken at random. Each call marks exactly one position used, so m calls after
// a reset turn the pool into a reordering of itself.
int Slot::GetDICTSlotType(int exclude)
{
    const int m = m_maxSlotItems;
    int counts[NUM_SLOT_TYPES] = {};
    for (int i = 0; i < m; ++i)
    {
        const int type = DICT_currentSlotTypes[i];
        if (!slotsUsed[i] && type != exclude && type >= 0 && type < NUM_SLOT_TYPES)
            ++counts[type];
    }
    int best = 0;
    for (int count : counts)
        if (count > best)
            best = count;
    int candidates = 0;
    if (best > 0)
    {
        for (int i = 0; i < m; ++i)
        {
            const int type = DICT_currentSlotTypes[i];
            if (!slotsUsed[i] && type != exclude && type >= 0 && type < NUM_SLOT_TYPES && counts[type] == best)
                ++candidates;
        }
    }
    if (candidates > 0)
    {
        int r = static_cast<int>(mt.genrand_int31() % candidates);
        for (int i = 0; i < m; ++i)
        {
            const int type = DICT_currentSlotTypes[i];
            if (!slotsUsed[i] && type != exclude && type >= 0 && type < NUM_SLOT_TYPES && counts[type] == best)
            {
                if (r == 0)
                {
                    slotsUsed[i] = 1;
                    return type;
                }
                --r;
            }
        }
    }
    // Every remaining entry equals exclude or is out of range: the first unused one is taken
    // anyway, so neighbours can then repeat.
    for (int i = 0; i < m; ++i)
    {
        if (!slotsUsed[i])
        {
            slotsUsed[i] = 1;
            return DICT_currentSlotTypes[i];
        }
    }
    return COINS_100;
}

// Always scales from the base weight, so repeated wins do not compound. Base 40 with
// afterWinProbPercent 0.5 gives 20, truncated toward zero.
void Slot::SlotTypeWin(long type)
{
    for (PROB_TYPE& entry : probabilities)
        if (GetSlotTypeFromHash(entry.typeHash) == type)
            entry.probability = static_cast<s32>(static_cast<float>(entry.baseProbability) * entry.afterWinProbPercent);
}

void Slot::ResetProbabilities()
{
    for (PROB_TYPE& entry : probabilities)
        entry.probability = entry.baseProbability;
}

// Returns the first matching entry's live weight, or 0 when the type has no entry.
float Slot::GetSlotTypeProbability(long type)
{
    for (const PROB_TYPE& entry : probabilities)
        if (GetSlotTypeFromHash(entry.typeHash) == type)
            return static_cast<float>(entry.probability);
    return 0.0f;
}

// The intensity is the number of symbols Steer counts down before it may land; 0 when the type has
// no entry.
int Slot::GetSlowdownIntensity(long type)
{
    for (const PROB_TYPE& entry : probabilities)
        if (GetSlotTypeFromHash(entry.typeHash) == type)
            return entry.intensity;
    return 0;
}

// Unknown hashes fall back to COINS_100, so the file cannot yield a type outside the table.
int Slot::GetSlotTypeFromHash(unsigned long hash)
{
    for (const SLOT_INFORMATION& row : slotInformation)
        if (row.nameHash == hash)
            return row.type;
    return COINS_100;
}

unsigned long Slot::GetSlotHashFromType(int type)
{
    for (const SLOT_INFORMATION& row : slotInformation)
        if (row.type == type)
            return row.nameHash;
    return 0;
}

// 0 for unknown types; the bomb row's 0s are never used, because its texts come from
// SLOT_NAMED_TEXTS.
int Slot::GetSlotWinStringIdxFromType(int type)
{
    for (const SLOT_INFORMATION& row : slotInformation)
        if (row.type == type)
            return row.winStringIdx;
    return 0;
}

int Slot::GetSlotLegendStringIdxFromType(int type)
{
    for (const SLOT_INFORMATION& row : slotInformation)
        if (row.type == type)
            return row.legendStringIdx;
    return 0;
}

// Named string entries take precedence over the numbered index of slotInformation.
const char* Slot::GetSlotWinText(int type)
{
    const SlotNamedTexts* named = FindSlotNamedTexts(type);
    if (named)
        return GETSTRING(&game_work.stringTable, named->win);
    return GETSTRING(&game_work.stringTable, static_cast<unsigned long>(GetSlotWinStringIdxFromType(type)));
}

const char* Slot::GetSlotLegendText(int type)
{
    const SlotNamedTexts* named = FindSlotNamedTexts(type);
    if (named)
        return GETSTRING(&game_work.stringTable, named->legend);
    return GETSTRING(&game_work.stringTable, static_cast<unsigned long>(GetSlotLegendStringIdxFromType(type)));
}

// Out-of-range types give an empty pointer, as does any type whose picture has been released.
Ombrel::Texture2DPtr Slot::GetIcon(long type)
{
    if (type < 0 || type >= NUM_SLOT_TYPES)
        return Ombrel::Texture2DPtr();
    return m_slotTexture[type];
}

// ---------------------------------------------------------------------------------------
// The reel

Slot::Slot(int reel)
{
    // Shared data is loaded before Randomise, which needs the weights to fill the pool.
    if (!m_initialised)
        LoadData();
    std::memset(m_covered, 0, sizeof(m_covered));
    std::memset(m_strip, 0, sizeof(m_strip));
    std::memset(m_previousStrip, 0, sizeof(m_previousStrip));
    m_spinning = false;
    m_landingBias = 0.0f;
    m_speed = 0.0f;
    m_startDelay = 0.0f;
    m_stopDelay = 0.0f;
    m_reel = reel;
    m_uncoverTimer = 0.0f;
    m_stopPhase = 0;
    m_prevStopPhase = 0;
    m_lucky = false;
    m_targetIndex = 0;
    m_matchIndex = 0;
    m_stepsRemaining = 0;
    m_stepsTotal = 0;
    // Random start position, so reels do not all open on the same symbol.
    m_index = static_cast<s32>(mt.genrand_int31() % m_maxSlotItems);
    m_stripOffset = 0.0f;
    // Randomise shows the previous strip (still zeroed here). Pointing back at m_strip afterwards
    // makes the freshly dealt strip visible at once.
    m_displayedStrip = m_strip;
    Randomise(false);
    m_displayedStrip = m_strip;
}

Slot::~Slot()
{
    // These textures are static, so destroying any reel clears the pictures for every reel;
    // DrawTexture then draws nothing for them.
    for (Ombrel::Texture2DPtr& picture : m_slotTexture)
        picture = Ombrel::Texture2DPtr();
    m_luckyTexture = Ombrel::Texture2DPtr();
}

// Reels other than 0 deal from the pool as reel 0 last filled it, so reel 0 must be randomised
// first for all reels to share one fresh pool.
void Slot::Randomise(bool lucky)
{
    const int m = m_maxSlotItems;
    m_lucky = lucky;
    if (m_reel == 0)
        for (int i = 0; i < m; ++i)
            DICT_currentSlotTypes[i] = GetNewSlotType();
    for (int i = 0; i < m; ++i)
        m_previousStrip[i] = m_strip[i];
    for (int i = 0; i < m; ++i)
        slotsUsed[i] = 0;
    // Each symbol avoids its predecessor where the pool allows; position 0 passes -1, which
    // matches no type. The wraparound pair (last, first) is not checked.
    for (int i = 0; i < m; ++i)
        m_strip[i] = GetDICTSlotType(i == 0 ? -1 : m_strip[i - 1]);
    // The old symbols stay on screen until Update sees the reel spinning and switches to the new
    // strip.
    m_displayedStrip = m_previousStrip;
}

void Slot::Start()
{
    // Reel 1 waits 0.083 and reel 2 about 0.167 before Update moves it.
    m_startDelay = static_cast<float>(m_reel) * START_STAGGER;
    m_spinning = true;
    ++m_spinningCount;
    m_stopPhase = 0;
    // Stop delay between 0 and 0.08, applied once the reel is told to stop.
    m_stopDelay = static_cast<float>(mt.genrand_real1() * 0.08);
    // Speed between -20 and -28 per 1/60 of frameTime; negative values move the strip downward.
    m_speed = static_cast<float>(mt.genrand_real1() * -8.0 - 20.0);
}

float Slot::Wrap(float y) const
{
    // Half the loop height; integer division first, so m = 8 gives 320 and m = 7 gives 240.
    const float u = static_cast<float>(m_maxSlotItems / 2 * 80);
    // Values leaving [-u, u] move by 2u+1 to the other side: with u = 320, 330 becomes -311 and
    // -330 becomes 311.
    if (y > u)
        return y - (u + 1.0f) + (-u);
    if (y < -u)
        return (u + 1.0f) - (-u - y);
    return y;
}

// Visits all m positions once, from m_index at m_stripOffset downward, each a pitch lower and
// wrapped, so the strip is drawn as a loop.
template <class Visit> void Slot::Walk(Visit visit) const
{
    const int m = m_maxSlotItems;
    float y = m_stripOffset;
    for (int k = 0; k < m; ++k)
    {
        visit((m_index + k) % m, y);
        y = Wrap(y - SYMBOL_PITCH);
    }
}

// Picks the position closest to y = 0, the pay line, and writes its y out. Ties go to the position
// visited later, because of <=.
int Slot::Nearest(float* nearestY) const
{
    int nearest = m_index;
    float best = 0.0f;
    bool first = true;
    Walk([&](int position, float y) {
        if (first || std::fabs(y) <= std::fabs(best))
        {
            nearest = position;
            best = y;
            first = false;
        }
    });
    *nearestY = best;
    return nearest;
}

void Slot::Update()
{
    const float dt = game_work.frameTime;
    // Nothing moves during the start stagger, not even the strip switch below.
    if (m_startDelay > 0.0f)
    {
        m_startDelay -= dt;
        return;
    }
    m_prevStopPhase = m_stopPhase;
    // The first active frame of a spin swaps the displayed strip from the previous one to the new
    // one.
    if (m_spinning && m_displayedStrip != m_strip)
        m_displayedStrip = m_strip;
    if (m_spinning && pSpinSound == nullptr)
        pSpinSound = PlaySlotEffect(18);
    // Speed is per frame at 60 fps, so -20 at dt = 1/60 moves 20 units. The strip also keeps
    // moving in stop phases, until a phase zeroes the speed.
    m_stripOffset = Wrap(m_stripOffset + m_speed * 60.0f * dt);
    if (m_spinning)
        return;
    if (m_stopDelay > 0.0f)
    {
        m_stopDelay -= dt;
        return;
    }
    // Phases: 0 snaps to the nearest symbol, 1 coasts down, 2 steers onto a target, 3 overshoots,
    // 4 and 5 settle back onto the line.
    switch (m_stopPhase)
    {
    case 0:
    {
        float y = 0.0f;
        const int n = Nearest(&y);
        // Reel 1 keeps moving until its target symbol is the nearest; other reels take whichever
        // is nearest.
        if (m_reel == 1 && n != m_targetIndex)
            break;
        m_index = n;
        m_stripOffset = y;
        m_stopPhase = 3;
        break;
    }
    // Speed rises by 1 per update: from -24 it takes 24 updates to reach 0.
    case 1:
    {
        // Per update, not per second: the cash-in coasts over a fixed number of frames.
        m_speed = m_speed + 1.0f < 0.0f ? m_speed + 1.0f : 0.0f;
        if (m_speed < 0.0f)
            break;
        // Coasted out: the nearest symbol eases onto the pay line, never left between two.
        float y = 0.0f;
        m_index = Nearest(&y);
        m_stripOffset = y;
        m_stopPhase = 4;
        break;
    }
    case 2:
        Steer();
        break;
    case 3:
        // The strip keeps moving until the snapped symbol is 0.8 of a pitch below the line (offset
        // under -64); phase 4 then eases it back up.
        if (m_stripOffset / SYMBOL_PITCH < -0.8f)
        {
            m_stopPhase = 4;
            m_speed = 0.0f;
            PlaySlotEffect(m_reel == 0 ? 98 : m_reel == 1 ? 99 : 22);
        }
        break;
    case 4:
    case 5:
        // The offset is multiplied by GetFrictionValue's result each update; phase 5, entered when
        // landing above the line, uses 0.6 where phase 4 uses 0.8.
        m_stripOffset *= GetFrictionValue(m_stopPhase == 4 ? 0.8f : 0.6f, dt);
        if (std::fabs(m_stripOffset) <= 0.5f)
        {
            m_stripOffset = 0.0f;
            m_stopPhase = STOP_PHASE_STOPPED;
        }
        break;
    default:
        break;
    }
}

void Slot::Steer()
{
    // Each time the nearest position changes, one more symbol has passed the line, so the
    // countdown drops by one.
    float y = 0.0f;
    const int n = Nearest(&y);
    if (n != m_index)
    {
        m_index = n;
        m_stripOffset = y;
        --m_stepsRemaining;
    }
    const float steps = m_stripOffset / SYMBOL_PITCH;
    // Signed fractional part of the offset in symbols, in (-1, 1); trunc keeps the sign, which the
    // landing test needs.
    const float f = steps - std::trunc(steps);
    const float r = f + 0.5f;
    float t = 0.0f;
    if (m_stepsTotal > 0)
    {
        const float s = 1.0f / static_cast<float>(m_stepsTotal);
        // t is the share of steps still to go; once counting has begun, the fraction r smooths it
        // between symbols. At the start, remaining equals total and t is exactly 1.
        t = m_stepsRemaining < m_stepsTotal ? (static_cast<float>(m_stepsRemaining) + r) * s
                                            : static_cast<float>(m_stepsRemaining) * s;
    }
    if (!(t > 0.0f))
        t = 0.0f;
    // Cosine ease: t = 1 gives speed -20, t = 0.5 about -6.6, and t = 0 gives -1, which the clamp
    // below raises to -2 so the reel never stalls before landing.
    m_speed = (std::cos(MathHelper::DegreesToRads(180.0f - 90.0f * t)) + 1.0f) * -19.0f - 1.0f;
    if (m_speed > -2.0f)
        m_speed = -2.0f;
    // Landing waits until no steps remain and the target is the nearest symbol.
    if (m_stepsRemaining >= 1 || m_index != m_targetIndex)
        return;
    const bool lands = (m_landingBias < 0.0f && f < m_landingBias) || (m_landingBias > 0.0f && f > m_landingBias) ||
                       (m_landingBias == 0.0f && f > -0.1f && f < 0.1f);
    if (!lands)
        return;
    // Landing above the line (f > 0) settles through phase 5, below through phase 4.
    m_stopPhase = f > 0.0f ? 5 : 4;
    m_speed = 0.0f;
    m_stopDelay = 0.0f;
    if (m_reel == 2)
        ReleaseSlotEffect(pDrumRollSound, 20);
    PlaySlotEffect(22);
    // Plays the extra effect when this reel's type differs from pSlotMachine->GetSlotType(0).
    if (game_work.pSlotMachine && GetSlotType() != game_work.pSlotMachine->GetSlotType(0))
        PlaySlotEffect(23);
}

// The last reel to stop releases the spin loop; the count is clamped at 0.
void Slot::EndSpin()
{
    m_spinning = false;
    --m_spinningCount;
    if (m_spinningCount <= 0)
    {
        m_spinningCount = 0;
        ReleaseSlotEffect(pSpinSound, 18);
    }
}

// Scans from the end, so the highest position holding the type wins; from is returned when the
// displayed strip lacks it.
int Slot::FindType(int type, int from) const
{
    int match = from;
    for (int i = m_maxSlotItems - 1; i >= 0; --i)
    {
        if (m_displayedStrip[i] == type)
        {
            match = i;
            break;
        }
    }
    return match;
}

namespace
{
    // Reel 1's landing around its match: exact for p 0 to 49 (or when exact), one below
    // for 50 to 74, one above otherwise.
    int AimAroundSlotMatch(int match, bool exact)
    {
        // Example with m = 8 and match 7: p = 60 aims at 7 + 1, which wraps to 0.
        const long p = MathHelper::RandomProbability();
        if (exact || p <= 49)
            return WrapSlotPosition(match);
        if (p <= 74)
            return WrapSlotPosition(match + 1);
        return WrapSlotPosition(match - 1);
    }
}

// Reel 1 always aims around the type, even without a match; a match then recomputes the target
// below, starting over from the same search.
void Slot::Stop(bool match, int type, bool force)
{
    const int m = m_maxSlotItems;
    EndSpin();
    if (m_reel == 1)
    {
        m_matchIndex = FindType(type, m_index);
        const int target = AimAroundSlotMatch(m_matchIndex, force);
        m_index = m_targetIndex = target;
        m_stripOffset = 0.0f;
        if (m_lucky)
        {
            // A lucky reel 1 runs two steered steps from three positions ahead and must land
            // squarely centred.
            m_landingBias = 0.0f;
            m_stopPhase = 2;
            m_stepsRemaining = m_stepsTotal = 2;
            m_index = (target + 3) % m;
        }
        else
        {
            m_stopDelay = 0.0f;
        }
    }
    if (!match)
        return;
    // The random start is the fallback when the type is not on the displayed strip.
    m_matchIndex = FindType(type, static_cast<int>(mt.genrand_int31() % m));
    const long p = MathHelper::RandomProbability();
    int target;
    // p from 25 to 74 (or force) aims at the match itself, landing randomly above or below centre.
    // Lower p aims one position past it, with f below -0.4; higher p aims one before it, with f
    // above 0.4.
    if (force || (p >= 25 && p <= 74))
    {
        target = m_matchIndex;
        const long q = MathHelper::RandomProbability();
        m_landingBias = q <= 50 ? LANDING_BIAS : -LANDING_BIAS;
    }
    else if (p <= 24)
    {
        target = m_matchIndex + 1;
        m_landingBias = -LANDING_BIAS;
    }
    else
    {
        target = m_matchIndex - 1;
        m_landingBias = LANDING_BIAS;
    }
    m_targetIndex = WrapSlotPosition(target);
    m_stopPhase = 2;
    // Sets the step count from the type's intensity and moves the start steps+1 positions ahead.
    // Example: m = 8, target 6, intensity 3 gives start 2 with 3 steps.
    GetSlotsRemainingCount(type);
    if (m_lucky)
    {
        m_landingBias = 0.0f;
        // Lucky reels run five steps from six ahead, land dead centre and play the drum roll,
        // whatever the intensity.
        m_stepsRemaining = m_stepsTotal = 5;
        m_index = (m_targetIndex + 6) % m;
        pDrumRollSound = PlaySlotEffect(20);
    }
    else if (m_stepsTotal == 0)
    {
        // With intensity 0 and no luck, there is no steering: phase 0 snaps to whatever is
        // nearest, starting from the target with offset 0.
        m_index = m_targetIndex;
        m_stopDelay = 0.0f;
        m_stopPhase = 0;
    }
    else
    {
        pDrumRollSound = PlaySlotEffect(20);
    }
}

void Slot::GetSlotsRemainingCount(int type)
{
    m_stepsRemaining = m_stepsTotal = GetSlowdownIntensity(type);
    m_stripOffset = 0.0f;
    // A negative intensity from the file would index before the strip.
    const int steps = m_stepsTotal > 0 ? m_stepsTotal : 0;
    m_index = (m_targetIndex + steps + 1) % m_maxSlotItems;
}

void Slot::SlowDown()
{
    EndSpin();
    // Speed is kept; phase 1 coasts it to 0 one unit per update and then eases the nearest symbol
    // onto the line.
    m_stopPhase = 1;
}

void Slot::ForceStop(bool match, int type, bool force)
{
    // A reel already at rest holds no share of the spinning count.
    if (m_spinning)
        --m_spinningCount;
    m_spinning = false;
    m_stopDelay = 0.0f;
    if (m_spinningCount <= 0)
    {
        m_spinningCount = 0;
        ReleaseSlotEffect(pSpinSound, 18);
    }
    // No animation: the landing position is chosen at once. A random position first, then reel 1
    // or force aims around the type, and a match aims around it again, off by one in three cases
    // out of four.
    m_index = m_targetIndex = static_cast<s32>(mt.genrand_int31() % m_maxSlotItems);
    if (m_reel == 1 || force)
    {
        m_matchIndex = FindType(type, m_index);
        m_index = m_targetIndex = AimAroundSlotMatch(m_matchIndex, force);
        m_stripOffset = 0.0f;
    }
    if (match)
    {
        m_matchIndex = FindType(type, m_index);
        m_index = m_targetIndex = AimAroundSlotMatch(m_matchIndex, false);
        m_stripOffset = 0.0f;
    }
}

// ---------------------------------------------------------------------------------------
// Drawing and the reveal

_Vector2<float> Slot::GetPosition() const
{
    // Reels sit 120 units apart: x is -176, -56 and 64 for reels 0, 1 and 2.
    return _Vector2<float>(-176.0f + static_cast<float>(m_reel) * 120.0f, WINDOW_Y);
}

void Slot::SetLucky(bool lucky, bool all)
{
    m_lucky = lucky;
    // With all set, every position takes the cover (or loses it); otherwise only m_lucky changes.
    if (all)
        for (u8& covered : m_covered)
            covered = lucky ? 1 : 0;
}

void Slot::Uncover()
{
    m_lucky = false;
    // A negative timer delays the reveal: -0.267 for reel 0, -0.4 for reel 1 and -0.533 for reel
    // 2. Draw counts it up.
    m_uncoverTimer = -static_cast<float>(m_reel) * REVEAL_LUCKY_TIME - REVEAL_TIME;
}

bool Slot::IsUncovering() const
{
    // True while the centre position still carries its cover after Uncover cleared m_lucky.
    return !m_lucky && m_covered[m_index] != 0;
}

// Draw advances the reveal timer itself, so reveals run only while the reel is drawn each frame.
void Slot::Draw(_Vector2<float> origin)
{
    float scale = 1.0f;
    const bool revealing = !m_lucky && m_covered[m_index] != 0;
    if (revealing)
    {
        const float prev = m_uncoverTimer;
        m_uncoverTimer = m_uncoverTimer + game_work.frameTime < REVEAL_TIME ? m_uncoverTimer + game_work.frameTime
                                                                            : REVEAL_TIME;
        float c = m_uncoverTimer;
        if (c < 0.0f)
            c = 0.0f;
        if (c > REVEAL_TIME)
            c = REVEAL_TIME;
        // Width scale 1 - sin(c/REVEAL_TIME·180°): 1 at the start, 0 at the midpoint, 1 again at
        // the end.
        scale = 1.0f - std::sin(MathHelper::DegreesToRads(c / REVEAL_TIME * 180.0f));
        if (m_uncoverTimer >= REVEAL_TIME)
            m_covered[m_index] = 0;
        // The reveal effect plays once, on the frame the timer crosses zero.
        if (prev < 0.0f && m_uncoverTimer >= 0.0f)
            PlaySlotEffect(239);
    }
    const float x = GetPosition().x;
    const bool stopped = IsStopped();
    Walk([&](int position, float y) {
        const bool centre = position == m_index;
        bool covered = m_covered[position] != 0;
        if (centre && revealing)
            covered = m_uncoverTimer < REVEAL_LUCKY_TIME;
        const bool drawn = DrawTexture(_Vector2<float>(x, y), m_displayedStrip[position], origin, covered,
                                       centre ? scale : 1.0f);
        // Positions outside the window take the current lucky state while the reel moves, so
        // symbols scrolling back into view arrive covered or bare.
        if (!drawn && !stopped)
            m_covered[position] = m_lucky ? 1 : 0;
    });
}

// Draws at half the picture's size, clipped to the reel window around origin. Returns false when
// there is no picture or the sprite lies wholly outside the band.
bool Slot::DrawTexture(_Vector2<float> position, int type, _Vector2<float> origin, bool covered, float widthScale)
{
    position += _Vector2<float>(0.0f, WINDOW_Y);
    Ombrel::Texture2DPtr picture;
    if (covered)
        picture = m_luckyTexture;
    else if (type >= 0 && type < NUM_SLOT_TYPES)
        picture = m_slotTexture[type];
    if (!picture)
        return false;
    const float halfWidth = game_work.screenSize.x / 2.0f;
    Ombrel::OmbrelRectangleT<float> clip(origin.x - halfWidth, origin.y + WINDOW_TOP, origin.x + halfWidth,
                                         origin.y + WINDOW_BOTTOM);
    position += origin;
    _Vector2<float> size(static_cast<float>(picture->GetWidth()) * widthScale * 0.5f,
                         static_cast<float>(picture->GetHeight()) * 0.5f);
    float vTop = 0.0f;
    float vBottom = 1.0f;
    if (!UpdateCoords(&position, &size, &vTop, &vBottom, &clip))
        return false;
    Ombrel::Simple2DSystem::DrawSprite(picture, position, size, 0.0f, 1.0f, vTop, vBottom);
    return true;
}

// Y grows upward here (top = y + h/2). Only vertical overhang is cropped, with v scaled to match;
// sprites beyond the left or right edge are only rejected. Example: centre 50, height 40, clip top
// 64 gives top 64, vTop 0.15, centre 47, height 34.
bool Slot::UpdateCoords(_Vector2<float>* position, _Vector2<float>* size, float* vTop, float* vBottom,
                        Ombrel::OmbrelRectangleT<float>* clip)
{
    if (clip == nullptr)
        return true;
    const float left = position->x - size->x / 2.0f;
    const float right = left + size->x;
    float top = position->y + size->y / 2.0f;
    float bottom = top - size->y;
    if (right < clip->left || left > clip->right || top < clip->bottom || bottom > clip->top)
        return false;
    if (top > clip->top)
    {
        const float range = *vBottom - *vTop;
        top = clip->top;
        *vTop = *vBottom - range * std::fabs(top - bottom) / size->y;
        position->y = (top + bottom) / 2.0f;
        size->y = std::fabs(top - bottom);
    }
    if (bottom < clip->bottom)
    {
        const float range = *vBottom - *vTop;
        bottom = clip->bottom;
        *vBottom = *vTop + range * std::fabs(top - bottom) / size->y;
        position->y = (top + bottom) / 2.0f;
        size->y = std::fabs(top - bottom);
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// The saved record: 216 bytes little-endian, then the weight count and the weights.

namespace
{
    template <typename T> void PutSlotField(u8* record, int offset, T value)
    {
        // memcpy writes the value's in-memory bytes at any offset, without the alignment demands
        // of a cast pointer.
        std::memcpy(record + offset, &value, sizeof(T));
    }
    template <typename T> T GetSlotField(const u8* record, int offset)
    {
        T value;
        std::memcpy(&value, record + offset, sizeof(T));
        return value;
    }
}

bool Slot::SaveState(Ombrel::File* file)
{
    if (file == nullptr)
        return false;
    // Only m strip entries and m cover flags are written; the rest of each area stays zero.
    const int m = m_maxSlotItems;
    u8 record[SAVE_RECORD_SIZE];
    std::memset(record, 0, sizeof(record));
    record[0] = m_spinning ? 1 : 0;
    record[1] = m_stopPhase;
    record[2] = m_prevStopPhase;
    PutSlotField<s32>(record, 4, m_index);
    PutSlotField<s32>(record, 8, m_reel);
    PutSlotField<s32>(record, 12, m_targetIndex);
    PutSlotField<s32>(record, 16, m_matchIndex);
    PutSlotField<s32>(record, 20, m_stepsRemaining);
    PutSlotField<s32>(record, 24, m_stepsTotal);
    for (int i = 0; i < m; ++i)
        PutSlotField<s32>(record, 28 + 4 * i, m_displayedStrip[i]);
    for (int i = 0; i < m; ++i)
        record[156 + i] = m_covered[i];
    PutSlotField<float>(record, 188, m_speed);
    PutSlotField<float>(record, 192, m_stripOffset);
    PutSlotField<float>(record, 196, m_stopDelay);
    PutSlotField<float>(record, 200, m_startDelay);
    PutSlotField<float>(record, 204, m_landingBias);
    record[208] = m_lucky ? 1 : 0;
    PutSlotField<float>(record, 212, m_uncoverTimer);
    // The fixed record comes first, then the live weights, not the base ones.
    if (!file->Write(record, SAVE_RECORD_SIZE))
        return false;
    const s32 count = static_cast<s32>(probabilities.size());
    if (!file->Write(count))
        return false;
    for (const PROB_TYPE& entry : probabilities)
        if (!file->Write(entry.probability))
            return false;
    return true;
}

bool Slot::LoadState(Ombrel::File* file)
{
    if (file == nullptr)
        return false;
    // The strip length is not stored, so reading uses the current m, which must equal the one used
    // when saving.
    const int m = m_maxSlotItems;
    u8 record[SAVE_RECORD_SIZE];
    if (!file->Read(record, SAVE_RECORD_SIZE))
        return false;
    // The index and the strip types index arrays, and the phase selects the update's work:
    // a damaged snapshot is refused before any of it is taken.
    const s32 index = GetSlotField<s32>(record, 4);
    // Phases are compared unsigned, so only values above STOP_PHASE_STOPPED are refused.
    if (index < 0 || index >= m || record[1] > STOP_PHASE_STOPPED || record[2] > STOP_PHASE_STOPPED)
        return false;
    for (int i = 0; i < m; ++i)
    {
        const s32 type = GetSlotField<s32>(record, 28 + 4 * i);
        if (type < 0 || type >= NUM_SLOT_TYPES)
            return false;
    }
    m_spinning = record[0] != 0;
    m_stopPhase = record[1];
    m_prevStopPhase = record[2];
    m_index = index;
    m_reel = GetSlotField<s32>(record, 8);
    m_targetIndex = GetSlotField<s32>(record, 12);
    m_matchIndex = GetSlotField<s32>(record, 16);
    m_stepsRemaining = GetSlotField<s32>(record, 20);
    m_stepsTotal = GetSlotField<s32>(record, 24);
    for (int i = 0; i < m; ++i)
        m_displayedStrip[i] = GetSlotField<s32>(record, 28 + 4 * i);
    for (int i = 0; i < m; ++i)
        m_covered[i] = record[156 + i];
    m_speed = GetSlotField<float>(record, 188);
    m_stripOffset = GetSlotField<float>(record, 192);
    m_stopDelay = GetSlotField<float>(record, 196);
    m_startDelay = GetSlotField<float>(record, 200);
    m_landingBias = GetSlotField<float>(record, 204);
    m_lucky = record[208] != 0;
    m_uncoverTimer = GetSlotField<float>(record, 212);
    s32 count = 0;
    if (!file->Read(count))
        return false;
    for (s32 i = 0; i < count; ++i)
    {
        s32 weight = 0;
        if (!file->Read(weight))
            return false;
        // Weights beyond the list are read and dropped, so the next record starts after them.
        if (static_cast<size_t>(i) < probabilities.size())
            probabilities[static_cast<size_t>(i)].probability = weight;
    }
    return true;
}
