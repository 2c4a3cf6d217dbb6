# `make package`: a Debian package of everything `cmake --install` installs, under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavolet)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Tavolet)
set(CPACK_PACKAGE_CONTACT "${TAVOLET_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "focus sessions from the desktop panel")
set(CPACK_PACKAGE_DESCRIPTION "\
Tavolet keeps a focus session in view: the remaining time beside its\n\
panel icon, a floating ring, a card during breaks and a window for\n\
planning the day. Includes dovrik-local, a local stand-in for the\n\
dovrik service.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries (Qt 6, QCoro, SQLite, xcb) are read off the binaries by dpkg-shlibdeps;
# Qt's X11 platform plugin is loaded at run time, so nothing links it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_STRIP_FILES ON)
include(CPack)
