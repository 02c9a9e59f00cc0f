# The page (the web preset, configured with Emscripten's CMake toolchain; scripts/build-web.sh):
# the layers of CMakeLists.txt on the page's platform layer (platform/web/) and the page's own GL
# 1.x layer on WebGL 2 (webgl: platform/web/gl/, whose GL/ headers come first on every include
# path here), with the page's entry (web/). The build ends with dist/web/ (index.html, its loader,
# manifest and service worker, the icons, the program, its packed data: the five files the Linux
# build's makedata writes, the same bytes, in a gzip-compressed archive) and dist/iroiro-web.zip.

# -O2 at compile and link, without NDEBUG: the flags the page's pictures were measured with.
set(CMAKE_CXX_FLAGS_RELEASE "-O2")
include(${CMAKE_CURRENT_LIST_DIR}/host_data.cmake)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# The page has no zlib: its PNG encoder (which it never uses: a page saves no pictures) stores.
target_compile_definitions(pngwriter PRIVATE SHOW_NO_ZLIB)

# The GL layer. The status line's glyphs come from the X font GLUT's 9 x 15 bitmap font is.
set(WEB_GENERATED ${CMAKE_CURRENT_BINARY_DIR}/generated)
set(WEB_FONT /usr/share/fonts/X11/misc/9x15-ISO8859-1.pcf.gz)
set(WEB_GLYPHS ${WEB_GENERATED}/bitmap_font_9x15.inc)
add_custom_command(OUTPUT ${WEB_GLYPHS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${WEB_GENERATED}
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/platform/web/tools/bitmap_font.py ${WEB_FONT} ${WEB_GLYPHS}
  DEPENDS ${CMAKE_SOURCE_DIR}/platform/web/tools/bitmap_font.py ${WEB_FONT}
  COMMENT "Reading the status line's glyphs from ${WEB_FONT}"
  VERBATIM)
file(GLOB WEB_GL_SOURCES CONFIGURE_DEPENDS platform/web/gl/*.cpp)
add_library(webgl STATIC ${WEB_GL_SOURCES} ${WEB_GLYPHS})
target_include_directories(webgl BEFORE PUBLIC ${CMAKE_SOURCE_DIR}/platform/web/gl/include)
target_include_directories(webgl PUBLIC ${CMAKE_SOURCE_DIR} PRIVATE ${WEB_GENERATED})
target_link_libraries(show_gl INTERFACE webgl)
# The page's backends draw and load through it too.
target_link_libraries(platform PUBLIC show_gl)

# The page's program: iroiro.js and iroiro.wasm. The data files travel as one gzip-compressed tar
# archive, which the page's loader (data_files.js) unpacks with the browser's DecompressionStream
# into /iroiro (deflate does the pictures far better than LZ4).
file(GLOB WEB_PAGE_SOURCES CONFIGURE_DEPENDS web/*.cpp)
add_executable(page ${WEB_PAGE_SOURCES})
set_target_properties(page PROPERTIES OUTPUT_NAME iroiro
  LINK_DEPENDS ${CMAKE_SOURCE_DIR}/platform/web/data_files.js)
target_link_libraries(page PRIVATE showcore)
target_link_options(page PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=_main,_startShow,_showTime,_pageCount -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/platform/web/data_files.js")

set(WEB_PACKED ${CMAKE_CURRENT_BINARY_DIR}/iroiro-data.tar.gz)
add_custom_command(OUTPUT ${WEB_PACKED}
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/platform/web/tools/pack_data.py ${HOST_DATA_FOLDER} ${WEB_PACKED}
  DEPENDS ${HOST_DATA_STAMP} ${CMAKE_SOURCE_DIR}/platform/web/tools/pack_data.py
  COMMENT "Packing the data files of ${HOST_DATA_FOLDER}"
  VERBATIM)

# dist/web/ and its zip, written anew whenever one of their files changed: the page's own files
# (WEB_FILES: the page, its loader, its manifest and service worker), the icons of the Linux build,
# the program and the packed data.
set(WEB_FILES index.html loader.js manifest.webmanifest service_worker.js)
list(TRANSFORM WEB_FILES PREPEND ${CMAKE_SOURCE_DIR}/web/)
set(WEB_ZIP ${CMAKE_SOURCE_DIR}/dist/iroiro-web.zip)
add_custom_command(OUTPUT ${WEB_ZIP}
  COMMAND ${CMAKE_COMMAND} -DDIST=${CMAKE_SOURCE_DIR}/dist
          "-DFILES=${WEB_FILES};${HOST_ICONS};$<TARGET_FILE:page>;$<TARGET_FILE_DIR:page>/iroiro.wasm"
          -DDATA=${WEB_PACKED} -P ${CMAKE_CURRENT_LIST_DIR}/web_dist.cmake
  DEPENDS page ${WEB_PACKED} ${WEB_FILES} ${HOST_ICONS} ${CMAKE_CURRENT_LIST_DIR}/web_dist.cmake
  VERBATIM)
add_custom_target(web_dist ALL DEPENDS ${WEB_ZIP})
add_dependencies(web_dist host_data)
# Every build's last line: how to open the page (nothing is built for it).
add_custom_target(web_open ALL
  COMMAND ${CMAKE_COMMAND} -E echo
          "build-web: to open the page: python3 -m http.server --bind 127.0.0.1 -d ${CMAKE_SOURCE_DIR}/dist/web and then http://127.0.0.1:8000/"
  VERBATIM)
add_dependencies(web_open web_dist)
