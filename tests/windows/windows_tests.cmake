# Tests of a Windows build, included from tests/CMakeLists.txt.

# Both architectures: the DLL exports V2Link and V2Unlink by their plain
# names and nothing else, and it and the preview import only system DLLs.
add_test(NAME dll_exports_and_imports
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/windows/check_dll.sh ${CMAKE_OBJDUMP}
            $<TARGET_FILE:Tavrelle> $<TARGET_FILE:tavrelle-preview>)

if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    return()
endif()

# Shell-script tests start the programs through these launchers, which run
# them under Wine with the build's prefix.
foreach(program tavrelle-preview tavrelle-sample-images)
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/wine-bin/${program}
        CONTENT "#!/bin/sh\nexec '${PROJECT_SOURCE_DIR}/scripts/wine-run' '${KIT_WINE_PREFIX}' '$<TARGET_FILE:${program}>' \"$@\"\n"
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                         WORLD_READ WORLD_EXECUTE)
endforeach()

add_test(NAME preview_writes_frames
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tools/preview_test.sh
            ${CMAKE_BINARY_DIR}/wine-bin/tavrelle-preview
            ${CMAKE_BINARY_DIR}/wine-bin/tavrelle-sample-images
            ${CMAKE_CURRENT_BINARY_DIR}/preview_test)

# The same preview runs give the same frames here and in the Linux build
# whose programs lie in KIT_NATIVE_BIN (scripts/build-windows passes build/bin).
set(KIT_NATIVE_BIN "" CACHE PATH "The Linux build's bin folder, for comparing the preview")
if(KIT_NATIVE_BIN)
    add_test(NAME preview_matches_linux
        COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/windows/preview_matches_linux.sh ${KIT_NATIVE_BIN}
                ${CMAKE_BINARY_DIR}/wine-bin/tavrelle-preview
                ${CMAKE_CURRENT_BINARY_DIR}/preview_match)
endif()
