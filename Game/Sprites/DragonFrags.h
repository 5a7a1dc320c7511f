#pragma once
// The dragon's wreck (type 26): its six body segments (saddle first) are the first pieces,
// placed where they were on the body, then the pieces of its name; thrown by the base with a
// spread of 90. Its record is the base's and one byte, the golden flag.

#include "Game/Actors/VehicleFrags.h"

class DragonFrags : public VehicleFrags
{
public:
    enum
    {
        SEGMENTS = 6
    };

    DragonFrags() : VehicleFrags(26), m_golden(false) { m_frags.clear(); }

    void Init(ActorTemplate* tmpl) override;
    bool SaveState(Ombrel::File* file) override;
    bool LoadState(Ombrel::File* file) override;
    // Ignored unless 0 <= index < the number of pieces.
    void OffsetFrag(int index, _Vector2<float> offset);

    bool IsGolden() const { return m_golden; }

    static const char* const normalFrags[SEGMENTS];
    static const char* const goldenFrags[SEGMENTS];

private:
    bool m_golden;
};
