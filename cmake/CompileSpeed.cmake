# What keeps a cold build short (docs/architecture.md, "Build budget"): a cold build is almost
# all compiling, and most of a compile is parsing the same standard and GoogleTest headers and
# writing debug information. The rules here only change how objects are compiled, never which
# warnings show or which tests exist.

# Debug information. Every object of a RelWithDebInfo build keeps line tables only (-g1): a
# backtrace, a crash report or a sanitizer report still names function, file and line, and an
# object compiles in about three quarters of the time (test objects in about half). Variables and
# types are what -g1 leaves out; at -O2 most locals are optimised away anyway, and whoever steps
# through the product configures with -DQUORVIN_FULL_DEBUG_INFO=ON (full -g for the product) or
# builds Debug. Only the build type that carries -g is touched; a Debug build keeps everything.
option(QUORVIN_FULL_DEBUG_INFO "Full debug information (-g) for the product in RelWithDebInfo" OFF)
set(QUORVIN_LINE_TABLES_ONLY $<$<CONFIG:RelWithDebInfo>:-g1>)
if(NOT QUORVIN_FULL_DEBUG_INFO)
    target_compile_options(quorvin_options INTERFACE ${QUORVIN_LINE_TABLES_ONLY})
endif()

# Test code. The cases' own objects (test bodies, fixtures, the test main) compile at -O1: most
# of their compile time is GCC optimising the long straight-line bodies that the assertion
# macros expand to, which -O1 does in about two thirds of the time, and the code they test is the
# product's, built at the product's -O2 in its own libraries. -O1 keeps the optimiser's flow
# analysis, so the warnings that need it (-Wmaybe-uninitialized and the like) still show.
# Benchmarks keep -O2: they measure. A Debug build keeps its -O0.
set(QUORVIN_TEST_CODE_FLAGS $<$<CONFIG:RelWithDebInfo>:-g1> $<$<CONFIG:RelWithDebInfo>:-O1>)
# Under UndefinedBehaviorSanitizer (scripts/sanitize), the test code itself is not checked for
# alignment: the wire and file records are packed, and every assertion on one of their fields
# binds a reference to it. The product's own code keeps the check.
# vptr: a test program's copy of the standard library's inline code (a shared pointer's control
# block) also serves the uninstrumented libraries it loads, the script engine among them, and
# checks their classes, which it reports as of no known type.
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=[^ ]*undefined")
    list(APPEND QUORVIN_TEST_CODE_FLAGS -fno-sanitize=alignment -fno-sanitize=vptr)
endif()

# Precompiled headers. A precompiled header is valid only where the macros it saw are defined the
# same way, so every target compiles with -pthread (only _REENTRANT changes; everything here is
# threaded already) and the headers are built once per kind of target with that kind's flags:
# shared libraries (-fPIC), plug-ins (-fPIC, hidden symbols) and test programs (-fPIE). A target
# with flags of its own (OpenMP defines _OPENMP) builds its own copy. A mismatch would not go
# unnoticed: CMake compiles with -Winvalid-pch, so GCC says why it skipped the header.
# With the standard headers precompiled, GCC 12 also reports its false -Warray-bounds inside
# libstdc++ where `std::string(constant) + "literal"` is inlined (without them it stays quiet
# about system headers): write such a path as one literal, or grow a named string with +=.
set(QUORVIN_STANDARD_HEADERS
    <algorithm> <array> <atomic> <chrono> <condition_variable> <cstdint> <cstdio> <cstdlib>
    <cstring> <ctime> <functional> <map> <memory> <mutex> <set> <sstream> <string>
    <system_error> <thread> <unordered_map> <vector>)
set(QUORVIN_TEST_HEADERS <gtest/gtest.h> ${QUORVIN_STANDARD_HEADERS} <filesystem> <fstream>)
option(QUORVIN_PRECOMPILED_HEADERS "Precompile the shared standard and GoogleTest headers" ON)
# The flag checks above are GCC's; clang builds (fuzzing) compile without.
set(QUORVIN_USE_PCH OFF)
if(QUORVIN_PRECOMPILED_HEADERS AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(QUORVIN_USE_PCH ON)
endif()

# The targets that own the shared precompiled headers: one compiles an empty source with exactly
# the flags of its kind of target; the others reuse its header.
function(quorvin_header_owner owner visibility)
    if(TARGET ${owner})
        return()
    endif()
    add_library(${owner} OBJECT ${CMAKE_SOURCE_DIR}/cmake/precompiled_headers.cpp)
    set_target_properties(${owner} PROPERTIES CXX_VISIBILITY_PRESET ${visibility})
    if(visibility STREQUAL "hidden")
        set_target_properties(${owner} PROPERTIES VISIBILITY_INLINES_HIDDEN ON)
    endif()
    target_link_libraries(${owner} PRIVATE quorvin_options)
    target_precompile_headers(${owner} PRIVATE ${QUORVIN_STANDARD_HEADERS})
endfunction()

# Every library and plug-in of the tree (however it was declared) with C++ sources reuses the
# precompiled headers of its kind; called once all folders are read. Programs have few objects
# and keep none; test programs get theirs from quorvin_test.
function(quorvin_share_library_headers)
    if(NOT QUORVIN_USE_PCH)
        return()
    endif()
    quorvin_targets_below(${CMAKE_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(SHARED|MODULE|STATIC|OBJECT)_LIBRARY$" OR target MATCHES "_headers$"
           OR target STREQUAL "quorvin_test_main")
            continue()
        endif()
        get_target_property(pic ${target} POSITION_INDEPENDENT_CODE)
        get_target_property(sources ${target} SOURCES)
        get_target_property(links ${target} LINK_LIBRARIES)
        get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
        list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
        if(NOT sources OR (NOT pic AND type MATCHES "^(STATIC|OBJECT)"))
            continue()
        endif()
        if("OpenMP::OpenMP_CXX" IN_LIST links)
            target_precompile_headers(${target} PRIVATE ${QUORVIN_STANDARD_HEADERS})
        elseif(visibility STREQUAL "hidden")
            quorvin_header_owner(quorvin_plugin_headers hidden)
            target_precompile_headers(${target} REUSE_FROM quorvin_plugin_headers)
        else()
            quorvin_header_owner(quorvin_library_headers default)
            target_precompile_headers(${target} REUSE_FROM quorvin_library_headers)
        endif()
    endforeach()
endfunction()

function(quorvin_targets_below folder out)
    get_property(found DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subfolders)
        quorvin_targets_below(${sub} below)
        list(APPEND found ${below})
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# The test main is compiled once for all test programs; it owns their precompiled headers, built
# position independent as an executable is (-fPIE, not the -fPIC of a library).
function(quorvin_test_main_headers main)
    set_target_properties(${main} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(${main} PRIVATE -fPIE ${QUORVIN_TEST_CODE_FLAGS})
    if(QUORVIN_USE_PCH)
        target_precompile_headers(${main} PRIVATE ${QUORVIN_TEST_HEADERS})
    endif()
endfunction()

# quorvin_test_compile(TARGET MAIN [LIBS ...]): a test program's objects.
function(quorvin_test_compile target main)
    target_compile_options(${target} PRIVATE ${QUORVIN_TEST_CODE_FLAGS})
    if(NOT QUORVIN_USE_PCH)
        return()
    endif()
    if("OpenMP::OpenMP_CXX" IN_LIST ARGN)
        target_precompile_headers(${target} PRIVATE ${QUORVIN_TEST_HEADERS})
    else()
        target_precompile_headers(${target} REUSE_FROM ${main})
    endif()
endfunction()

# Unity builds of the test programs. A test program's sources compile in batches of
# QUORVIN_UNITY_BATCH, each batch one object that includes its sources in the order given: the
# headers of the product under test, GoogleTest's templates and the fixtures' inline code are
# then parsed, instantiated and optimised once per batch instead of once per source (a
# program's objects compile in about half the processor time). The batch files include their
# sources by a path relative to themselves, so a batch compiles the same in every clone (with
# the build folder at the same place in the tree) and hits the shared compiler cache like a
# plain source. A source's anonymous namespace is shared with the rest of its batch: helpers
# of the same name in two sources of one program get names of their own (or the file a
# namespace of its own). A source that cannot share a batch (it includes a header that defines
# a class of the same name as another header of the program) compiles alone: set its source
# property QUORVIN_UNITY_ALONE before the quorvin_test that lists it.
# -DQUORVIN_UNITY_TESTS=OFF compiles every source on its own (quicker to rebuild one file).
option(QUORVIN_UNITY_TESTS "Compile the test programs' sources in batches" ON)
set(QUORVIN_UNITY_BATCH 8 CACHE STRING "Sources per batch of a test program's unity build")

# quorvin_unity_sources(TARGET OUT SOURCES...): the sources to compile for TARGET, its C++
# sources of the tree grouped into batches (generated files and other languages as they are).
function(quorvin_unity_sources target out)
    set(plain "")
    set(grouped "")
    foreach(source IN LISTS ARGN)
        get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        file(RELATIVE_PATH below ${CMAKE_SOURCE_DIR} ${path})
        get_source_file_property(alone ${path} QUORVIN_UNITY_ALONE)
        string(FIND "${path}" "${CMAKE_BINARY_DIR}/" generated)
        if(QUORVIN_UNITY_TESTS AND path MATCHES "\\.(cpp|cc|cxx)$" AND NOT below MATCHES "^\\.\\./"
           AND NOT generated EQUAL 0 AND EXISTS ${path} AND NOT alone)
            list(APPEND grouped ${path})
        else()
            list(APPEND plain ${source})
        endif()
    endforeach()
    list(LENGTH grouped count)
    if(count LESS 2)
        set(${out} ${ARGN} PARENT_SCOPE)
        return()
    endif()
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target}-unity)
    set(batches "")
    set(text "")
    set(index 0)
    set(inBatch 0)
    foreach(path IN LISTS grouped)
        file(RELATIVE_PATH relative ${folder} ${path})
        string(APPEND text "#include \"${relative}\"\n")
        math(EXPR inBatch "${inBatch} + 1")
        if(inBatch EQUAL QUORVIN_UNITY_BATCH)
            file(CONFIGURE OUTPUT ${folder}/batch-${index}.cpp CONTENT "${text}" @ONLY)
            list(APPEND batches ${folder}/batch-${index}.cpp)
            math(EXPR index "${index} + 1")
            set(inBatch 0)
            set(text "")
        endif()
    endforeach()
    if(inBatch GREATER 0)
        file(CONFIGURE OUTPUT ${folder}/batch-${index}.cpp CONTENT "${text}" @ONLY)
        list(APPEND batches ${folder}/batch-${index}.cpp)
    endif()
    # GCC warns of a class of a test's anonymous namespace as the base of a case (TEST_F) only
    # outside the main file; in a batch every source is outside it.
    set_source_files_properties(${batches} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
    set(${out} ${batches} ${plain} PARENT_SCOPE)
endfunction()

# Linking. GNU gold links a test program in about a quarter of the time of the default linker
# (a library in about half); it comes with binutils where binutils still ships it. Without it
# the default linker links as before.
include(CheckLinkerFlag)
option(QUORVIN_GOLD_LINKER "Link with GNU gold where it is installed" ON)
if(QUORVIN_GOLD_LINKER AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    check_linker_flag(CXX -fuse-ld=gold QUORVIN_HAVE_GOLD)
    if(QUORVIN_HAVE_GOLD)
        add_link_options(-fuse-ld=gold)
    endif()
endif()
