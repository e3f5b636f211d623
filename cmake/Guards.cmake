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
