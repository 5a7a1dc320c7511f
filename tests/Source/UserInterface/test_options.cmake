# The screens' string tables are written by the string-table compiler.
target_sources(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tools/strtab/StringTableCompiler.cpp")
