# A layer is every .cpp of one folder, built as one static library. Sources are globbed so
# that adding a unit needs no edit here.
function(varnelo_layer name dir)
  cmake_parse_arguments(L "" "" "LIBS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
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

# One test binary per test folder; every .cpp in it is a test source.
function(varnelo_test_binary name dir)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src})
  target_link_libraries(${name} PRIVATE ${T_LIBS} varnelo_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "VARNELO_SCHEMAS_DIR=${VARNELO_SCHEMAS_DIR}/;VARNELO_ARTIFACTS_DIR=${CMAKE_BINARY_DIR}/artifacts;VARNELO_FIXTURES_DIR=${CMAKE_SOURCE_DIR}/tests/fixtures")
endfunction()
