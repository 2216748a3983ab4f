# Reports the size of a .COM and fails when it cannot load: DOS loads at
# most 64 KB less the PSP's 256 bytes, and the stack wants room above.
file(SIZE ${COM} size)
get_filename_component(name ${COM} NAME)
message(STATUS "${name}: ${size} bytes")
if(size GREATER 65280)
  message(FATAL_ERROR "${name} is ${size} bytes: a .COM holds at most 65280")
endif()
