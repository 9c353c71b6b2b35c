# Test discs made at build time by tests/tools/mkdisc.py (never committed).
#
#   include(${CMAKE_SOURCE_DIR}/tests/tools/zel_disc.cmake)
#   zel_test_disc(<name> [BOOT <exe>[=<DEST>]] [FILES <file>[=<DEST>]...]
#                 [DEPENDS <targets>...] [RAW])
#
# makes ${ZEL_DISC_DIR}/<name>/<name>.iso (and with RAW also <name>.bin and
# <name>.cue, raw mode 2 sectors), built before the test binary. See
# tests/tools/README.md.
set(ZEL_DISC_DIR ${CMAKE_BINARY_DIR}/tests/discs)
set(ZEL_MKDISC ${CMAKE_SOURCE_DIR}/tests/tools/mkdisc.py)
set(ZEL_DISC_TOOLS ${ZEL_MKDISC} ${CMAKE_SOURCE_DIR}/tests/tools/ecma130.py)

function(zel_test_disc name)
  cmake_parse_arguments(D "RAW" "BOOT" "FILES;DEPENDS" ${ARGN})
  set(out ${ZEL_DISC_DIR}/${name})
  set(args ${out} ${name})
  set(deps ${ZEL_DISC_TOOLS})
  set(outputs ${out}/${name}.iso)
  if(D_BOOT)
    list(APPEND args --boot ${D_BOOT})
    string(REGEX REPLACE "=.*" "" src ${D_BOOT})
    list(APPEND deps ${src})
  endif()
  if(D_RAW)
    list(APPEND args --raw)
    list(APPEND outputs ${out}/${name}.bin ${out}/${name}.cue)
  endif()
  foreach(f ${D_FILES})
    list(APPEND args ${f})
    string(REGEX REPLACE "=.*" "" src ${f})
    list(APPEND deps ${src})
  endforeach()
  add_custom_command(OUTPUT ${outputs}
    COMMAND python3 ${ZEL_MKDISC} disc ${args}
    DEPENDS ${deps} ${D_DEPENDS}
    COMMENT "Disque de test ${name}" VERBATIM)
  add_custom_target(zel_disc_${name} DEPENDS ${outputs})
  add_dependencies(zel_guest_all zel_disc_${name})
endfunction()
