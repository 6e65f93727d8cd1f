# The Debian package of the installed application: cpack -G DEB in a build tree. Its
# dependencies are Debian 12 package names: the libraries the programs link, the Qt plugins
# they load (the X11 and Wayland platforms, the TIFF and ICNS image formats), bash, which
# runs every generated app's launcher script, and xdg-utils, whose xdg-mime keeps the user's
# default browser when an app registers as one.
set(CPACK_PACKAGE_NAME "tessavine-x")
set(CPACK_PACKAGE_VENDOR "Quenzel")
set(CPACK_PACKAGE_CONTACT "Quenzel <tessavine@quenzel.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Turns web sites into stand-alone desktop applications")
set(CPACK_PACKAGE_DESCRIPTION "Tessavine X makes a stand-alone application of a web site, with its own name, \
icon, windows and browser profile, driven by an installed Chromium-family browser.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "web")
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6, libgcc-s1, libstdc++6, libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), \
libqt6network6 (>= 6.4), libqt6svg6 (>= 6.4), libopengl0, libglx0, qt6-qpa-plugins, qt6-image-formats-plugins, \
libplist3, zlib1g, bash, xdg-utils")
# A browser to drive and the desktop's database of link handlers.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "chromium | google-chrome-stable | brave-browser | microsoft-edge-stable, \
desktop-file-utils")
include(CPack)
