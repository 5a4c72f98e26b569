# Shared build rules: every deliverable lands in the install folder ${QUORVIN_DIST}
# laid out as the system expects (programs and plug-ins in bin/).

set(QUORVIN_DIST ${CMAKE_BINARY_DIR}/dist)
set(QUORVIN_BIN ${QUORVIN_DIST}/bin)
set(QUORVIN_TEST_BIN ${CMAKE_BINARY_DIR}/tests-bin)
file(MAKE_DIRECTORY ${QUORVIN_BIN})

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${QUORVIN_BIN})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${QUORVIN_BIN})
set(CMAKE_BUILD_RPATH "${QUORVIN_BIN}")
set(CMAKE_INSTALL_RPATH "$ORIGIN")
set(CMAKE_SKIP_BUILD_RPATH OFF)
set(CMAKE_BUILD_WITH_INSTALL_RPATH OFF)

# Text is GBK in memory: sources are UTF-8 and literals compile to code page 936. GB18030 is
# the superset of GBK that gives every GBK character the same bytes and can still encode the
# few characters outside GBK in system headers (libstdc++ <chrono> has a micro sign).
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # clang only emits UTF-8 literals: clang builds (the libFuzzer targets) check robustness of
    # parsers, not the GBK texts themselves; the product is built with g++.
    set(QUORVIN_COMMON_FLAGS -Wall -Wextra)
else()
    set(QUORVIN_COMMON_FLAGS -Wall -Wextra -finput-charset=UTF-8 -fexec-charset=GB18030)
endif()
# Every target compiles threaded code the same way, which also keeps one set of precompiled
# headers valid for all of them (cmake/CompileSpeed.cmake).
list(APPEND QUORVIN_COMMON_FLAGS -pthread)

add_library(quorvin_options INTERFACE)
target_compile_options(quorvin_options INTERFACE ${QUORVIN_COMMON_FLAGS})
target_include_directories(quorvin_options INTERFACE ${CMAKE_SOURCE_DIR}/include)
target_compile_definitions(quorvin_options INTERFACE _FILE_OFFSET_BITS=64)

include(${CMAKE_CURRENT_LIST_DIR}/CompileSpeed.cmake)

# quorvin_library(NAME SOURCES ... [LIBS ...]): a shared library of the install folder.
function(quorvin_library name)
    cmake_parse_arguments(Q "" "" "SOURCES;LIBS;PUBLIC_LIBS" ${ARGN})
    add_library(${name} SHARED ${Q_SOURCES})
    set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so"
        CXX_VISIBILITY_PRESET default)
    target_link_libraries(${name} PRIVATE quorvin_options ${Q_LIBS} PUBLIC ${Q_PUBLIC_LIBS})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/include)
    # Some libraries are loaded by module id as well (the trading services): every library of
    # the install folder is part of what the client runs on.
    set_property(GLOBAL APPEND PROPERTY QUORVIN_CLIENT_TARGETS ${name})
endfunction()

# quorvin_plugin(NAME SOURCES ... [LIBS ...]): a plug-in module found in bin/ by module id.
# A plug-in exports only the entry family; everything else stays hidden.
function(quorvin_plugin name)
    cmake_parse_arguments(Q "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} MODULE ${Q_SOURCES})
    set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so"
        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    target_link_libraries(${name} PRIVATE quorvin_options ${Q_LIBS})
    set_property(GLOBAL APPEND PROPERTY QUORVIN_CLIENT_TARGETS ${name})
endfunction()

# quorvin_program(NAME SOURCES ... [LIBS ...]): a program of the install folder.
function(quorvin_program name)
    cmake_parse_arguments(Q "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${Q_SOURCES})
    target_link_libraries(${name} PRIVATE quorvin_options ${Q_LIBS})
    set_property(GLOBAL APPEND PROPERTY QUORVIN_CLIENT_TARGETS ${name})
endfunction()

# quorvin_test(NAME SOURCES ... [LIBS ...]): a GoogleTest program registered with CTest.
# Tests run with QUORVIN_HOME pointing at the assembled install folder.
function(quorvin_test name)
    if(NOT QUORVIN_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(Q "" "" "SOURCES;LIBS" ${ARGN})
    if(NOT TARGET quorvin_test_main)
        add_library(quorvin_test_main OBJECT ${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp)
        target_link_libraries(quorvin_test_main PRIVATE quorvin_options GTest::gtest)
        quorvin_test_main_headers(quorvin_test_main)
        # CTest starts every test program through the launcher, which makes the run's folder
        # before the program starts (tests/support/TestLauncher.cpp): the program then loads its
        # libraries once per case instead of twice.
        add_executable(quorvin_test_launcher ${CMAKE_SOURCE_DIR}/tests/support/TestLauncher.cpp)
        set_target_properties(quorvin_test_launcher PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QUORVIN_TEST_BIN})
        target_link_libraries(quorvin_test_launcher PRIVATE quorvin_options)
        add_test(NAME TestLauncher.RunFolderGoesOnlyAfterAPass
            COMMAND ${CMAKE_SOURCE_DIR}/tests/support/launcher_check $<TARGET_FILE:quorvin_test_launcher>)
        set_tests_properties(TestLauncher.RunFolderGoesOnlyAfterAPass PROPERTIES LABELS program)
    endif()
    quorvin_unity_sources(${name} sources ${Q_SOURCES})
    add_executable(${name} ${sources} $<TARGET_OBJECTS:quorvin_test_main>)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QUORVIN_TEST_BIN})
    target_link_libraries(${name} PRIVATE quorvin_options ${Q_LIBS} GTest::gtest GTest::gmock)
    quorvin_test_compile(${name} quorvin_test_main ${Q_LIBS})
    # Small helpers shared by the test programs (temporary folders and the like).
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
    # The module's test folder, relative to the tree: tests/support/TestPaths.h finds the tree
    # and the install folder at run time, so no absolute path is compiled in.
    quorvin_test_folder(${name})
    quorvin_test_launched(${name})
    gtest_discover_tests(${name}
        PROPERTIES ENVIRONMENT "QUORVIN_HOME=${QUORVIN_DIST}" LABELS case
        DISCOVERY_TIMEOUT 60)
    # The whole program once more as one process, its cases shuffled and run twice: what only
    # shows when cases share a process (state left behind, order, the end of the process).
    add_test(NAME ${name} COMMAND quorvin_test_launcher $<TARGET_FILE:${name}> --gtest_shuffle --gtest_repeat=2)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QUORVIN_HOME=${QUORVIN_DIST}"
        LABELS program)
endfunction()

# quorvin_test_launched(TARGET): CTest (and the discovery of its cases) starts the test program
# through quorvin_test_launcher; gtest_discover_tests reads the emulator property for that.
function(quorvin_test_launched target)
    set_target_properties(${target} PROPERTIES
        CROSSCOMPILING_EMULATOR ${QUORVIN_TEST_BIN}/quorvin_test_launcher)
    add_dependencies(${target} quorvin_test_launcher)
endfunction()

# quorvin_test_folder(TARGET): names the calling folder, relative to the tree, as the
# target's QUORVIN_TEST_FOLDER (testpaths::testData() in tests/support/TestPaths.h).
function(quorvin_test_folder target)
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    target_compile_definitions(${target} PRIVATE QUORVIN_TEST_FOLDER="${folder}")
endfunction()

# quorvin_bench(NAME SOURCES ... [LIBS ...]): a Google Benchmark program, run on demand.
function(quorvin_bench name)
    cmake_parse_arguments(Q "" "" "SOURCES;LIBS" ${ARGN})
    find_package(benchmark REQUIRED)
    # Its logs go to a folder of its own run (bench/support/RunFolder.cpp, compiled once for
    # all benchmarks).
    if(NOT TARGET quorvin_bench_run_folder)
        add_library(quorvin_bench_run_folder OBJECT ${CMAKE_SOURCE_DIR}/bench/support/RunFolder.cpp)
        target_link_libraries(quorvin_bench_run_folder PRIVATE quorvin_options)
        target_compile_options(quorvin_bench_run_folder PRIVATE ${QUORVIN_LINE_TABLES_ONLY})
    endif()
    add_executable(${name} ${Q_SOURCES} $<TARGET_OBJECTS:quorvin_bench_run_folder>)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench-bin)
    target_link_libraries(${name} PRIVATE quorvin_options ${Q_LIBS} benchmark::benchmark)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
    target_compile_options(${name} PRIVATE ${QUORVIN_LINE_TABLES_ONLY})
endfunction()

# quorvin_fuzz(NAME SOURCES ... [LIBS ...] CORPUS <dir>/<target>.corpus.zip ...): a fuzz target.
# Under clang with QUORVIN_BUILD_FUZZ it is a libFuzzer binary with AddressSanitizer and
# UndefinedBehaviorSanitizer; otherwise a replayer (cmake/fuzz_replay_main.cpp) that feeds every
# entry of the corpus archives, and every file of the regression folder, through the same entry
# point. A target may share another target's archive (CORPUS names it); the crashing inputs
# scripts/fuzz finds are kept as plain files in <dir>/regressions/NAME beside the first archive.
# CTest replays the archives and the regression folder on every test run; the test fails when an
# input crashes the target, when an archive is missing or damaged, or when there is no input.
function(quorvin_fuzz name)
    cmake_parse_arguments(Q "" "" "SOURCES;LIBS;CORPUS" ${ARGN})
    if(QUORVIN_BUILD_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        add_executable(${name} ${Q_SOURCES})
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    else()
        # The replayer's main (it reads the corpus archives with minizip) is compiled once for
        # all targets.
        if(NOT TARGET quorvin_fuzz_replay_main)
            add_library(quorvin_fuzz_replay_main OBJECT ${CMAKE_SOURCE_DIR}/cmake/fuzz_replay_main.cpp)
            target_link_libraries(quorvin_fuzz_replay_main PRIVATE quorvin_options minizip)
            target_compile_options(quorvin_fuzz_replay_main PRIVATE ${QUORVIN_LINE_TABLES_ONLY})
        endif()
        add_executable(${name} ${Q_SOURCES} $<TARGET_OBJECTS:quorvin_fuzz_replay_main>)
        target_link_libraries(${name} PRIVATE minizip)
    endif()
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz-bin)
    target_link_libraries(${name} PRIVATE quorvin_options ${Q_LIBS})
    target_compile_options(${name} PRIVATE ${QUORVIN_LINE_TABLES_ONLY})
    if(NOT Q_CORPUS)
        return()
    endif()
    foreach(archive IN LISTS Q_CORPUS)
        if(NOT archive MATCHES "\\.corpus\\.zip$")
            message(FATAL_ERROR "${name}: CORPUS ${archive} is not a <target>.corpus.zip archive")
        endif()
    endforeach()
    list(GET Q_CORPUS 0 first)
    get_filename_component(dir ${first} DIRECTORY)
    set(kept ${dir}/regressions/${name})
    set(inputs ${Q_CORPUS})
    if(EXISTS ${kept})
        list(APPEND inputs ${kept})
    endif()
    string(REPLACE ";" " " archives "${Q_CORPUS}")
    set_property(GLOBAL APPEND PROPERTY QUORVIN_FUZZ_REPLAYS "${name} ${archives}")
    set_property(GLOBAL APPEND PROPERTY QUORVIN_FUZZ_TARGETS "${name} ${first} ${kept}")
    if(QUORVIN_BUILD_TESTS AND NOT (QUORVIN_BUILD_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang"))
        # On a copy of the install folder of its own: what a target saves stays in its run.
        add_test(NAME ${name}.ReplaysCorpus
            COMMAND ${CMAKE_SOURCE_DIR}/tests/support/run-on-own-install ${QUORVIN_DIST}
                $<TARGET_FILE:${name}> ${inputs})
        set_tests_properties(${name}.ReplaysCorpus PROPERTIES
            PASS_REGULAR_EXPRESSION "replayed [1-9][0-9]* inputs"
            FAIL_REGULAR_EXPRESSION "replay: ")
    endif()
endfunction()

# Copies a folder of shipped files (configuration, layouts, skin) into the install folder.
function(quorvin_ship_files source_dir dest_subdir)
    file(GLOB_RECURSE files RELATIVE ${source_dir} CONFIGURE_DEPENDS ${source_dir}/*)
    foreach(f IN LISTS files)
        configure_file(${source_dir}/${f} ${QUORVIN_DIST}/${dest_subdir}/${f} COPYONLY)
    endforeach()
endfunction()

# The fuzz targets with the archive scripts/fuzz adds to and their regression folder, one line
# each (fuzz-targets.txt).
function(quorvin_write_fuzz_manifest)
    get_property(targets GLOBAL PROPERTY QUORVIN_FUZZ_TARGETS)
    string(REPLACE ";" "\n" text "${targets}")
    file(WRITE ${CMAKE_BINARY_DIR}/fuzz-targets.txt "${text}\n")
    # Every corpus archive of each target (the sanitizer run replays them with the regression
    # folder beside the first): the target's name, then the archives (fuzz-replays.txt).
    get_property(replays GLOBAL PROPERTY QUORVIN_FUZZ_REPLAYS)
    string(REPLACE ";" "\n" text "${replays}")
    file(WRITE ${CMAKE_BINARY_DIR}/fuzz-replays.txt "${text}\n")
    # The replayer itself, on the first target's archive and damaged copies of it.
    if(replays AND QUORVIN_BUILD_TESTS AND NOT (QUORVIN_BUILD_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang"))
        list(GET replays 0 first)
        string(REPLACE " " ";" first "${first}")
        list(GET first 0 name)
        list(GET first 1 archive)
        add_test(NAME FuzzReplay.DamagedArchivesFail
            COMMAND ${CMAKE_SOURCE_DIR}/tests/support/run-on-own-install ${QUORVIN_DIST}
                ${CMAKE_SOURCE_DIR}/cmake/fuzz_replay_check $<TARGET_FILE:${name}> ${archive})
    endif()
endfunction()

function(quorvin_assemble_install_folder)
    # Sectors and caches live beside the programs (bin/Block, bin/kwodata), where the shared
    # utility unit's special folders put them.
    foreach(sub bin/log bin/Block bin/kwodata system/kwoconfig system/kwosetting public/layout
                skin/ZelSkins User)
        file(MAKE_DIRECTORY ${QUORVIN_DIST}/${sub})
    endforeach()
    # "client": every program and plug-in of the install folder (what scripts/run builds).
    get_property(targets GLOBAL PROPERTY QUORVIN_CLIENT_TARGETS)
    add_custom_target(client)
    if(targets)
        add_dependencies(client ${targets})
    endif()
endfunction()

# quorvin_client_look(TARGET): every case of the test program sees its windows as the running
# client shows them (tests/support/ClientLook.h): the product's skin loaded and the host's hooks
# for shown dialogs on, so its golden pictures change with them.
function(quorvin_client_look target)
    if(TARGET ${target})
        target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/ClientLookEveryCase.cpp)
        target_link_libraries(${target} PRIVATE Veneer)
    endif()
endfunction()
