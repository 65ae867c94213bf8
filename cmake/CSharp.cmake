# The game's C# assemblies, compiled with mcs:
#   game/Scripts/Engine/*.cs              -> game/MonoGame/MonoEngine.dll (the engine API, global namespace)
#   game/Game Assets/Scripts/**/*.cs      -> game/MonoGame/MonoGame.dll   (the sample game's scripts; as
#                                            game assets they make the engine load the assemblies)
# and the C# assembly of the scripting tests and benchmarks:
#   tests/scripting/CSharp/*.cs -> <build>/csharp/MonoGame/MonoGame.dll, beside a copy of MonoEngine.dll.
find_program(MCS_EXECUTABLE mcs REQUIRED)

# engine_csharp_library(<target> <output.dll> SOURCES <files...> [REFERENCES <dlls...>])
function(engine_csharp_library target output)
  cmake_parse_arguments(CS "" "" "SOURCES;REFERENCES" ${ARGN})
  set(refs)
  foreach(ref ${CS_REFERENCES})
    list(APPEND refs "-r:${ref}")
  endforeach()
  get_filename_component(dir ${output} DIRECTORY)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${MCS_EXECUTABLE} -nologo -target:library -optimize+ -warnaserror+ -unsafe-
            -out:${output} ${refs} ${CS_SOURCES}
    DEPENDS ${CS_SOURCES} ${CS_REFERENCES}
    COMMENT "Compiling C# assembly ${output}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()

set(ENGINE_MONO_DIR ${ENGINE_GAME_DIR}/MonoGame)
file(GLOB ENGINE_CS_SOURCES CONFIGURE_DEPENDS ${ENGINE_GAME_DIR}/Scripts/Engine/*.cs)
file(GLOB_RECURSE GAME_CS_SOURCES CONFIGURE_DEPENDS "${ENGINE_GAME_DIR}/Game Assets/*.cs")
engine_csharp_library(csharp_engine ${ENGINE_MONO_DIR}/MonoEngine.dll SOURCES ${ENGINE_CS_SOURCES})
engine_csharp_library(csharp_game ${ENGINE_MONO_DIR}/MonoGame.dll
  SOURCES ${GAME_CS_SOURCES} REFERENCES ${ENGINE_MONO_DIR}/MonoEngine.dll)
add_dependencies(game csharp_game)

# The test assembly plays the part of MonoGame.dll in a folder of its own.
set(ENGINE_CS_TEST_DIR ${CMAKE_BINARY_DIR}/csharp)
file(GLOB TEST_CS_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/scripting/CSharp/*.cs)
add_custom_command(OUTPUT ${ENGINE_CS_TEST_DIR}/MonoGame/MonoEngine.dll
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ENGINE_CS_TEST_DIR}/MonoGame
  COMMAND ${CMAKE_COMMAND} -E copy ${ENGINE_MONO_DIR}/MonoEngine.dll ${ENGINE_CS_TEST_DIR}/MonoGame/MonoEngine.dll
  DEPENDS ${ENGINE_MONO_DIR}/MonoEngine.dll
  VERBATIM)
engine_csharp_library(csharp_tests ${ENGINE_CS_TEST_DIR}/MonoGame/MonoGame.dll
  SOURCES ${TEST_CS_SOURCES} REFERENCES ${ENGINE_CS_TEST_DIR}/MonoGame/MonoEngine.dll)
if(TARGET tests_scripting)
  add_dependencies(tests_scripting csharp_tests csharp_game)
  target_compile_definitions(tests_scripting PRIVATE ENGINE_CS_TEST_DIR="${ENGINE_CS_TEST_DIR}")
endif()
if(TARGET engine_bench)
  add_dependencies(engine_bench csharp_tests)
  target_compile_definitions(engine_bench PRIVATE ENGINE_CS_TEST_DIR="${ENGINE_CS_TEST_DIR}")
endif()

# The game's scripts plus the test-only scripts of the end-to-end tests: the MonoGame.dll of the
# game folder copies those tests run.
set(ENGINE_CS_GAME_TEST_DLL ${CMAKE_BINARY_DIR}/csharp-game/MonoGame.dll)
file(GLOB GAME_TEST_CS_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/game/CSharp/*.cs)
engine_csharp_library(csharp_game_tests ${ENGINE_CS_GAME_TEST_DLL}
  SOURCES ${GAME_CS_SOURCES} ${GAME_TEST_CS_SOURCES} REFERENCES ${ENGINE_MONO_DIR}/MonoEngine.dll)
if(TARGET tests_game)
  add_dependencies(tests_game game csharp_game_tests csharp_game)
  target_compile_definitions(tests_game PRIVATE ENGINE_CS_GAME_TEST_DLL="${ENGINE_CS_GAME_TEST_DLL}")
endif()
