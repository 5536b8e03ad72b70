# Shared build settings: warnings as errors for project code, sanitizers, and the two
# helpers that every folder uses to declare its library and its tests.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

if(ORCHARD_SANITIZE)
  set(ORCHARD_SANITIZE_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # clang 14's check of indirect calls' function types ("function", part of "undefined")
    # cannot be compiled together with the fuzzer's coverage ("Cannot represent a difference
    # across sections"); it must come after -fsanitize=undefined to take effect.
    list(APPEND ORCHARD_SANITIZE_FLAGS -fno-sanitize=function)
  endif()
  add_compile_options(${ORCHARD_SANITIZE_FLAGS})
  add_link_options(${ORCHARD_SANITIZE_FLAGS})
  # Entry points that are main thread only abort when called from another thread
  # (ORCHARD_ASSERT_MAIN_THREAD in engine/async/MainThread.h).
  add_compile_definitions(ORCHARD_CHECK_MAIN_THREAD=1)
endif()
if(ORCHARD_TSAN)
  if(ORCHARD_SANITIZE)
    message(FATAL_ERROR "ThreadSanitizer cannot be combined with AddressSanitizer: set one of ORCHARD_TSAN and ORCHARD_SANITIZE")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

function(orchard_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  # In a unity build every source is included into a batch file, so GCC takes each for a
  # header and warns about classes that use a type of the source's anonymous namespace;
  # that warning only means something for real headers, which builds file by file still check.
  if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# orchard_library(<target> SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
# A static library whose headers are included from the repository root
# ("engine/core/GameObject.h").
function(orchard_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  orchard_warnings(${target})
endfunction()

# orchard_feature(<target> REGISTER <function> HEADER <header>)
# Declares a feature library (a folder below client/game or client/rewards) whose content
# types the client registers: <function>(engine::ComponentRegistry&), declared in <header>
# (a path from the repository root). The start-up library links every declared feature and
# calls each function (client/startup/FeatureComponentTypes.h), so a new feature never edits
# the start-up code.
function(orchard_feature target)
  cmake_parse_arguments(ARG "" "REGISTER;HEADER" "" ${ARGN})
  if(NOT ARG_REGISTER OR NOT ARG_HEADER)
    message(FATAL_ERROR "orchard_feature(${target}) needs REGISTER and HEADER")
  endif()
  set_property(GLOBAL APPEND PROPERTY ORCHARD_FEATURE_TARGETS ${target})
  set_property(GLOBAL APPEND PROPERTY ORCHARD_FEATURE_REGISTRATIONS "${ARG_HEADER}|${ARG_REGISTER}")
endfunction()

# orchard_test(<target> SOURCES ... [DEPS ...])
# A GoogleTest program registered with ctest test by test. It links the project's test
# main when that exists: it fails a test on an unexpected error log line.
function(orchard_test target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  if(TARGET orchard_test_main)
    target_link_libraries(${target} PRIVATE orchard_test_main)
  else()
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  orchard_warnings(${target})
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()
