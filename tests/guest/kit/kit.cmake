# Guest-program kit: functions that build R3000 programs with the mipsel
# cross compiler. Included once by tests/guest/CMakeLists.txt before any
# program folder, so every folder can call them.
include_guard(GLOBAL)

find_program(ZEL_MIPS_CC mipsel-linux-gnu-gcc)
find_program(ZEL_MIPS_OBJCOPY mipsel-linux-gnu-objcopy)
if(NOT ZEL_MIPS_CC OR NOT ZEL_MIPS_OBJCOPY)
  message(FATAL_ERROR "guest programs need mipsel-linux-gnu-gcc and mipsel-linux-gnu-objcopy (scripts/install-deps.sh)")
endif()

set(ZEL_GUEST_KIT ${CMAKE_CURRENT_LIST_DIR})
set(ZEL_GUEST_OUT ${CMAKE_BINARY_DIR}/tests/guest)
set(ZEL_GUEST_FLAGS
  -march=r3000 -mabi=32 -mno-abicalls -fno-pic -G0 -O2 -msoft-float
  -ffreestanding -fno-builtin -nostdlib -static -no-pie
  -ffunction-sections -fdata-sections -Wl,--gc-sections -Wl,--build-id=none
  -mno-check-zero-division -Wall
  -I${ZEL_GUEST_KIT})
file(GLOB ZEL_GUEST_KIT_DEPS ${ZEL_GUEST_KIT}/*.h ${ZEL_GUEST_KIT}/*.ld ${ZEL_GUEST_KIT}/*.S ${ZEL_GUEST_KIT}/*.c)

# Shared by both kinds: compile and link SOURCES (plus EXTRA) into
# <name>.elf with linker script LD, then flatten it into OUT.
function(_zel_guest_build name out ld extra pad)
  cmake_parse_arguments(G "" "" "SOURCES;FLAGS" ${ARGN})
  set(srcs)
  foreach(s ${G_SOURCES})
    get_filename_component(a ${s} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND srcs ${a})
  endforeach()
  file(GLOB local_headers ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(elf ${CMAKE_CURRENT_BINARY_DIR}/${name}.elf)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZEL_GUEST_OUT}
    COMMAND ${ZEL_MIPS_CC} ${ZEL_GUEST_FLAGS} -I${CMAKE_CURRENT_SOURCE_DIR} ${G_FLAGS}
            -T ${ld} -o ${elf} ${extra} ${srcs}
    COMMAND ${ZEL_MIPS_OBJCOPY} -O binary ${pad} ${elf} ${out}
    DEPENDS ${srcs} ${local_headers} ${ZEL_GUEST_KIT_DEPS}
    COMMENT "Guest program ${name}"
    VERBATIM)
  add_custom_target(zel_guest_${name} DEPENDS ${out})
  add_dependencies(zel_guest_all zel_guest_${name})
endfunction()

# zel_guest_rom(name SOURCES a.S b.c ... [FLAGS ...])
# A raw 512 KiB boot-ROM image at ${ZEL_GUEST_OUT}/<name>.rom, linked at
# 0xBFC00000 (kit/rom.ld). The sources supply section .reset (entry at
# 0xBFC00000) and optionally .vector (0xBFC00180).
function(zel_guest_rom name)
  _zel_guest_build(${name} ${ZEL_GUEST_OUT}/${name}.rom ${ZEL_GUEST_KIT}/rom.ld ""
    "-j;.rom" ${ARGN})
endfunction()

# zel_guest_exe(name SOURCES a.S b.c ... [FLAGS ...])
# A console executable at ${ZEL_GUEST_OUT}/<name>.exe: 2,048-byte header
# (magic "ZEL-EXE", entry, gp, load address, body size, stack) and a body
# linked at 0x80010000 (kit/exe.ld). kit/crt0.S provides _start, which calls
# main(); kit/klib.c provides memset, memcpy and memcmp.
function(zel_guest_exe name)
  _zel_guest_build(${name} ${ZEL_GUEST_OUT}/${name}.exe ${ZEL_GUEST_KIT}/exe.ld
    "${ZEL_GUEST_KIT}/crt0.S;${ZEL_GUEST_KIT}/klib.c" "" ${ARGN})
endfunction()
