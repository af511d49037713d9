# Compiles go through ccache when it is installed, with settings that travel
# with the build rather than with a user's ccache configuration: a fresh clone
# in another folder (CI builds one next to the developer's) then reuses the
# objects the developer's build left in the cache.
#
# - base_dir is the folder that holds the checkout, so every path inside the
#   checkout reaches the compiler relative to the build folder;
# - the working directory is not hashed, and the build folder is mapped to "."
#   in the debug information, so the object is the same for every clone;
# - header times are not checked (a fresh clone's headers are all new);
# - a compile that loads a precompiled header is cached: its definitions and
#   time macros are taken as they are, and the includes are read from the
#   compiler's dependency file (depend mode), since the preprocessor alone
#   cannot read clang's image of a header built from standard input
#   (cmake/TavorinPch.cmake).
#
# The settings are passed on each compile through `env`; variables set by the
# caller (CCACHE_DIR, CCACHE_DISABLE, ...) still apply.
#
# Every compile and link, with ccache or without, also asks glibc's malloc for
# transparent huge pages (glibc 2.35 and later; older ones ignore the setting):
# clang and lld fault in their memory 4 KB at a time otherwise, which cost
# about a sixth of a compile's CPU (docs/conventions.md, "Build cost").
option(TAVORIN_CCACHE "Compile through ccache when it is installed" ON)
find_program(CCACHE_PROGRAM ccache)
find_program(TAVORIN_ENV_PROGRAM env REQUIRED)
set(TAVORIN_TOOL_ENV GLIBC_TUNABLES=glibc.malloc.hugetlb=1)
set(TAVORIN_COMPILER_LAUNCHER ${TAVORIN_ENV_PROGRAM} ${TAVORIN_TOOL_ENV})
if(TAVORIN_CCACHE AND CCACHE_PROGRAM)
  get_filename_component(TAVORIN_CCACHE_BASEDIR "${CMAKE_SOURCE_DIR}/.." ABSOLUTE)
  list(APPEND TAVORIN_COMPILER_LAUNCHER
    CCACHE_BASEDIR=${TAVORIN_CCACHE_BASEDIR}
    CCACHE_NOHASHDIR=1
    CCACHE_DEPEND=1
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    ${CCACHE_PROGRAM})
  add_compile_options(-fdebug-prefix-map=${CMAKE_BINARY_DIR}=.)
endif()
# A launcher given on the command line (scripts/build-stats records every
# step through its own) is kept.
foreach(lang C CXX)
  if(NOT DEFINED CACHE{CMAKE_${lang}_COMPILER_LAUNCHER})
    set(CMAKE_${lang}_COMPILER_LAUNCHER ${TAVORIN_COMPILER_LAUNCHER})
  endif()
  if(NOT DEFINED CACHE{CMAKE_${lang}_LINKER_LAUNCHER})
    set(CMAKE_${lang}_LINKER_LAUNCHER ${TAVORIN_ENV_PROGRAM} ${TAVORIN_TOOL_ENV})
  endif()
endforeach()
