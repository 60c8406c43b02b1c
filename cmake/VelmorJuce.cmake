# How our targets meet the framework.
#
# JUCE's module targets are INTERFACE libraries that compile the module sources into whatever
# links them. We compile each set of modules once, into one static library, and let everything
# else see only the headers and definitions.

include(${CMAKE_CURRENT_LIST_DIR}/JuceModulePatch.cmake)

# Warnings for our own code; the framework's headers come in as SYSTEM includes.
add_library(velmor_warnings INTERFACE)
target_compile_options(velmor_warnings INTERFACE -Wall -Wextra)

set(VELMOR_JUCE_DEFINITIONS
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=1
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0)

# System libraries the framework's modules call directly on Linux (curl for juce_core's web
# streams, libpng and libjpeg for juce_graphics). Targets made by juce_add_plugin get them from
# the framework; our own static libraries link them through this target.
add_library(velmor_juce_system_libs INTERFACE)
foreach(deps IN ITEMS juce::pkgconfig_JUCE_CURL_LINUX_DEPS juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    if(TARGET ${deps})
        target_link_libraries(velmor_juce_system_libs INTERFACE ${deps})
    endif()
endforeach()

# Headers of the framework only, for libraries whose consumers bring the compiled modules
# (the engine: the plug-in links it beside its own copy of juce_core and juce_audio_basics).
add_library(velmor_juce_headers INTERFACE)
target_include_directories(velmor_juce_headers SYSTEM INTERFACE
    $<TARGET_PROPERTY:juce::juce_core,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(velmor_juce_headers INTERFACE
    ${VELMOR_JUCE_DEFINITIONS}
    JUCE_MODULE_AVAILABLE_juce_core=1
    JUCE_MODULE_AVAILABLE_juce_audio_basics=1)

# The same for libraries that use juce_dsp as well (the measurement).
add_library(velmor_juce_dsp_headers INTERFACE)
target_link_libraries(velmor_juce_dsp_headers INTERFACE velmor_juce_headers)
target_compile_definitions(velmor_juce_dsp_headers INTERFACE
    JUCE_MODULE_AVAILABLE_juce_audio_formats=1
    JUCE_MODULE_AVAILABLE_juce_dsp=1)

# juce_core, juce_audio_basics, juce_audio_formats and juce_dsp for the engine's and the
# measurement's own tests, benchmarks and tools. Where the plug-in is built, its shared code has
# them compiled already and velmor_juce_base links that; otherwise they compile once, here.
function(velmor_add_juce_base)
    if(TARGET velmor_plugin_framework)
        add_library(velmor_juce_base INTERFACE)
        target_link_libraries(velmor_juce_base INTERFACE velmor_plugin_framework)
        return()
    endif()
    add_library(velmor_juce_base STATIC)
    target_link_libraries(velmor_juce_base
        PRIVATE juce::juce_core juce::juce_audio_basics juce::juce_audio_formats juce::juce_dsp
        PUBLIC juce::juce_recommended_config_flags velmor_juce_system_libs)
    target_compile_definitions(velmor_juce_base PUBLIC ${VELMOR_JUCE_DEFINITIONS} JUCE_STANDALONE_APPLICATION=1)
    target_include_directories(velmor_juce_base SYSTEM INTERFACE
        $<TARGET_PROPERTY:juce::juce_core,INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(velmor_juce_base INTERFACE
        JUCE_MODULE_AVAILABLE_juce_core=1 JUCE_MODULE_AVAILABLE_juce_audio_basics=1
        JUCE_MODULE_AVAILABLE_juce_audio_formats=1 JUCE_MODULE_AVAILABLE_juce_dsp=1)
endfunction()

# A library of the plug-in's own layers (plugin, presets, editor, graph, the update dialog): compiled
# against the framework exactly as the plug-in's shared code compiles its modules, with the same
# symbol visibility, so its objects join the wrappers' modules as if they were compiled there.
# Its headers are included by folder ("editor/LabeledKnob.h") from outside its folder.
function(velmor_plugin_library name)
    add_library(${name} STATIC ${ARGN})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC velmor_plugin_framework PRIVATE velmor_warnings)
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    velmor_framework_pch(${name} library)
endfunction()

option(VELMOR_PCH "Precompile the framework's headers for our own sources" ON)

# The framework's headers, compiled once per kind of target and reused by every target of that
# kind: reading them was most of the compile time of each of our source files. The kinds differ
# in what the compiler checks before it takes a precompiled header: position-independent code for
# a library or for a program, and the framework's own settings (the plug-in's, or the hosts').
# Each kind's header is made by a target of its own that has nothing else: a definition present
# when the header was made must be present wherever it is used, while definitions of the users'
# own (versions, addresses) do not matter to it.
#
#   velmor_framework_pch(<target> library|program|host)
function(velmor_framework_pch target kind)
    # The fuzzers' clang builds go without: their coverage flags differ target by target.
    if(NOT VELMOR_PCH OR VELMOR_FUZZ)
        return()
    endif()
    set(owner velmor_pch_${kind})
    if(NOT TARGET ${owner})
        set(empty "${PROJECT_BINARY_DIR}/pch/${kind}.cpp")
        file(CONFIGURE OUTPUT "${empty}" CONTENT "// The precompiled framework headers of every ${kind} target.\n")
        add_library(${owner} OBJECT "${empty}")
        if(kind STREQUAL "host")
            target_link_libraries(${owner} PRIVATE velmor_vst3host)
        else()
            # The framework's settings without a link to the shared code, which links the
            # libraries that use this header.
            target_include_directories(${owner} SYSTEM PRIVATE
                $<TARGET_PROPERTY:velmor_plugin_framework,INTERFACE_INCLUDE_DIRECTORIES>)
            target_compile_definitions(${owner} PRIVATE
                $<TARGET_PROPERTY:velmor_plugin_framework,INTERFACE_COMPILE_DEFINITIONS>)
            target_link_libraries(${owner} PRIVATE juce::juce_recommended_config_flags)
        endif()
        if(kind STREQUAL "library")
            set_target_properties(${owner} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
        else()
            # Compiled as the programs are: position-independent executable code.
            set_target_properties(${owner} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
            target_compile_options(${owner} PRIVATE -fPIE)
        endif()
        target_precompile_headers(${owner} PRIVATE
            <juce_gui_basics/juce_gui_basics.h>
            <juce_audio_processors/juce_audio_processors.h>)
    endif()
    target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()

# The framework's own module sources compile without debug information wherever our code has it
# (nothing reads the framework's in a test run, and it is most of their compile time), and in
# the AddressSanitizer tree without instrumentation, at -O1: the sanitizers are there for our
# code, which keeps them, while the framework's largest file would take a quarter of an hour
# instrumented. ThreadSanitizer must see every atomic and lock to avoid false reports, and the
# fuzzers want the framework's coverage, so both keep the framework as it is.
# Source file options land after the target's on the command line, so they win.
function(velmor_framework_compile_options)
    set(options)
    if(CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Release|MinSizeRel)$")
        list(APPEND options -g0)
    endif()
    if(VELMOR_SANITIZER STREQUAL "address" AND NOT VELMOR_FUZZ)
        list(APPEND options -fno-sanitize=all -O1)
    endif()
    if(NOT options)
        return()
    endif()

    # Every directory's targets: a source file's properties belong to the folder of the target
    # that compiles it.
    set(directories "${CMAKE_SOURCE_DIR}")
    set(targets)
    set(framework_sources)
    while(directories)
        list(POP_FRONT directories directory)
        get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
        list(APPEND directories ${subdirectories})
        get_property(directory_targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS directory_targets)
            get_target_property(type ${target} TYPE)
            if(type STREQUAL "INTERFACE_LIBRARY")
                continue()
            endif()
            list(APPEND targets ${target})
        endforeach()
    endwhile()

    # The module sources, wherever the modules live (installed, or our patched copy).
    get_property(modules DIRECTORY "${CMAKE_SOURCE_DIR}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(module IN LISTS modules)
        if(NOT module MATCHES "^juce_")
            continue()
        endif()
        get_target_property(type ${module} TYPE)
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            continue()
        endif()
        get_target_property(sources ${module} INTERFACE_SOURCES)
        foreach(source IN LISTS sources)
            if(NOT source MATCHES "\\.(c|cpp|cc|mm)$")
                continue()
            endif()
            string(FIND "${source}" "${JUCE_MODULES_DIR}/" in_installed)
            string(FIND "${source}" "${CMAKE_BINARY_DIR}/juce_modules/" in_copy)
            if(in_installed EQUAL 0 OR in_copy EQUAL 0)
                list(APPEND framework_sources "${source}")
            endif()
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES framework_sources)

    if(framework_sources AND targets)
        set_source_files_properties(${framework_sources} TARGET_DIRECTORY ${targets}
            PROPERTIES COMPILE_OPTIONS "${options}")
        list(LENGTH framework_sources count)
        message(STATUS "Framework sources: ${count} compiled with ${options}")
    endif()
endfunction()

# velmor_build_paths(<target> <name> <path> [<name> <path>...]): defines BuildPaths::<name>
# (tests/support/BuildPaths.h) for <target> in a source file written into the build folder.
# Generator expressions are allowed in <path>.
function(velmor_build_paths target)
    set(content "// Written by CMake: where this build put what ${target} uses.\n#include \"BuildPaths.h\"\n\n")
    set(args ${ARGN})
    while(args)
        list(POP_FRONT args name path)
        string(APPEND content "const char* const BuildPaths::${name} = \"${path}\";\n")
    endwhile()
    set(file "${CMAKE_CURRENT_BINARY_DIR}/${target}_BuildPaths.cpp")
    file(GENERATE OUTPUT "${file}" CONTENT "${content}")
    target_sources(${target} PRIVATE "${file}")
    target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tests/support")
endfunction()
