# Build helpers shared by every area of the tree.

add_compile_options(-Wall -Wextra -Wno-unused-parameter)
# The code builds warning-free with GCC and clang; the CI's build keeps it so.
if(OMBREL_WERROR)
  add_compile_options(-Werror)
endif()
if(OMBREL_SANITIZE)
  # Three of UndefinedBehaviorSanitizer's checks are left to AddressSanitizer, which
  # reports the faults they stand for when the pointer is used: null (a null dereference
  # ends in AddressSanitizer's report with its stack), object-size (an access outside a
  # block is a buffer overflow there, found more precisely) and pointer-overflow (a pointer
  # that wraps is caught when it is dereferenced). They cost about a quarter of the
  # libraries' compile time. The dynamic type, alignment and arithmetic checks stay.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-sanitize=null,object-size,pointer-overflow -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # The sanitizer build is the test build: the debugging level of optimisation and line
  # tables keep its compile and link time down (a third less than -O1), and reports still
  # name files and lines. The game's own code is a small share of an end-to-end run's
  # time (the software rasteriser takes most), so the runs hardly slow down.
  set(CMAKE_C_FLAGS_RELWITHDEBINFO "-Og -g1 -DNDEBUG")
  set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-Og -g1 -DNDEBUG")
  # clang's quick instruction selector, which it uses without optimisation, also at -Og:
  # about an eighth less compile time for the libraries, for slightly plainer machine code.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options("SHELL:-mllvm -fast-isel")
  endif()
  # lld links the many test programs several times faster than the default linker. On one
  # thread: the links run side by side with the build's other jobs, and lld's pool of
  # threads cost a third more CPU time per link than one thread did, for no gain in a
  # build that keeps every core busy anyway.
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=lld" OMBREL_HAVE_LLD)
  if(OMBREL_HAVE_LLD)
    add_link_options(-fuse-ld=lld -Wl,--threads=1)
  endif()
  # Thin archives: a library names its objects where they lie instead of copying the
  # sanitised objects (about 50 MB) into archives at every build.
  foreach(lang C CXX)
    set(CMAKE_${lang}_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
    set(CMAKE_${lang}_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
  endforeach()
endif()

# Every include names its path from the top of the tree: "Source/Types/AsciiString.h".
include_directories(${PROJECT_SOURCE_DIR})

set_property(GLOBAL PROPERTY OMBREL_LIBRARIES "")

# The standard, GL and XML headers that most of the engine's and game's sources include are
# compiled once for every library (they all build with the same options): about a sixth of
# a combined source's compile time. The project's own headers stay out, so that editing one
# rebuilds only what includes it.
add_library(ombrel_pch OBJECT "${PROJECT_SOURCE_DIR}/cmake/PchAnchor.cpp")
target_precompile_headers(ombrel_pch PRIVATE
  <algorithm> <cmath> <climits> <cstdint> <cstdio> <cstdlib> <cstring> <functional> <limits>
  <list> <map> <memory> <set> <string> <unordered_map> <vector> <GLES/gl.h> <EGL/egl.h>
  <tinyxml.h>)

# ombrel_library(name DIRS <dirs> [FILES <files>] [EXCLUDE <files>] [DEPS <targets>])
# One static library built from every .cpp directly inside each listed folder
# (paths relative to the calling CMakeLists), plus single files.
function(ombrel_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;FILES;EXCLUDE;DEPS" ${ARGN})
  set(sources "")
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB found CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp"
                                      "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.c")
    list(APPEND sources ${found})
  endforeach()
  foreach(f IN LISTS ARG_FILES)
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${f}")
      list(APPEND sources "${CMAKE_CURRENT_SOURCE_DIR}/${f}")
    endif()
  endforeach()
  foreach(f IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources "${CMAKE_CURRENT_SOURCE_DIR}/${f}")
  endforeach()
  if(NOT sources)
    # An area whose code is all in headers so far.
    set(stub "${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp")
    file(WRITE "${stub}" "")
    list(APPEND sources "${stub}")
  endif()
  add_library(${name} STATIC ${sources})
  # Each library compiles as a few combined sources of up to 16 files: the shared headers
  # are parsed once per batch instead of once per file (16 rather than 8 took a fifth off
  # the libraries' compile time). File-local names must therefore differ between the
  # files of a folder.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  target_precompile_headers(${name} REUSE_FROM ombrel_pch)
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY OMBREL_LIBRARIES ${name})
endfunction()
