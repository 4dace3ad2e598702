# cmake -DSOURCE_ROOT=<repo> -P check_relative_includes.cmake
# An include with "../" would reach a folder past the include roots: none in src/.
file(GLOB_RECURSE sources ${SOURCE_ROOT}/src/*.h ${SOURCE_ROOT}/src/*.cpp)
set(bad "")
foreach(source IN LISTS sources)
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\./")
  if(lines)
    list(APPEND bad "${source}: ${lines}")
  endif()
endforeach()
if(bad)
  list(JOIN bad "\n" bad)
  message(FATAL_ERROR "relative includes climb out of their folder:\n${bad}")
endif()
