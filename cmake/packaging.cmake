# How the programs are installed and packaged. On Linux: /usr/bin, the
# manual pages (gzipped), bash completions, the desktop entry and icon (in
# src/ui/qt), the model file's MIME type and the package's copyright and
# changelog; `cpack -G DEB` makes the Debian package of them. In the
# Windows cross build: the three .exe, the README, and the Blender add-on
# where it is built; `cpack -G ZIP` makes the release zip.
include(GNUInstallDirs)

set(VK0_PACKAGE_NAME vk0-to-obj)
set(CPACK_PACKAGE_NAME ${VK0_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "vk0-to-obj developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "converter of .vk0 model files into Wavefront OBJ meshes")
set(CPACK_STRIP_FILES ON)
# The packages' file times: the last commit's (cmake/package_date.cmake).
set(CPACK_VK0_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/package_date.cmake)

if(WIN32)
  # The zip unpacks into one folder holding everything side by side.
  install(TARGETS vk0obj vk0pack RUNTIME DESTINATION .)
  if(TARGET vk0-to-obj)
    install(TARGETS vk0-to-obj RUNTIME DESTINATION .)
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION . RENAME README.txt)
  # The project's licence, and the notices of the libraries compiled in.
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/../packaging/copyright DESTINATION . RENAME COPYRIGHT.txt)
  if(TARGET blender_addon)
    install(FILES ${PROJECT_BINARY_DIR}/vk0_io.zip DESTINATION .)
  endif()
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${VK0_PACKAGE_NAME}-${PROJECT_VERSION}-windows-x64)
  include(CPack)
  return()
endif()

set(VK0_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
install(TARGETS vk0obj vk0pack RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Debian keeps manual pages and changelogs gzipped, without a name or time
# in the gzip header so that the package is the same on every build.
set(VK0_GZIPPED)
foreach(source vk0obj.1 vk0pack.1 vk0-to-obj.1 changelog)
  set(gzipped ${PROJECT_BINARY_DIR}/packaging/${source}.gz)
  add_custom_command(OUTPUT ${gzipped}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
                     COMMAND gzip -9n -c ${VK0_PACKAGING_DIR}/${source} > ${gzipped}
                     DEPENDS ${VK0_PACKAGING_DIR}/${source} VERBATIM)
  list(APPEND VK0_GZIPPED ${gzipped})
endforeach()
add_custom_target(vk0_gzipped_docs ALL DEPENDS ${VK0_GZIPPED})
install(FILES ${PROJECT_BINARY_DIR}/packaging/vk0obj.1.gz ${PROJECT_BINARY_DIR}/packaging/vk0pack.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(TARGET vk0-to-obj)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/vk0-to-obj.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(FILES ${VK0_PACKAGING_DIR}/completions/vk0obj ${VK0_PACKAGING_DIR}/completions/vk0pack
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${VK0_PACKAGING_DIR}/vk0-to-obj.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
# The icons: the program's and the model files', scalable and at each size.
install(FILES ${VK0_PACKAGING_DIR}/icons/vk0-to-obj.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${VK0_PACKAGING_DIR}/icons/application-x-vk0-model.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes)
foreach(size 16 22 24 32 48 64 128 256)
  foreach(kind apps mimetypes)
    install(DIRECTORY ${VK0_PACKAGING_DIR}/icons/hicolor/${size}x${size}/${kind}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size})
  endforeach()
endforeach()
# What software centres show (AppStream).
install(FILES ${VK0_PACKAGING_DIR}/org.example.vk0_to_obj.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The file managers' thumbnails of .vk0 files (GNOME's and Xfce's read it).
install(FILES ${VK0_PACKAGING_DIR}/vk0-to-obj.thumbnailer DESTINATION ${CMAKE_INSTALL_DATADIR}/thumbnailers)
install(FILES ${VK0_PACKAGING_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Installed programs lose the compilers' notes (.comment), which no one
# running them needs, as Debian's own packages do; these rules run after
# every program's install rule.
install(CODE "
  foreach(program vk0obj vk0pack vk0-to-obj)
    set(installed \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\")
    if(EXISTS \"\${installed}\")
      execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment \"\${installed}\" COMMAND_ERROR_IS_FATAL ANY)
    endif()
  endforeach()")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "vk0-to-obj developers <vk0-to-obj@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DESCRIPTION
    "vk0-to-obj converts a game's packed model files (.vk0) into Wavefront OBJ\n\
meshes with an MTL material library beside them, or into one GLB file.\n\
The package holds the converter's window (vk0-to-obj), which opens .vk0\n\
files from the file manager, the command-line converter vk0obj for whole\n\
folders, and vk0pack, which packs GLB, glTF and OBJ files back into model\n\
files.")
include(CPack)
