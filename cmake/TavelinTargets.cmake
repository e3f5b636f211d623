# Helpers that keep every library's CMakeLists short: sources are found by folder, so a new
# file needs no build edit.

# tavelin_library(NAME DIR [PUBLIC libs...] [PRIVATE libs...])
# Sources: DIR/src/**.cpp; public headers: DIR/include.
function(tavelin_library name dir)
  cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/src/*.cpp ${dir}/src/*.c)
  add_library(${name} STATIC ${srcs})
  if(EXISTS ${dir}/include)
    target_include_directories(${name} PUBLIC ${dir}/include)
  endif()
  target_include_directories(${name} PRIVATE ${dir}/src)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE tavelin_flags ${ARG_PRIVATE})
endfunction()

# tavelin_tests(NAME DIR LIBS... [EXCLUDE files...]): one test executable from DIR/tests/**.cpp
# but the EXCLUDE files (a fixture other targets share, built once as a library of its own),
# each GoogleTest case registered with CTest. Tests find their fixtures' tools through
# TAVELIN_SOURCE_DIR.
function(tavelin_tests name dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM srcs ${dir}/tests/${excluded})
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${dir}/tests ${dir}/src)
  target_link_libraries(${name} PRIVATE tavelin_flags ${ARG_UNPARSED_ARGUMENTS} tavelin_test_support
                                        GTest::gtest GTest::gmock)
  # A library whose tests need set-up before any test (the Qt application) has its own main.
  if(NOT EXISTS ${dir}/tests/test_main.cpp)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  # GCC's address sanitizer makes it report uninitialised members inside std::regex and
  # std::function that are set; the tests use both.
  if(TAVELIN_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -Wno-maybe-uninitialized)
  endif()
  target_compile_definitions(${name} PRIVATE
    TAVELIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TAVELIN_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(properties TIMEOUT 300)
  if(TAVELIN_SANITIZE)
    # The encoders and the desktop bus the tests open keep allocations of their own.
    list(APPEND properties ENVIRONMENT
      "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/e2e/lsan_suppressions.txt")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${properties}
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
endfunction()

add_library(tavelin_test_support INTERFACE)
target_include_directories(tavelin_test_support INTERFACE ${PROJECT_SOURCE_DIR}/tests/support)
