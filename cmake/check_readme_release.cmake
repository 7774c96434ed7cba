# Fails when README.md does not name the packages of project()'s version, or CHANGELOG.md has no
# section for it: a version bump must not leave either behind.
#   cmake -DSOURCE=<source tree> -DVERSION=<project version> -P check_readme_release.cmake
file(READ "${SOURCE}/README.md" readme)
foreach(package "Tarnwick-${VERSION}-win64-setup.exe" "Tarnwick-${VERSION}-win64.zip"
                "Tarnwick-${VERSION}-win32.zip" "current release is ${VERSION};")
  string(FIND "${readme}" "${package}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "README.md does not name \"${package}\"")
  endif()
endforeach()
file(STRINGS "${SOURCE}/CHANGELOG.md" section REGEX "^## \\[${VERSION}\\] - [0-9]+-[0-9]+-[0-9]+$")
if(NOT section)
  message(FATAL_ERROR "CHANGELOG.md has no section \"## [${VERSION}] - <date>\"")
endif()
message(STATUS "README.md and CHANGELOG.md name release ${VERSION}")
