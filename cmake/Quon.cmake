# Build helpers shared by every folder. Each library is one folder; its sources are
# picked up by glob so that adding a class means adding its two files and nothing else.

set(QUON_WARNINGS -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)
# GCC 12 reports std::string copies inlined at -O3 as overlapping memcpy (-Wrestrict, GCC
# bug 105329): a false positive in libstdc++ itself, so that one check is off for GCC.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND QUON_WARNINGS -Wno-restrict)
endif()

if(QUON_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The fuzz build instruments every library for coverage and ASan/UBSan; the fuzz targets
# themselves add the libFuzzer driver (fuzz/CMakeLists.txt).
if(QUON_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# quon_library(NAME <name> DIR <dir> [SUBDIRS <dirs...>] [DEPS <targets...>])
# Creates target quon_<name> with alias quon::<name>. Include paths are rooted at the
# repository, so code includes "engine/core/GameObject.h". A library whose folder is grouped
# by concern names its subfolders; they build into the one library.
function(quon_library)
  cmake_parse_arguments(Q "" "NAME;DIR" "SUBDIRS;DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${Q_DIR}/*.cpp)
  foreach(_sub IN LISTS Q_SUBDIRS)
    file(GLOB _subsrc CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${Q_DIR}/${_sub}/*.cpp)
    list(APPEND _src ${_subsrc})
  endforeach()
  if(_src)
    add_library(quon_${Q_NAME} STATIC ${_src})
    target_include_directories(quon_${Q_NAME} PUBLIC ${CMAKE_SOURCE_DIR})
    target_compile_options(quon_${Q_NAME} PRIVATE ${QUON_WARNINGS})
    target_link_libraries(quon_${Q_NAME} PUBLIC ${Q_DEPS})
  else()
    add_library(quon_${Q_NAME} INTERFACE)
    target_include_directories(quon_${Q_NAME} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(quon_${Q_NAME} INTERFACE ${Q_DEPS})
  endif()
  add_library(quon::${Q_NAME} ALIAS quon_${Q_NAME})
endfunction()

# quon_tests(NAME <name> DIR <dir> DEPS <targets...>)
# One GoogleTest binary per test folder, registered with ctest test by test.
function(quon_tests)
  cmake_parse_arguments(Q "" "NAME;DIR" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${Q_DIR}/*.cpp)
  if(NOT _src)
    return()
  endif()
  add_executable(test_${Q_NAME} ${_src})
  target_compile_options(test_${Q_NAME} PRIVATE ${QUON_WARNINGS})
  target_link_libraries(test_${Q_NAME} PRIVATE ${Q_DEPS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(test_${Q_NAME} PRIVATE
    QUON_SOURCE_DIR="${CMAKE_SOURCE_DIR}" QUON_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(test_${Q_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# quon_executable(NAME <name> DIR <dir> [SUBDIRS <dirs...>] DEPS <targets...>)
function(quon_executable)
  cmake_parse_arguments(Q "" "NAME;DIR;OUTPUT" "SUBDIRS;DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${Q_DIR}/*.cpp)
  foreach(_sub IN LISTS Q_SUBDIRS)
    file(GLOB _subsrc CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${Q_DIR}/${_sub}/*.cpp)
    list(APPEND _src ${_subsrc})
  endforeach()
  add_executable(${Q_NAME} ${_src})
  target_compile_options(${Q_NAME} PRIVATE ${QUON_WARNINGS})
  target_link_libraries(${Q_NAME} PRIVATE ${Q_DEPS})
  target_include_directories(${Q_NAME} PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(${Q_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endfunction()
