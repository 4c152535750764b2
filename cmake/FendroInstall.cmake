# Installation: the tool, the shared library with its links, the header, a
# CMake package (fendro::fendro, fendro::cli, fendro_merge_uil), pkg-config,
# the man page and the documentation; and the Debian package through CPack.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set_target_properties(fendro_launcher PROPERTIES
  EXPORT_NAME cli INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
set_target_properties(fendro_uil PROPERTIES EXPORT_NAME uil)
install(TARGETS fendro fendro_launcher fendro_uil EXPORT fendroTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_COMPONENT Unspecified
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES include/fendro.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/fendro)
install(EXPORT fendroTargets NAMESPACE fendro:: DESTINATION ${package_dir})
configure_package_config_file(cmake/fendroConfig.cmake.in
  ${PROJECT_BINARY_DIR}/fendroConfig.cmake INSTALL_DESTINATION ${package_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/fendroConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/fendroConfig.cmake
  ${PROJECT_BINARY_DIR}/fendroConfigVersion.cmake cmake/FendroMerge.cmake cmake/FendroMergeStep.cmake
  DESTINATION ${package_dir})

configure_file(cmake/fendro.pc.in ${PROJECT_BINARY_DIR}/fendro.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/fendro.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
install(FILES docs/fendro.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
  PATTERN "CMakeLists.txt" EXCLUDE)

set(CPACK_PACKAGE_NAME fendro)
set(CPACK_PACKAGE_VENDOR "fendro developers")
set(CPACK_PACKAGE_CONTACT "fendro developers <fendro@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Merges Motif UIL sources into one module for the UIL compiler")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
# Dependencies come from the binaries themselves (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS uil)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
