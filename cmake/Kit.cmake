# Helpers that give every target of the kit the same shape.
#
# The build tree holds the kit itself: programs land in ${KV_KIT_DIR}/bin and shared libraries
# (plug-ins, the board library) in ${KV_KIT_DIR}/lib, so the tests run the tools exactly as a
# user's installation holds them. `cmake --install` copies the same tree to a prefix.

set(KV_KIT_DIR "${CMAKE_BINARY_DIR}/kit" CACHE PATH "Kit tree built by this build")
file(MAKE_DIRECTORY "${KV_KIT_DIR}/bin" "${KV_KIT_DIR}/lib" "${KV_KIT_DIR}/include")

set(KV_TEST_DIR "${CMAKE_BINARY_DIR}/tests")
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/archive")

# kv_add_library(name [STATIC|SHARED] SOURCES ... [LIBS ...])
# A library of the code base. Static libraries stay in the build tree; shared ones are part of
# the kit.
function(kv_add_library name)
  cmake_parse_arguments(A "STATIC;SHARED" "" "SOURCES;LIBS" ${ARGN})
  set(kind STATIC)
  if(A_SHARED)
    set(kind SHARED)
  endif()
  add_library(${name} ${kind} ${A_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  if(kind STREQUAL "SHARED")
    set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${KV_KIT_DIR}/lib")
    install(TARGETS ${name} LIBRARY DESTINATION lib)
  else()
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  endif()
endfunction()

# kv_add_program(name SOURCES ... [LIBS ...])
# A program of the kit, built into the kit's bin directory.
function(kv_add_program name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${KV_KIT_DIR}/bin")
  install(TARGETS ${name} RUNTIME DESTINATION bin)
endfunction()

# kv_add_unit_test(name SOURCES ... [LIBS ...])
# A GoogleTest program, registered with ctest as one test per test case. It links the shared
# test helpers of testing/ (`kv_testing`).
function(kv_add_unit_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} kv_testing GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${KV_TEST_DIR}")
  # The test discovery cannot carry a list-valued ENVIRONMENT property, so every test runs
  # through env(1) with the environment the tests rely on.
  set_target_properties(${name} PROPERTIES
    CROSSCOMPILING_EMULATOR "env;LC_ALL=C;TZ=UTC;KORVANE=${KV_KIT_DIR}")
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# kv_add_cli_tests(DIR [BIN DIR])
# Every "*.case" file under DIR becomes one ctest that the shared runner plays against the
# installed kit (tools from the kit's bin directory, or from BIN). A case file that must fail says
# so in a line "# report: TEXT": the test passes when the runner's report matches TEXT.
function(kv_add_cli_tests dir)
  cmake_parse_arguments(A "" "BIN" "" ${ARGN})
  set(bin)
  if(A_BIN)
    set(bin --bin "${A_BIN}")
  endif()
  file(GLOB_RECURSE cases CONFIGURE_DEPENDS "${dir}/*.case")
  foreach(case ${cases})
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${case}")
    add_test(NAME "${rel}" COMMAND kvcase --kit "${KV_KIT_DIR}" ${bin} "${case}")
    set_tests_properties("${rel}" PROPERTIES ENVIRONMENT "LC_ALL=C;TZ=UTC")
    file(STRINGS "${case}" report REGEX "^# report: ")
    if(report)
      string(REPLACE "# report: " "" report "${report}")
      set_tests_properties("${rel}" PROPERTIES PASS_REGULAR_EXPRESSION "${report}")
    endif()
  endforeach()
endfunction()

include(GoogleTest)
