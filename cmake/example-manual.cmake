# The example manual, examples/zelman.txt, for each system zelman is built
# for: the one source with that system's words about its places and its
# redirections put in, and the version. Included by the top-level build and
# by the DOS build.

# Sets, in the caller's scope, the words of `system` (posix, windows or dos)
# that examples/zelman.txt and the texts made with it take.
macro(zelman_example_manual_words system)
  if("${system}" STREQUAL "posix")
    set(ZELMAN_HOST_FOR "")
    set(ZELMAN_MANUAL_PLACES [=[zelman reads the first of these files that opens:

    ./zelman.txt            in the current directory
    /zelman.txt             in the root directory
    /zel/zelman.txt
    /zelsrc/zelman.txt

Names are matched without regard to letter case when the exact name is
missing or is a directory, so ZELMAN.TXT copied from a DOS disk is found
too. A directory in one of these places counts as missing, and so does a
file there that cannot be read: zelman then tries no other name in its
place. No option or environment variable changes the places.

To give zelman a manual, copy it to zelman.txt in the directory you run
zelman in, or to /zel/zelman.txt for every directory (only root may
create /zel). This manual is installed as share/doc/zelman/zelman.txt
under the prefix zelman is installed under, /usr/share/doc/zelman by the
Debian package: copy it from there. zelman-check, run where zelman finds
no manual, tells where it is.
]=])
    set(ZELMAN_MANUAL_OUTPUT [=[The manual's text goes to standard output, and the messages and the
prompt go to standard error, so zelman keys >keys.txt writes the sections
to a file while the prompt still shows on the terminal every 24 lines.
With standard input from /dev/null every prompt goes on at once:

    zelman keys </dev/null >keys.txt]=])
  else()
    if("${system}" STREQUAL "windows")
      set(ZELMAN_HOST_FOR " for Windows")
      set(zelman_folder folder)
      set(zelman_installed "Unpacked into C:\\ZEL, as its README.txt says, the .zip puts this manual
there.")
      set(ZELMAN_MANUAL_OUTPUT [=[The manual's text goes to standard output, and the messages and the
prompt go to standard error, which the console shows: zelman keys >keys.txt
writes the sections to a file while the prompt still shows every 24 lines.
With standard input from nul every prompt goes on at once:

    zelman <nul keys >keys.txt]=])
    else()
      set(ZELMAN_HOST_FOR " for DOS")
      set(zelman_folder directory)
      set(zelman_installed "Unpacked into C:\\ZEL, as README.TXT says, the .zip puts this manual
there; the FreeDOS package puts it in DOC\\ZELMAN under the FreeDOS
directory, to be copied to C:\\ZEL.")
      set(ZELMAN_MANUAL_OUTPUT [=[The manual's text goes to standard output, and the messages and the
prompt go to standard error, which the DOS shell cannot redirect:
zelman keys >keys.txt writes the sections to a file while the prompt
still shows on the screen every 24 lines. With standard input from NUL
every prompt goes on at once:

    zelman <NUL keys >keys.txt]=])
    endif()
    set(ZELMAN_MANUAL_PLACES "zelman reads the first of these files that opens, on the current drive:

    .\\ZELMAN.TXT            in the current ${zelman_folder}
    \\ZELMAN.TXT             in the root ${zelman_folder} of the drive
    \\ZEL\\ZELMAN.TXT
    \\ZELSRC\\ZELMAN.TXT

Names are matched without regard to letter case. A ${zelman_folder} in one
of these places counts as missing, and so does a file there that cannot
be read. No option or environment variable changes the places.

To give zelman a manual, copy it to ZELMAN.TXT in the ${zelman_folder} you run
zelman in, or to \\ZEL\\ZELMAN.TXT for every ${zelman_folder} of the drive.
${zelman_installed}
")
  endif()
endmacro()

# Writes the example manual with the words of `system` to `output`, its
# lines ending in LF, or in CR LF where `line_ends` is CRLF.
function(zelman_write_example_manual system output line_ends)
  zelman_example_manual_words(${system})
  file(READ ${PROJECT_SOURCE_DIR}/examples/zelman.txt content)
  string(CONFIGURE "${content}" content @ONLY)
  string(REPLACE "\r\n" "\n" content "${content}")
  if(line_ends STREQUAL "CRLF")
    string(REPLACE "\n" "\r\n" content "${content}")
  endif()
  file(WRITE ${output} "${content}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/examples/zelman.txt ${PROJECT_SOURCE_DIR}/cmake/example-manual.cmake)
endfunction()
