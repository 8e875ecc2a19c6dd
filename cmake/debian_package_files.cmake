# Run by CPack on the package's staging folder, after the install and before the .deb is made:
# what a Debian package holds beyond an installed program, and its dependencies.
#   - the copyright file, the changelog and the lintian overrides, and the man pages compressed
#     as Debian keeps them (gzip -9n: no name, no time, so the same sources give the same bytes);
#   - the Depends line from dpkg-shlibdeps. CPack's own dependency scan would also make
#     maintainer scripts that run ldconfig, because it sees a shared library under usr/lib/; the
#     emulated phone's is private to the program (usr/lib/zav3manager/, loaded by path), so the
#     scan is done here instead and ldconfig is never called.
# Set by install.cmake: CPACK_ZAV_SOURCE_DIR, CPACK_ZAV_EXTRA_DEPENDS.

set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
if(NOT IS_DIRECTORY "${root}/bin")
  message(FATAL_ERROR "the package's staging folder has no bin/: ${root}")
endif()
set(data ${CPACK_ZAV_SOURCE_DIR}/data)
set(doc ${root}/share/doc/${CPACK_PACKAGE_NAME})

# Whether the changelog speaks of this version: lintian and apt show its first entry.
file(STRINGS ${data}/changelog first_line LIMIT_COUNT 1)
if(NOT first_line MATCHES "^${CPACK_PACKAGE_NAME} \\(${CPACK_PACKAGE_VERSION}\\) ")
  message(FATAL_ERROR "data/changelog does not begin with version ${CPACK_PACKAGE_VERSION}: "
                      "${first_line}")
endif()

function(zav_gzip file)
  execute_process(COMMAND gzip -9nf ${file} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${file}")
  endif()
endfunction()

file(COPY ${data}/copyright ${data}/changelog DESTINATION ${doc})
zav_gzip(${doc}/changelog)
set(overrides ${root}/share/lintian/overrides)
file(COPY ${data}/zav3manager.lintian-overrides DESTINATION ${overrides})
file(RENAME ${overrides}/zav3manager.lintian-overrides ${overrides}/${CPACK_PACKAGE_NAME})

file(GLOB pages ${root}/share/man/man*/*.[1-9])
foreach(page IN LISTS pages)
  zav_gzip(${page})
endforeach()

# Whatever the builder's umask: folders and programs 755, other files 644.
execute_process(COMMAND chmod -R u=rwX,go=rX ${CPACK_TEMPORARY_INSTALL_DIRECTORY}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the package's files could not be given their permissions")
endif()

# dpkg-shlibdeps wants to be run in a source package's folder; an empty control file serves.
set(scan ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/../shlibdeps)
file(MAKE_DIRECTORY ${scan}/debian)
file(TOUCH ${scan}/debian/control)
file(GLOB programs ${root}/bin/*)
execute_process(COMMAND dpkg-shlibdeps -O ${programs} ${root}/lib/${CPACK_PACKAGE_NAME}/libgbp.so
                WORKING_DIRECTORY ${scan}
                OUTPUT_VARIABLE substitution RESULT_VARIABLE status ERROR_VARIABLE errors)
file(REMOVE_RECURSE ${scan})
if(NOT status EQUAL 0 OR NOT substitution MATCHES "shlibs:Depends=([^\n]+)")
  message(FATAL_ERROR "dpkg-shlibdeps found no dependencies: ${errors}")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}, ${CPACK_ZAV_EXTRA_DEPENDS}")
