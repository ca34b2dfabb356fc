# Packages for school computers: a .deb for Debian-based systems always, an .rpm
# where rpmbuild is present. Both install under /usr the trainer, tiklar-sheet,
# the class server tiklar-class with its systemd unit, the .desktop file, the
# icons, the metainfo, the manual pages, the copyright file and the changelog.
set(CPACK_PACKAGE_NAME tiklar)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tiklar project team")
set(CPACK_PACKAGE_CONTACT "${TIKLAR_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TIKLAR_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Lines of at most 80 characters, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION
    "Тренажёр tiklar выдаёт случайные задания: фрагмент программы, который\n\
обрабатывает массив, на одном из пяти языков, и проверяет ответ.\n\
Программа tiklar-sheet составляет для учителя листы заданий с ответами\n\
и ключом. Сервер tiklar-class даёт классу работу в школьной сети: каждый\n\
ученик получает свой вариант в браузере, учитель видит результаты сразу.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
# tiklar-sheet --pdf loads the DejaVu fonts from their files and embeds them;
# the window's small captions are in DejaVu Sans Condensed.
find_program(TIKLAR_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TIKLAR_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-dejavu-extra")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6widgets6, libqt6gui6, libqt6core6, libsqlite3-0, \
libpq5, libsodium23, libqrencode4, libutf8proc2, fonts-dejavu-core, fonts-dejavu-extra")
endif()

find_program(TIKLAR_RPMBUILD rpmbuild)
if(TIKLAR_RPMBUILD)
  list(APPEND CPACK_GENERATOR RPM)
  set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
  set(CPACK_RPM_PACKAGE_GROUP "Applications/Education")
  set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
  set(CPACK_RPM_PACKAGE_REQUIRES "dejavu-sans-fonts, dejavu-sans-mono-fonts")
  # Debug-id links under /usr/lib/.build-id would make the package clash with
  # others that happen to hold the same ones.
  set(CPACK_RPM_SPEC_MORE_DEFINE "%define _build_id_links none")
  # Directories that belong to the system's own packages, not to ours.
  set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
      /usr/share/applications /usr/share/metainfo /usr/share/man /usr/share/man/man1
      /usr/share/icons /usr/share/icons/hicolor
      /usr/lib/systemd /usr/lib/systemd/system)
  foreach(size 16x16 24x24 32x32 48x48 64x64 128x128 256x256 scalable)
    list(APPEND CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
         /usr/share/icons/hicolor/${size} /usr/share/icons/hicolor/${size}/apps)
  endforeach()
endif()

include(CPack)
