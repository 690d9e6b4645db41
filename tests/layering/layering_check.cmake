# Checks the layering of platform/ and settings/: every #include "folder/..." of their headers and sources
# against the links of the including folder's library, and README.md's table "Layering" against the links.
# A header may include its own folder and what its library links PUBLIC (and, through those, what they link
# PUBLIC); a source also what its library links PRIVATE. A relative include, or one of a folder outside the
# layering (helper/, server/, tools/, ...), is refused. The rules are first tried on cases they must refuse.
# Usage: cmake -DROOT=<source tree> -DEDGES=<layering_edges.cmake from the build> -P layering_check.cmake
cmake_minimum_required(VERSION 3.25)
include(${EDGES})

function(layer_target folder out)
  string(REPLACE "/" "_" name "folio_${folder}")
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# What a file of `folder` may include: the folder itself and, through each of its library's links of the
# given kinds (PUBLIC for a header; PUBLIC and PRIVATE for a source), what a header of that library may.
function(reach folder kinds out)
  layer_target(${folder} target)
  set(result ${folder})
  foreach(kind IN LISTS kinds)
    foreach(used IN LISTS LAYER_${target}_${kind})
      reach(${used} PUBLIC more)
      list(APPEND result ${more})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES result)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# The layered folder an included path belongs to (the longest that is a prefix), or empty.
function(owning_folder path out)
  set(best "")
  foreach(folder IN LISTS LAYER_FOLDERS)
    string(LENGTH "${folder}/" length)
    string(SUBSTRING "${path}" 0 ${length} head)
    string(LENGTH "${best}" best_length)
    if(head STREQUAL "${folder}/" AND length GREATER best_length)
      set(best ${folder})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# The refused includes of one file of `folder` with the given text; `kind` is header or source.
function(refused_includes folder kind text out)
  if(kind STREQUAL "header")
    reach(${folder} PUBLIC reach)
  else()
    reach(${folder} "PUBLIC;PRIVATE" reach)
  endif()
  set(refused)
  string(REGEX MATCHALL "#[ \t]*include[ \t]*\"[^\"]*\"" includes "${text}")
  foreach(include IN LISTS includes)
    string(REGEX REPLACE ".*\"([^\"]*)\"" "\\1" path "${include}")
    if(path MATCHES "^\\.")
      list(APPEND refused "${path} (relative)")
      continue()
    endif()
    string(REGEX REPLACE "/.*" "" first "${path}")
    if(NOT path MATCHES "/" OR NOT IS_DIRECTORY "${ROOT}/${first}")
      continue()  # the folder's own header by bare name, or a third-party header (its include path decides)
    endif()
    owning_folder("${path}" owner)
    if(NOT owner OR NOT owner IN_LIST reach)
      list(APPEND refused "${path}")
    endif()
  endforeach()
  set(${out} "${refused}" PARENT_SCOPE)
endfunction()

set(failures)

# The rules first, on cases they must refuse and cases they must let through.
set(cases
  "settings/model|source|settings/files/print_settings.h|refused"
  "settings/model|source|platform/files.h|refused"
  "settings/files|header|settings/json/json_reader.h|refused"
  "settings/files|source|settings/json/json_reader.h|allowed"
  "settings/catalog|source|../files/print_settings.h|refused"
  "settings/json|source|helper/job_record.h|refused"
  "platform|source|settings/model/settings_set.h|refused"
  "settings/search|source|settings/model/settings_set.h|allowed"
  "settings/search|source|settings/json/json_check.h|refused"
  "settings/json|header|picojson.h|allowed"
  "base|header|platform/text.h|refused"
  "settings/json|source|base/expected.h|allowed")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 folder)
  list(GET parts 1 kind)
  list(GET parts 2 path)
  list(GET parts 3 expected)
  if(NOT folder IN_LIST LAYER_FOLDERS)
    continue()  # a folder this tree does not have
  endif()
  refused_includes(${folder} ${kind} "#include \"${path}\"\n" refused)
  if((expected STREQUAL "refused" AND NOT refused) OR (expected STREQUAL "allowed" AND refused))
    list(APPEND failures "the check itself: a ${kind} of ${folder}/ including ${path} should be ${expected}")
  endif()
endforeach()

# Every header and source of the layered folders.
set(checked 0)
foreach(folder IN LISTS LAYER_FOLDERS)
  file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp" "${ROOT}/${folder}/*.c")
  foreach(file IN LISTS files)
    owning_folder("${file}" owner)  # a nested layered folder checks its own files
    if(NOT owner STREQUAL folder)
      continue()
    endif()
    if(file MATCHES "\\.h$")
      set(kind header)
    else()
      set(kind source)
    endif()
    file(READ "${ROOT}/${file}" text)
    refused_includes(${folder} ${kind} "${text}" refused)
    foreach(path IN LISTS refused)
      list(APPEND failures "${file} includes ${path}, which a ${kind} of ${folder}/ may not use")
    endforeach()
    math(EXPR checked "${checked} + 1")
  endforeach()
endforeach()

# README.md's table "Layering": one row per folder, `folder/` | `library` | PUBLIC folders | PRIVATE folders.
file(STRINGS "${ROOT}/README.md" lines)
set(in_table FALSE)
set(stated)
foreach(line IN LISTS lines)
  if(line MATCHES "^## ")
    set(in_table FALSE)
  endif()
  if(line MATCHES "^## Layering")
    set(in_table TRUE)
  endif()
  if(NOT in_table OR NOT line MATCHES "^\\| `([a-z/]+)/` \\| `(folio_[a-z_]+)` \\|([^|]*)\\|([^|]*)\\|")
    continue()
  endif()
  set(folder ${CMAKE_MATCH_1})
  set(target ${CMAKE_MATCH_2})
  set(cell_public "${CMAKE_MATCH_3}")
  set(cell_private "${CMAKE_MATCH_4}")
  foreach(column public private)
    string(REGEX MATCHALL "`[a-z/]+/`" named "${cell_${column}}")
    string(REGEX REPLACE "`([a-z/]+)/`" "\\1" named "${named}")
    set(readme_${column} ${named})
  endforeach()
  list(APPEND stated ${folder})
  layer_target(${folder} expected_target)
  if(NOT folder IN_LIST LAYER_FOLDERS OR NOT target STREQUAL expected_target)
    list(APPEND failures "README.md states ${folder}/ as ${target}, which the build does not have")
    continue()
  endif()
  foreach(column public private)
    string(TOUPPER ${column} upper)
    set(linked ${LAYER_${target}_${upper}})
    list(SORT linked)
    list(SORT readme_${column})
    if(NOT "${linked}" STREQUAL "${readme_${column}}")
      list(JOIN linked ", " linked)
      list(JOIN readme_${column} ", " readme)
      list(APPEND failures "README.md states ${folder}/ links ${upper} [${readme}], the build [${linked}]")
    endif()
  endforeach()
endforeach()
foreach(folder IN LISTS LAYER_FOLDERS)
  if(NOT folder IN_LIST stated)
    list(APPEND failures "README.md's table \"Layering\" has no row for ${folder}/")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n  " shown)
  message(FATAL_ERROR "layering:\n  ${shown}")
endif()
list(LENGTH LAYER_FOLDERS folders)
message(STATUS "layering: ${checked} files of ${folders} folders include only what their library links")
