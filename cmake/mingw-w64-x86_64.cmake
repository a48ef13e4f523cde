# Cross-compiling for 64-bit Windows with Debian's mingw-w64, posix thread model
# (std::thread and std::mutex need it). Libraries are looked for only in the cross prefix
# (KOVAREL_WIN_PREFIX, default build-win/prefix) and the mingw sysroot, never in the host's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KOVAREL_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KOVAREL_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KOVAREL_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${KOVAREL_MINGW}-windres)
set(CMAKE_AR ${KOVAREL_MINGW}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${KOVAREL_MINGW}-gcc-ranlib-posix CACHE FILEPATH "")

if(NOT KOVAREL_WIN_PREFIX)
    get_filename_component(KOVAREL_WIN_PREFIX "${CMAKE_CURRENT_LIST_DIR}/../build-win/prefix" ABSOLUTE)
endif()
set(KOVAREL_WIN_PREFIX "${KOVAREL_WIN_PREFIX}" CACHE PATH "Cross-built libraries for Windows")
# Try-compile projects get their own copy of this file: hand them the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KOVAREL_WIN_PREFIX)

set(CMAKE_FIND_ROOT_PATH "${KOVAREL_WIN_PREFIX}" /usr/${KOVAREL_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} "${KOVAREL_WIN_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# One self-contained executable: libstdc++, libgcc and winpthread linked in, no extra DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
