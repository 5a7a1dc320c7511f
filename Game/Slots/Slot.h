#pragma once
// One reel of the slot machine: a circular strip of m symbols scrolling behind its window,
// stopped freely on the nearest symbol or steered onto a chosen position. Its statics hold
// what the three reels share: the symbol table, the weights read from "xml/slots.xml", the
// weighted draw and the pool each spin's strips are laid out from.

#include <vector>

#include "Source/Texture/Texture.h"
#include "Source/Types/Rectangle.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

namespace Ombrel
{
    class File;
    class OmbrelSound;
}
class TiXmlElement;
class TiXmlNode;

enum SLOT_TYPE
{
    COINS_100 = 0,
    COINS_500,
    COINS_1000,
    EXPLOSION1,
    EXPLOSION2,
    EXPLOSION3,
    REVIVE,
    TOKENS,
    DOUBLE_COINS,
    START_500M,
    SLOT_SHOP_ITEM_BOMB,
    SLOT_SHOP_ITEM_REVIVE,
    SLOT_SHOP_ITEM_HEAD_START,
    NUM_SLOT_TYPES
};

struct SLOT_INFORMATION
{
    u32 nameHash;
    s32 type;
    const char* texturePath;
    s32 winStringIdx;
    s32 legendStringIdx;
};

class Slot
{
public:
    enum
    {
        MAX_SLOT_ITEMS = 32,
        // Bytes of the fixed part of the saved record.
        SAVE_RECORD_SIZE = 216,
        // Highest stop phase.
        STOP_PHASE_STOPPED = 6
    };

    struct PROB_TYPE
    {
        s32 baseProbability;
        s32 probability;
        s32 intensity;
        float afterWinProbPercent;
        u32 typeHash;
    };

    explicit Slot(int reel);
    ~Slot();

    void Randomise(bool lucky);
    void Start();
    void Update();
    void Stop(bool match, int type, bool force);
    void SlowDown();
    void ForceStop(bool match, int type, bool force);
    void GetSlotsRemainingCount(int type);

    // Drawing and the lucky reveal.
    void Draw(_Vector2<float> origin);
    bool DrawTexture(_Vector2<float> position, int type, _Vector2<float> origin, bool covered, float widthScale);
    static bool UpdateCoords(_Vector2<float>* position, _Vector2<float>* size, float* vTop, float* vBottom,
                             Ombrel::OmbrelRectangleT<float>* clip);
    void SetLucky(bool lucky, bool all);
    void Uncover();
    bool IsUncovering() const;
    _Vector2<float> GetPosition() const;

    bool IsSpinning() const { return m_spinning; }
    bool IsAlmostStopped() const { return !m_spinning && m_stopPhase != 0; }
    bool IsStopped() const { return !m_spinning && m_stopPhase == STOP_PHASE_STOPPED; }
    int GetSlotType() const { return m_displayedStrip[m_index]; }
    // The centre position still shows the lucky picture.
    bool IsCentreCovered() const { return m_covered[m_index] != 0; }
    // Still, with the centre symbol on the pay line: stopped, or never set going.
    bool IsAtRest() const { return !m_spinning && m_speed == 0.0f && m_stripOffset == 0.0f; }

    bool SaveState(Ombrel::File* file);
    bool LoadState(Ombrel::File* file);

    // Symbol data shared by the reels.
    static int GetNewSlotType();
    static int GetDICTSlotType(int exclude);
    static void SlotTypeWin(long type);
    static void ResetProbabilities();
    static float GetSlotTypeProbability(long type);
    static int GetSlowdownIntensity(long type);
    static int GetSlotTypeFromHash(unsigned long hash);
    static unsigned long GetSlotHashFromType(int type);
    static int GetSlotWinStringIdxFromType(int type);
    static int GetSlotLegendStringIdxFromType(int type);
    // The symbol's win and legend texts from the game's string table, by number or, for a
    // symbol whose texts are named entries, by name.
    static const char* GetSlotWinText(int type);
    static const char* GetSlotLegendText(int type);
    static Ombrel::Texture2DPtr GetIcon(long type);
    static void LoadXML(TiXmlNode* node);
    static void ParseAttribs_ElementFile(TiXmlElement* element);
    static PROB_TYPE GetProbInfo(TiXmlElement* element);
    // The 13 symbol pictures and the lucky picture, for this screen.
    static void LoadPictures();

    static std::vector<PROB_TYPE> probabilities;
    static s32 m_maxSlotItems;
    static s32 DICT_currentSlotTypes[MAX_SLOT_ITEMS];
    static Ombrel::Texture2DPtr m_slotTexture[NUM_SLOT_TYPES];
    static Ombrel::Texture2DPtr m_luckyTexture;
    static bool m_initialised;
    static s32 m_spinningCount;
    static Ombrel::OmbrelSound* pSpinSound;
    static Ombrel::OmbrelSound* pDrumRollSound;

protected:
    // The walk from the centre position: calls visit(position, y) for every position.
    template <class Visit> void Walk(Visit visit) const;
    // The position nearest the window centre and its y; the later one wins a tie.
    int Nearest(float* y) const;
    float Wrap(float y) const;
    void EndSpin();
    // Reel 1's aim: the highest position holding type (else from), moved by p.
    int FindType(int type, int from) const;
    void Steer();

    bool m_spinning;
    bool m_lucky;
    u8 m_stopPhase;
    u8 m_prevStopPhase;
    s32 m_index;
    s32 m_reel;
    s32 m_targetIndex;
    s32 m_matchIndex;
    float m_landingBias;
    float m_uncoverTimer;
    s32 m_stepsRemaining;
    s32 m_stepsTotal;
    s32 m_strip[MAX_SLOT_ITEMS];
    s32 m_previousStrip[MAX_SLOT_ITEMS];
    u8 m_covered[MAX_SLOT_ITEMS];
    s32* m_displayedStrip;
    float m_speed;
    float m_stripOffset;
    float m_stopDelay;
    float m_startDelay;

private:
    static void LoadData();
    Slot(const Slot&);
    Slot& operator=(const Slot&);
};

// The symbol table, one row per type.
extern SLOT_INFORMATION slotInformation[NUM_SLOT_TYPES];
