# The tests of the Windows program. Cross-built, they run under a private
# wine that a fixture starts and stops; a cross build finds them in their
# sources (zelman_test_program), the unit tests among them.

# Golden cases and runs with standard output to a file, a pipe and NUL.
zelman_test_program(zelman_win32_e2e_tests SOURCES win32_e2e_test.cc RUNS zelman zelman-check
  DEFINITIONS
    ZELMAN_BINARY="$<TARGET_FILE:zelman>"
    ZELMAN_CHECK_BINARY="$<TARGET_FILE:zelman-check>"
    ZELMAN_CASES_DIR="${CMAKE_CURRENT_SOURCE_DIR}/cases"
    ZELMAN_CHECK_CASES_DIR="${CMAKE_CURRENT_SOURCE_DIR}/check_cases"
    ZELMAN_EXAMPLE_MANUAL="${CMAKE_BINARY_DIR}/examples/zelman.txt"
  TIMEOUT ${zelman_program_timeout} TEST_LIST zelman_e2e_tests)
list(APPEND zelman_windows_tests ${zelman_e2e_tests})

if(NOT CMAKE_CROSSCOMPILING)
  return()
endif()

set(zelman_wine_prefix ${CMAKE_BINARY_DIR}/wine)
set(zelman_wine_root ${CMAKE_BINARY_DIR}/wine-root)
set(zelman_wine_script ${CMAKE_CURRENT_SOURCE_DIR}/wine_prefix.sh)
add_test(NAME wine_start COMMAND sh ${zelman_wine_script} start ${zelman_wine_prefix} ${zelman_wine_root})
add_test(NAME wine_stop COMMAND sh ${zelman_wine_script} stop ${zelman_wine_prefix} ${zelman_wine_root})
# Making a fresh wine prefix is the slowest step of all.
set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT ${zelman_program_timeout})

# The console as wine shows it on a pseudo-terminal, read through pyte.
set(zelman_python "")
find_program(zelman_python_on_path python3)
foreach(candidate ${zelman_python_on_path} /usr/bin/python3)
  execute_process(COMMAND ${candidate} -c "import pexpect, pyte"
    RESULT_VARIABLE zelman_python_missing OUTPUT_QUIET ERROR_QUIET)
  if(zelman_python_missing EQUAL 0)
    set(zelman_python ${candidate})
    break()
  endif()
endforeach()
if(NOT zelman_python)
  message(FATAL_ERROR "The console tests need python3 with pexpect and pyte")
endif()
# Puts a key held down into the console's input, for the console tests.
add_executable(zelman_win32_put_keys win32_put_keys.cc)
target_compile_options(zelman_win32_put_keys PRIVATE ${zelman_warnings})
add_test(NAME wine_console
  COMMAND ${zelman_python} ${CMAKE_CURRENT_SOURCE_DIR}/wine_console_test.py $<TARGET_FILE:zelman>
    $<TARGET_FILE:zelman_win32_put_keys> $<TARGET_FILE:zelman-check>)
list(APPEND zelman_windows_tests wine_console)
# The .zip as a Windows user unpacks it, zelman-check run from it.
add_test(NAME windows_zip
  COMMAND ${zelman_python} ${CMAKE_CURRENT_SOURCE_DIR}/windows_zip_test.py ${CMAKE_CPACK_COMMAND}
    ${CMAKE_BINARY_DIR} ${zelman_wine_root}/no-manual)
list(APPEND zelman_windows_tests windows_zip)

set_tests_properties(${zelman_windows_tests} PROPERTIES
  FIXTURES_REQUIRED wine
  TIMEOUT ${zelman_program_timeout}
  ENVIRONMENT "WINEPREFIX=${zelman_wine_prefix};ZELMAN_TEST_DRIVE=Y:;WINEDEBUG=-all;WINEDLLOVERRIDES=winedbg.exe=d")
