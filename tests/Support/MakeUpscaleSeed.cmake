# Runs the game once to the title and a little way into the level, so that its folder
# holds the magnified textures of that run; then marks the seed complete.
# cmake -DSKARVEL=<executable> -DSEED=<folder> -P MakeUpscaleSeed.cmake
file(REMOVE_RECURSE "${SEED}")
file(MAKE_DIRECTORY "${SEED}")
file(WRITE "${SEED}/script.txt" "20 touch down 0 500 300\n22 touch up 0 500 300\n")
set(ENV{LP_NUM_THREADS} 0)
# The driver's compiled shaders of this run start the cache the tests' runs share.
set(ENV{MESA_SHADER_CACHE_DIR} "${SEED}/shader-cache")
set(ENV{LP_NO_RAST} true)
set(ENV{ASAN_OPTIONS} "quarantine_size_mb=64")
execute_process(
  COMMAND "${SKARVEL}" --headless --fixed-step --frames 400 --start-date 2026-03-01T09:30:00
          --script "${SEED}/script.txt" --dir "${SEED}/run"
  OUTPUT_FILE "${SEED}/out.txt"
  ERROR_FILE "${SEED}/err.txt"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(READ "${SEED}/err.txt" err)
  message(FATAL_ERROR "The game's seed run failed (${status}):\n${err}")
endif()
file(TOUCH "${SEED}/stamp")
