# Flags every target of the project shares, as an interface target rather than global state.
add_library(tarnwick_options INTERFACE)
add_library(tarnwick::options ALIAS tarnwick_options)
target_compile_options(tarnwick_options INTERFACE -Wall -Wextra)

if(TARNWICK_SANITIZE)
  target_compile_options(tarnwick_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all
                                                    -fno-omit-frame-pointer)
  target_link_options(tarnwick_options INTERFACE -fsanitize=address,undefined)
endif()

if(WIN32)
  # The program and its tests run alone on Windows: no libgcc or libstdc++ DLLs beside them.
  target_link_options(tarnwick_options INTERFACE -static -static-libgcc -static-libstdc++)
  target_compile_definitions(tarnwick_options INTERFACE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)

  # The C runtime the toolchain links, which static linking leaves a DLL: msvcrt.dll (Debian's
  # mingw-w64, and so the released packages), part of every Windows; or the Universal C Runtime
  # (MSYS2's UCRT64, the Windows workflow's), imported as the api-ms-win-crt-* API sets and
  # built into Windows 10 and later only. mingw-w64's headers define _UCRT for the latter.
  include(CheckSymbolExists)
  check_symbol_exists(_UCRT stdio.h TARNWICK_UCRT)
  if(TARNWICK_UCRT)
    set(TARNWICK_C_RUNTIME ucrt)
  else()
    set(TARNWICK_C_RUNTIME msvcrt)
  endif()
  message(STATUS "C runtime of the Windows programs: ${TARNWICK_C_RUNTIME}")
endif()

# Boost, for its headers only: the Store box's caption. Only the Windows program uses it, so only
# the Windows builds look for it, and they stop when it is missing. BOOST_LEXICAL_CAST_ASSUME_C_LOCALE
# goes with it wherever it comes from: without it lexical_cast brings the C++ locale code into the
# program, which the size check does not allow.
include("${CMAKE_CURRENT_LIST_DIR}/BoostPackage.cmake")
add_library(tarnwick_boost INTERFACE)
add_library(tarnwick::boost ALIAS tarnwick_boost)
if(WIN32)
  # Boost's own package files first. A cross build looks for them under its find root only (a
  # Boost for the target), a native toolchain such as MSYS2's in its own prefix.
  find_package(Boost CONFIG QUIET)
  if(TARGET Boost::headers)
    target_link_libraries(tarnwick_boost INTERFACE Boost::headers)
    message(STATUS "Boost ${Boost_VERSION}: ${Boost_DIR}")
  else()
    # Then the compiler's own include path, where a toolchain may carry the headers without
    # package files: nothing to add.
    include(CheckIncludeFileCXX)
    check_include_file_cxx(boost/lexical_cast.hpp TARNWICK_BOOST_IN_TOOLCHAIN)
    if(TARNWICK_BOOST_IN_TOOLCHAIN)
      message(STATUS "Boost: on the compiler's include path")
    elseif(CMAKE_CROSSCOMPILING)
      # Last, for a cross build, the build machine's headers (Debian's libboost-dev), which are
      # the same for every target. Only the boost/ folder is exposed, never all of the host's
      # /usr/include: the cross compiler would take the host's C library headers from it.
      find_path(TARNWICK_BOOST_ROOT boost/lexical_cast.hpp PATHS /usr/local/include /usr/include
                NO_CMAKE_FIND_ROOT_PATH)
      if(TARNWICK_BOOST_ROOT)
        set(boost_view "${CMAKE_BINARY_DIR}/boost-headers")
        file(MAKE_DIRECTORY "${boost_view}")
        file(CREATE_LINK "${TARNWICK_BOOST_ROOT}/boost" "${boost_view}/boost" SYMBOLIC)
        target_include_directories(tarnwick_boost SYSTEM INTERFACE "${boost_view}")
        message(STATUS "Boost: the build machine's headers in ${TARNWICK_BOOST_ROOT}/boost")
      endif()
    endif()
    if(NOT TARNWICK_BOOST_IN_TOOLCHAIN AND NOT TARNWICK_BOOST_ROOT)
      # The next configure looks on the compiler's path again, once the headers are installed.
      unset(TARNWICK_BOOST_IN_TOOLCHAIN CACHE)
      set(looked "no BoostConfig.cmake (Boost_DIR, CMAKE_PREFIX_PATH),")
      string(APPEND looked " nothing on the compiler's include path")
      if(CMAKE_CROSSCOMPILING)
        string(APPEND looked ", nothing in the build machine's /usr/include or /usr/local/include")
      endif()
      tarnwick_boost_package(package)
      message(FATAL_ERROR
        "Tarnwick.exe needs Boost's headers (boost/lexical_cast.hpp), and none were found: "
        "${looked}. Install them (${package}) or point Boost_DIR at them, and configure again.")
    endif()
  endif()
  target_compile_definitions(tarnwick_boost INTERFACE BOOST_LEXICAL_CAST_ASSUME_C_LOCALE)
endif()
