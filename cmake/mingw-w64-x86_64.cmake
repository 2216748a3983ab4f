# Cross-builds the Windows program (x86_64) with mingw-w64 on Debian; the
# tests run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The posix thread variant: with the win32 one, GCC 12 has no std::thread
# or std::mutex, and GoogleTest does not build.
set(zelman_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${zelman_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${zelman_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${zelman_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${zelman_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests run through wine, quietly, and a crash fails them: with wine's
# debugger on, a crashed program may end with status 0.
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDEBUG=-all WINEDLLOVERRIDES=winedbg.exe=d wine)
