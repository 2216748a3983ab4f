# Builds the DOS program, a .COM in one 64 KB segment, with the system's own
# g++: -m16 makes real-mode code that uses 32-bit instructions, so the
# program needs a 386 or later. There is no C library: src/dos_start.S and
# src/dos_runtime.cc stand in for what the program uses of one. The tests
# run the .COM under DOSBox.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
# Read by the build as WIN32 and UNIX are.
set(DOS TRUE)

set(CMAKE_CXX_COMPILER g++)
set(CMAKE_ASM_COMPILER gcc)
# A test program cannot be linked before the start-up exists.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# Freestanding: no exceptions, RTTI, unwind tables, thread-safe statics or
# stack protector, each of which would want a runtime; every function and
# datum in a section of its own, so that the link keeps only what is used;
# inline copies and fills four bytes a step. These make the target rather
# than tune a build: they go in as compile and link options of every
# target, the tests of the compiler included, where a CMAKE_CXX_FLAGS of
# one's own (-fstack-usage, -g) adds to them instead of replacing them.
add_compile_options(-m16 -march=i386 -ffreestanding -fno-pic -fno-pie
  "$<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions;-fno-rtti;-fno-threadsafe-statics>"
  -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-stack-protector
  -ffunction-sections -fdata-sections -mstringop-strategy=rep_4byte)
add_link_options(-m16 -nostdlib -static -no-pie -Wl,--gc-sections)
