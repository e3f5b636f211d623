# Precompiled headers: the standard library, Qt and GoogleTest are parsed again by every one of
# well over a thousand sources; each large target parses them once instead. Only headers that
# change with the toolchain are listed, so an edit of our own never rebuilds a PCH.
#
# A PCH hides a missing #include of a header it holds: TAVELIN_PCH=OFF builds without them, to
# find one.
option(TAVELIN_PCH "Precompile the standard, Qt and test framework headers" ON)

# clang writes the time into a PCH, which ccache would then never match.
if(TAVELIN_PCH AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  target_compile_options(tavelin_flags INTERFACE
    "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-Xclang -fno-pch-timestamp>")
endif()

set(tavelin_pch_std
  <algorithm> <any> <array> <atomic> <bit> <charconv> <chrono> <cmath> <compare>
  <condition_variable> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <deque> <filesystem>
  <fstream> <functional> <limits> <map> <memory> <mutex> <numbers> <optional> <set> <span>
  <string> <string_view> <system_error> <thread> <type_traits> <typeindex> <unordered_map>
  <utility> <variant> <vector>)
# What app/src/ui's own headers bring into nearly every source of the editor.
set(tavelin_pch_qt <QImage> <QPointer> <QString> <QtGlobal>)
set(tavelin_pch_test <gtest/gtest.h> <gmock/gmock.h>)

# tavelin_pch(TARGET [REUSE_FROM OTHER] [QT] [TEST])
# Gives TARGET a PCH of the standard headers, with Qt's and GoogleTest's when asked; or the one
# OTHER built, which works only where the two compile with the same flags (GCC refuses a PCH
# made with other code generation flags; -Winvalid-pch then fails the build).
function(tavelin_pch target)
  cmake_parse_arguments(ARG "QT;TEST" "REUSE_FROM" "" ${ARGN})
  if(NOT TAVELIN_PCH OR NOT TARGET ${target})
    return()
  endif()
  # GCC 12 loses a header's `#pragma GCC diagnostic` state when it reads the header from a
  # PCH. libstdc++ (char_traits.h) silences these three inside its own inlined code that way, so
  # std::string's resize would fail the build; the other warnings the system headers silence so
  # are never reported from a system header anyway. TAVELIN_PCH=OFF keeps all three.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-stringop-overflow>
      $<$<COMPILE_LANGUAGE:CXX>:-Wno-stringop-overread> $<$<COMPILE_LANGUAGE:CXX>:-Wno-array-bounds>)
  endif()
  if(ARG_REUSE_FROM)
    target_precompile_headers(${target} REUSE_FROM ${ARG_REUSE_FROM})
    return()
  endif()
  set(headers ${tavelin_pch_std})
  if(ARG_QT)
    list(APPEND headers ${tavelin_pch_qt})
  endif()
  if(ARG_TEST)
    list(APPEND headers ${tavelin_pch_test})
  endif()
  # C sources of the same target get none.
  list(TRANSFORM headers REPLACE "^(.+)$" "$<$<COMPILE_LANGUAGE:CXX>:\\1>")
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
