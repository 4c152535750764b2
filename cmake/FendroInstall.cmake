# Installation: the tools, the shared library with its links, the header, a
# CMake package (fendro::fendro, fendro::cli, fendro::uil, fendro_merge_uil),
# pkg-config, the man pages and the documentation; and, through CPack, three
# Debian packages in Debian's layout: libfendro1 (the library), libfendro-dev
# (what a program built against it needs) and fendro (the commands).

# Libraries go to the multiarch folder (lib/x86_64-linux-gnu) wherever the
# compiler knows one, for the package and for any other prefix alike.
if(CMAKE_LIBRARY_ARCHITECTURE AND NOT DEFINED CACHE{CMAKE_INSTALL_LIBDIR})
  set(CMAKE_INSTALL_LIBDIR "lib/${CMAKE_LIBRARY_ARCHITECTURE}" CACHE PATH "Object code libraries")
endif()
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(library_component libfendro1)
set(dev_component libfendro-dev)
set(tool_component fendro)

set_target_properties(fendro_launcher PROPERTIES EXPORT_NAME cli)
set_target_properties(fendro_uil PROPERTIES EXPORT_NAME uil)
# Outside the system folders the launcher finds the library beside its own
# folder; in them (the package) the loader's own search does, and a search
# path of our own would be one more place to look for a library.
if(NOT CMAKE_INSTALL_PREFIX MATCHES "^/usr/?$")
  set_target_properties(fendro_launcher PROPERTIES
    INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
endif()
install(TARGETS fendro EXPORT fendroTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    COMPONENT ${library_component} NAMELINK_COMPONENT ${dev_component}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS fendro_launcher fendro_uil EXPORT fendroTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${tool_component})
install(FILES include/fendro.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  COMPONENT ${dev_component})

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/fendro)
install(EXPORT fendroTargets NAMESPACE fendro:: DESTINATION ${package_dir}
  COMPONENT ${dev_component})
configure_package_config_file(cmake/fendroConfig.cmake.in
  ${PROJECT_BINARY_DIR}/fendroConfig.cmake INSTALL_DESTINATION ${package_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/fendroConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/fendroConfig.cmake
  ${PROJECT_BINARY_DIR}/fendroConfigVersion.cmake cmake/FendroMerge.cmake
  cmake/FendroMergeStep.cmake
  DESTINATION ${package_dir} COMPONENT ${dev_component})
# CMake looks in lib/<arch>/cmake only once the project has enabled a
# language; share/cmake it searches always. A config there forwards to the
# one above, so that a UIL-only project(... NONE) finds the package too.
file(RELATIVE_PATH forward_to "${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/cmake/fendro"
  "${CMAKE_INSTALL_PREFIX}/${package_dir}")
foreach(name IN ITEMS fendroConfig fendroConfigVersion)
  file(WRITE ${PROJECT_BINARY_DIR}/forward/${name}.cmake
    "# The fendro package is in ${package_dir}, under the same prefix.\n"
    "include(\"\${CMAKE_CURRENT_LIST_DIR}/${forward_to}/${name}.cmake\")\n")
  install(FILES ${PROJECT_BINARY_DIR}/forward/${name}.cmake
    DESTINATION ${CMAKE_INSTALL_DATADIR}/cmake/fendro COMPONENT ${dev_component})
endforeach()

# The pkg-config file names its folders relative to ${prefix}, and prefix is
# the one installed to, known only when installing (cmake --install --prefix,
# /usr for the package): a plain path, so that pkg-config leaves the system
# folders out of the flags it prints.
set(FENDRO_PC_PREFIX "@FENDRO_PC_PREFIX@")
configure_file(cmake/fendro.pc.in ${PROJECT_BINARY_DIR}/pkgconfig/fendro.pc.in @ONLY)
install(CODE "
  file(READ \"${PROJECT_BINARY_DIR}/pkgconfig/fendro.pc.in\" pc)
  string(REPLACE \"@FENDRO_PC_PREFIX@\" \"\${CMAKE_INSTALL_PREFIX}\" pc \"\${pc}\")
  file(WRITE \"${PROJECT_BINARY_DIR}/pkgconfig/fendro.pc\" \"\${pc}\")"
  COMPONENT ${dev_component})
install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/fendro.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT ${dev_component})

# Man pages and the Debian changelog are installed compressed, as gzip -9n
# makes them (no name, no time stamp: the same bytes on every build).
find_program(FENDRO_GZIP gzip REQUIRED)
set(compressed_dir ${PROJECT_BINARY_DIR}/compressed)
set(compressed_files)
foreach(source IN ITEMS docs/fendro.1 docs/fendro-uil.1 docs/fendro.3 docs/debian/changelog)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${compressed_dir}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${source} ${compressed_dir}/${name}
    COMMAND ${FENDRO_GZIP} -9nf ${compressed_dir}/${name}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source}
    COMMENT "Compressing ${source}"
    VERBATIM)
  list(APPEND compressed_files ${compressed_dir}/${name}.gz)
endforeach()
add_custom_target(fendro_compressed_docs ALL DEPENDS ${compressed_files})
install(FILES ${compressed_dir}/fendro.1.gz ${compressed_dir}/fendro-uil.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${tool_component})
# The library's page goes with the header.
install(FILES ${compressed_dir}/fendro.3.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man3 COMPONENT ${dev_component})
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/fendro
  COMPONENT ${tool_component})
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/fendro/examples
  COMPONENT ${tool_component} PATTERN "CMakeLists.txt" EXCLUDE PATTERN "*.sh" EXCLUDE)
# Every package carries the copyright file and the changelog in its own
# documentation folder; a plain install into a prefix leaves them out
# (EXCLUDE_FROM_ALL: only a component install, which CPack makes for each
# package, writes them).
foreach(component IN ITEMS ${library_component} ${dev_component} ${tool_component})
  install(FILES docs/debian/copyright ${compressed_dir}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${component} COMPONENT ${component}
    EXCLUDE_FROM_ALL)
endforeach()

set(FENDRO_PACKAGE_MAINTAINER
  "fendro maintainers <maintainers@users.noreply.c-seed-bbb71af0.example>"
  CACHE STRING "The Maintainer field of the Debian packages")
set(CPACK_PACKAGE_NAME fendro)
set(CPACK_PACKAGE_VENDOR "fendro maintainers")
set(CPACK_PACKAGE_CONTACT "${FENDRO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${library_component} ${dev_component} ${tool_component})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies on other libraries come from the binaries (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Ownership and modes as Debian wants them in the control archive.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_LIBFENDRO1_PACKAGE_NAME libfendro1)
set(CPACK_DEBIAN_LIBFENDRO1_PACKAGE_SECTION libs)
# Only the library package holds a shared library, and so a shlibs file.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# The loader's cache is renewed through dpkg's trigger, not by scripts: the
# ones CPack writes are taken out after the build.
set(CPACK_DEBIAN_LIBFENDRO1_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/docs/debian/triggers)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/FendroDebPostBuild.cmake)
set(CPACK_COMPONENT_LIBFENDRO1_DESCRIPTION
  "Motif UIL source merger and tracked allocator - shared library
The shared library of fendro, which prepares the Motif UIL sources of a large
application for the UIL compiler: every include statement is replaced by the
text of the included file, the lines that a module may hold only once are
written once, and form-handler descriptions are turned into plain UIL
declarations. The library also carries a tracked memory allocator that checks
blocks for overwrites and invalid releases and keeps statistics per
identifier.")

set(CPACK_DEBIAN_LIBFENDRO-DEV_PACKAGE_NAME libfendro-dev)
set(CPACK_DEBIAN_LIBFENDRO-DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_LIBFENDRO-DEV_PACKAGE_DEPENDS
  "libfendro1 (= ${PROJECT_VERSION}), fendro (= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_LIBFENDRO-DEV_DESCRIPTION
  "Motif UIL source merger and tracked allocator - development files
The header, the link to the shared library, the CMake package and the
pkg-config file of fendro, for programs that call the merge tool or the
tracked allocator through libfendro. The CMake package also brings
fendro_merge_uil(), a build step that merges and compiles UIL sources and
runs again exactly when one of the files the merge read changes.")

set(CPACK_DEBIAN_FENDRO_PACKAGE_NAME fendro)
set(CPACK_DEBIAN_FENDRO_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_FENDRO_PACKAGE_DEPENDS "libfendro1 (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_FENDRO_PACKAGE_RECOMMENDS uil)
# dpkg-shlibdeps, run in each package's staging folder, finds libfendro.so.1
# in the library package's folder beside it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
  "../${library_component}/usr/${CMAKE_INSTALL_LIBDIR}")
set(CPACK_COMPONENT_FENDRO_DESCRIPTION
  "Motif UIL source merger - commands
fendro merges a top-level Motif UIL file and every file it includes into one
module for the UIL compiler, writing once the lines a module may hold only
once and turning form-handler descriptions into plain UIL declarations.
fendro-uil runs the UIL compiler on a merged file and reports its messages at
the original file and line.")
include(CPack)
