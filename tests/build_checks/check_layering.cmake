# cmake -DCXX=<compiler> -DINCLUDES=<dir|dir...> -DSEES=<header|...> -DHIDDEN=<header|...>
#       -DSOURCE_ROOT=<repo> -DWORK=<folder> -P check_layering.cmake
# Compiles probes with exactly the include directories of one target: one including every header
# the target may see (it must compile), then one per header it must not see (each must fail because
# that header is not found, not for any other reason).
string(REPLACE "|" ";" includes "${INCLUDES}")
string(REPLACE "|" ";" sees "${SEES}")
string(REPLACE "|" ";" hidden "${HIDDEN}")

set(flags -std=c++20 -fPIC -fsyntax-only -x c++)
foreach(dir IN LISTS includes)
  list(APPEND flags -I${dir})
endforeach()

file(MAKE_DIRECTORY ${WORK})
foreach(header IN LISTS sees hidden)
  if(NOT EXISTS ${SOURCE_ROOT}/src/${header} AND NOT EXISTS ${SOURCE_ROOT}/tests/${header})
    message(FATAL_ERROR "${header} no longer exists: name another header of its folder in tests/build_checks")
  endif()
endforeach()

set(probe "")
foreach(header IN LISTS sees)
  string(APPEND probe "#include \"${header}\"\n")
endforeach()
file(WRITE ${WORK}/sees.cpp "${probe}")
execute_process(COMMAND ${CXX} ${flags} ${WORK}/sees.cpp RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "a source of this target cannot include what it may see (${sees}):\n${out}${err}")
endif()

set(leaks "")
foreach(header IN LISTS hidden)
  string(MAKE_C_IDENTIFIER "${header}" name)
  file(WRITE ${WORK}/${name}.cpp "#include \"${header}\"\n")
  execute_process(COMMAND ${CXX} ${flags} ${WORK}/${name}.cpp RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE out)
  string(REPLACE "." "\\." header_re "${header}")
  if(rc EQUAL 0)
    list(APPEND leaks ${header})
  elseif(NOT "${out}${err}" MATCHES "${header_re}'?:? (No such file or directory|file not found)")
    message(FATAL_ERROR "probe of ${header} failed for another reason than a missing header:\n${out}${err}")
  endif()
endforeach()
if(leaks)
  message(FATAL_ERROR "a source of this target can include headers of folders it must not use: ${leaks}")
endif()
message(STATUS "sees ${sees}; cannot include ${hidden}")
