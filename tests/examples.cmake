# The examples of README.md, zelman(1) and the DOS and Windows READMEs run
# against the example manual in each system's words (examples_test.py).
include(${PROJECT_SOURCE_DIR}/cmake/example-manual.cmake)
set(zelman_test_manuals ${CMAKE_CURRENT_BINARY_DIR}/example-manuals)
zelman_write_example_manual(posix ${zelman_test_manuals}/posix/zelman.txt LF)
zelman_write_example_manual(windows ${zelman_test_manuals}/windows/zelman.txt CRLF)
zelman_write_example_manual(dos ${zelman_test_manuals}/dos/zelman.txt CRLF)
find_package(Python3 COMPONENTS Interpreter REQUIRED)
add_test(NAME examples.as_the_documents_say
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/examples_test.py
    $<TARGET_FILE:zelman> $<TARGET_FILE:zelman-check> ${PROJECT_SOURCE_DIR}
    ${zelman_test_manuals} ${CMAKE_BINARY_DIR} ${CMAKE_COMMAND} ${PROJECT_VERSION})
set_tests_properties(examples.as_the_documents_say PROPERTIES TIMEOUT ${zelman_program_timeout})
