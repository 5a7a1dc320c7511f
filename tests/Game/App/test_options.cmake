# The launcher's save check and random player, whose parts are tested here.
target_sources(${name} PRIVATE "${PROJECT_SOURCE_DIR}/Game/App/LauncherSaveCheck.cpp"
                               "${PROJECT_SOURCE_DIR}/Game/App/LauncherRandomTouches.cpp")
# The C library's rename with a kill at one chosen rename, preloaded into the game by the
# test of a kill between two renames of a save (tests/Support/RenameKill.c). Built plain:
# a preloaded library has no sanitizer runtime of its own.
add_library(rename_kill SHARED "${PROJECT_SOURCE_DIR}/tests/Support/RenameKill.c")
target_compile_options(rename_kill PRIVATE -fno-sanitize=all)
target_link_options(rename_kill PRIVATE -fno-sanitize=all)
target_link_libraries(rename_kill PRIVATE ${CMAKE_DL_LIBS})
add_dependencies(${name} rename_kill)
target_compile_definitions(${name} PRIVATE RENAME_KILL_LIBRARY="$<TARGET_FILE:rename_kill>")
