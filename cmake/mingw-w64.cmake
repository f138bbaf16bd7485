# Cross build for 64-bit Windows with MinGW-w64 from Linux:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# Every program is linked statically, so the .exe files need no DLL beyond
# Windows' own. Tests run under Wine when one is installed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VK0_MINGW_PREFIX x86_64-w64-mingw32)
# The posix threads variant of the compiler, where installed, is the one
# whose standard library has std::thread and std::mutex.
find_program(VK0_MINGW_CXX NAMES ${VK0_MINGW_PREFIX}-g++-posix ${VK0_MINGW_PREFIX}-g++ REQUIRED)
find_program(VK0_MINGW_CC NAMES ${VK0_MINGW_PREFIX}-gcc-posix ${VK0_MINGW_PREFIX}-gcc REQUIRED)
find_program(VK0_MINGW_RC NAMES ${VK0_MINGW_PREFIX}-windres REQUIRED)
set(CMAKE_C_COMPILER ${VK0_MINGW_CC})
set(CMAKE_CXX_COMPILER ${VK0_MINGW_CXX})
set(CMAKE_RC_COMPILER ${VK0_MINGW_RC})

set(CMAKE_FIND_ROOT_PATH /usr/${VK0_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Self-contained programs: the C and C++ runtimes, winpthread and zlib are
# all linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(ZLIB_USE_STATIC_LIBS ON)

# Google Benchmark has no MinGW build; GoogleTest is built from its sources.
set(VK0_BUILD_BENCH OFF CACHE BOOL "Build the benchmarks")
set(VK0_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources for the cross build")

# Test programs run under Wine (through wine-run, which lists a test
# program's tests again where Wine failed to start it). Tests are listed
# when ctest runs, not at build time, so building needs no Wine.
find_program(VK0_WINE NAMES wine64 wine)
if(VK0_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run ${VK0_WINE})
endif()
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
