# Debian packages with CPack: `cpack -G DEB` in a build tree makes vexa_<version>_<arch>.deb (vexa,
# vexactl and their documents) and quorvan-sim_<version>_<arch>.deb (the stand-in device).
set(VEXA_HOMEPAGE "https://vexa.example.org" CACHE STRING
    "Where Vexa is published; the AppStream data links its screenshot from there")
set(VEXA_MAINTAINER "Vexa developers <vexa@example.org>")
# The release date, once for the AppStream data and man pages and once as the Debian changelog wants it.
set(VEXA_RELEASE_DATE "2026-12-13")
set(VEXA_RELEASE_DATE_RFC2822 "Sun, 13 Dec 2026 12:00:00 +0000")
set(VEXA_PACKAGE_vexa vexa)
set(VEXA_PACKAGE_sim quorvan-sim)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vexa)
set(CPACK_PACKAGE_VENDOR "Vexa developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VEXA_MAINTAINER})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL vexa sim)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VEXA_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_VEXA_PACKAGE_NAME ${VEXA_PACKAGE_vexa})
set(CPACK_COMPONENT_VEXA_DESCRIPTION
    "configuration program for the Quorvan ISDN telephone system
Vexa configures the Quorvan, a small ISDN telephone system with three analog
phone ports, a serial data port and an LCD, over its RS-232 line. One window
shows every setting of the device and writes each change back as soon as the
field is left; it also replaces the device's firmware and resets it to its
factory settings.
.
vexactl reads, writes, backs up and restores the settings from scripts.")
set(CPACK_DEBIAN_SIM_PACKAGE_NAME ${VEXA_PACKAGE_sim})
set(CPACK_DEBIAN_SIM_PACKAGE_SECTION devel)
set(CPACK_COMPONENT_SIM_DESCRIPTION
    "stand-in for the Quorvan ISDN telephone system on a pseudo-terminal
quorvan-sim speaks the Quorvan's serial protocol (AT commands, parameter
store, charge counters, firmware loader) on a pseudo-terminal, with switches
that inject faults, for trying and testing Vexa without the device.")

include(CPack)
