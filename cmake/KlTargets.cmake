# Build conventions shared by every folder: warnings as errors, sanitizers,
# driver modules with explicit export lists, tests and fuzz targets.

set(KL_WARNINGS -Wall -Wextra -Wpedantic -Werror)
# GCC 12 reports impossible overlaps inside libstdc++'s own string code once
# it inlines it at -O2 and above (a known false positive of that release);
# the check stays on for every other compiler.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND KL_WARNINGS -Wno-restrict)
endif()

if(KL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Fuzz builds instrument every library for coverage; only the fuzz targets
# themselves link the fuzzer's main.
if(KL_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

function(kl_warnings target)
  target_compile_options(${target} PRIVATE ${KL_WARNINGS})
endfunction()

# A driver module: a shared library whose dynamic symbol table holds exactly
# the names listed in EXPORTS (one per line), as a DLL's export table does.
function(kl_driver_module target)
  cmake_parse_arguments(ARG "" "EXPORTS;OUTPUT_NAME" "SOURCES;LIBS" ${ARGN})
  add_library(${target} SHARED ${ARG_SOURCES})
  kl_warnings(${target})
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    PREFIX "lib")
  if(ARG_OUTPUT_NAME)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT_NAME})
  endif()
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
  file(STRINGS ${ARG_EXPORTS} names REGEX "^[A-Za-z_]")
  set(body "{\n")
  if(names)
    string(APPEND body "  global:\n")
    foreach(n ${names})
      string(APPEND body "    ${n};\n")
    endforeach()
  endif()
  string(APPEND body "  local: *;\n};\n")
  file(WRITE ${script} "${body}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARG_EXPORTS})
  target_link_options(${target} PRIVATE
    "-Wl,--version-script=${script}" "-Wl,--exclude-libs,ALL")
  if(NOT KL_SANITIZE)
    target_link_options(${target} PRIVATE "-Wl,--no-undefined")
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  set_target_properties(${target} PROPERTIES KL_EXPORTS_FILE ${ARG_EXPORTS})
endfunction()

# A GoogleTest executable; each test case becomes a CTest test.
function(kl_test target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(GTest REQUIRED)
  add_executable(${target} ${ARG_SOURCES})
  kl_warnings(${target})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  include(GoogleTest)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "KL_BUILD_DIR=${CMAKE_BINARY_DIR};KL_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# A parser fuzz target: FUZZER is a file defining LLVMFuzzerTestOneInput.
# Built as a corpus replayer run by CTest with KL_TESTS, and as a libFuzzer
# binary (<name>_fuzz) with KL_FUZZ and clang, each without the other. The
# corpus is the folder CORPUS, or, with SEEDS (file patterns, e.g. sample
# models beside hand-made edge files), a folder in the build tree holding a
# copy of every matching file, refreshed at configure time. The calling folder is on the include path, for headers the fuzzer
# shares with its tests.
function(kl_fuzz_target name)
  cmake_parse_arguments(ARG "" "FUZZER;CORPUS" "SOURCES;LIBS;SEEDS" ${ARGN})
  set(corpus ${ARG_CORPUS})
  if(ARG_SEEDS)
    file(GLOB seeds CONFIGURE_DEPENDS ${ARG_SEEDS})
    set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
    file(REMOVE_RECURSE ${corpus})
    file(COPY ${seeds} DESTINATION ${corpus})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${seeds})
  endif()
  if(KL_TESTS)
    add_executable(${name}_replay ${ARG_FUZZER} ${ARG_SOURCES}
                   ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
    kl_warnings(${name}_replay)
    target_include_directories(${name}_replay PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name}_replay PRIVATE ${ARG_LIBS})
    add_test(NAME fuzz_replay.${name} COMMAND ${name}_replay ${corpus})
  endif()
  if(KL_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_executable(${name}_fuzz ${ARG_FUZZER} ${ARG_SOURCES})
    target_compile_options(${name}_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name}_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
    target_include_directories(${name}_fuzz PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name}_fuzz PRIVATE ${ARG_LIBS})
  endif()
endfunction()

# Resources of a module: compiles SOURCE (a .krc resource source, format in
# resources/README.md) with klrescomp into a generated .cpp that places the
# module's resource table in its ".klrsrc" section, and adds it to TARGET.
# The generated file is rebuilt when the compiler, the source or any file it
# includes or names changes. The raw table is also written beside it
# (<target>_resources.bin) for tests and fuzz seeds. Call it once per target
# (one table per module; a source can include others), in the folder that
# defines the target.
function(kl_resources target)
  cmake_parse_arguments(ARG "" "SOURCE" "" ${ARGN})
  if(NOT ARG_SOURCE)
    message(FATAL_ERROR "kl_resources(${target}): SOURCE is required")
  endif()
  get_filename_component(source ${ARG_SOURCE} ABSOLUTE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  set(table ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.bin)
  set(dep ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.d)
  add_custom_command(
    OUTPUT ${out} ${table}
    COMMAND $<TARGET_FILE:klrescomp> ${source} --cpp ${out} --table ${table} --depfile ${dep}
    DEPENDS klrescomp ${source}
    DEPFILE ${dep}
    COMMENT "Compiling resources ${ARG_SOURCE}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()

# A resource-only module: a shared library that carries SOURCE's resources
# and exports nothing (language and model modules, test modules). It is
# loaded as a data file, so no code of it ever runs.
function(kl_resource_module name)
  cmake_parse_arguments(ARG "" "SOURCE;OUTPUT_NAME" "" ${ARGN})
  add_library(${name} SHARED)
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden PREFIX "lib"
                                           LINKER_LANGUAGE CXX)
  if(ARG_OUTPUT_NAME)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT_NAME})
  endif()
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
  file(WRITE ${script} "{\n  local: *;\n};\n")
  target_link_options(${name} PRIVATE "-Wl,--version-script=${script}")
  kl_warnings(${name})
  kl_resources(${name} SOURCE ${ARG_SOURCE})
endfunction()
