# How our libraries are declared, so that the layering between them is checked by the compiler.
#
# Include roots: every library exposes exactly one folder of the sources. Its include root is a folder
# of the build tree, include_roots/<folder>/, holding one symbolic link <folder> -> src/<folder>; the
# root is a PUBLIC include directory of the library. So "engine/TRun.h" resolves only in a target that
# links varnetik_engine (directly, or through a PUBLIC link of a library that depends on it), and a
# source never gets ${CMAKE_SOURCE_DIR}/src as a whole. The links are made at configure time; the
# sources keep their "<folder>/x.h" spelling. Includes climbing out of their folder ("../") are refused
# by the layering check in tests/build_checks.

set(VARNETIK_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include_roots)

# varnetik_include_root(<target> <folder> [ROOT <name>] [SOURCE_DIR <dir>] [EXCLUDE <entry>...]
#                       [ONLY <entry>...])
# <folder> is how includes name it ("engine", "platform/gui"); SOURCE_DIR defaults to src/<folder>,
# ROOT (the root's own name) to <folder> with '_' for '/'. EXCLUDE leaves entries of the folder out of
# the root (a subfolder that is a library of its own, such as platform/gui); ONLY takes just the given
# entries (the public header of a device library). With either, the root holds a real folder with one
# link per entry taken.
function(varnetik_include_root target folder)
  cmake_parse_arguments(R "" "ROOT;SOURCE_DIR" "EXCLUDE;ONLY" ${ARGN})
  if(NOT R_SOURCE_DIR)
    set(R_SOURCE_DIR ${CMAKE_SOURCE_DIR}/src/${folder})
  endif()
  if(NOT R_ROOT)
    string(REPLACE "/" "_" R_ROOT "${folder}")
  endif()
  set(root ${VARNETIK_INCLUDE_ROOTS}/${R_ROOT})
  set(link ${root}/${folder})
  get_filename_component(link_parent ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${link_parent})
  if(IS_SYMLINK ${link})
    file(REMOVE ${link})
  elseif(IS_DIRECTORY ${link})
    file(GLOB old_entries LIST_DIRECTORIES true ${link}/*)
    foreach(entry IN LISTS old_entries)
      file(REMOVE ${entry}) # links only: removing a link never touches what it points to
    endforeach()
    file(REMOVE_RECURSE ${link}) # empty by now
  endif()
  if(R_ONLY)
    file(MAKE_DIRECTORY ${link})
    foreach(entry_name IN LISTS R_ONLY)
      if(NOT EXISTS ${R_SOURCE_DIR}/${entry_name})
        message(FATAL_ERROR "${R_SOURCE_DIR}/${entry_name} does not exist")
      endif()
      file(CREATE_LINK ${R_SOURCE_DIR}/${entry_name} ${link}/${entry_name} SYMBOLIC)
    endforeach()
  elseif(R_EXCLUDE)
    file(MAKE_DIRECTORY ${link})
    # Headers added later reach the root at the next build, as CMake re-runs when the folder changes.
    file(GLOB entries LIST_DIRECTORIES true CONFIGURE_DEPENDS ${R_SOURCE_DIR}/*)
    foreach(entry IN LISTS entries)
      get_filename_component(entry_name ${entry} NAME)
      if(NOT entry_name IN_LIST R_EXCLUDE)
        file(CREATE_LINK ${entry} ${link}/${entry_name} SYMBOLIC)
      endif()
    endforeach()
  else()
    file(CREATE_LINK ${R_SOURCE_DIR} ${link} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# varnetik_library(<name> FOLDER <folder> SOURCES <files...> [DEPENDS <libraries...>]
#                  [EXCLUDE <entry>...] [ROOT <root> ONLY <entry>...] [HIDDEN])
# A static library of our code over the folder src/<folder>. DEPENDS are the libraries it may use:
# they are linked PUBLIC, so their include roots (and only theirs) come with it. EXCLUDE, or ROOT
# with ONLY, shape its include root as varnetik_include_root does (a library that is a few files of a
# folder another library owns exposes just its own headers, under a root of its own name). HIDDEN
# builds it with hidden visibility (the internals of a device library).
function(varnetik_library name)
  cmake_parse_arguments(L "HIDDEN" "FOLDER;ROOT" "SOURCES;DEPENDS;EXCLUDE;ONLY" ${ARGN})
  if(L_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "varnetik_library(${name}): unknown arguments ${L_UNPARSED_ARGUMENTS}")
  endif()
  if(L_ONLY AND NOT L_ROOT)
    message(FATAL_ERROR "varnetik_library(${name}): ONLY needs a ROOT of its own")
  endif()
  add_library(${name} STATIC ${L_SOURCES})
  if(L_ONLY)
    varnetik_include_root(${name} ${L_FOLDER} ROOT ${L_ROOT} ONLY ${L_ONLY})
  else()
    varnetik_include_root(${name} ${L_FOLDER} EXCLUDE ${L_EXCLUDE})
  endif()
  target_link_libraries(${name} PUBLIC ${L_DEPENDS} PRIVATE varnetik_warnings)
  if(L_HIDDEN)
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  endif()
endfunction()

# varnetik_device_library(<name> CORE_SOURCES <files...> EXPORT_SOURCES <files...> EXPORTS <symbols...>
#                         PUBLIC_HEADER <file>)
# A device library lib<name>.so: plain C exports, our platform layer linked in, no Qt. Everything but
# the exports builds into the static <name>_core (hidden visibility), which the tests and the fuzz
# targets link; the shared library is EXPORT_SOURCES over it. <name>_api is the public header alone
# ("<name>/<file>"), for whoever loads the library by file name (the program, the loading tests). One generated version script keeps every
# symbol but EXPORTS out of the dynamic symbol table, the platform layer's (default visibility)
# included; tests/build_checks compares the table with EXPORTS.
function(varnetik_device_library name)
  cmake_parse_arguments(D "" "PUBLIC_HEADER" "CORE_SOURCES;EXPORT_SOURCES;EXPORTS" ${ARGN})
  varnetik_library(${name}_core FOLDER ${name} SOURCES ${D_CORE_SOURCES} DEPENDS varnetik_platform HIDDEN)

  add_library(${name}_api INTERFACE)
  varnetik_include_root(${name}_api ${name} ROOT ${name}_api ONLY ${D_PUBLIC_HEADER})
  target_link_libraries(${name}_api INTERFACE varnetik_platform)

  set(map ${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
  list(JOIN D_EXPORTS ";\n    " globals)
  file(CONFIGURE OUTPUT ${map} CONTENT "{\n  global:\n    ${globals};\n  local:\n    *;\n};\n" @ONLY)

  add_library(${name} SHARED ${D_EXPORT_SOURCES})
  target_link_libraries(${name} PRIVATE ${name}_core varnetik_warnings)
  target_link_options(${name} PRIVATE -Wl,--version-script=${map} -Wl,--no-undefined)
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
                        LINK_DEPENDS ${map} VARNETIK_EXPORTS "${D_EXPORTS}")
endfunction()
