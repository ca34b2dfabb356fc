# Builds the .deb of the build tree BUILD_DIR into WORK_DIR, unpacks it into a
# staging directory and checks that it installs both programs, the .desktop file
# and the icon, and that the packaged tiklar-sheet runs.
find_program(DPKG_DEB dpkg-deb)
if(NOT DPKG_DEB)
  message("Skipped: dpkg-deb is missing (Debian package dpkg), so the .deb cannot be unpacked.")
  return()
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/stage")
execute_process(
  COMMAND ${CMAKE_CPACK_COMMAND} -G DEB -B "${WORK_DIR}" --config "${BUILD_DIR}/CPackConfig.cmake"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack -G DEB failed (${result}):\n${output}")
endif()

file(GLOB packages "${WORK_DIR}/*.deb")
list(LENGTH packages packageCount)
if(NOT packageCount EQUAL 1)
  message(FATAL_ERROR "expected one .deb in ${WORK_DIR}, found ${packageCount}: ${packages}")
endif()
execute_process(COMMAND ${DPKG_DEB} -x ${packages} "${WORK_DIR}/stage" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x ${packages} failed (${result})")
endif()

set(missing "")
foreach(path
    usr/bin/tiklar
    usr/bin/tiklar-sheet
    usr/share/applications/tiklar.desktop
    usr/share/icons/hicolor/32x32/apps/tiklar.png)
  if(NOT EXISTS "${WORK_DIR}/stage/${path}")
    list(APPEND missing "/${path}")
  endif()
endforeach()
if(missing)
  file(GLOB_RECURSE staged RELATIVE "${WORK_DIR}/stage" "${WORK_DIR}/stage/*")
  message(FATAL_ERROR "the .deb lacks: ${missing}\nit installs: ${staged}")
endif()

execute_process(COMMAND ${DPKG_DEB} -f ${packages} Depends OUTPUT_VARIABLE depends)
if(NOT depends MATCHES "libqt6widgets6")
  message(FATAL_ERROR "the .deb should depend on the Qt 6 widgets library; Depends: ${depends}")
endif()

execute_process(COMMAND "${WORK_DIR}/stage/usr/bin/tiklar-sheet" --help
  RESULT_VARIABLE result OUTPUT_VARIABLE help ERROR_VARIABLE help)
if(NOT result EQUAL 0 OR NOT help MATCHES "^Использование: tiklar-sheet")
  message(FATAL_ERROR "the packaged tiklar-sheet --help gave ${result}:\n${help}")
endif()
message(STATUS "${packages} installs everything it should")
