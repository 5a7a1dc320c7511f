# The launcher's save check and random player, whose parts are tested here.
target_sources(${name} PRIVATE "${PROJECT_SOURCE_DIR}/Game/App/LauncherSaveCheck.cpp"
                               "${PROJECT_SOURCE_DIR}/Game/App/LauncherRandomTouches.cpp")
