# Read by cpack before it makes a package. A Debian package takes its dependencies from
# dpkg-shlibdeps; without it CPack would only note the fact and make a package that declares none.
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(dpkg_shlibdeps dpkg-shlibdeps)
  if(NOT dpkg_shlibdeps)
    message(FATAL_ERROR "dpkg-shlibdeps not found: the package would declare no dependencies. "
                        "Install it with: apt-get install dpkg-dev")
  endif()
endif()
