# What `cmake --install` puts where, and the Debian package made from it
# (`cpack -G DEB`, run by scripts/package).
#
# The programs under bin/, a manual page for each under share/man/man1/, the
# example configuration and the README under share/doc/brevant/, the starting
# configuration the package installs under share/brevant/, the systemd units
# under BREVANT_SYSTEMD_UNIT_DIR and the service's environment file under
# etc/default/ (/etc/default for the prefix /usr).
#
# The prefix is the one configured (CMAKE_INSTALL_PREFIX): the service's
# ExecStart paths are written with it. Stage an installation with DESTDIR,
# not with `cmake --install --prefix`.
include(GNUInstallDirs)

set(BREVANT_SYSTEMD_UNIT_DIR "lib/systemd/system" CACHE STRING
  "Where the systemd units are installed: relative to the prefix, or absolute")

# `make install` and cpack install what is built; scripts/package builds the
# three programs and the manual pages only, not every test.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS brevant brevant-view brevant-hocon RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages and the changelog are installed compressed, as Debian wants
# them (-n: no name or time stamp in the header, so builds compare).
set(brevant_docs_dir ${CMAKE_BINARY_DIR}/packaging)
set(brevant_gzipped)
foreach(source
    packaging/man/brevant.1 packaging/man/brevant-view.1 packaging/man/brevant-hocon.1
    packaging/debian/changelog)
  get_filename_component(name ${source} NAME)
  set(out ${brevant_docs_dir}/${name}.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${brevant_docs_dir}
    COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${CMAKE_SOURCE_DIR}/${source} ${out}
    DEPENDS ${CMAKE_SOURCE_DIR}/${source} VERBATIM)
  list(APPEND brevant_gzipped ${out})
endforeach()
add_custom_target(manpages ALL DEPENDS ${brevant_gzipped})

install(FILES
    ${brevant_docs_dir}/brevant.1.gz ${brevant_docs_dir}/brevant-view.1.gz
    ${brevant_docs_dir}/brevant-hocon.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md packaging/debian/copyright ${brevant_docs_dir}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY examples/config/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/config)
# What the package's installation copies to /brevant/config/brevant.conf when
# there is none (nothing under /usr/share/doc may be needed to work).
install(FILES examples/config/brevant.conf DESTINATION ${CMAKE_INSTALL_DATADIR}/brevant)

set(BINDIR ${CMAKE_INSTALL_FULL_BINDIR})
configure_file(packaging/systemd/brevant.service.in ${brevant_docs_dir}/brevant.service @ONLY)
install(FILES ${brevant_docs_dir}/brevant.service packaging/systemd/brevant.timer
  DESTINATION ${BREVANT_SYSTEMD_UNIT_DIR})
# It will hold the database password: readable by root only.
install(FILES packaging/debian/default RENAME brevant
  DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/default
  PERMISSIONS OWNER_READ OWNER_WRITE)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brevant)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "brevant maintainers <maintainers@brevant.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "coverage report of a UEBA deployment")
set(CPACK_PACKAGE_DESCRIPTION "brevant reads the MongoDB database of a user and entity behaviour analytics
deployment and writes one JSON report per run: users and entities seen and
monitored, notables, use-case coverage, populations of interest,
application users and an estimate of the raw log volume.

The package runs it as a weekly systemd service under its own account and
keeps the reports, and a page of the newest with the change since the one
before, in /brevant.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION admin)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Libraries come from the binaries; by hand only what the maintainer scripts
# and the units use.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "adduser, systemd")
configure_file(packaging/debian/conffiles.in ${brevant_docs_dir}/debian/conffiles @ONLY)
foreach(script postinst prerm postrm)
  configure_file(packaging/debian/${script} ${brevant_docs_dir}/debian/${script} COPYONLY)
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${brevant_docs_dir}/debian/conffiles ${brevant_docs_dir}/debian/postinst
  ${brevant_docs_dir}/debian/prerm ${brevant_docs_dir}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
