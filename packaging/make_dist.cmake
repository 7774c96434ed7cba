# Makes the release folder: runs CPack in each build folder and gathers the packages, with a
# SHA256SUMS file (CR LF line ends) that `sha256sum -c` checks.
#   cmake -DBUILDS="<build folder>[;<build folder>...]" -DDIST=<folder> -P make_dist.cmake
# DIST is emptied first.
foreach(variable BUILDS DIST)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "usage: cmake -DBUILDS=<build folders> -DDIST=<folder> -P make_dist.cmake")
  endif()
endforeach()

file(REMOVE_RECURSE "${DIST}")
file(MAKE_DIRECTORY "${DIST}")

foreach(build IN LISTS BUILDS)
  set(output "${build}/cpack")
  file(REMOVE_RECURSE "${output}")
  execute_process(COMMAND "${CMAKE_CPACK_COMMAND}" --config "${build}/CPackConfig.cmake" -B "${output}"
                  WORKING_DIRECTORY "${build}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "CPack failed in ${build}")
  endif()
  file(GLOB packages LIST_DIRECTORIES false "${output}/Tarnwick-*.zip" "${output}/Tarnwick-*-setup.exe")
  if(NOT packages)
    message(FATAL_ERROR "CPack made no package in ${output}")
  endif()
  file(COPY ${packages} DESTINATION "${DIST}")
endforeach()

# One line per file, "<hash>  <name>", in the order of the names. The lines end in CR LF, so that
# Notepad before Windows 10 shows one line per package; sha256sum -c on Linux reads them too.
file(GLOB packages LIST_DIRECTORIES false RELATIVE "${DIST}" "${DIST}/*")
list(SORT packages)
set(sums "")
foreach(package IN LISTS packages)
  file(SHA256 "${DIST}/${package}" hash)
  string(APPEND sums "${hash}  ${package}\r\n")
endforeach()
file(WRITE "${DIST}/SHA256SUMS" "${sums}")
foreach(package IN LISTS packages)
  message(STATUS "${DIST}/${package}")
endforeach()
