# The DOS program ZELMAN.COM, from the same core as the other hosts: its own
# start-up and runtime (no C library), the DOS host, its tests under DOSBox
# and its .zip. Included by the top-level build when the toolchain file
# cmake/dos-i386.cmake sets DOS.
enable_language(ASM)

set(zelman_dos_link_script ${PROJECT_SOURCE_DIR}/src/dos_com.ld)
# What every .COM of the project is made of besides its own code. Objects
# rather than an archive, so that the start-up is linked in and the core's
# calls of the runtime are found whatever the order; the link drops what no
# one uses.
add_library(zelman_dos_runtime OBJECT
  src/dos_start.S
  src/dos_runtime.cc
)
target_include_directories(zelman_dos_runtime PUBLIC src)
target_compile_options(zelman_dos_runtime PRIVATE
  $<$<COMPILE_LANGUAGE:CXX>:${zelman_warnings}>
  # The string functions are written as loops the compiler must not turn
  # back into calls to themselves.
  $<$<COMPILE_LANGUAGE:CXX>:-fno-tree-loop-distribute-patterns>)

# Links a .COM: the start-up's section first, one flat image at 100h. The
# image must stay within its segment: its size is checked from the link map
# at each build.
function(zelman_dos_com target)
  set_target_properties(${target} PROPERTIES SUFFIX .com LINK_DEPENDS ${zelman_dos_link_script})
  target_link_libraries(${target} PRIVATE zelman_dos_runtime)
  set(map ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
  target_link_options(${target} PRIVATE -T ${zelman_dos_link_script} -Wl,-Map=${map})
  target_compile_options(${target} PRIVATE ${zelman_warnings})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DCOM=$<TARGET_FILE:${target}> -DMAP=${map}
      -P ${PROJECT_SOURCE_DIR}/cmake/dos-com-size.cmake
    VERBATIM)
endfunction()

add_library(zelman_host STATIC src/host_dos.cc)
target_include_directories(zelman_host PUBLIC src)
# The host splits the command tail by the core's rule.
target_link_libraries(zelman_host PUBLIC zelman_core)
target_compile_options(zelman_host PRIVATE ${zelman_warnings})

add_executable(zelman src/main.cc)
target_link_libraries(zelman PRIVATE zelman_core zelman_host)
zelman_dos_com(zelman)

# The .zip: ZELMAN.COM with the README, the licence and the example manual as DOS text
# files, by 8.3 names.
foreach(text README.md:README.TXT LICENSE:LICENSE.TXT examples/zelman.txt:ZELMAN.TXT)
  string(REPLACE ":" ";" text "${text}")
  list(GET text 0 from)
  list(GET text 1 to)
  file(READ ${PROJECT_SOURCE_DIR}/${from} content)
  string(REPLACE "\r\n" "\n" content "${content}")
  string(REPLACE "\n" "\r\n" content "${content}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/dos/${to} "${content}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${from})
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/dos/${to} DESTINATION .)
endforeach()
install(PROGRAMS $<TARGET_FILE:zelman> DESTINATION . RENAME ZELMAN.COM)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME zelman)
set(CPACK_PACKAGE_VENDOR "zelman developers")
set(CPACK_PACKAGE_FILE_NAME zelman-${PROJECT_VERSION}-dos)
# Unpacked where it is to run: no folder of a long name around the files.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
include(CPack)

# The clock that bench/dos/scan times the program by under DOSBox.
add_executable(zelman_dos_ticks EXCLUDE_FROM_ALL bench/dos/ticks.cc)
zelman_dos_com(zelman_dos_ticks)

if(ZELMAN_TESTS)
  enable_testing()
  add_subdirectory(tests/dos)
endif()
