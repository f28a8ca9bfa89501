# Helpers shared by every folder's CMakeLists.

# lks_library(NAME SOURCES... [DEPS libs...]): a folder's library.
function(lks_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# lks_test(NAME SOURCES... [DEPS libs...]): a GoogleTest program registered with CTest.
function(lks_test name)
  if(NOT LARKSPIRE_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    LKS_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    LKS_BINARY_DIR="${PROJECT_BINARY_DIR}"
    LKS_ISSUE_DIR="${LARKSPIRE_ISSUE_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endfunction()

# lks_issue_program(NAME [APPEND files...]): NAME.EXE in the issue folder, naming the registered
# program NAME, with the given files appended after its header.
function(lks_issue_program name)
  cmake_parse_arguments(ARG "" "" "APPEND" ${ARGN})
  set(out ${LARKSPIRE_ISSUE_DIR}/${name}.EXE)
  add_custom_command(OUTPUT ${out}
    COMMAND mkexe ${name} ${out} ${ARG_APPEND}
    DEPENDS mkexe ${ARG_APPEND}
    COMMENT "Laying out ${name}.EXE")
  add_custom_target(issue_${name} ALL DEPENDS ${out})
endfunction()

# lks_issue_file(SOURCE NAME): a data file of the issue, copied into the issue folder as NAME.
function(lks_issue_file source name)
  set(out ${LARKSPIRE_ISSUE_DIR}/${name})
  add_custom_command(OUTPUT ${out} COMMAND ${CMAKE_COMMAND} -E copy ${source} ${out} DEPENDS ${source})
  string(MAKE_C_IDENTIFIER ${name} id)
  add_custom_target(issue_file_${id} ALL DEPENDS ${out})
endfunction()
