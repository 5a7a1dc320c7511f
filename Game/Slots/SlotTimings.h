#pragma once
// Every timing of the slot machine, its reels and its prize legend, in one place. Seconds
// unless a name says frames or "a frame": those are applied once per update, not scaled by
// the frame time, so they assume the game's 60 frames a second.

// The machine (SlotMachine.cpp, SlotMachineDraw.cpp)
// The wait before the first token of a machine that was never started (a visit sets its own).
inline constexpr float SLOT_MACHINE_BUILT_TOKEN_WAIT = 0.125f;
// The menu music's cross-fade as a visit starts.
inline constexpr float SLOT_MACHINE_MUSIC_FADE = 1.25f;
// The shortest slide in or out, and the backdrop's fade over it.
inline constexpr float SLOT_MACHINE_SLIDE_TIME = 0.2f;
// Share of the way left that the machine slides in a frame, coming in.
inline constexpr float SLOT_MACHINE_SLIDE_IN_EASE = 0.5f;
// Share of the way left that the machine slides in a frame, going out.
inline constexpr float SLOT_MACHINE_SLIDE_OUT_EASE = 0.3f;
// The wait after a visit starts before its first token goes in.
inline constexpr float SLOT_MACHINE_FIRST_TOKEN_WAIT = 0.25f;
// The pause before each extra token rolls onto the counter.
inline constexpr float SLOT_MACHINE_EXTRA_TOKEN_WAIT = 0.25f;
// The counter's roll while extra tokens come in: units each 1/60 s.
inline constexpr float SLOT_MACHINE_EXTRA_TOKEN_ROLL = 8.0f;
// The cycle of the arrow lights that call for the lever.
inline constexpr float SLOT_MACHINE_LEVER_LIGHT_CYCLE = 1.5f;
// How long each row of those arrow lights stays lit.
inline constexpr float SLOT_MACHINE_LEVER_LIGHT_STEP = 0.25f;
// Rows a second of the light show over a win or a cash-in.
inline constexpr float SLOT_MACHINE_LIGHT_SHOW_RATE = 10.0f;
// Share of the way left that the lever falls or springs back in a second.
inline constexpr float SLOT_MACHINE_LEVER_SPEED = 18.0f;
// How long the pulled lever rests at the bottom before it springs back.
inline constexpr float SLOT_MACHINE_LEVER_HOLD = 0.2f;
// Share of the way left that the counter settles on its row in a frame.
inline constexpr float SLOT_MACHINE_COUNTER_SETTLE = 0.2f;
// Share of the way left that the counter drops into its overshoot in a frame.
inline constexpr float SLOT_MACHINE_COUNTER_BOUNCE = 0.4f;
// The cycle of the waiting machine's clock, which times its title's swap.
inline constexpr float SLOT_MACHINE_IDLE_CYCLE = 6.0f;
// How long the waiting machine shows its title before the other title rolls in.
inline constexpr float SLOT_MACHINE_TITLE_HOLD = 3.0f;
// How long after that the titles roll back.
inline constexpr float SLOT_MACHINE_TITLE_SWAP_BACK = 1.5f;
// How long a title takes to roll in or out.
inline constexpr float SLOT_MACHINE_TITLE_ROLL = 0.2f;
// How long the reels spin after a pull sets them going before the first one stops.
inline constexpr float SLOT_MACHINE_SPIN_UP = 0.5f;
// The gap between one reel's stop and the next's.
inline constexpr float SLOT_MACHINE_STOP_GAP = 0.25f;
// The pause over a win before its prize is booked.
inline constexpr float SLOT_MACHINE_WIN_PAUSE = 2.5f;
// The pause over a loss before the next token goes in.
inline constexpr float SLOT_MACHINE_LOSS_PAUSE = 0.125f;
// The win's pulse, each matching reel's share of it.
inline constexpr float SLOT_MACHINE_WIN_PULSE = 0.4f;
// The counter's roll while a cash-in counts the tokens down: units each 1/60 s.
inline constexpr float SLOT_MACHINE_CASH_IN_ROLL = 12.0f;
// The pause after a cash-in's count before the machine slides out.
inline constexpr float SLOT_MACHINE_CASH_IN_PAUSE = 2.5f;
// The pause over "no tokens left" before the machine slides out.
inline constexpr float SLOT_MACHINE_NO_TOKENS_PAUSE = 1.25f;
// The blink of the reward line and of "no tokens left": a cycle in frames...
inline constexpr int SLOT_MACHINE_BLINK_FRAMES = 45;
// ...of which the text shows this many.
inline constexpr int SLOT_MACHINE_BLINK_SHOWN_FRAMES = 34;
// Units the ticker runs left a frame.
inline constexpr float SLOT_MACHINE_TICKER_STEP = 1.0f;

// The reels (Slot.cpp)
// The delay of each reel's start after the one to its left.
inline constexpr float SLOT_MACHINE_REEL_START_STAGGER = 0.083333336f;
// The longest random delay of a reel's stop (the draw is in double precision).
inline constexpr double SLOT_MACHINE_REEL_STOP_DELAY = 0.08;
// How much a coasting reel slows each frame after a cash-in, in units each 1/60 s.
inline constexpr float SLOT_MACHINE_REEL_COAST_SLOWING = 1.0f;
// The friction of a reel easing back up onto the pay line.
inline constexpr float SLOT_MACHINE_REEL_SETTLE_UP = 0.8f;
// The friction of a reel easing down onto the pay line.
inline constexpr float SLOT_MACHINE_REEL_SETTLE_DOWN = 0.6f;
// The flip that reveals a lucky spin's symbol.
inline constexpr float SLOT_MACHINE_REEL_REVEAL = 0.26666668f;
// The part of that flip that still shows the lucky picture; also each reel's extra wait.
inline constexpr float SLOT_MACHINE_REEL_REVEAL_LUCKY = 0.13333334f;

// The prize legend (SlotLegend.cpp)
// Share of the way left that the legend slides open or shut in a frame.
inline constexpr float SLOT_MACHINE_LEGEND_SLIDE = 0.4f;
// The flung list's speed kept from one frame to the next.
inline constexpr float SLOT_MACHINE_LEGEND_COAST_DECAY = 0.85f;
// Frames a drag may rest before its release leaves no fling.
inline constexpr int SLOT_MACHINE_LEGEND_STILL_FRAMES = 8;
// Share of an overshoot that the list springs back in a frame...
inline constexpr float SLOT_MACHINE_LEGEND_SPRING_SHARE = 0.25f;
// ...and the least it springs back in a frame, in units.
inline constexpr float SLOT_MACHINE_LEGEND_SPRING_STEP = 2.0f;
