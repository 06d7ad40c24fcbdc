# Cross-building for 64-bit Windows with Debian's MinGW-w64 compilers;
# mingw-w64-i686.cmake sets the processor and triplet for 32-bit first.
set(CMAKE_SYSTEM_NAME Windows)
if(NOT DEFINED TAVRINOK_MINGW_TRIPLET)
  set(CMAKE_SYSTEM_PROCESSOR x86_64)
  set(TAVRINOK_MINGW_TRIPLET x86_64-w64-mingw32)
endif()
# The POSIX thread variant: its C++ runtime has std::thread and std::mutex,
# which GoogleTest uses.
set(CMAKE_C_COMPILER ${TAVRINOK_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TAVRINOK_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TAVRINOK_MINGW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TAVRINOK_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# One file per program: no libstdc++, libgcc or winpthread DLL beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
