# Read from a test folder's test_options.cmake, where ${name} is its program: OpenAL Soft
# mixes on demand into the loopback device instead of playing in real time
# (tests/Support/LoopbackAudio.h).
target_sources(${name} PRIVATE "${CMAKE_CURRENT_LIST_DIR}/LoopbackAudio.cpp")
target_link_options(${name} PRIVATE
  "LINKER:--wrap=alcOpenDevice,--wrap=alcCreateContext,--wrap=alcCloseDevice")
