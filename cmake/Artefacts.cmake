# Where this build tree puts what the scripts use, written by CMake into artefacts.sh in the
# build folder, so that no script spells out a path with the build configuration in it:
#
#   source build/release/artefacts.sh && echo "$vst3_bundle"
#
# Paths are single-quoted for the shell; a build folder with a single quote in its name is not
# supported.
set(velmor_artefacts "# Written by CMake: what this build tree builds, and where.\n")
# What the release needs to know of the build: the version (written once, as the project's) and
# the maker's pages.
string(APPEND velmor_artefacts "version='${PROJECT_VERSION}'\n")
string(APPEND velmor_artefacts "maker_page='${VELMOR_MAKER_PAGE}'\n")
string(APPEND velmor_artefacts "store_page='${VELMOR_UPDATE_STORE_PAGE}'\n")

function(velmor_artefact name target expression)
    if(TARGET ${target})
        set(velmor_artefacts "${velmor_artefacts}${name}='${expression}'\n" PARENT_SCOPE)
    endif()
endfunction()

set(artefact_file "$<TARGET_GENEX_EVAL:VelmorZozi_VST3,$<TARGET_PROPERTY:VelmorZozi_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>")
velmor_artefact(vst3_bundle VelmorZozi_VST3 "${artefact_file}")
velmor_artefact(vst3_module VelmorZozi_VST3 "$<TARGET_FILE:VelmorZozi_VST3>")
velmor_artefact(lv2_bundle VelmorZozi_LV2
    "$<TARGET_GENEX_EVAL:VelmorZozi_LV2,$<TARGET_PROPERTY:VelmorZozi_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>")
velmor_artefact(vst3check velmor-vst3check "$<TARGET_FILE:velmor-vst3check>")
velmor_artefact(render velmor-render "$<TARGET_FILE:velmor-render>")
velmor_artefact(feedcheck velmor-feed-check "$<TARGET_FILE:velmor-feed-check>")
velmor_artefact(bundlebench velmor_bundle_bench "$<TARGET_FILE:velmor_bundle_bench>")
velmor_artefact(automationbench velmor_automation_bench "$<TARGET_FILE:velmor_automation_bench>")

file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/artefacts.sh" CONTENT "${velmor_artefacts}")
