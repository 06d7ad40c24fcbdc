# Cross-building for 32-bit Windows (i686) with Debian's MinGW-w64 compilers.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(TAVRINOK_MINGW_TRIPLET i686-w64-mingw32)
# Doubles in SSE2 registers, rounded to 64 bits at every step as on x86-64,
# not kept at the x87 unit's 80 bits; every processor Windows 7 runs on has it.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
