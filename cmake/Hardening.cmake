# Debian's hardening for the programs of a build that is not instrumented: the flags that
# dpkg-buildflags gives with every hardening feature on (fortified calls, the stack
# protector, format checks, a read-only relocation table bound at start-up), without its
# optimisation and debugging flags, which the build type sets. Without dpkg-buildflags the
# same flags as Debian 12 gives them. The compiler's identification (.comment) is left out.
option(TAVREL_HARDEN "Build with Debian's hardening flags (not with the sanitizers)" ON)
if(TAVREL_HARDEN AND NOT TAVREL_SANITIZE)
  set(tavrel_cppflags -Wdate-time -D_FORTIFY_SOURCE=2)
  set(tavrel_cxxflags -fstack-protector-strong -Wformat -Werror=format-security)
  set(tavrel_ldflags -Wl,-z,relro -Wl,-z,now)
  find_program(DPKG_BUILDFLAGS dpkg-buildflags)
  if(DPKG_BUILDFLAGS)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                              ${DPKG_BUILDFLAGS} --get ${kind}
                      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
      if(rc EQUAL 0)
        separate_arguments(flags UNIX_COMMAND "${flags}")
        list(FILTER flags EXCLUDE REGEX "^(-g.*|-O.*|-ffile-prefix-map=.*)$")
        string(TOLOWER ${kind} lower)
        set(tavrel_${lower} ${flags})
      endif()
    endforeach()
  endif()
  add_compile_options(${tavrel_cppflags} ${tavrel_cxxflags} -fno-ident)
  add_link_options(${tavrel_ldflags})
endif()
