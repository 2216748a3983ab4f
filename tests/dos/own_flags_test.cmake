# A DOS build configured with compiler flags of one's own: they add to the
# target's (-m16 and the rest) rather than replace them, so the program
# builds, the same bytes as without them, and the flags take effect.
#   cmake -DSOURCE=DIR -DBINARY=DIR -DGENERATOR=NAME -DTOOLCHAIN=FILE -DEXPECTED=ZELMAN.COM
#     -P own_flags_test.cmake
file(REMOVE_RECURSE ${BINARY})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -G ${GENERATOR} --toolchain ${TOOLCHAIN}
    -DCMAKE_BUILD_TYPE=MinSizeRel -DZELMAN_TESTS=OFF -DZELMAN_WERROR=ON
    -DCMAKE_CXX_FLAGS=-fstack-usage -DCMAKE_EXE_LINKER_FLAGS=-Wl,--no-undefined
  RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "configuring with flags of one's own failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} --target zelman
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "building with flags of one's own failed:\n${output}")
endif()
file(GLOB_RECURSE usage ${BINARY}/*.su)
if(NOT usage)
  message(FATAL_ERROR "-fstack-usage was dropped: no stack usage files")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${BINARY}/zelman.com ${EXPECTED}
  RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "zelman.com built with flags of one's own differs from ${EXPECTED}")
endif()
file(REMOVE_RECURSE ${BINARY})
