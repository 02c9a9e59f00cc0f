# The Windows show (the windows preset, configured with cmake/mingw-w64-x86_64.cmake;
# scripts/build-windows.sh): the show program alone, the layers of CMakeLists.txt on the Windows
# platform layer (platform/win/: the multimedia timer, MCI command strings, MessageBoxA). It links
# freeglut statically from FREEGLUT_ROOT, zlib from the distribution's mingw-w64 package, and the
# C and C++ runtimes statically, so the exe needs only Windows' own DLLs. The data files and the
# icon's pictures come from the Linux build's makedata (cmake/host_data.cmake); the build ends with
# dist/iroiro-windows-x64.zip.
set(FREEGLUT_ROOT "" CACHE PATH "Where a static freeglut for Windows is installed")
find_path(FREEGLUT_INCLUDE_DIR GL/freeglut.h PATHS ${FREEGLUT_ROOT}/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_library(FREEGLUT_LIBRARY freeglut_static PATHS ${FREEGLUT_ROOT}/lib NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT FREEGLUT_INCLUDE_DIR OR NOT FREEGLUT_LIBRARY)
  message(FATAL_ERROR "no static freeglut in FREEGLUT_ROOT='${FREEGLUT_ROOT}' (scripts/build-windows.sh builds one)")
endif()
# zlib for the screenshots' PNG (textures/png_encode.cpp), the distribution's mingw-w64 build,
# linked statically like everything else.
find_path(WINDOWS_ZLIB_INCLUDE_DIR zlib.h)
find_library(WINDOWS_ZLIB_LIBRARY NAMES libz.a)
if(NOT WINDOWS_ZLIB_INCLUDE_DIR OR NOT WINDOWS_ZLIB_LIBRARY)
  message(FATAL_ERROR "no static zlib for mingw-w64 (scripts/setup.sh windows installs libz-mingw-w64-dev)")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/host_data.cmake)

add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX)
target_include_directories(pngwriter PRIVATE ${WINDOWS_ZLIB_INCLUDE_DIR})
target_link_libraries(pngwriter PRIVATE ${WINDOWS_ZLIB_LIBRARY})
target_include_directories(show_gl INTERFACE ${FREEGLUT_INCLUDE_DIR})
target_compile_definitions(show_gl INTERFACE FREEGLUT_STATIC)
target_link_libraries(show_gl INTERFACE ${FREEGLUT_LIBRARY} glu32 opengl32 winmm gdi32 user32)
target_link_libraries(platform PRIVATE show_gl)

# The resources: the icon (the Linux icon's five pictures in one .ico), the version (the project's,
# as --version prints it) and the manifest.
enable_language(RC)
set(SHOW_ICON ${CMAKE_CURRENT_BINARY_DIR}/iroiro.ico)
add_custom_command(OUTPUT ${SHOW_ICON}
  COMMAND convert ${HOST_ICONS} ${SHOW_ICON}
  DEPENDS ${HOST_ICONS}
  COMMENT "Making the icon from the Linux icon's pictures"
  VERBATIM)
# The holder and the licence the version names, as LICENSE states them ("MIT License",
# "Copyright (c) YEAR HOLDER").
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE SHOW_LICENSE LIMIT_COUNT 1)
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE SHOW_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
string(REGEX REPLACE "^Copyright (\\(c\\) )?[-0-9, ]+ " "" SHOW_HOLDER "${SHOW_COPYRIGHT}")
if(NOT SHOW_LICENSE OR NOT SHOW_HOLDER OR SHOW_HOLDER STREQUAL SHOW_COPYRIGHT)
  message(FATAL_ERROR "LICENSE names no licence on its first line or no holder on a Copyright line")
endif()
set(SHOW_VERSION_QUAD ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
set(SHOW_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/iroiro.manifest)
configure_file(packaging/windows/iroiro.manifest ${SHOW_MANIFEST} @ONLY)
configure_file(packaging/windows/iroiro.rc.in ${CMAKE_CURRENT_BINARY_DIR}/iroiro.rc @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/iroiro.rc PROPERTIES
  OBJECT_DEPENDS "${SHOW_ICON};${SHOW_MANIFEST}")

add_executable(show app/main.cpp ${CMAKE_CURRENT_BINARY_DIR}/iroiro.rc)
set_target_properties(show PROPERTIES OUTPUT_NAME iroiro)
target_link_libraries(show PRIVATE showcore)
# A windowed program (no console window of its own; platform/win/command_line.cpp writes to
# the console it was started from, when there is one).
target_link_options(show PRIVATE -static -Wl,--subsystem,windows)

add_dependencies(show host_data)

# The zip: one folder holding the exe (stripped), its data, README.txt and LICENSE.txt.
find_program(WINDOWS_STRIP ${MINGW_TRIPLET}-strip REQUIRED)
# The data files' names (cmake/data_files.cmake, through host_data.cmake) go to the script
# joined by "|": a list's ";" would split the command's argument.
string(REPLACE ";" "|" WINDOWS_DATA_FILES "${SHOW_DATA_FILES}")
set(WINDOWS_ZIP ${CMAKE_SOURCE_DIR}/dist/iroiro-windows-x64.zip)
add_custom_command(OUTPUT ${WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:show> -DDATA=${HOST_DATA_FOLDER} -DDATA_FOLDER_NAME=${SHOW_DATA_FOLDER_NAME}
          "-DDATA_FILES=${WINDOWS_DATA_FILES}" -DSOURCE=${CMAKE_SOURCE_DIR}
          -DWORK=${CMAKE_CURRENT_BINARY_DIR}/zip -DZIP=${WINDOWS_ZIP} -DSTRIP=${WINDOWS_STRIP}
          -P ${CMAKE_CURRENT_LIST_DIR}/windows_zip.cmake
  DEPENDS show ${HOST_DATA_STAMP} ${CMAKE_CURRENT_LIST_DIR}/windows_zip.cmake
          ${CMAKE_SOURCE_DIR}/packaging/windows/README.txt ${CMAKE_SOURCE_DIR}/LICENSE
  VERBATIM)
add_custom_target(windows_zip ALL DEPENDS ${WINDOWS_ZIP})
add_dependencies(windows_zip host_data)
