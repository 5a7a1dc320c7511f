#pragma once
// The game's global tuning values. Forty-one of them are bound by name to
// "xml/settings.xml" (ConfigurationManager); the others are set by the data files and the
// code of the subsystems that use them. Bound values stay 0 until the settings file sets
// them, so a divisor among them must be read through SafeDivide.

#include "Source/Types/Types.h"

class Settings
{
public:
    // Bound, page 0.
    static float DISTANCE_DIVISOR;
    static float COMB_BONUS_MULTIPLIER;
    static float GATES_CLOSE_RANGE;
    static float MISSILE_CLOSE_RANGE;
    static float LASER_CLOSE_RANGE;
    static float GATES_CLOSE_RANGE_VEHICLE;
    static float MISSILE_CLOSE_RANGE_VEHICLE;
    static float LASER_CLOSE_RANGE_VEHICLE;
    static float TUMBLE_WEED_PROBABILITY;
    static float DEATH_BOUNCE_RUBBER_BOOST;
    static float DEATH_GRAVITY;
    static float DEATH_Y_FRICTION;
    static float DEATH_BOUNCE_DAMPENING;
    static float DEATH_BOUNCE_DAMPENING_RUBBER;
    static float DEATH_X_GROUND_FRICTION_RUBBER;
    static float DEATH_X_AIR_FRICTION;
    static float DEATH_X_GROUND_FRICTION;
    static float DEATH_X_GROUND_FRICTION_ICY;
    static float DEATH_ICY_MIN_X_VEL;
    static float MIN_BOUNCE_VELOCITY;
    static float DEATH_Y_VELOCITY_ADDITION;
    static float DEATH_X_VELOCITY_ADDITION;
    static float VEHICLE_MISSION_OVERRIDE_COUNT;
    static float ROTATION_FRICTION;
    static float MIN_ROTATION_SPEED;
    static float MAX_ROTATION_SPEED;
    static float MAX_MENU_WORKERS;
    static float SPAWN_MENU_WORKER_PROB;
    static float MARKER_RANGE;
    // Bound, page 1.
    static float IMMUNITY_TIME;
    static float NUM_HEARTS;
    static float EXPLODE_VELOCITY_X;
    static float EXPLODE_VELOCITY_Y;
    static float BOMB_EXPLODE_VELOCITY_X;
    static float BOMB_EXPLODE_VELOCITY_Y;
    // Bound, page 2.
    static float GRAVITY_SHELL_JP;
    static float FRICTION_SHELL_JP;
    static float VELOCITY_SHELL_JP;
    static float VELOCITY_X_SHELL_JP;
    static float VELOCITY_X_DRAG_JP;
    static float SHELL_ROTATION_JP;

    // From the slot-token tuning file.
    static float SLOT_MAX_DIST_WITHOUT_SLOT;
    static float SLOT_FIRST_SLOT_MIN;
    static float SLOT_FIRST_SLOT_MAX;
    static float SLOT_MAX_SLOTS_PER_KILOMETER;
    static float SLOT_LENGTH_OF_KILOMETER;
    static float SLOT_TOKEN_PROBABILITY;
    // From the flying-pig tuning file.
    static float FLYING_PIG_MAX_DIST_WITHOUT_PIG;
    static float FLYING_PIG_FIRST_PIG_MIN;
    static float FLYING_PIG_FIRST_PIG_MAX;
    static float FLYING_PIG_MAX_PIGS_PER_KILOMETER;
    static float FLYING_PIG_LENGTH_OF_KILOMETER;
    static float FLYING_PIG_PROBABILITY;
    // From the boost-ring tuning file.
    static float BOOST_RING_PROB;
    static float BOOST_RING_CURVE_MIN_AMP;
    static float BOOST_RING_CURVE_MAX_AMP;
    static float BOOST_RING_CURVE_MIN_FREQ;
    static float BOOST_RING_CURVE_MAX_FREQ;
    static float BOOST_RING_TIME_BETWEEN_SPAWNING;
    static float BOOST_RING_SPAWN_ANTICIPATION;
    static s32 BOOST_RING_NUM_RINGS_TO_SPAWN;
    static float BOOST_RING_MIN_SPAWN_DIST;
    static float BOOST_RING_MAX_SPAWN_DIST;
    static float BOOST_RING_BOOST_TIME;
    static float BOOST_RING_BOOST_SPEED;
    static float BOOST_RING_BOOST_IMMUNE_TIME;
    static float BOOST_RING_SPAWN_COOLDOWN;
    // Set by the level while it runs.
    static float BOOST_RING_SPAWN_DIST;
    static float MIN_SPAWN_INTERVAL;
    static float MAX_SPAWN_INTERVAL;
    static float CURRENT_LEVEL_VELOCITY;
    // Never changed.
    static float BOOST_RING_FIRST_DIST;
    static float BOOST_RING_BOOST_Y_VEL_MULTIPLIER;
    // From the pacing file.
    static float START_MIN_SPAWN_INTERVAL;
    static float START_MAX_SPAWN_INTERVAL;
    static float START_VELOCITY;
    static float END_VELOCITY;
    static float VELOCITY_STOP_DISTANCE;
    // By the pacing system and its pattern managers.
    static float SPAWN_COIN_PROB;
    static float SPAWN_MISSILE_PROB;
    static float SPAWN_LASER_PROB;
    static float SPAWN_GATE_PROB;
    static float SPAWN_VEHICLE_DIST;
    static float VEHICLE_EXCLUSION_DISTANCE;
    // From the scientist tuning file.
    static float SPAWN_WORKER;
    // By the game.
    static float MAGNET_RADIUS;
    static float VEHICLE_MISSION_CURRENT_COUNT;
    static float HEART_COUNT;
    static bool AUDIO_ENABLED;
    static bool MUSIC_ENABLED;
    static bool CLOUD_ENABLED;
    // Read and written by nothing.
    static float SPAWN_BONUS_PROB;

    // value / divisor, or 0 when the divisor is 0 (a bound value the settings file did
    // not set).
    static float SafeDivide(float value, float divisor) { return divisor != 0.0f ? value / divisor : 0.0f; }
};
