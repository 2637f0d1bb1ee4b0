# The Debian package: `cpack -G DEB` in the build folder. Its dependencies are computed
# from the shared libraries the programs link (dpkg-shlibdeps, from dpkg-dev). The
# desktop's menu, MIME and icon caches are refreshed by the triggers of the packages that
# own them, so the package needs no scripts of its own.
set(CPACK_PACKAGE_NAME sonomarkrix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Sonomarkrix authors")
set(CPACK_PACKAGE_CONTACT "The Sonomarkrix authors <sonomarkrix@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "manage the cue points and ranges of WAV files")
set(CPACK_PACKAGE_DESCRIPTION
    "Sonomarkrix reads the cue lists that audio editors keep in WAV files and writes them
back in place. It converts them to and from its own cue list files, CD cue sheets and
Audacity label files, shows them as text and in a grid where they are edited, plays each
cue, and does all of it in batch from the command line (sonomarkrix-batch).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${SONOMARKRIX_WEBSITE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# F1 opens the manual with the desktop's browser, through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
set(CPACK_GENERATOR DEB)
include(CPack)
