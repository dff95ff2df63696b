# Cross toolchain: 32-bit Windows (i686) with MinGW-w64, posix thread model.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(RGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER   ${RGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${RGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${RGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Tests are Windows programs: CTest starts them through wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)

# A user's PC has no MinGW runtime: link it all in.
set(CMAKE_EXE_LINKER_FLAGS_INIT    "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
