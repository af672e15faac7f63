# Installing the program as a desktop application (`cmake --install`, `make
# install PREFIX=...`) and packing it as a Debian package (`make package`):
# the program, its menu entry, icons, file types, manual page and documents.
include_guard(GLOBAL)
include(GNUInstallDirs)

set(VT_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)
set(VT_PACKAGING_OUT ${PROJECT_BINARY_DIR}/packaging)
set(VT_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/varntree)
set(VT_MAINTAINER "The VarnTree developers <varntree@example.org>" CACHE STRING
  "Maintainer of the Debian package, NAME <ADDRESS>")
file(MAKE_DIRECTORY ${VT_PACKAGING_OUT})

if(TARGET varntree)
  # Relocations read-only after start, as Debian links its programs.
  target_link_options(varntree PRIVATE -Wl,-z,relro,-z,now)
  install(TARGETS varntree RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${VT_PACKAGING}/varntree.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VT_PACKAGING}/varntree-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME varntree.xml)
install(FILES ${VT_PACKAGING}/varntree.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The icon drawn at the usual sizes of the hicolor theme.
set(VT_ICON_SIZES 16 22 24 32 48 64 128 256)
find_program(VT_RSVG_CONVERT rsvg-convert)
set(VT_GENERATED_FILES)
if(VT_RSVG_CONVERT)
  foreach(size IN LISTS VT_ICON_SIZES)
    set(png ${VT_PACKAGING_OUT}/icons/${size}x${size}/varntree.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${VT_PACKAGING_OUT}/icons/${size}x${size}
      COMMAND ${VT_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${VT_PACKAGING}/varntree.svg
      DEPENDS ${VT_PACKAGING}/varntree.svg
      COMMENT "Drawing the ${size}x${size} icon")
    list(APPEND VT_GENERATED_FILES ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
else()
  message(WARNING "rsvg-convert not found (Debian package librsvg2-bin): only the SVG icon is installed")
endif()

# The manual page with the program's version, compressed as Debian wants it
# (without a time stamp, so that builds are reproducible).
configure_file(${VT_PACKAGING}/varntree.1.in ${VT_PACKAGING_OUT}/varntree.1 @ONLY)
find_program(VT_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${VT_PACKAGING_OUT}/varntree.1.gz
  COMMAND ${VT_GZIP} -9 -n -c ${VT_PACKAGING_OUT}/varntree.1 > ${VT_PACKAGING_OUT}/varntree.1.gz
  DEPENDS ${VT_PACKAGING_OUT}/varntree.1
  COMMENT "Compressing the manual page")
list(APPEND VT_GENERATED_FILES ${VT_PACKAGING_OUT}/varntree.1.gz)
install(FILES ${VT_PACKAGING_OUT}/varntree.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The documents: README and LICENSE, and for Debian the license as a
# machine-readable copyright file and a changelog.
string(TIMESTAMP VT_YEAR "%Y" UTC)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE VT_LICENSE_TEXT)
string(REGEX REPLACE "\n+$" "" VT_LICENSE_TEXT "${VT_LICENSE_TEXT}")
string(REGEX REPLACE "\n\n" "\n.\n" VT_LICENSE_TEXT "${VT_LICENSE_TEXT}")
string(REGEX REPLACE "\n" "\n " VT_LICENSE_TEXT "${VT_LICENSE_TEXT}")
file(WRITE ${VT_PACKAGING_OUT}/copyright.new
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: VarnTree\n"
  "\n"
  "Files: *\n"
  "Copyright: ${VT_YEAR} The VarnTree developers\n"
  "License: Expat\n"
  " ${VT_LICENSE_TEXT}\n")
string(TIMESTAMP VT_CHANGELOG_DATE "%a, %d %b %Y 00:00:00 +0000" UTC)
file(WRITE ${VT_PACKAGING_OUT}/changelog.new
  "varntree (${PROJECT_VERSION}) unstable; urgency=medium\n"
  "\n"
  "  * VarnTree ${PROJECT_VERSION}.\n"
  "\n"
  " -- ${VT_MAINTAINER}  ${VT_CHANGELOG_DATE}\n")
# Rewritten only when changed, so that the package is not made anew.
foreach(doc copyright changelog)
  configure_file(${VT_PACKAGING_OUT}/${doc}.new ${VT_PACKAGING_OUT}/${doc} COPYONLY)
endforeach()
add_custom_command(OUTPUT ${VT_PACKAGING_OUT}/changelog.gz
  COMMAND ${VT_GZIP} -9 -n -c ${VT_PACKAGING_OUT}/changelog > ${VT_PACKAGING_OUT}/changelog.gz
  DEPENDS ${VT_PACKAGING_OUT}/changelog
  COMMENT "Compressing the changelog")
list(APPEND VT_GENERATED_FILES ${VT_PACKAGING_OUT}/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE ${VT_PACKAGING_OUT}/copyright
              ${VT_PACKAGING_OUT}/changelog.gz
        DESTINATION ${VT_DOCDIR})

add_custom_target(vt_packaging_files ALL DEPENDS ${VT_GENERATED_FILES})

# Installed straight into a system (no DESTDIR, as a package's staging has),
# the desktop learns the new file types, menu entry and icons at once; a
# Debian package leaves this to the triggers of those databases.
install(CODE [[
  if("$ENV{DESTDIR}" STREQUAL "")
    set(share "${CMAKE_INSTALL_PREFIX}/share")
    find_program(vt_update_mime update-mime-database)
    find_program(vt_update_desktop update-desktop-database)
    find_program(vt_update_icons gtk-update-icon-cache)
    if(vt_update_mime)
      execute_process(COMMAND ${vt_update_mime} "${share}/mime" OUTPUT_QUIET ERROR_QUIET)
    endif()
    if(vt_update_desktop)
      execute_process(COMMAND ${vt_update_desktop} -q "${share}/applications" OUTPUT_QUIET ERROR_QUIET)
    endif()
    if(vt_update_icons AND EXISTS "${share}/icons/hicolor/index.theme")
      execute_process(COMMAND ${vt_update_icons} -q -t "${share}/icons/hicolor" OUTPUT_QUIET ERROR_QUIET)
    endif()
  endif()
]])

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varntree)
set(CPACK_PACKAGE_VENDOR "The VarnTree developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${VT_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "draws the attribute trees of decision models as pictures")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "VarnTree reads hierarchical multi-criteria decision models (.vrn), lays out\n"
  "their attribute trees (Walker, Distribute, Align or QP placement in four\n"
  "orientations) and draws every node as a styled shape with wrapped text.\n"
  "Pictures are saved as enhanced metafiles, bitmaps, PNG, SVG or PDF, and\n"
  "the styled tree as a tree document (.vrt). It works in a window or\n"
  "headless from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
