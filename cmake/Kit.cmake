# Helpers that give every target of the kit the same shape.
#
# The build tree holds the kit itself: programs land in ${KV_KIT_DIR}/bin and shared libraries
# (plug-ins, the board library) in ${KV_KIT_DIR}/lib, so the tests run the tools exactly as a
# user's installation holds them. `cmake --install` copies the same tree to a prefix.

set(KV_KIT_DIR "${CMAKE_BINARY_DIR}/kit" CACHE PATH "Kit tree built by this build")
file(MAKE_DIRECTORY "${KV_KIT_DIR}/bin" "${KV_KIT_DIR}/lib" "${KV_KIT_DIR}/include")

set(KV_TEST_DIR "${CMAKE_BINARY_DIR}/tests")
set(KV_TEST_SHARDS 4 CACHE STRING "Shards (ctest tests) each unit-test program runs as")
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
    # An installed library finds the kit's other shared libraries beside it.
    set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${KV_KIT_DIR}/lib"
      INSTALL_RPATH "$ORIGIN")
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
  # An installed program finds the kit's shared libraries in its lib directory.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${KV_KIT_DIR}/bin"
    INSTALL_RPATH "$ORIGIN/../lib")
  install(TARGETS ${name} RUNTIME DESTINATION bin)
endfunction()

# _kv_link_order(lib without): appends lib and the static libraries it links, each after
# everything that links it, to the global property _kv_order; the libraries in `without` and what
# only they bring are left out.
function(_kv_link_order lib without)
  get_property(seen GLOBAL PROPERTY _kv_seen)
  if(lib IN_LIST without OR lib IN_LIST seen)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY _kv_seen ${lib})
  if(NOT TARGET ${lib})
    set_property(GLOBAL APPEND PROPERTY _kv_order ${lib})
    return()
  endif()
  get_target_property(deps ${lib} LINK_LIBRARIES)
  if(deps)
    foreach(dep ${deps})
      _kv_link_order(${dep} "${without}")
    endforeach()
  endif()
  set_property(GLOBAL APPEND PROPERTY _kv_order ${lib})
endfunction()

# kv_add_unit_test(name SOURCES ... [LIBS ...] [FAKES lib ...] [INSTEAD_OF lib ...] [SHARDS n])
# A GoogleTest program, registered with ctest as a few shards of its cases (KV_TEST_SHARDS, or n
# for a program whose cases run whole builds and would otherwise crowd one shard's time limit). It links the shared
# test helpers of testing/ (`kv_testing`). A test that replaces libraries its LIBS call with
# fakes names the fakes' object library under FAKES and the replaced libraries under INSTEAD_OF:
# it then links its LIBS and everything below them except those.
function(kv_add_unit_test name)
  cmake_parse_arguments(A "" "SHARDS" "SOURCES;LIBS;FAKES;INSTEAD_OF" ${ARGN})
  set(shards ${KV_TEST_SHARDS})
  if(A_SHARDS)
    set(shards ${A_SHARDS})
  endif()
  add_executable(${name} ${A_SOURCES})
  if(A_INSTEAD_OF)
    set_property(GLOBAL PROPERTY _kv_seen "")
    set_property(GLOBAL PROPERTY _kv_order "")
    foreach(lib ${A_LIBS})
      _kv_link_order(${lib} "${A_INSTEAD_OF}")
    endforeach()
    get_property(order GLOBAL PROPERTY _kv_order)
    list(REVERSE order)
    set(A_LIBS)
    foreach(lib ${order})
      set(kind "")
      if(TARGET ${lib})
        get_target_property(kind ${lib} TYPE)
      endif()
      if(kind STREQUAL "STATIC_LIBRARY")
        list(APPEND A_LIBS "$<TARGET_FILE:${lib}>")
        add_dependencies(${name} ${lib})
      else()
        list(APPEND A_LIBS ${lib})
      endif()
    endforeach()
  endif()
  target_link_libraries(${name} PRIVATE ${A_FAKES} ${A_LIBS} kv_testing GTest::gtest
    GTest::gtest_main)
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${KV_TEST_DIR}")
  # The program runs as KV_TEST_SHARDS ctest tests, each a shard of its cases (GoogleTest's own
  # sharding): a few processes per program rather than one per case keeps the start-up of the
  # sanitized programs from dominating the run, and the shards still spread a program's cases
  # over the cores. A failing shard names its failing cases.
  math(EXPR last "${shards} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME "${name}/${shard}" COMMAND ${name} --gtest_brief=1
      WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}")
    set_tests_properties("${name}/${shard}" PROPERTIES ENVIRONMENT
      "LC_ALL=C;TZ=UTC;KORVANE=${KV_KIT_DIR};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}")
  endforeach()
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

