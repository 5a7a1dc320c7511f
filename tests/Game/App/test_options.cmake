# The launcher's save check, whose reading of the loaders' reports is tested here.
target_sources(${name} PRIVATE "${PROJECT_SOURCE_DIR}/Game/App/LauncherSaveCheck.cpp")
