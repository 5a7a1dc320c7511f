#pragma once
// Fixed-size scalar names used throughout the engine and the game.

#include <cstddef>
#include <cstdint>

typedef std::uint8_t u8;
typedef std::int8_t s8;
typedef std::uint16_t u16;
typedef std::int16_t s16;
typedef std::uint32_t u32;
typedef std::int32_t s32;
typedef std::uint64_t u64;
typedef std::int64_t s64;
typedef float f32;
typedef double f64;
typedef const f32 kf32;
// The engine's decimal number type: a float on every target.
typedef float dec32;
// A colour packed as the renderer's vertices carry it: 0xAABBGGRR, red in the lowest byte.
typedef u32 platColour;

static_assert(sizeof(u8) == 1 && sizeof(u16) == 2 && sizeof(u32) == 4 && sizeof(u64) == 8,
              "scalar sizes are part of every stored format");
