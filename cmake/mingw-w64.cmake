# Cross-building for Windows with Debian's mingw-w64 compilers.
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DKIT_WINDOWS_ARCH=x86_64 (or i686)
# The posix thread model gives the C++ library its std::mutex (GoogleTest
# needs it); its winpthread library is linked statically with the rest of
# the compiler's runtime (see the root CMakeLists.txt), so that the DLL and
# the programs import only system DLLs.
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
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_OBJDUMP ${triple}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
