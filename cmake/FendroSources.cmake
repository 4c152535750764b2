# Each source folder calls fendro_folder(): its .cpp files join the core
# library, and its *_test.cpp files form one test binary for that folder.
function(fendro_folder tag)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(tests)
    list(REMOVE_ITEM sources ${tests})
  endif()
  if(sources)
    target_sources(fendro_core PRIVATE ${sources})
  endif()
  if(FENDRO_BUILD_TESTS AND tests)
    fendro_add_test(${tag}_tests SOURCES ${tests})
  endif()
endfunction()

# fendro_add_test(<name> SOURCES <files...> [ENVIRONMENT <VAR=value...>])
# A GoogleTest binary over the core objects; every test it holds is listed
# in CTest, run from the source folder of the caller.
function(fendro_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE fendro_core fendro_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE FENDRO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    FENDRO_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # WORKING_DIRECTORY is a keyword of gtest_discover_tests itself; inside
  # PROPERTIES it would end the list and drop the ENVIRONMENT after it.
  set(props "")
  if(T_ENVIRONMENT)
    set(props PROPERTIES ENVIRONMENT "${T_ENVIRONMENT}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} ${props})
endfunction()
