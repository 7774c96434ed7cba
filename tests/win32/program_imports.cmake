# Fails when the program imports a DLL that is not in ALLOWED (names separated by commas, any
# case; a "*" in a name stands for any text, as in "api-ms-win-crt-*.dll"). The allowed ones are
# Known DLLs, which Windows maps from the system folder whatever lies beside the program; a DLL
# that is not one would be looked for in the program's folder first, before any code of the
# program runs. A new import is a choice made in the list.
#
# The one exception is the C runtime of a UCRT toolchain: its api-ms-win-crt-* names are API sets,
# which Windows 10 and later resolve inside the loader to the system's ucrtbase.dll. On Windows 7
# and 8.1 they are ordinary DLLs that the Universal C Runtime update puts into the system folder,
# and the program's folder is searched first: the released packages link msvcrt.dll instead.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${OBJDUMP}" -p "${PROGRAM}" OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot read the headers of ${PROGRAM}")
endif()
string(REGEX MATCHALL "DLL Name: [^\r\n]+" lines "${dump}")
set(imports)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^DLL Name: *" "" name "${line}")
  string(STRIP "${name}" name)
  string(TOLOWER "${name}" name)
  list(APPEND imports "${name}")
endforeach()
if(NOT imports)
  message(FATAL_ERROR "no import table found in ${PROGRAM}")
endif()
list(REMOVE_DUPLICATES imports)

# Each allowed name as a regular expression of the whole name. DLL names hold letters, digits,
# "-", "_" and "."; the dot is the only one of those that a regular expression reads otherwise.
string(TOLOWER "${ALLOWED}" allowed)
string(REPLACE "," ";" allowed "${allowed}")
set(patterns)
foreach(name IN LISTS allowed)
  string(REPLACE "." "\\." pattern "${name}")
  string(REPLACE "*" ".*" pattern "${pattern}")
  list(APPEND patterns "^${pattern}$")
endforeach()

set(unexpected)
foreach(name IN LISTS imports)
  set(found FALSE)
  foreach(pattern IN LISTS patterns)
    if(name MATCHES "${pattern}")
      set(found TRUE)
      break()
    endif()
  endforeach()
  if(NOT found)
    list(APPEND unexpected "${name}")
  endif()
endforeach()
list(JOIN imports ", " shown)
message(STATUS "${PROGRAM} imports ${shown}")
if(unexpected)
  list(JOIN unexpected ", " unexpected)
  message(FATAL_ERROR "the program imports ${unexpected}, which the allowed list (${ALLOWED}) lacks")
endif()
