// The level's spawners: the cycle of one spawn at a time (chosen, reached by the spawn line,
// fired, passed, the gap and the next one chosen), the tutorial's fixed opening, forced
// coins, the vehicle-due rule, the weighted choice and the firing of every kind.

#include <cmath>
#include <cstdlib>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/ActorTemplate.h"
#include "Game/Actors/Coin.h"
#include "Game/Actors/FlyingPig.h"
#include "Game/Actors/Lazer.h"
#include "Game/Actors/Obstacle.h"
#include "Game/Actors/SlotToken.h"
#include "Game/Actors/VehiclePickup.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/CoinGroupManager.h"
#include "Game/LevelGeneration/CoinManager.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Source/File/StringHash.h"

namespace
{
    // The run's opening: coins, then three zappers.
    const u8 tutorialSpawnType[4] = {1, 4, 4, 4};

    // Coin patterns are laid in a band this high, centred on y = 0, a cell per 16 units.
    const int SPAWN_COIN_BAND = 256;
    const int SPAWN_COIN_CELL = 16;
    // The motorbike cannot leave the floor: its coins come no higher than this.
    const float SPAWN_MOTORBIKE_TOP = 68.0f;

    // Asks for the actor of this type at index 0, so any actor of the type, active or not, makes
    // this true. Type 4 is the laser, 11 the vehicle pickup and 33 what SetupNextBoostRing
    // creates.
    bool SpawnerActorExists(long type)
    {
        return ActorManager::Instance()->GetActor(type, 0, nullptr) != nullptr;
    }

    bool SpawnerPlayerBoosted()
    {
        return game_work.pPlayer && game_work.pPlayer->IsBoosted();
    }

    bool SpawnerRidesMotorbike()
    {
        // Hashed once, on the first call; false with no player or no vehicle.
        static const u32 s_motorbike = StringHash("Roz Ari Red");
        const VehicleInfo* vehicle = game_work.pPlayer ? game_work.pPlayer->GetVehicleType() : nullptr;
        return vehicle && vehicle->nameHash == s_motorbike;
    }
}

// Staggers coin animations by cell. Both coordinates are truncated and taken modulo 18, then g =
// 4(15 − a) − 2.64b is wrapped once by 73. Cell (3, 5) gives 48 − 13.2 = 34.8, so frame 34. Cell
// (17, 17) gives −52.88, wrapped to 20.12, so frame 20.
int Level::CoinStartFrame(float cx, float cy)
{
    const int a = static_cast<int>(cx) % 18;
    const int b = static_cast<int>(cy) % 18;
    const float g = 4.0f * static_cast<float>(15 - a) - 2.64f * static_cast<float>(b);
    float f = g;
    if (g > 72.0f)
        f = g - 73.0f;
    else if (g < 0.0f)
        f = 73.0f + g;
    return static_cast<int>(f);
}

bool Level::IsLaserActive() const
{
    ActorManager* actors = ActorManager::Instance();
    List<Actor*>::Iterator it;
    // Hands the same iterator to the manager on each call. Lasers that exist but are not active do
    // not hold the cycle.
    for (long n = 0;; ++n)
    {
        Lazer* laser = static_cast<Lazer*>(actors->GetActor(4, n, &it));
        if (!laser)
            return false;
        if (laser->IsActive())
            return true;
    }
}

void Level::UpdateEntities(Game& game)
{
    const bool laserActive = IsLaserActive();
    // The last laser set has just ended: the next spawn fires at once.
    if (m_laserWasActive && !laserActive)
        m_nextSpawnX = m_spawnClearX = m_spawnCursor.x;
    const float look =
        (m_speedIncrease + Settings::CURRENT_LEVEL_VELOCITY + m_vehicleSpeedValue) * m_velocityModifier *
        game_work.frameTime;

    // laserActive is read before firing, so a laser set fired here blocks nothing until the next
    // frame. The look-ahead fires a spawn that would be reached during this frame.
    if (m_spawnCursor.x + look >= m_nextSpawnX && !m_spawnPending && !laserActive)
    {
        switch (m_spawnType)
        {
        case 1:
            FireCoins(game);
            break;
        case 2:
            FireMissile();
            break;
        case 3:
            FireLaserSet();
            break;
        case 4:
            FireZapper();
            break;
        case 5:
            FireVehiclePickup();
            break;
        // Type 0 fires nothing but still counts as a spawn and starts the next gap.
        default:
            break;
        }
        m_spawnPending = true;
        // Capped at 5 so the s8 cannot overflow. The tutorial ends once the count passes 3, and
        // the vehicle rule in SetupNextSpawner waits for 5.
        m_tutorialIdx = static_cast<s8>(m_tutorialIdx + 1 < 5 ? m_tutorialIdx + 1 : 5);
        if (m_tutorialIdx > 3)
            m_tutorial = false;
    }

    // Only FireCoins moves m_spawnClearX past m_nextSpawnX. Every other kind therefore passes in
    // the same frame it fires, while coins hold the gap back until their pattern and a quarter
    // screen have gone by.
    if (m_spawnPending && m_spawnCursor.x + look >= m_spawnClearX)
    {
        m_spawnPending = false;
        LevelPacingSystem::GetInstance()->Update();
        double gap = Settings::START_MAX_SPAWN_INTERVAL;
        // Outside the tutorial the gap is uniform between the bounds: with 300 and 500 and a draw
        // of 0.25 it is 350.
        if (!m_tutorial)
            gap = Settings::MIN_SPAWN_INTERVAL +
                  MathHelper::mt.genrand_real1() *
                      static_cast<double>(Settings::MAX_SPAWN_INTERVAL - Settings::MIN_SPAWN_INTERVAL);
        m_nextSpawnX = static_cast<float>(m_spawnCursor.x + gap);
        m_spawnClearX = m_nextSpawnX;
        // These place pickups from m_spawnClearX and the current MIN_SPAWN_INTERVAL, so they must
        // run before the bounds are restored.
        SetupNextSlotToken();
        SetupNextFlyingPig();
        SetupNextBoostRing();
        // Restored right after use, so a change to the bounds lasts one gap only.
        Settings::MIN_SPAWN_INTERVAL = Settings::START_MIN_SPAWN_INTERVAL;
        Settings::MAX_SPAWN_INTERVAL = Settings::START_MAX_SPAWN_INTERVAL;
        // Runs after the tutorial count has moved on, so it chooses the kind for the following
        // fire.
        SetupNextSpawner(game);
    }
    m_laserWasActive = laserActive;
}

void Level::SetupNextSpawner(Game&)
{
    LevelPacingSystem* pacing = LevelPacingSystem::GetInstance();
    if (m_tutorial)
    {
        m_spawnType = tutorialSpawnType[m_tutorialIdx < 0 ? 0 : (m_tutorialIdx > 3 ? 3 : m_tutorialIdx)];
        if (m_spawnType == 1)
            m_coinPattern = pacing->GetCoinPattern();
        return;
    }
    // Forced coins wait for the tutorial, whose branch returns first.
    if (m_forcedCoinSpawns > 0)
    {
        --m_forcedCoinSpawns;
        m_spawnType = 1;
        m_coinPattern = pacing->GetCoinPattern();
        return;
    }
    Player* player = game_work.pPlayer;
    const bool boosted = SpawnerPlayerBoosted();
    const bool blocked = (player && player->IsUsingVehicle()) || SpawnerActorExists(11) || boosted;
    const bool ringGenerator = SpawnerActorExists(33);
    const float streak = static_cast<float>(GetStreakDistanceRan());

    // The vehicle comes due 100 units early: with SPAWN_VEHICLE_DIST at 1000, a streak of 950
    // gives 1050, past it. A value of 0 plans none. A ring generator or fewer than five fires put
    // it off.
    if (!ringGenerator && Settings::SPAWN_VEHICLE_DIST != 0.0f && streak + 100.0f > Settings::SPAWN_VEHICLE_DIST &&
        m_tutorialIdx > 4)
    {
        // Due: taken now or dropped; the pacing system plans the next one.
        Settings::SPAWN_VEHICLE_DIST = 0.0f;
        // When blocked, or when the streak is still inside the DisableVehicles distance, this
        // chance is lost and the weighted draw picks instead.
        if (!blocked && m_vehicleExclusionDistance < streak)
        {
            m_spawnType = 5;
            return;
        }
    }

    // When lasers are left out, their weight is not added to the total.
    const bool lasersAllowed = !SpawnerActorExists(4) && !blocked && !boosted && !ringGenerator;
    float total = Settings::SPAWN_COIN_PROB + Settings::SPAWN_MISSILE_PROB + Settings::SPAWN_GATE_PROB;
    if (lasersAllowed)
        total += Settings::SPAWN_LASER_PROB;
    const unsigned long whole = total >= 1.0f ? static_cast<unsigned long>(total) : 0;
    // Weights that truncate to nothing leave nothing to draw from: nothing is spawned.
    if (whole == 0)
    {
        m_spawnType = 0;
        return;
    }
    // r is a whole number below whole, and each kind takes a closed range after the ones before
    // it, so a border draw goes to the earlier kind. With coins 50, missiles 20, zappers 30 and no
    // lasers, r = 50 gives coins, 60 missiles and 95 zappers.
    const float r = static_cast<float>(static_cast<unsigned long>(MathHelper::mt.genrand_int31()) % whole);
    float low = 0.0f;
    const auto within = [&low, r](float weight) {
        const bool hit = low <= r && r <= low + weight;
        low += weight;
        return hit;
    };
    // The order is coins, lasers, missiles, zappers. A missile drawn while boosted becomes type 0.
    if (within(Settings::SPAWN_COIN_PROB))
    {
        m_spawnType = 1;
        m_coinPattern = pacing->GetCoinPattern();
    }
    else if (lasersAllowed && within(Settings::SPAWN_LASER_PROB))
        m_spawnType = 3;
    else if (within(Settings::SPAWN_MISSILE_PROB))
        m_spawnType = boosted ? 0 : 2;
    else if (within(Settings::SPAWN_GATE_PROB))
        m_spawnType = 4;
}

void Level::FireCoins(Game&)
{
    // Without a pattern nothing is laid and the pass point stays put.
    COIN_PATTERN* pattern = m_coinPattern;
    if (!pattern)
        return;
    LevelPacingSystem* pacing = LevelPacingSystem::GetInstance();
    const int rows = static_cast<int>(pattern->rows);
    // free is the band's spare room, and the pattern's centre is first drawn from −free/2 to free
    // − 1 − free/2. Four rows leave 192, so the centre falls in −96..95. The guard avoids a modulo
    // by zero or by a negative number.
    const int free = SPAWN_COIN_BAND - SPAWN_COIN_CELL * rows;
    int y0 = free >= 1 ? static_cast<int>(MathHelper::mt.genrand_int31() % free) - free / 2 : 0;

    const long p = MathHelper::RandomProbability();
    const int weights[4] = {pacing->GetCoinTopWeightPercent(), pacing->GetCoinBottomWeightPercent(),
                            pacing->GetCoinTopHalfWeightPercent(), pacing->GetCoinBottomHalfWeightPercent()};
    // A room of 1 has no half band: the middle is its only place.
    const auto inHalf = [free]() {
        return free / 2 >= 1 ? static_cast<int>(MathHelper::mt.genrand_int31() % (free / 2)) : 0;
    };
    // The placement may replace the draw: top and bottom put the centre at ±free/2, and the halves
    // draw from 0..free/2 − 1 on either side.
    switch (LevelPacingSystem::ChoosePlacement(weights, p))
    {
    case LevelPacingSystem::PLACE_TOP:
        y0 = free / 2;
        break;
    case LevelPacingSystem::PLACE_BOTTOM:
        y0 = -free / 2;
        break;
    case LevelPacingSystem::PLACE_TOP_HALF:
        y0 = inHalf();
        break;
    case LevelPacingSystem::PLACE_BOTTOM_HALF:
        y0 = -inHalf();
        break;
    default:
        break;
    }
    if (m_tutorial)
        y0 = 0;
    // A coin sits at top + h − 16·cell.y. On the motorbike, four rows (h 32) with a centre of 50
    // reach 82, above 68, so the centre drops to 36.
    const float h = static_cast<float>(SPAWN_COIN_CELL * rows) / 2.0f;
    float top = static_cast<float>(y0);
    if (SpawnerRidesMotorbike() && top + h > SPAWN_MOTORBIKE_TOP)
        top = SPAWN_MOTORBIKE_TOP - h;

    unsigned long count = 0;
    for (const COIN_GROUP& group : pattern->groups)
        count += static_cast<unsigned long>(group.coins.size());
    // The gem index is drawn even when the perk is off. i counts every cell, even one whose coin
    // fails to create, so the index keeps its place.
    const unsigned long gem = count ? static_cast<unsigned long>(MathHelper::mt.genrand_int31()) % count : 0;
    const bool multiplier = PerkSystemManager::GetInstance()->IsUsingPerk(PerkSystemManager::PERK_COIN_MULTIPLIER);
    CoinGroupManager* groups = CoinGroupManager::GetInstance();
    unsigned long i = 0;
    for (const COIN_GROUP& group : pattern->groups)
    {
        // Only groups of more than five coins are registered, and the group manager advances after
        // each of them.
        const bool tracked = group.coins.size() > 5;
        for (const _Vector2<float>& cell : group.coins)
        {
            Coin* coin = static_cast<Coin*>(ActorManager::Instance()->Create(6));
            if (coin)
            {
                coin->Init(nullptr);
                if (i == gem && multiplier)
                    coin->ForceGem();
                coin->SetPosition(_Vector2<float>(m_nextSpawnX + SPAWN_COIN_CELL * cell.x,
                                                  top + h - SPAWN_COIN_CELL * cell.y));
                if (tracked)
                    groups->RegisterCoinToCurrentGroup(coin);
                coin->SetStartFrame(CoinStartFrame(cell.x, cell.y));
            }
            ++i;
        }
        if (tracked)
            groups->IncrementCoinGroup();
    }
    // A pattern ten cells wide on a 1024-wide screen adds 160 + 256 = 416.
    m_spawnClearX += static_cast<float>(SPAWN_COIN_CELL * pattern->width) + game_work.screenSize.x / 4.0f;
}

// The missile places itself.
void Level::FireMissile()
{
    if (SpawnerPlayerBoosted())
        return;
    if (Actor* missile = ActorManager::Instance()->Create(5))
        missile->Init(nullptr);
}

// Every laser of the drawn pattern comes at once, each playing its own entry from the spawn x.
void Level::FireLaserSet()
{
    if (SpawnerPlayerBoosted())
        return;
    LevelPacingSystem* pacing = LevelPacingSystem::GetInstance();
    const unsigned long set = pacing->GetCurrentManager();
    const int pattern = pacing->GetNewLazerPattern(set);
    if (pattern < 0)
        return;
    const unsigned long count = pacing->GetLazerCount(set, static_cast<unsigned long>(pattern));
    for (unsigned long i = 0; i < count; ++i)
    {
        Lazer* laser = static_cast<Lazer*>(ActorManager::Instance()->Create(4));
        if (!laser)
            continue;
        // value carries the pattern index and value2 the laser's place within the pattern.
        ActorTemplate tmpl;
        tmpl.value = pattern;
        tmpl.value2 = static_cast<s32>(i);
        laser->Init(&tmpl);
        laser->SetDisplayDistance(m_nextSpawnX);
    }
}

void Level::FireZapper()
{
    Obstacle* zapper = static_cast<Obstacle*>(ActorManager::Instance()->Create(3));
    if (!zapper)
        return;
    zapper->Init(nullptr);
    zapper->UpdatePosition(_Vector2<float>(m_nextSpawnX, 0.0f));
    if (m_obstaclesOffTime > 0.0f)
        zapper->ForceOff();
}

void Level::FireVehiclePickup()
{
    VehiclePickup* pickup = static_cast<VehiclePickup*>(ActorManager::Instance()->Create(11));
    if (!pickup)
        return;
    pickup->Init(nullptr);
    pickup->UpdatePosition(_Vector2<float>(m_nextSpawnX, 0.0f));
}

void Level::ForceCoins(signed char n)
{
    LevelPacingSystem::GetInstance()->Update();
    m_forcedCoinSpawns = n;
    // With nothing pending, the chosen next spawn becomes coins now and uses one of the n.
    // Otherwise all n wait for SetupNextSpawner. An n of 0 or below forces nothing.
    if (!m_spawnPending && n > 0)
    {
        m_spawnType = 1;
        m_coinPattern = LevelPacingSystem::GetInstance()->GetCoinPattern();
        --m_forcedCoinSpawns;
    }
}

void Level::DisableVehicles()
{
    m_vehicleExclusionDistance = static_cast<float>(GetStreakDistanceRan()) + Settings::VEHICLE_EXCLUSION_DISTANCE;
}

namespace
{
    // Whether d starts another band of the given length than last; a length that is not
    // positive makes the whole run one band.
    bool SpawnerNewBand(float d, float last, float length)
    {
        // With length 1000, last 950 and d 1020, the floors are 0 and 1, so a new band starts.
        return length > 0.0f && std::floor(d / length) != std::floor(last / length);
    }

    // Below the cap truncated to a whole number.
    bool SpawnerBelowCap(u8 count, float cap)
    {
        // A cap of 2.7 allows counts 0 and 1.
        return static_cast<float>(count) < std::trunc(cap);
    }
}

void Level::SetupNextSlotToken()
{
    const float d = static_cast<float>(GetDistanceRan());
    // The chance is a percentage: a probability of 5 places a token when a draw in 0..100 is at
    // most 5.
    bool place = d - m_lastSlotTokenDistance > Settings::SLOT_MAX_DIST_WITHOUT_SLOT;
    // The chance is drawn only when a token is not forced and the band has room.
    if (!place && SpawnerBelowCap(m_slotTokensThisKilometre, Settings::SLOT_MAX_SLOTS_PER_KILOMETER))
        place = MathHelper::mt.genrand_real1() * 100.0 <= Settings::SLOT_TOKEN_PROBABILITY && game_work.pPlayer &&
                !game_work.pPlayer->IsBoosted();
    if (!place)
        return;
    // Tested before it is reset: a full band blocks chance tokens until a forced one lands in
    // a later band.
    if (SpawnerNewBand(d, m_lastSlotTokenDistance, Settings::SLOT_LENGTH_OF_KILOMETER))
        m_slotTokensThisKilometre = 0;
    m_lastSlotTokenDistance = d;
    ++m_slotTokensThisKilometre;
    if (SlotToken* token = static_cast<SlotToken*>(ActorManager::Instance()->Create(14)))
    {
        token->Init(nullptr);
        // Half a minimum interval past the next spawn point, which m_spawnClearX equals here.
        token->UpdatePosition(_Vector2<float>(m_spawnClearX + Settings::MIN_SPAWN_INTERVAL / 2.0f, 0.0f));
    }
}

void Level::SetupNextFlyingPig()
{
    if (!PerkSystemManager::GetInstance()->IsUsingPerk(PerkSystemManager::PERK_FLYING_PIG))
        return;
    const float d = static_cast<float>(GetDistanceRan());
    // Drawn on every call, whether or not it is needed.
    const double chance = MathHelper::mt.genrand_real1() * 100.0;
    Player* player = game_work.pPlayer;
    bool place = d - m_lastFlyingPigDistance > Settings::FLYING_PIG_MAX_DIST_WITHOUT_PIG;
    if (!place)
        place = SpawnerBelowCap(m_flyingPigsThisKilometre, Settings::FLYING_PIG_MAX_PIGS_PER_KILOMETER) &&
                chance <= Settings::FLYING_PIG_PROBABILITY && player && !player->IsBoosted();
    if (!place)
        return;
    // During a headstart boost the previous band's count carries over into the new band.
    if (SpawnerNewBand(d, m_lastFlyingPigDistance, Settings::FLYING_PIG_LENGTH_OF_KILOMETER) &&
        !(player && player->IsBoostedUsingHeadstart()))
        m_flyingPigsThisKilometre = 0;
    m_lastFlyingPigDistance = d;
    ++m_flyingPigsThisKilometre;
    if (FlyingPig* pig = static_cast<FlyingPig*>(ActorManager::Instance()->Create(32)))
    {
        pig->Init(nullptr);
        pig->UpdatePosition(_Vector2<float>(m_spawnClearX + Settings::MIN_SPAWN_INTERVAL / 2.0f, 0.0f));
    }
}

void Level::SetupNextBoostRing()
{
    if (!PerkSystemManager::GetInstance()->IsUsingPerk(PerkSystemManager::PERK_BOOST_MACHINE))
        return;
    const float d = static_cast<float>(GetDistanceRan());
    const auto nextRing = [d]() {
        return d + static_cast<float>(MathHelper::RandomDoubleInRange(Settings::BOOST_RING_MIN_SPAWN_DIST,
                                                                      Settings::BOOST_RING_MAX_SPAWN_DIST));
    };
    Player* player = game_work.pPlayer;
    // While a generator exists the target keeps moving ahead of the current distance.
    if (SpawnerActorExists(33))
    {
        Settings::BOOST_RING_SPAWN_DIST = nextRing();
        return;
    }
    if (player && player->IsUsingVehicle())
    {
        // The distance ridden does not bring the next ring nearer.
        Settings::BOOST_RING_SPAWN_DIST += d - m_lastBoostRingCheckDistance;
        m_lastBoostRingCheckDistance = static_cast<float>(GetDistanceRan());
        return;
    }
    m_lastBoostRingCheckDistance = static_cast<float>(GetDistanceRan());
    if (d < Settings::BOOST_RING_SPAWN_DIST || SpawnerActorExists(4) || SpawnerActorExists(11))
        return;
    Settings::BOOST_RING_SPAWN_DIST = nextRing();
    // The target is already rescheduled, so a ring due during a boost powerup is skipped, not
    // delayed.
    if (player && player->IsBoostPowerupActive())
        return;
    if (Actor* generator = ActorManager::Instance()->Create(33))
        generator->Init(nullptr);
}
