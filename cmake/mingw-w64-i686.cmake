# Cross build for 32-bit Windows: only the add-on's side (the clients that drive the 64-bit server from a
# 32-bit process, as the browser's usual tab process does).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TOOLCHAIN_PREFIX i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
