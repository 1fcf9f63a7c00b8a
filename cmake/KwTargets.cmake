# Helpers that keep each folder's CMakeLists.txt to a few lines.
include(GoogleTest)

# SDL is the engine's alone (the window, the devices, the desktop's text input): the game's floors
# above it reach them through the engine and read the player's input through the input door. Their
# targets (kw_sdl_closed) find, ahead of the system's folders where SDL's own headers lie, a header
# of each of SDL's names that stops the build and says so.
find_package(PkgConfig REQUIRED)
pkg_check_modules(KW_SDL_HEADERS REQUIRED sdl2 SDL2_image SDL2_ttf)
set(KW_SDL_CLOSED_DIR ${PROJECT_BINARY_DIR}/kw_sdl_closed)
foreach(dir IN LISTS KW_SDL_HEADERS_INCLUDE_DIRS)
  file(GLOB headers RELATIVE ${dir} ${dir}/SDL*.h)
  foreach(header IN LISTS headers)
    foreach(spelling ${header} SDL2/${header})
      file(CONFIGURE OUTPUT ${KW_SDL_CLOSED_DIR}/${spelling} CONTENT
           "#error \"SDL is the engine's alone: read input through InputDoor, the window through the engine\"\n")
    endforeach()
  endforeach()
endforeach()
add_library(kw_sdl_closed INTERFACE)
target_include_directories(kw_sdl_closed BEFORE INTERFACE ${KW_SDL_CLOSED_DIR})

# kw_library(name [DEPS lib...]): one static library from every .cpp of the calling folder
# (recursively); the folder's parent (src/) is the include root.
function(kw_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE kw_sdl_closed)
  set_property(GLOBAL APPEND PROPERTY KW_LIBRARIES ${name})
endfunction()

# kw_test_kit(name folder [DEPS lib...]): a test-support library from every .cpp of testkits/<folder>
# (header-only when it has none). testkits/ is its include root, so a kit's headers keep the spelling
# of the floor they serve ("model/testing/LocalGame.h"). Tests, benchmarks, fuzz targets and tools
# link the kits; the game never does.
function(kw_test_kit name folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/testkits/${folder}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR}/testkits)
  target_link_libraries(${name} ${scope} ${ARG_DEPS})
  if(sources)
    target_link_libraries(${name} PRIVATE kw_sdl_closed)
  endif()
  set_property(GLOBAL APPEND PROPERTY KW_LIBRARIES ${name})
endfunction()

# kw_tests(name [GAME_DATA] [DEPS lib...]): one GoogleTest program from every .cpp of the calling
# folder; its tests carry the program's name as their CTest label (`ctest -L model_tests`). With
# GAME_DATA, a program that plays on the game's data, each of its tests starts from a new save and
# each suite from an empty text table (tests/FreshGameData.cpp).
function(kw_tests name)
  cmake_parse_arguments(ARG "GAME_DATA" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(ARG_GAME_DATA)
    list(APPEND sources ${PROJECT_SOURCE_DIR}/tests/FreshGameData.cpp)
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  # Pictures a test keeps for a look go to KW_TEST_OUTPUT_DIR, in the build tree.
  target_compile_definitions(${name} PRIVATE KW_DEMO_DATA_DIR="${KW_DEMO_DATA_DIR}" KW_GAME_DIR="${KW_GAME_DIR}"
                                             KW_TEST_OUTPUT_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  if(TARGET demo_data)
    add_dependencies(${name} demo_data)
  endif()
  if(KW_SANITIZE)
    kw_test_shards(${name})
    return()
  endif()
  # A value-parameterised test is named by its index or its name generator's name, never by the
  # printed bytes of its parameter, which would change from build to build.
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       PROPERTIES LABELS ${name})
  kw_whole_run(${name})
endfunction()

# CTest runs each test in a process of its own, which cannot see a test that passes only after, or
# fails only after, another: so each program also runs whole, once, in an order shuffled from a new
# seed every time (GoogleTest prints it; `--gtest_shuffle --gtest_random_seed=N` runs that order
# again). It runs in a folder of its own, beside the single tests that CTest runs at the same time,
# and is labelled `whole_run` only, so that CI's default pass runs it for every program, those that
# CI runs under the sanitizers in shards included.
function(kw_whole_run name)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/whole_run)
  file(MAKE_DIRECTORY ${folder})
  add_test(NAME ${name}_whole_shuffled COMMAND ${name} --gtest_shuffle --gtest_random_seed=0 WORKING_DIRECTORY ${folder})
  set_tests_properties(${name}_whole_shuffled PROPERTIES LABELS whole_run TIMEOUT 1500)
endfunction()

# Under a sanitizer a test program takes about a second to start (the loader relocates its
# hundreds of megabytes, the sanitizer registers its globals), which one process a test would pay
# for each of a thousand tests: there the program runs as KW_TEST_SHARDS processes, each running its
# share of the tests (`name_shard_K`, labelled as the program; run one test with --gtest_filter).
set(KW_TEST_SHARDS 8 CACHE STRING "Processes a test program's tests are shared among in a sanitizer build")
function(kw_test_shards name)
  math(EXPR last "${KW_TEST_SHARDS} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${name}_shard_${shard} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name}_shard_${shard} PROPERTIES LABELS ${name} ENVIRONMENT
                         "GTEST_TOTAL_SHARDS=${KW_TEST_SHARDS};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()
