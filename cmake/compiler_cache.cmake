# Compiles through ccache (Debian's ccache, which scripts/setup installs) when
# it is there, so that a build that was compiled before, in this clone or in
# another clone on the same machine, costs almost nothing. The cache lives
# where ccache keeps it by default, outside the clone (~/.cache/ccache, or
# $CCACHE_DIR). Paths under the source folder are hashed relative to it and
# the working folder is left out of the hash (unless the environment says
# otherwise), so that two clones at different places share their results.
# A launcher given on the command line or in the environment is kept; without
# ccache the build compiles directly.
find_program(VORTELLE_CCACHE ccache)
if(VORTELLE_CCACHE AND NOT EMSCRIPTEN)
  set(launcher ${VORTELLE_CCACHE})
  if(NOT DEFINED ENV{CCACHE_BASEDIR} AND NOT DEFINED ENV{CCACHE_NOHASHDIR})
    set(launcher env CCACHE_BASEDIR=${CMAKE_CURRENT_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${VORTELLE_CCACHE})
  endif()
  foreach(lang C CXX)
    if(NOT CMAKE_${lang}_COMPILER_LAUNCHER AND NOT DEFINED ENV{CMAKE_${lang}_COMPILER_LAUNCHER})
      set(CMAKE_${lang}_COMPILER_LAUNCHER ${launcher})
    endif()
  endforeach()
endif()
