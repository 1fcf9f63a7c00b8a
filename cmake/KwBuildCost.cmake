# What a cold build costs. Most of it went to parsing the same standard and GoogleTest headers again
# in every file (a 13-line source preprocessed to some 100,000 lines) and to writing debug
# information that nobody reads, so:
# - every target compiles its files in batches (unity builds), each batch parsing those headers
#   once;
# - the headers come from a precompiled header;
# - RelWithDebInfo objects carry line tables only (-g1): backtraces, crash reports and sanitizer
#   reports still name functions, files and lines, inlined frames included. The Debug build of the
#   sanitizer presets keeps full debug information for stepping through with a debugger.
# Included before the targets are made (the unity settings initialise each new target); once they
# all exist, kw_finish_targets() keeps some files out of the batches and gives each target its
# precompiled header.

option(KW_UNITY_BUILD "Compile each target's files in batches of KW_UNITY_BATCH" ON)
# A batch is what a change to one file rebuilds: small enough for a quick incremental build.
set(KW_UNITY_BATCH 8 CACHE STRING "Files of one target compiled together in a unity build")
set(CMAKE_UNITY_BUILD ${KW_UNITY_BUILD})
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${KW_UNITY_BATCH})
# A test program's files are small beside the GoogleTest and model headers that each of them reads,
# so its batches are larger: those headers are parsed half as often, for a rebuild of 16 files
# after a change to one test.
set(KW_UNITY_TEST_BATCH 16 CACHE STRING "Files of one test program compiled together in a unity build")
# The files of a batch share one translation unit, so no two files of a target give the same name
# at file scope (a constant, a helper, an alias, a class, in an anonymous namespace or not): the
# layout test fails when two do, naming both, before a later change puts them in one batch. Files
# that cannot join a batch for another reason compile on their own when listed here, each with its
# reason beside it; today every file joins one.
set(KW_UNITY_ALONE)

# Each target's C++ files, a line "<target> <file>" each, written once every target exists.
set(KW_TARGET_FILES ${PROJECT_BINARY_DIR}/kw_target_files.txt)

# Clang refuses a precompiled header made with other macros instead of parsing the headers again,
# and the programs and libraries of one group here differ in their macros; only GCC's
# precompiled headers are shared.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(pch_default ON)
else()
  set(pch_default OFF)
endif()
option(KW_PRECOMPILED_HEADERS "Read the standard and GoogleTest headers from precompiled headers" ${pch_default})

add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)

# ccache must not take a precompiled header's time stamps, or the macros of its compile line, for a
# change of the source; set here, so that every machine that builds the tree gets it. With
# -fpch-preprocess its preprocessor pass reads the precompiled header rather than the headers in it.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(launcher env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
  if(KW_PRECOMPILED_HEADERS)
    add_compile_options(-fpch-preprocess)
  endif()
endif()

# SDL's compile flags define _REENTRANT, which a precompiled header must agree on; glibc has long
# ignored it (g++ asks for every POSIX feature anyway), so every file gets it and the targets with
# SDL share their precompiled header with those without.
if(KW_PRECOMPILED_HEADERS)
  add_compile_definitions(_REENTRANT)
endif()

# The standard headers that most of the tree includes.
set(KW_PCH_STANDARD
  <algorithm> <array> <atomic> <cmath> <cstdint> <cstring> <deque> <functional> <limits> <map>
  <memory> <optional> <set> <span> <string> <string_view> <tuple> <unordered_map> <utility> <vector>)
# The test programs' files add GoogleTest.
set(KW_PCH_TESTS ${KW_PCH_STANDARD} <gtest/gtest.h>)

# GCC takes a precompiled header only where the code model matches (-fPIC for libraries, -fPIE for
# programs), so each header is made once per code model, in a target of its own that every target
# of that kind reuses. The engine core's targets hide their symbols, and so do the declarations of
# their precompiled header.
function(kw_precompiled_header_target headers code_model visibility out)
  set(target kw_pch_${headers}_${code_model}_${visibility})
  if(NOT TARGET ${target})
    set(source ${PROJECT_BINARY_DIR}/kw_pch/empty.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "")
    add_library(${target} OBJECT ${source})
    if(code_model STREQUAL "program")
      set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
      target_compile_options(${target} PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
    if(visibility STREQUAL "hidden")
      set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    endif()
    if(headers STREQUAL "tests")
      target_link_libraries(${target} PRIVATE GTest::gtest)
      target_precompile_headers(${target} PRIVATE ${KW_PCH_TESTS})
    else()
      target_precompile_headers(${target} PRIVATE ${KW_PCH_STANDARD})
    endif()
  endif()
  set(${out} ${target} PARENT_SCOPE)
endfunction()

function(kw_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    kw_targets_below(${subdir} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Keeps the target's files of KW_UNITY_ALONE out of its batches, and appends a line "<target> <file>"
# for each of its C++ files to the list in `out`.
function(kw_keep_out_of_batches target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(listing ${${out}})
  foreach(source IN LISTS sources)
    if(source MATCHES "^\\$<" OR NOT source MATCHES "\\.(cpp|cc)$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir})
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${source} in_tree)
    if(NOT in_tree)
      continue()
    endif()
    cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
    string(APPEND listing "${target} ${source}\n")
    if(source IN_LIST KW_UNITY_ALONE)
      set_source_files_properties(${PROJECT_SOURCE_DIR}/${source} TARGET_DIRECTORY ${target}
                                  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
  set(${out} "${listing}" PARENT_SCOPE)
endfunction()

# Every C++ target of the tree, those added later by any folder's CMakeLists included: the files
# that cannot join a batch stay out, and each target reads its headers precompiled.
function(kw_finish_targets)
  kw_targets_below(${PROJECT_SOURCE_DIR} targets)
  set(listing "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$"
       OR target MATCHES "^kw_pch_")
      continue()
    endif()
    kw_keep_out_of_batches(${target} listing)
    get_target_property(links ${target} LINK_LIBRARIES)
    if(links MATCHES "GTest::")
      set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE ${KW_UNITY_TEST_BATCH})
      set(headers tests)
    else()
      set(headers standard)
    endif()
    if(NOT KW_PRECOMPILED_HEADERS)
      continue()
    endif()
    if(type STREQUAL "EXECUTABLE")
      set(code_model program)
    else()
      set(code_model library)
    endif()
    get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
    if(NOT visibility STREQUAL "hidden")
      set(visibility default)
    endif()
    kw_precompiled_header_target(${headers} ${code_model} ${visibility} donor)
    target_precompile_headers(${target} REUSE_FROM ${donor})
  endforeach()
  # The layout test holds that no two files of a target define one name at file scope, which
  # would fail the batch that a later change puts them in.
  file(CONFIGURE OUTPUT ${KW_TARGET_FILES} CONTENT "${listing}" @ONLY)
endfunction()
