# Builds the .deb of the build tree BUILD_DIR into WORK_DIR, unpacks it into a
# staging directory and checks that it installs everything it should, that the
# packaged tiklar-sheet and tiklar-class run, that the version is the same in
# the package, its changelog and its metainfo, that the manual pages and the
# metainfo say what the programs do, and that the distribution's own checks
# pass: lintian with no error, warning or missing hardening,
# desktop-file-validate and appstreamcli.
find_program(DPKG_DEB dpkg-deb)
if(NOT DPKG_DEB)
  message("Skipped: dpkg-deb is missing (Debian package dpkg), so the .deb cannot be unpacked.")
  return()
endif()
foreach(tool lintian desktop-file-validate appstreamcli dpkg-parsechangelog gzip)
  string(TOUPPER "${tool}" variable)
  string(REPLACE "-" "_" variable "${variable}")
  find_program(${variable} ${tool})
  if(NOT ${variable})
    message("Skipped: ${tool} is missing; scripts/setup.sh installs it.")
    return()
  endif()
endforeach()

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
set(stage "${WORK_DIR}/stage")
execute_process(COMMAND ${DPKG_DEB} -x ${packages} "${stage}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x ${packages} failed (${result})")
endif()

set(metainfo usr/share/metainfo/org.example.ege_trainers.tiklar.metainfo.xml)
set(missing "")
foreach(path
    usr/bin/tiklar
    usr/bin/tiklar-sheet
    usr/bin/tiklar-class
    usr/lib/systemd/system/tiklar-class.service
    usr/share/applications/tiklar.desktop
    usr/share/icons/hicolor/32x32/apps/tiklar.png
    usr/share/icons/hicolor/48x48/apps/tiklar.png
    usr/share/icons/hicolor/64x64/apps/tiklar.png
    usr/share/icons/hicolor/128x128/apps/tiklar.png
    usr/share/icons/hicolor/256x256/apps/tiklar.png
    usr/share/icons/hicolor/scalable/apps/tiklar.svg
    ${metainfo}
    usr/share/man/man1/tiklar.1.gz
    usr/share/man/man1/tiklar-sheet.1.gz
    usr/share/man/man1/tiklar-class.1.gz
    usr/share/doc/tiklar/copyright
    usr/share/doc/tiklar/changelog.gz)
  if(NOT EXISTS "${stage}/${path}")
    list(APPEND missing "/${path}")
  endif()
endforeach()
if(missing)
  file(GLOB_RECURSE staged RELATIVE "${stage}" "${stage}/*")
  message(FATAL_ERROR "the .deb lacks: ${missing}\nit installs: ${staged}")
endif()

execute_process(COMMAND ${DPKG_DEB} -f ${packages} Depends OUTPUT_VARIABLE depends)
foreach(library libqt6widgets6 libsqlite3 libpq5 libsodium libutf8proc)
  if(NOT depends MATCHES "${library}")
    message(FATAL_ERROR "the .deb should depend on ${library}; Depends: ${depends}")
  endif()
endforeach()

foreach(program tiklar-sheet tiklar-class)
  execute_process(COMMAND "${stage}/usr/bin/${program}" --help
    RESULT_VARIABLE result OUTPUT_VARIABLE help ERROR_VARIABLE help)
  if(NOT result EQUAL 0 OR NOT help MATCHES "^Использование: ${program}")
    message(FATAL_ERROR "the packaged ${program} --help gave ${result}:\n${help}")
  endif()
endforeach()

# A new version needs its entry in the changelog and in the metainfo's releases.
execute_process(COMMAND ${DPKG_DEB} -f ${packages} Version
  OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${GZIP} -dc "${stage}/usr/share/doc/tiklar/changelog.gz"
  OUTPUT_FILE "${WORK_DIR}/changelog")
execute_process(COMMAND ${DPKG_PARSECHANGELOG} -l "${WORK_DIR}/changelog" -S Version
  OUTPUT_VARIABLE changelogVersion OUTPUT_STRIP_TRAILING_WHITESPACE)
file(READ "${stage}/${metainfo}" metainfoText)
string(REGEX MATCH "<release version=\"([^\"]*)\"" release "${metainfoText}")
if(NOT changelogVersion STREQUAL version OR NOT CMAKE_MATCH_1 STREQUAL version)
  message(FATAL_ERROR "package version ${version}, changelog ${changelogVersion}, "
                      "metainfo's newest release ${CMAKE_MATCH_1}")
endif()

# What the package tells its users: the manual pages and the metainfo name
# every feature, and the metainfo and the menu entry speak English by default
# and Russian where asked.
function(require_mentions what text)
  set(missing "")
  foreach(feature IN LISTS ARGN)
    string(FIND "${text}" "${feature}" at)
    if(at EQUAL -1)
      list(APPEND missing "${feature}")
    endif()
  endforeach()
  if(missing)
    message(FATAL_ERROR "${what} does not mention: ${missing}")
  endif()
endfunction()
foreach(page tiklar tiklar-sheet)
  execute_process(COMMAND ${GZIP} -dc "${stage}/usr/share/man/man1/${page}.1.gz"
    OUTPUT_VARIABLE manual)
  require_mentions("${page}(1)" "${manual}"
    "«Разбор»" "PDF" "tiklar.html" "tiklar\\-sheet" "Задания Тиклар \\- Vuvovoroz azavurod.txt"
    "текущ" ".nh")
endforeach()
execute_process(COMMAND ${GZIP} -dc "${stage}/usr/share/man/man1/tiklar.1.gz"
  OUTPUT_VARIABLE manual)
require_mentions("tiklar(1)" "${manual}" "Результаты.txt" "56.txt" "домашнем каталоге")
execute_process(COMMAND ${GZIP} -dc "${stage}/usr/share/man/man1/tiklar-class.1.gz"
  OUTPUT_VARIABLE manual)
require_mentions("tiklar-class(1)" "${manual}" "/teacher" "«Контрольная»" "\\-\\-set\\-password"
  "TIKLAR_CLASS_PASSWORD" "class.sqlite3" "tiklar\\-class.service" "TLS" "tiklar\\-sheet" ".nh")
require_mentions("the metainfo" "${metainfoText}"
  "«Разбор»" "PDF" "web page" "tiklar-sheet" "tiklar-class" "<name xml:lang=\"ru\">"
  "<summary xml:lang=\"ru\">" "<p xml:lang=\"ru\">" "<release version=\"${version}\"")
string(REGEX MATCH "<release [^>]*>[ \n]*<description>[ \n]*<p>[^<]+</p>" releaseText "${metainfoText}")
if(NOT releaseText)
  message(FATAL_ERROR "the metainfo's release ${version} has no text")
endif()
file(READ "${stage}/usr/share/applications/tiklar.desktop" desktopEntry)
require_mentions("the desktop file" "${desktopEntry}"
  "\nName=Tiklar" "\nName[ru]=Тиклар" "\nComment=" "\nComment[ru]=")

# Errors and warnings fail the package, and so does a binary built without
# the hardening Debian builds with; other notes are shown.
# lintian keeps its storage files in a temporary folder and leaves some behind:
# they go into one of the check's own, removed afterwards.
file(MAKE_DIRECTORY "${WORK_DIR}/lintian-temporary")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env "TMPDIR=${WORK_DIR}/lintian-temporary"
    ${LINTIAN} --info --tag-display-limit 0 ${packages}
  RESULT_VARIABLE result OUTPUT_VARIABLE tags ERROR_VARIABLE lintianErrors)
file(REMOVE_RECURSE "${WORK_DIR}/lintian-temporary")
if(tags MATCHES "(^|\n)[EW]: " OR tags MATCHES "hardening-")
  message(FATAL_ERROR "lintian reports errors, warnings or missing hardening:\n${tags}")
endif()
if(NOT result EQUAL 0)
  message(FATAL_ERROR "lintian could not check the package (${result}):\n${lintianErrors}")
endif()
if(tags)
  message(STATUS "lintian:\n${tags}")
endif()

execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} "${stage}/usr/share/applications/tiklar.desktop"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR output)
  message(FATAL_ERROR "desktop-file-validate (${result}):\n${output}")
endif()

# The whole tree: the metainfo itself, and the desktop file and icon it points at.
execute_process(COMMAND ${APPSTREAMCLI} validate-tree --no-net "${stage}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "appstreamcli validate-tree (${result}):\n${output}")
endif()
message(STATUS "${packages} installs everything it should and passes the checks")
