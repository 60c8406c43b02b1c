# A patched copy of the framework's juce_audio_processors module, used by every target instead
# of the installed one.
#
# Debian's JUCE 7.0.5 VST3 wrapper copies each input bus's channel mapping, vector and all, on
# every process call (juce_VST3Common.h, ClientBufferMapper::setUpInputChannels:
# `const auto mapping = map[busIndex];`): one allocation and one free on the audio thread per
# block, before the processor runs. Later framework versions take it by reference, and so does
# our copy. The installed files stay untouched: the module is copied into the build folder at
# configure time and the one line is changed there. Where the line is not found (a framework
# that has it fixed, or changed), configuration says so and uses the installed module as it is.
#
# Every target must see the same copy: the wrapper's inline code also lands in the shared code
# and the host tools, and two different definitions in one binary would let the linker keep
# either. So the copy replaces the installed module everywhere, through the include folders
# and sources of the framework's own targets: the copy's parent folder goes in front of the
# installed modules folder in each of them, which makes <juce_audio_processors/...> resolve to
# the copy, and the module's own sources and SDK folders point into the copy.

option(VELMOR_PATCH_JUCE "Build against the patched copy of juce_audio_processors" ON)

function(velmor_patch_juce_modules)
    set(installed "${JUCE_MODULES_DIR}")
    set(module juce_audio_processors)
    set(header "format_types/juce_VST3Common.h")
    set(copy_root "${CMAKE_BINARY_DIR}/juce_modules")

    if(NOT VELMOR_PATCH_JUCE)
        message(STATUS "JUCE patch: switched off, building against ${installed}/${module} as installed")
        return()
    endif()

    file(READ "${installed}/${module}/${header}" original)
    set(copied_mapping "            const auto mapping = map[busIndex];\n")
    string(FIND "${original}" "${copied_mapping}" at)

    if(at EQUAL -1)
        message(WARNING "JUCE patch: the by-value mapping copy was not found in ${installed}/${module}/${header}; "
                        "building against the installed module unpatched")
        return()
    endif()

    string(CONCAT referenced_mapping
        "            // Patched by VELMOR ZOZI's build (cmake/JuceModulePatch.cmake): taken by reference,\n"
        "            // as later framework versions do. The copy allocated on every process call.\n"
        "            const auto& mapping = map[busIndex];\n")
    string(REPLACE "${copied_mapping}" "${referenced_mapping}" patched "${original}")

    # file(READ) drops the carriage returns of the header's Windows line ends; they go back in,
    # so that the copy differs from the installed file in that one line only.
    file(READ "${installed}/${module}/${header}" first_line_end HEX LIMIT 4096)
    if(first_line_end MATCHES "0d0a")
        string(REPLACE "\n" "\r\n" patched "${patched}")
    endif()

    # The module as installed, timestamps kept, so that a second configure copies nothing; the
    # patched header is written only when its text changes, so nothing rebuilds without cause.
    file(COPY "${installed}/${module}" DESTINATION "${copy_root}" PATTERN "juce_VST3Common.h" EXCLUDE)
    file(WRITE "${copy_root}/patch/juce_VST3Common.h" "${patched}")
    file(COPY_FILE "${copy_root}/patch/juce_VST3Common.h" "${copy_root}/${module}/${header}" ONLY_IF_DIFFERENT)
    set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${installed}/${module}/${header}")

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
                elseif(entry STREQUAL "${installed}/${module}")
                    list(APPEND redirected "${copy_root}/${module}")
                else()
                    string(REPLACE "${installed}/${module}/" "${copy_root}/${module}/" entry "${entry}")
                    list(APPEND redirected "${entry}")
                endif()
            endforeach()

            set_property(TARGET ${target} PROPERTY ${property} "${redirected}")
        endforeach()
    endforeach()

    set_property(TARGET ${module} PROPERTY INTERFACE_JUCE_MODULE_PATH "${copy_root}")
    message(STATUS "JUCE patch: ${module} from ${copy_root} (VST3 input mapping taken by reference)")
endfunction()

velmor_patch_juce_modules()
