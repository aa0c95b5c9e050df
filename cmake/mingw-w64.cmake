# Cross-building for Windows with Debian's mingw-w64 compilers.
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DKIT_WINDOWS_ARCH=x86_64 (or i686)
# The win32 thread model needs no winpthread library, so the programs and
# the plug-in import only system DLLs once the compiler's own runtime is
# linked statically (see the root CMakeLists.txt).
set(CMAKE_SYSTEM_NAME Windows)
if(NOT KIT_WINDOWS_ARCH)
    set(KIT_WINDOWS_ARCH x86_64)
endif()
if(NOT KIT_WINDOWS_ARCH MATCHES "^(x86_64|i686)$")
    message(FATAL_ERROR "KIT_WINDOWS_ARCH must be x86_64 or i686, not ${KIT_WINDOWS_ARCH}")
endif()
# try_compile projects read the toolchain file again and need the same choice.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KIT_WINDOWS_ARCH)
set(CMAKE_SYSTEM_PROCESSOR ${KIT_WINDOWS_ARCH})

set(triple ${KIT_WINDOWS_ARCH}-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-win32)
set(CMAKE_CXX_COMPILER ${triple}-g++-win32)
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_OBJDUMP ${triple}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
