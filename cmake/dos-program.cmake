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
target_compile_options(zelman_dos_runtime PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${zelman_warnings}>)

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

# The DOS texts: the README for DOS, the licence and the example manual, in
# code page 437 (iconv fails the build on a character it lacks) with CR LF,
# by 8.3 names.
find_program(ZELMAN_ICONV iconv REQUIRED)
# The example manual in DOS's words (cmake/example-manual.cmake).
include(${PROJECT_SOURCE_DIR}/cmake/example-manual.cmake)
zelman_example_manual_words(dos)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/cmake/example-manual.cmake)
set(zelman_dos_texts ${CMAKE_CURRENT_BINARY_DIR}/dos)
foreach(text doc/dos-readme.txt:README.TXT LICENSE:LICENSE.TXT examples/zelman.txt:ZELMAN.TXT)
  string(REPLACE ":" ";" text "${text}")
  list(GET text 0 from)
  list(GET text 1 to)
  file(READ ${PROJECT_SOURCE_DIR}/${from} content)
  string(CONFIGURE "${content}" content @ONLY)
  string(REPLACE "\r\n" "\n" content "${content}")
  string(REPLACE "\n" "\r\n" content "${content}")
  file(WRITE ${zelman_dos_texts}/${to}.utf-8 "${content}")
  execute_process(COMMAND ${ZELMAN_ICONV} -f UTF-8 -t CP437
    INPUT_FILE ${zelman_dos_texts}/${to}.utf-8 OUTPUT_FILE ${zelman_dos_texts}/${to}
    RESULT_VARIABLE status ERROR_VARIABLE reason)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${from} is not all code page 437: ${reason}")
  endif()
  file(REMOVE ${zelman_dos_texts}/${to}.utf-8)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${from})
endforeach()
set(zelman_dos_text_files ${zelman_dos_texts}/README.TXT ${zelman_dos_texts}/LICENSE.TXT
  ${zelman_dos_texts}/ZELMAN.TXT)

# The .zip, unpacked into C:\ZEL: the program beside its manual, which is
# then at one of its places, \ZEL\ZELMAN.TXT.
install(FILES ${zelman_dos_text_files} DESTINATION .)
install(PROGRAMS $<TARGET_FILE:zelman> DESTINATION . RENAME ZELMAN.COM)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME zelman)
set(CPACK_PACKAGE_VENDOR "zelman developers")
set(CPACK_PACKAGE_FILE_NAME zelman-${PROJECT_VERSION}-dos)
# Unpacked where it is to run: no folder of a long name around the files.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
include(CPack)

# The FreeDOS package, freedos/ZELMAN.ZIP, as FreeDOS's installers take one:
# its entry in the Linux Software Map in APPINFO, the program in BIN, the
# texts in DOC\ZELMAN. Its date is that of the changelog's newest entry.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog zelman_signed REGEX "^ -- " LIMIT_COUNT 1)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)
if(NOT zelman_signed MATCHES ", ([0-9][0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "packaging/changelog's newest entry has no date")
endif()
set(zelman_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND zelman_months ${CMAKE_MATCH_2} zelman_month)
math(EXPR zelman_month "${zelman_month} + 1" OUTPUT_FORMAT DECIMAL)
if(zelman_month LESS 10)
  set(zelman_month 0${zelman_month})
endif()
set(zelman_entered_date ${CMAKE_MATCH_3}-${zelman_month}-${CMAKE_MATCH_1})
set(zelman_freedos ${CMAKE_CURRENT_BINARY_DIR}/freedos)
configure_file(${PROJECT_SOURCE_DIR}/packaging/freedos/zelman.lsm
  ${zelman_freedos}/lsm.txt @ONLY NEWLINE_STYLE DOS)
add_custom_command(OUTPUT ${zelman_freedos}/ZELMAN.ZIP
  COMMAND ${CMAKE_COMMAND} -E rm -rf package
  COMMAND ${CMAKE_COMMAND} -E make_directory package/APPINFO package/BIN package/DOC/ZELMAN
  COMMAND ${CMAKE_COMMAND} -E copy lsm.txt package/APPINFO/ZELMAN.LSM
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:zelman> package/BIN/ZELMAN.COM
  COMMAND ${CMAKE_COMMAND} -E copy ${zelman_dos_text_files} package/DOC/ZELMAN
  COMMAND ${CMAKE_COMMAND} -E chdir package ${CMAKE_COMMAND} -E tar cf ../ZELMAN.ZIP --format=zip
    APPINFO BIN DOC
  DEPENDS zelman ${zelman_freedos}/lsm.txt ${zelman_dos_text_files}
  WORKING_DIRECTORY ${zelman_freedos}
  VERBATIM)
add_custom_target(zelman_freedos_package ALL DEPENDS ${zelman_freedos}/ZELMAN.ZIP)

# The clock that bench/dos/scan times the program by under DOSBox, built
# with the program so that it keeps up with it.
add_executable(zelman_dos_ticks bench/dos/ticks.cc)
zelman_dos_com(zelman_dos_ticks)

if(ZELMAN_TESTS)
  enable_testing()
  add_subdirectory(tests/dos)
endif()
