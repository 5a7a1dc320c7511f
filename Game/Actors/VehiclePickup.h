#pragma once
// The box the spawner places when a vehicle is due (type 11). It floats at a height drawn
// from the vehicle table's weights and holds the vehicle the table (or a waiting vehicle
// mission) chooses; touching it gives the player that vehicle. With the identifying gadget
// it shows the vehicle's icon on an open base.

#include <vector>

#include "Game/Actors/Actor.h"
#include "Game/Actors/ActorRecord.h"
#include "Game/Sprites/SpriteFile.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Rectangle.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class VehiclePickup : public Actor
{
public:
    // Position x, y, vehicleType, pacingSet, reserved.
    static constexpr int RECORD_SIZE = 20;

    VehiclePickup();
    ~VehiclePickup() override;

    static void LoadContent();
    static void UnloadContent();

    void Init(ActorTemplate* tmpl) override;
    void Destroy() override;
    void Update(Game& game) override;
    void Draw(Game& game) override;
    bool SaveState(Ombrel::File* file) override;
    bool LoadState(Ombrel::File* file) override;
    void GetHUDRect(Ombrel::OmbrelRectangleT<float>& rect) override;

    void UpdatePosition(const _Vector2<float>& offset) { m_position += offset; }
    bool CollidingWithPlayer(Game& game);
    // The display name of the vehicle inside; null when it has no definition.
    char* GetVehicleName();
    s32 GetVehicleType() const { return vehicleType; }
    s32 GetPacingSet() const { return pacingSet; }

    static SpriteFile pSprite;
    static SpriteFile pBaseSprite;
    static Ombrel::Texture2DPtr pVehicleIcon;

protected:
    std::vector<ActorRecordField> RecordFields();

    s32 vehicleType;
    s32 pacingSet;
    float reserved;
};
