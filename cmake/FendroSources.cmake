# The layers of the system, each an object library, linked in one direction
# only:  alloc <- adapters <- generator <- merge, with files (opening sources
# by the include rules) below generator and merge. A layer's sources see the
# headers of their own layer and of the layers below it, and no others: each
# layer compiles against a folder of its own in the build tree that holds
# links to exactly those source folders, so an include of a header from a
# layer above fails to build.

# fendro_layer(<layer> [BELOW <layers...>]): the object library
# fendro_<layer> for the source folder <layer>/; BELOW names every layer it
# may use, directly or not.
function(fendro_layer layer)
  cmake_parse_arguments(L "" "" "BELOW" ${ARGN})
  set(root ${PROJECT_BINARY_DIR}/layers/${layer})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  foreach(folder ${layer} ${L_BELOW})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  add_library(fendro_${layer} OBJECT)
  target_include_directories(fendro_${layer} PUBLIC ${root} ${PROJECT_SOURCE_DIR}/include)
  # Calls between the library's own exported functions (the adapters to
  # velmo_malloc) bind inside the library rather than through the PLT. A
  # switch over an enumeration that misses one of its values does not build:
  # the generator's switches over the object kind have no default for that.
  target_compile_options(fendro_${layer} PRIVATE -Wall -Wextra -Werror=switch
                                                 -fno-semantic-interposition)
  foreach(lower ${L_BELOW})
    target_link_libraries(fendro_${layer} PUBLIC fendro_${lower})
  endforeach()
  set_property(GLOBAL PROPERTY fendro_layer_${layer}_closure ${layer} ${L_BELOW})
  set_property(GLOBAL APPEND PROPERTY fendro_layers ${layer})
endfunction()

# The object libraries a program of the layer links: the layer and every
# layer below it (object files do not pass from one object library to the
# next by themselves).
function(fendro_layer_objects layer out)
  get_property(closure GLOBAL PROPERTY fendro_layer_${layer}_closure)
  set(objects "")
  foreach(member ${closure})
    list(APPEND objects fendro_${member})
  endforeach()
  set(${out} ${objects} PARENT_SCOPE)
endfunction()

# Each source folder calls fendro_folder(<tag> LAYER <layer>): its .cpp
# files join the layer, and its *_test.cpp files form one test binary for
# that folder, linked with that layer only.
function(fendro_folder tag)
  cmake_parse_arguments(F "" "LAYER" "" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(tests)
    list(REMOVE_ITEM sources ${tests})
  endif()
  if(sources)
    target_sources(fendro_${F_LAYER} PRIVATE ${sources})
  endif()
  if(FENDRO_BUILD_TESTS AND tests)
    fendro_add_test(${tag}_tests LAYER ${F_LAYER} SOURCES ${tests})
  endif()
endfunction()

# fendro_add_test(<name> [LAYER <layer>] [PREFIX <text>] SOURCES <files...>
#                 [ENVIRONMENT <VAR=value...>])
# A GoogleTest binary over one layer (none: a test of whole programs); every
# test it holds is listed in CTest, run from the source folder of the caller.
# Binaries built from the same sources need a PREFIX each: CTest sets
# properties by test name, so two tests of one name would both get the
# environment of the last.
function(fendro_add_test name)
  cmake_parse_arguments(T "" "LAYER;PREFIX" "SOURCES;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_LAYER)
    fendro_layer_objects(${T_LAYER} objects)
    target_link_libraries(${name} PRIVATE ${objects})
  endif()
  target_link_libraries(${name} PRIVATE fendro_test_support GTest::gtest GTest::gmock
                                        GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE FENDRO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    FENDRO_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # WORKING_DIRECTORY is a keyword of gtest_discover_tests itself; inside
  # PROPERTIES it would end the list and drop the ENVIRONMENT after it.
  set(props "")
  if(T_ENVIRONMENT)
    set(props PROPERTIES ENVIRONMENT "${T_ENVIRONMENT}")
  endif()
  set(prefix "")
  if(T_PREFIX)
    set(prefix TEST_PREFIX "${T_PREFIX}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} ${prefix} ${props})
endfunction()
