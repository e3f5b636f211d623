# Guard rails: the layer check, formatting and (with clang) the fuzz smoke run.

find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME layers.check
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/check-layers ${PROJECT_SOURCE_DIR})
add_test(NAME layers.self_test COMMAND bash ${PROJECT_SOURCE_DIR}/tests/layers/check_layers_test.sh)
set_tests_properties(layers.self_test PROPERTIES
  ENVIRONMENT "TAVELIN_SOURCE_DIR=${PROJECT_SOURCE_DIR}")

add_custom_target(format
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/format
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} USES_TERMINAL VERBATIM)
add_custom_target(format-check
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/format --check
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} USES_TERMINAL VERBATIM)

# Each fuzz target for a few seconds; built by scripts/fuzz with clang in a folder of its own.
# Skipped (exit 77) where no clang 16 with its fuzzer runtime is installed.
add_test(NAME fuzz-smoke COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/fuzz smoke 10)
set_tests_properties(fuzz-smoke PROPERTIES
  SKIP_RETURN_CODE 77
  TIMEOUT 1200
  ENVIRONMENT "TAVELIN_FUZZ_BUILD_DIR=${PROJECT_BINARY_DIR}/fuzz")
