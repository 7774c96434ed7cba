# tarnwick_boost_package(RESULT): where the Boost headers come from for the toolchain in use, for
# the configure error when they are missing. An MSYS2 shell names its environment and package
# prefix (MSYSTEM, MINGW_PACKAGE_PREFIX); otherwise an MSYS2 compiler lies in <root>/<environment>/bin,
# beside <root>/usr/bin/pacman.exe. A cross build takes the build machine's headers (Debian's).
function(tarnwick_boost_package result)
  if(DEFINED ENV{MINGW_PACKAGE_PREFIX})
    set(${result} "MSYS2 $ENV{MSYSTEM}: $ENV{MINGW_PACKAGE_PREFIX}-boost" PARENT_SCOPE)
    return()
  endif()
  set(environments ucrt64 mingw64 mingw32 clang64 clangarm64)
  set(prefixes mingw-w64-ucrt-x86_64 mingw-w64-x86_64 mingw-w64-i686 mingw-w64-clang-x86_64
               mingw-w64-clang-aarch64)
  get_filename_component(bin "${CMAKE_CXX_COMPILER}" DIRECTORY)
  get_filename_component(root "${bin}/../.." ABSOLUTE)
  get_filename_component(folder "${bin}/.." ABSOLUTE)
  get_filename_component(folder "${folder}" NAME)
  string(TOLOWER "${folder}" folder)
  foreach(environment prefix IN ZIP_LISTS environments prefixes)
    if(folder STREQUAL environment AND EXISTS "${root}/usr/bin/pacman.exe")
      string(TOUPPER "${environment}" environment)
      set(${result} "MSYS2 ${environment}: ${prefix}-boost" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  if(CMAKE_CROSSCOMPILING)
    set(${result} "Debian: libboost-dev" PARENT_SCOPE)
  else()
    set(${result} "MSYS2: the boost package of your environment, such as mingw-w64-ucrt-x86_64-boost in UCRT64"
        PARENT_SCOPE)
  endif()
endfunction()
