# Runs the built despeck program once and checks its exit status and
# output, so that the installed entry point (not only the in-process
# function) is covered.
#   cmake -DEXE=<program> -DARGS=<arguments joined by |> -DSTATUS=<n> [-DSTDOUT_RE=<re>] [-DSTDERR_RE=<re>] -P run_despeck_binary.cmake
string(REPLACE "|" ";" ARGS "${ARGS}")
execute_process(COMMAND ${EXE} ${ARGS}
                RESULT_VARIABLE status
                OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "despeck ${ARGS}: exit status ${status}, expected ${STATUS}\nstdout: ${out}\nstderr: ${err}")
endif()
if(DEFINED STDOUT_RE AND NOT out MATCHES "${STDOUT_RE}")
  message(FATAL_ERROR "despeck ${ARGS}: stdout does not match ${STDOUT_RE}:\n${out}")
endif()
if(DEFINED STDERR_RE AND NOT err MATCHES "${STDERR_RE}")
  message(FATAL_ERROR "despeck ${ARGS}: stderr does not match ${STDERR_RE}:\n${err}")
endif()
