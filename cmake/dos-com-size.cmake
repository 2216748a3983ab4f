# Reports how much of its one 64 KB segment a .COM takes, from its size and
# its link map, and fails when it does not fit: the image, its data and the
# stack it wants must end below the top, where DOS puts the stack pointer,
# and DOS loads at most 64 KB less the PSP's 256 bytes.
#   cmake -DCOM=FILE.com -DMAP=FILE.map -P dos-com-size.cmake
file(SIZE ${COM} size)
get_filename_component(name ${COM} NAME)
file(STRINGS ${MAP} floor_lines REGEX "__stack_floor = ")
if(NOT floor_lines MATCHES "0x([0-9a-fA-F]+) +__stack_floor = ")
  message(FATAL_ERROR "${MAP} gives no __stack_floor")
endif()
math(EXPR floor "0x${CMAKE_MATCH_1}")
math(EXPR stack_top "0xFFF0")
message(STATUS "${name}: ${size} bytes, ${floor} of its segment's ${stack_top} with its data and stack")
if(size GREATER 65280)
  message(FATAL_ERROR "${name} is ${size} bytes: a .COM holds at most 65280")
endif()
if(floor GREATER stack_top)
  math(EXPR over "${floor} - ${stack_top}")
  message(FATAL_ERROR "${name} leaves no room for its stack: its data and stack want ${over} bytes more than its segment has")
endif()
