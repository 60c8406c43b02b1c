# Small corrections of Debian's JUCE 7.0.5, built into every target instead of the installed
# modules. Each one is a text in cmake/framework-patches: <name>.before, found exactly once in
# the installed file, is replaced by <name>.after, which says in a comment why.
#
#   vst3-input-mapping         the VST3 wrapper copied each input bus's channel mapping, vector
#                              and all, on every process call: one allocation and one free on the
#                              audio thread per block (later framework versions take it by
#                              reference, and so does our copy)
#   vst3-program-values        a program the host picks reaches the host's parameter values at
#                              once, with restartComponent (kParamValuesChanged), not only with the
#                              next process call's output changes
#   lv2-parameter-description  the LV2 description's scale points in the parameters' own units
#                              (they were normalised values inside a range in real units), the
#                              units of the value texts, and the knobs' curves
#   lv2-patch-get-*            a host's patch:Get is answered with every parameter's value
#   thread-name-prefix         Linux refuses thread names over 15 bytes; the longest prefix that
#                              fits is set instead of none
#
# The installed files stay untouched: each patched module is copied into the build folder at
# configure time and its files are changed there. A text that is not found (a framework that has
# it fixed, or changed) is reported at configuration and left out; the rest still apply.
#
# Every target must see the same copy: the modules' inline code lands in the shared code and
# the host tools alike, and two different definitions in one binary would let the linker keep
# either. So the copy replaces the installed module everywhere, through the include folders
# and sources of the framework's own targets: the copies' parent folder goes in front of the
# installed modules folder in each of them, which makes <juce_core/...> resolve to the copy, and
# the modules' own sources and SDK folders point into the copy.

option(VELMOR_PATCH_JUCE "Build against the patched copies of the framework's modules" ON)

# name | module | file inside the module
set(VELMOR_FRAMEWORK_PATCHES
    "vst3-input-mapping|juce_audio_processors|format_types/juce_VST3Common.h"
    "vst3-program-values|juce_audio_plugin_client|VST3/juce_VST3_Wrapper.cpp"
    "lv2-parameter-description|juce_audio_plugin_client|LV2/juce_LV2_Client.cpp"
    "lv2-patch-get-storage|juce_audio_plugin_client|LV2/juce_LV2_Client.cpp"
    "lv2-patch-get-run|juce_audio_plugin_client|LV2/juce_LV2_Client.cpp"
    "lv2-patch-get-urid|juce_audio_plugin_client|LV2/juce_LV2_Client.cpp"
    "thread-name-prefix|juce_core|native/juce_posix_SharedCode.h")

# Applies the patches of one file; sets <out_var> to the patched text, or to nothing when none
# of them applied.
function(velmor_patch_framework_file module file out_var)
    set(installed_file "${JUCE_MODULES_DIR}/${module}/${file}")
    file(READ "${installed_file}" text)
    string(REPLACE "\r" "" text "${text}")
    set(original "${text}")

    foreach(entry IN LISTS VELMOR_FRAMEWORK_PATCHES)
        string(REPLACE "|" ";" fields "${entry}")
        list(GET fields 0 name)
        list(GET fields 1 entry_module)
        list(GET fields 2 entry_file)
        if(NOT entry_module STREQUAL module OR NOT entry_file STREQUAL file)
            continue()
        endif()

        file(READ "${VELMOR_FRAMEWORK_PATCH_DIR}/${name}.before" before)
        file(READ "${VELMOR_FRAMEWORK_PATCH_DIR}/${name}.after" after)
        string(FIND "${text}" "${before}" first)
        string(FIND "${text}" "${before}" last REVERSE)
        if(first EQUAL -1 OR NOT first EQUAL last)
            message(WARNING "JUCE patch ${name}: its text is not found once in ${installed_file}; left out")
            continue()
        endif()
        string(REPLACE "${before}" "${after}" text "${text}")
        list(APPEND applied ${name})
    endforeach()

    if(text STREQUAL original)
        set(${out_var} "" PARENT_SCOPE)
        return()
    endif()

    # The installed file's line ends go back in, so that the copy differs only where patched.
    file(READ "${installed_file}" head HEX LIMIT 4096)
    if(head MATCHES "0d0a")
        string(REPLACE "\n" "\r\n" text "${text}")
    endif()
    set(${out_var} "${text}" PARENT_SCOPE)
    message(STATUS "JUCE patch: ${module}/${file}: ${applied}")
endfunction()

function(velmor_patch_juce_modules)
    set(installed "${JUCE_MODULES_DIR}")
    set(copy_root "${CMAKE_BINARY_DIR}/juce_modules")
    set(VELMOR_FRAMEWORK_PATCH_DIR "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/framework-patches")

    if(NOT VELMOR_PATCH_JUCE)
        message(STATUS "JUCE patch: switched off, building against ${installed} as installed")
        return()
    endif()

    # module -> its patched files
    set(modules)
    foreach(entry IN LISTS VELMOR_FRAMEWORK_PATCHES)
        string(REPLACE "|" ";" fields "${entry}")
        list(GET fields 1 module)
        list(GET fields 2 file)
        list(APPEND modules ${module})
        list(APPEND files_of_${module} ${file})
        set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${installed}/${module}/${file}")
    endforeach()
    list(REMOVE_DUPLICATES modules)
    set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${VELMOR_FRAMEWORK_PATCH_DIR}")

    set(patched_modules)
    foreach(module IN LISTS modules)
        list(REMOVE_DUPLICATES files_of_${module})
        set(patched_files)
        foreach(file IN LISTS files_of_${module})
            velmor_patch_framework_file(${module} ${file} text)
            if(NOT text STREQUAL "")
                string(MAKE_C_IDENTIFIER "${file}" key)
                set(text_of_${key} "${text}")
                list(APPEND patched_files ${file})
            endif()
        endforeach()
        if(NOT patched_files)
            continue()
        endif()

        # The module as installed, timestamps kept, so that a second configure copies nothing;
        # a patched file is written only when its text changes, so nothing rebuilds without cause.
        set(excludes)
        foreach(file IN LISTS patched_files)
            get_filename_component(file_name "${file}" NAME)
            list(APPEND excludes PATTERN "${file_name}" EXCLUDE)
        endforeach()
        file(COPY "${installed}/${module}" DESTINATION "${copy_root}" ${excludes})
        foreach(file IN LISTS patched_files)
            string(MAKE_C_IDENTIFIER "${file}" key)
            file(WRITE "${copy_root}/patch/${module}/${file}" "${text_of_${key}}")
            file(COPY_FILE "${copy_root}/patch/${module}/${file}" "${copy_root}/${module}/${file}" ONLY_IF_DIFFERENT)
        endforeach()
        list(APPEND patched_modules ${module})
    endforeach()

    if(NOT patched_modules)
        return()
    endif()

    get_property(targets DIRECTORY "${CMAKE_SOURCE_DIR}" PROPERTY BUILDSYSTEM_TARGETS)

    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)

        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            continue()
        endif()

        foreach(property IN ITEMS INTERFACE_SOURCES INTERFACE_INCLUDE_DIRECTORIES)
            get_target_property(entries ${target} ${property})

            if(NOT entries)
                continue()
            endif()

            set(redirected)

            foreach(entry IN LISTS entries)
                if(entry STREQUAL installed AND property STREQUAL "INTERFACE_INCLUDE_DIRECTORIES")
                    list(APPEND redirected "${copy_root}" "${installed}")
                    continue()
                endif()
                foreach(module IN LISTS patched_modules)
                    if(entry STREQUAL "${installed}/${module}")
                        set(entry "${copy_root}/${module}")
                    else()
                        string(REPLACE "${installed}/${module}/" "${copy_root}/${module}/" entry "${entry}")
                    endif()
                endforeach()
                list(APPEND redirected "${entry}")
            endforeach()

            set_property(TARGET ${target} PROPERTY ${property} "${redirected}")
        endforeach()
    endforeach()

    foreach(module IN LISTS patched_modules)
        set_property(TARGET ${module} PROPERTY INTERFACE_JUCE_MODULE_PATH "${copy_root}")
    endforeach()
endfunction()

velmor_patch_juce_modules()
