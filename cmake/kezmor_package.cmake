# The Debian package: CPack's DEB generator packs exactly what `cmake --install` installs (the
# stripped program, its key file, the desktop entry, the icons, the AppStream description, the
# manual page and the licence), laid out under /usr, with the dependencies that dpkg-shlibdeps
# reads from the program and those of the libraries that it opens at run time. `cpack -G DEB` in a
# build folder, or scripts/package-deb, makes it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kezmor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Kezmor developers")
set(CPACK_PACKAGE_CONTACT "The Kezmor developers <kezmor@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "encrypt and decrypt files with a password")
set(CPACK_PACKAGE_DESCRIPTION
    "Kezmor encrypts and decrypts whole files with a password, in a small dialog
window. It writes the encrypted or decrypted copy beside the file and proves it
before it touches the original: a plain file is then overwritten with zeros and
removed, an encrypted file that was decrypted goes to the trash.
.
Its format keeps casual eyes out; it is not modern encryption and does not
stand against a determined attacker.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Folders as Debian has them, whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # kezmor_VERSION-RELEASE_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.example.org/kezmor")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# And the libraries that the program opens at run time, which dpkg-shlibdeps cannot see.
set(CPACK_KEZMOR_OPENED_LIBRARIES ${KEZMOR_GIO_SONAME})
# And fonts, which no library names. The dialogs' texts are measured for the template's font;
# Liberation Sans has its widths, so a label fits its control as on Windows (in a wider font it
# wraps or is cut). DejaVu is named beside it: fontconfig's own dependency takes any one of several
# font packages, and were Liberation that one, "sans-serif" could resolve to Liberation Mono,
# whereas with DejaVu there it resolves to DejaVu Sans, a proportional face.
set(CPACK_KEZMOR_FONT_PACKAGES fonts-liberation2 fonts-dejavu-core)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/kezmor_package_depends.cmake)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# What Debian wants that an install into a prefix does not do: the manual page compressed, the
# licence as the package's copyright file, and a Debian changelog. Done on the staged files, so
# that the install rules stay the one list of what is installed.
set(KEZMOR_PACKAGE_DATE "Tue, 22 Dec 2026 00:00:00 +0000")
configure_file(${CMAKE_CURRENT_LIST_DIR}/kezmor_package_stage.cmake.in
    ${CMAKE_BINARY_DIR}/kezmor_package_stage.cmake @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_BINARY_DIR}/kezmor_package_stage.cmake)

include(CPack)
