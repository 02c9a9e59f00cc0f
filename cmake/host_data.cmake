# The data files (and the icon) for a build that cannot run makedata itself, the Windows show's and
# the page's: a Linux build of the same sources, SHOW_HOST_BUILD (the Linux preset's build/ unless
# given), makes them, as it does for the Linux show: the very same bytes.
#
# Included by cmake/windows_show.cmake and cmake/web_page.cmake: defines the target host_data, which
# configures that build when it has never been (the programs and the data only, no tests), brings
# its data and icon up to date, and names its stamp and icons as byproducts so that what depends on
# them is redone only when they changed. Run with -P, it is that command.
if(CMAKE_SCRIPT_MODE_FILE)
  if(NOT EXISTS "${HOST_BUILD}/CMakeCache.txt")
    message(STATUS "Configuring the Linux build in ${HOST_BUILD} for the data files")
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${HOST_BUILD} -G Ninja
                            -DCMAKE_BUILD_TYPE=Release -DSHOW_TESTS=OFF
                            -UCMAKE_TOOLCHAIN_FILE
                    OUTPUT_QUIET RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "configuring the Linux build in ${HOST_BUILD} failed")
    endif()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${HOST_BUILD} --target iroiro_data iroiro_icons
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "making the data files in ${HOST_BUILD} failed")
  endif()
  return()
endif()

set(SHOW_HOST_BUILD "${CMAKE_SOURCE_DIR}/build" CACHE PATH
    "The Linux build whose makedata writes the data files (configured and built when needed)")
include(${CMAKE_CURRENT_LIST_DIR}/data_files.cmake)
set(HOST_DATA_FOLDER ${SHOW_HOST_BUILD}/${SHOW_DATA_FOLDER_NAME})
set(HOST_DATA_STAMP ${SHOW_HOST_BUILD}/data/data_files.stamp)
# The icon's pictures at the five sizes Windows shows, largest first (makedata --icons).
set(HOST_ICONS)
foreach(size 256 48 32 24 16)
  list(APPEND HOST_ICONS ${SHOW_HOST_BUILD}/icons/iroiro-${size}.png)
endforeach()
add_custom_target(host_data
  COMMAND ${CMAKE_COMMAND} -DHOST_BUILD=${SHOW_HOST_BUILD} -DSOURCE=${CMAKE_SOURCE_DIR}
          -P ${CMAKE_CURRENT_LIST_DIR}/host_data.cmake
  BYPRODUCTS ${HOST_DATA_STAMP} ${HOST_ICONS}
  COMMENT "Bringing the data files of the Linux build ${SHOW_HOST_BUILD} up to date"
  USES_TERMINAL VERBATIM)
