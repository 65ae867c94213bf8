# engine_setup_target(<target> [PCH <header>...])
#
# Sets up a C++ target of this project the house way; every library, program, test program and
# benchmark program goes through it:
#   - the house warnings (ENGINE_WARNINGS), as errors, for our own code;
#   - a unity (jumbo) build: the target's sources are compiled in batches of
#     ENGINE_UNITY_BATCH_SIZE files, one compiler run per batch, when ENGINE_UNITY_BUILD is ON;
#   - a precompiled header of the heavy third-party headers the target uses (PCH <header>...),
#     when ENGINE_PRECOMPILED_HEADERS is ON.
# Sources must not rely on either: each file still compiles alone with its own includes
# (scripts/check-files-alone.sh, and the sanitizer pass of CI builds with ENGINE_UNITY_BUILD=OFF).
# Files of one batch share one translation unit, so two files must not define the same name at
# namespace scope, in an anonymous namespace or as a static function, nor leave a macro or a
# `using namespace` behind that changes the next file: rename or scope such names. A file that
# truly cannot join a batch gets
#   set_source_files_properties(<file> PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)  # and the reason
option(ENGINE_UNITY_BUILD "Compile each target's sources in batches (unity build)" ON)
set(ENGINE_UNITY_BATCH_SIZE 16 CACHE STRING "Source files per unity batch (0: one batch per target)")
option(ENGINE_PRECOMPILED_HEADERS "Precompile the heavy third-party headers of each target" ON)

# The third-party headers most sources include, precompiled once per target.
set(ENGINE_PCH_ENGINE
  <string> <vector> <memory> <functional> <algorithm> <filesystem> <map> <cmath> <cstdint>
  <GL/glew.h> <json/value.h> <mono/metadata/object.h>)
set(ENGINE_PCH_TESTS ${ENGINE_PCH_ENGINE} <gtest/gtest.h> <gmock/gmock.h>)
set(ENGINE_PCH_BENCH ${ENGINE_PCH_ENGINE} <benchmark/benchmark.h>)

function(engine_setup_target target)
  cmake_parse_arguments(ARG "" "" "PCH" ${ARGN})
  target_compile_options(${target} PRIVATE ${ENGINE_WARNINGS})
  if(ENGINE_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
      UNITY_BUILD_BATCH_SIZE ${ENGINE_UNITY_BATCH_SIZE})
    # GCC takes every file of a batch for a header and warns when a class there derives from a type
    # of an anonymous namespace (a test fixture and its TEST_F); each file alone never warns.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  if(ENGINE_PRECOMPILED_HEADERS AND ARG_PCH)
    target_precompile_headers(${target} PRIVATE ${ARG_PCH})
  endif()
endfunction()
