# Sound is mixed on demand, not in real time.
include("${PROJECT_SOURCE_DIR}/tests/Support/LoopbackAudio.cmake")
