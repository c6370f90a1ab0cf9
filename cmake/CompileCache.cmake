# A compile cache shared by every clone on this machine: ccache takes paths relative to the clone,
# so a fresh clone (CI's, a second work tree) compiles only what differs from one built before.
# Precompiled headers make large entries, hence a cache of 12 GB.
option(TOLVAN_CCACHE "Compile through ccache when it is installed" ON)
find_program(TOLVAN_CCACHE_PROGRAM ccache)
if(TOLVAN_CCACHE AND TOLVAN_CCACHE_PROGRAM)
  set(launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=12G
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${TOLVAN_CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()
