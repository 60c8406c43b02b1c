# Runs two fingerprint programs and fails unless they print the same lines.
foreach(program IN ITEMS FIRST SECOND)
    execute_process(COMMAND ${${program}} RESULT_VARIABLE result OUTPUT_VARIABLE output_${program} ERROR_VARIABLE code_${program})
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${${program}} failed: ${result}")
    endif()
    file(WRITE ${OUTPUT_DIR}/fingerprints_${program}.txt "${output_${program}}")
endforeach()

string(REGEX MATCHALL "\n" lines "${output_FIRST}")
list(LENGTH lines count)
if(count LESS 10)
    message(FATAL_ERROR "too few fingerprints:\n${output_FIRST}")
endif()

if(NOT output_FIRST STREQUAL output_SECOND)
    message(FATAL_ERROR "the engines differ:\n${code_FIRST}${output_FIRST}\n${code_SECOND}${output_SECOND}")
endif()
message(STATUS "${count} scenarios, same fingerprints from ${code_FIRST}and ${code_SECOND}${output_FIRST}")
