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

# juce_core, juce_audio_basics, juce_audio_formats and juce_dsp compiled once, for the engine's
# and the measurement's own tests, benchmarks and tools.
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

# A library of the plug-in's own layers (plugin, presets, editor, graph, the update dialog): compiled
# against the framework exactly as the plug-in's shared code compiles its modules, with the same
# symbol visibility, so its objects join the wrappers' modules as if they were compiled there.
# Its headers are included by folder ("editor/LabeledKnob.h") from outside its folder.
function(velmor_plugin_library name)
    add_library(${name} STATIC ${ARGN})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC velmor_plugin_framework PRIVATE velmor_warnings)
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()
