#pragma once
// The assembly cut-scene of a collected vehicle, run by task 6: a bar opens, the vehicle's
// icon and name slide in, its component pieces fly onto the player one after another with
// a bump and a clank each, the player is seated as the last one lands (flash, shockwave),
// then the icon and name slide out and the bar closes. The vehicles' own sequences derive
// from it.

#include <vector>

#include "Game/Sprites/OffsetXMLData.h"
#include "Game/Sprites/SpriteFile.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class RobotDog;
struct VehicleInfo;

namespace Ombrel
{
    class BakedStringBox;
    class File;
}

class VehiclePickupSequence
{
public:
    // Bytes of the sequence's own record, of one piece's record, and the most pieces a
    // saved sequence may carry.
    static constexpr u32 SAVE_RECORD_SIZE = 388;
    static constexpr u32 COMPONENT_RECORD_SIZE = 56;
    static constexpr u32 MAX_SAVED_COMPONENTS = 32;
    // Seconds between two launches, and of one flight.
    static constexpr float LAUNCH_INTERVAL = 0.13333334f;
    static constexpr float FLIGHT_TIME = 0.2f;

    enum
    {
        PHASE_FINISHED = 0,
        PHASE_BAR_OPENING = 1,
        PHASE_TITLES_IN = 2,
        PHASE_PIECES_FLYING = 3,
        PHASE_TITLES_OUT = 4,
        PHASE_BAR_CLOSING = 5,
    };

    struct VEHICLE_COMPONENT
    {
        VEHICLE_COMPONENT()
            : m_start(0.0f, 0.0f), m_destination(0.0f, 0.0f), m_position(0.0f, 0.0f), m_rotation(0.0f),
              m_flightTime(0.0f), m_inFront(false), m_u0(0.0f), m_u1(1.0f), m_v0(0.0f), m_v1(1.0f)
        {
        }

        Ombrel::Texture2DPtr m_texture;
        _Vector2<float> m_start;
        _Vector2<float> m_destination;
        _Vector2<float> m_position;
        float m_rotation;  // degrees
        // Negative while waiting for its launch; FLIGHT_TIME once landed.
        float m_flightTime;
        // A piece for the robot dog: drawn after the others, without the build offset.
        bool m_inFront;
        float m_u0, m_u1, m_v0, m_v1;
    };

    // The record may be null.
    explicit VehiclePickupSequence(VehicleInfo* info);
    virtual ~VehiclePickupSequence();

    // The definition of the vehicle being assembled; null without one.
    VehicleInfo* GetInfo() const { return m_info; }

    virtual void Update();
    virtual void Draw();
    virtual bool SaveState(Ombrel::File* file);
    virtual bool LoadState(Ombrel::File* file);
    virtual void DrawComponents();
    virtual void TeleportPlayer();
    virtual _Vector2<float> GetDestinationPos(int i);

    static void LoadContent();
    static void UnloadContent();

    bool IsActive() const { return m_active; }
    bool IsDrawingComponents() const { return m_landedCount < static_cast<s32>(m_components.size()); }
    // Which of the player's clothing pieces the player draws while pieces fly: bit 0 the
    // vorizuv, 1 the head, 2 the body; exactly 2 also puts the head where the vehicle's goes.
    int GetTovloRenderFlags() const { return m_renderFlags; }
    _Vector2<float> GetBumpOffset() const { return m_bumpOffset; }

    void Destroy();
    void BumpScreen(_Vector2<float> direction);
    void BumpUpdate();
    void DrawStreak1(float height);
    void DrawStreak2(float height);

    // Bar-length wrap of the streak scroll positions: within +-1.5 widths.
    static float WrapStreak(float x, float width);

protected:
    // The n-th piece texture "<name><n>.tex" of the components folder.
    void ComponentPath(char* path, size_t size, const char* name, long n) const;
    // The pieces "<name>1.tex", "<name>2.tex", ... of the components folder, up to the
    // first number that has no file.
    std::vector<VEHICLE_COMPONENT> NumberedPieces(const char* name) const;
    // A robot-dog piece goes ahead of the last piece, so that the vehicle's own last piece
    // still lands last; with no piece at all it simply joins the list.
    void InsertBeforeLast(const VEHICLE_COMPONENT& piece);
    // Piece i when it is a robot-dog piece and the dog has the mount (an attachment entry of
    // its current frame): the piece turned to the mount and its landing point in at; null,
    // changing nothing, otherwise.
    const OffsetXMLData::OFFSET_XML_INFO* LandOnDogMount(int i, OffsetXMLData::OFFSET_XML_INFO* (RobotDog::*mount)(),
                                                         _Vector2<float>& at);
    // The same with the mount entry already looked up (null changes nothing).
    const OffsetXMLData::OFFSET_XML_INFO* LandOnDogMount(int i, const OffsetXMLData::OFFSET_XML_INFO* entry,
                                                         _Vector2<float>& at);
    // After a restore: the n-th robot-dog piece gets the folder's "PetComponent<n>.tex" again.
    void ReloadPetPieces();
    void DrawStreak(Ombrel::Texture2DPtr& texture, float scroll, Colour colour, float height);
    void DrawFlyingPieces();
    // The level's shake and height that every piece is drawn with, and the build offset of
    // the pieces that are not the robot dog's.
    static _Vector2<float> PieceScreenOffset();
    _Vector2<float> PieceBuildOffset() const;
    // One piece at the point, white, its texture range at its texture's size; a piece whose
    // texture did not load is skipped.
    static void DrawPiece(const VEHICLE_COMPONENT& piece, _Vector2<float> at);
    // At most 0 when the timer ran out in this step.
    bool TickPhaseTimer();

    Ombrel::Texture2DPtr m_barTexture;
    Ombrel::Texture2DPtr m_iconTexture;
    std::vector<VEHICLE_COMPONENT> m_components;
    Colour m_streak1Colour;
    Colour m_streak2Colour;
    float m_iconX;
    float m_nameX;
    float m_streak1Scroll;
    float m_streak2Scroll;
    float m_flashAngle;
    float m_barY;
    _Vector2<float> m_bumpOffset;
    u16 m_bumpAngle;
    float m_bumpSize;
    char m_bannerText[128];
    char m_vehicleName[128];
    Ombrel::BakedStringBox* m_banner;
    s32 m_landedCount;
    bool m_active;
    s32 m_renderFlags;
    bool m_firstInFront;
    u8 m_phase;
    float m_phaseTimer;
    char m_componentsDir[64];
    // The description record (not owned); the pieces are placed by its build offset.
    VehicleInfo* m_info;

    static Ombrel::Texture2DPtr m_streak1;
    static Ombrel::Texture2DPtr m_streak2;
    static SpriteFile m_flash;
};
