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

# Boost is used for its headers only. Expose just the boost/ folder, never all of the host's
# /usr/include, so a cross build cannot pick up the host's C library headers by accident.
find_path(TARNWICK_BOOST_ROOT boost/lexical_cast.hpp
          PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
add_library(tarnwick_boost INTERFACE)
add_library(tarnwick::boost ALIAS tarnwick_boost)
if(TARNWICK_BOOST_ROOT)
  set(boost_view "${CMAKE_BINARY_DIR}/boost-headers")
  file(MAKE_DIRECTORY "${boost_view}")
  file(CREATE_LINK "${TARNWICK_BOOST_ROOT}/boost" "${boost_view}/boost" SYMBOLIC)
  target_include_directories(tarnwick_boost SYSTEM INTERFACE "${boost_view}")
endif()
# Elsewhere (MSYS2 on Windows) Boost lies among the compiler's own headers. Either way the store
# dialog's one lexical_cast must not draw in std::locale: that alone would triple the program.
target_compile_definitions(tarnwick_boost INTERFACE BOOST_LEXICAL_CAST_ASSUME_C_LOCALE)
