# sdk/addon_helper.h is current: what widl generates from sdk/addon_helper.idl, from which the server is
# built too. With -DUPDATE=ON it is rewritten instead.
# Usage: cmake -DROOT=<source tree> -DWIDL=<widl> -DWINE_IDL_DIR=<dir of oaidl.idl> -DWORK=<scratch dir>
#              [-DUPDATE=ON] -P sdk_current.cmake
cmake_minimum_required(VERSION 3.25)

set(idl "${ROOT}/sdk/addon_helper.idl")
set(sdk "${ROOT}/sdk")
# widl names its input in the header's first line: generate from a bare file name, as the SDK's was.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY_FILE "${idl}" "${WORK}/addon_helper.idl")
execute_process(COMMAND "${WIDL}" "-I${WINE_IDL_DIR}" -h -H addon_helper.h addon_helper.idl
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "widl failed (${result}):\n${errors}")
endif()

set(stale)
foreach(pair "${WORK}/addon_helper.h|addon_helper.h")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 current)
  list(GET pair 1 name)
  if(UPDATE)
    file(COPY_FILE "${current}" "${sdk}/${name}")
  else()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${current}" "${sdk}/${name}"
                    RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
      list(APPEND stale "sdk/${name}")
    endif()
  endif()
endforeach()
if(stale)
  message(FATAL_ERROR "not current: ${stale} (rewrite them with the sdk_update target)")
endif()
