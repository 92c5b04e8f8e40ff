# A layer is every .cpp of one folder and its subfolders, built as one static library. Sources
# are globbed so that adding a unit needs no edit here.
function(varnelo_layer name dir)
  cmake_parse_arguments(L "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
  if(_src)
    add_library(${name} STATIC ${_src})
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC ${L_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE ${L_LIBS})
  endif()
endfunction()

# One test binary per test folder; every .cpp in it and its subfolders is a test source, but
# for the programs that tests start, which live in folders of their own named in EXCLUDE.
# SHARDS is how many processes share its tests when VARNELO_TEST_SHARDS is on.
function(varnelo_test_binary name dir)
  cmake_parse_arguments(T "" "SHARDS" "LIBS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
  # Matched below the test folder only: the checkout's own path may hold the same name.
  foreach(_fora IN LISTS T_EXCLUDE)
    list(FILTER _src EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${dir}/(.*/)?${_fora}/")
  endforeach()
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src})
  target_link_libraries(${name} PRIVATE ${T_LIBS} varnelo_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  varnelo_test_code(${name})
  varnelo_discover_tests(${name} SHARDS "${T_SHARDS}" ENVIRONMENT
    "VARNELO_SCHEMAS_DIR=${VARNELO_SCHEMAS_DIR}/"
    "VARNELO_ARTIFACTS_DIR=${CMAKE_BINARY_DIR}/artifacts"
    "VARNELO_FIXTURES_DIR=${CMAKE_SOURCE_DIR}/tests/fixtures")
endfunction()

# Test code is compiled without optimisation: it runs for moments, the code under test keeps
# the tree's own level (and its sanitizers), and the tests compile in half the time.
function(varnelo_test_code target)
  target_compile_options(${target} PRIVATE -O0)
endfunction()

# Registers the tests of a GoogleTest binary, each run with the ENVIRONMENT given.
#
# By default every test is a ctest test of its own, run in a process of its own.
# gtest_discover_tests splits a list given in its PROPERTIES at the semicolons, so that only
# the first variable would reach the tests: the list is set instead by a script that ctest
# reads after the discovered tests. The listing itself may be slow on a loaded machine or in a
# sanitizer build, hence the long discovery time-out.
#
# With VARNELO_TEST_SHARDS on (CI) the binary's tests run in SHARDS processes, each a share of
# them through GoogleTest's own sharding: a process per test costs more than most tests do,
# above all under the sanitizers, where starting the binary is the larger part of a small test.
option(VARNELO_TEST_SHARDS "Run each test binary in a few processes instead of one per test" OFF)
function(varnelo_discover_tests target)
  cmake_parse_arguments(D "" "SHARDS" "ENVIRONMENT" ${ARGN})
  if(VARNELO_TEST_SHARDS)
    if(NOT D_SHARDS)
      set(D_SHARDS 1)
    endif()
    math(EXPR _ultimo "${D_SHARDS} - 1")
    foreach(_i RANGE ${_ultimo})
      add_test(NAME ${target}.parte${_i} COMMAND ${target}
        WORKING_DIRECTORY "${CMAKE_BINARY_DIR}")
      set_tests_properties(${target}.parte${_i} PROPERTIES ENVIRONMENT
        "GTEST_TOTAL_SHARDS=${D_SHARDS};GTEST_SHARD_INDEX=${_i};${D_ENVIRONMENT}")
    endforeach()
    return()
  endif()
  gtest_discover_tests(${target}
    WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120)
  set(_script "${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cmake")
  file(WRITE "${_script}"
    "if(${target}_TESTS)\n"
    "  set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT [==[${D_ENVIRONMENT}]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_script}")
endfunction()
