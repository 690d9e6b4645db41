# Checks the layering stated in ARCHITECTURE.md's table "Layering" (one row per target: the files it owns,
# the targets and outside files it may use PUBLIC and PRIVATE) against the tree and the build:
# - every #include "folder/..." of every header and source of the checked folders, by reading the files (so
#   the Windows-only folders are checked by every build): a header may include its own target's files and
#   what its row allows PUBLIC (and, through the targets named there, what they allow PUBLIC); a source also
#   what its row allows PRIVATE. A relative include, or a file no row allows, is refused;
# - for the targets this configuration defines: their links and their sources against their rows, and a row
#   for every target of the checked folders.
# The rules are first tried on cases they must refuse and cases they must let through.
# Usage: cmake -DROOT=<source tree> -DEDGES=<layering_edges.cmake from the build> -P layering_check.cmake
cmake_minimum_required(VERSION 3.25)
include(${EDGES})

# The folders whose files and targets the table covers.
set(checked_roots base platform settings helper server tools bench fuzz)

# --- The table -------------------------------------------------------------------------------------------
# | `files` ... | `target` [(Windows)] | PUBLIC: `target` or `file` ... | PRIVATE: the same |
# A file entry is a folder (`x/`, in force when the folder has its own CMakeLists.txt), a stem (`x/y`: y.h,
# y.cpp, y.c) or a file; the most specific entry owns a file. In a link cell, an entry with a slash is a
# file of another folder: a header the target may include, or a source compiled into it (which lets it
# include the header of the same stem); a target marked (Windows) is linked by the Windows builds alone.
file(STRINGS "${ROOT}/ARCHITECTURE.md" lines)
set(in_table FALSE)
set(ROWS)
set(PENDING)
set(failures)
foreach(line IN LISTS lines)
  if(line MATCHES "^## ")
    set(in_table FALSE)
  endif()
  if(line MATCHES "^## Layering")
    set(in_table TRUE)
  endif()
  if(NOT in_table OR NOT line MATCHES "^\\|([^|]*)\\| `([A-Za-z0-9_-]+)`( \\(Windows\\))? \\|([^|]*)\\|([^|]*)\\|$")
    continue()
  endif()
  set(target ${CMAKE_MATCH_2})
  set(windows "${CMAKE_MATCH_3}")
  set(cell_files "${CMAKE_MATCH_1}")
  set(cell_PUBLIC "${CMAKE_MATCH_4}")
  set(cell_PRIVATE "${CMAKE_MATCH_5}")
  if(target IN_LIST ROWS OR target IN_LIST PENDING)
    list(APPEND failures "ARCHITECTURE.md's table \"Layering\" has two rows for ${target}")
    continue()
  endif()
  string(REGEX MATCHALL "`[^`]+`" owned "${cell_files}")
  string(REPLACE "`" "" owned "${owned}")
  set(pending FALSE)
  foreach(entry IN LISTS owned)
    if(entry MATCHES "/$" AND NOT EXISTS "${ROOT}/${entry}CMakeLists.txt")
      set(pending TRUE)  # a folder whose own library is still to come
    endif()
  endforeach()
  if(pending)
    list(APPEND PENDING ${target})
    continue()
  endif()
  list(APPEND ROWS ${target})
  set(ROW_${target}_FILES ${owned})
  set(ROW_${target}_WINDOWS "${windows}")
  foreach(kind PUBLIC PRIVATE)
    string(REGEX MATCHALL "`[^`]+`( \\(Windows\\))?" named "${cell_${kind}}")
    set(ROW_${target}_${kind}_TARGETS)
    set(ROW_${target}_${kind}_WINDOWS)
    set(ROW_${target}_${kind}_FILES)
    foreach(entry IN LISTS named)
      string(REGEX REPLACE "`([^`]+)`.*" "\\1" name "${entry}")
      if(name MATCHES "/")
        list(APPEND ROW_${target}_${kind}_FILES ${name})
      else()
        list(APPEND ROW_${target}_${kind}_TARGETS ${name})
        if(entry MATCHES "\\(Windows\\)$")
          list(APPEND ROW_${target}_${kind}_WINDOWS ${name})  # linked by the Windows builds alone
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()
if(NOT ROWS)
  message(FATAL_ERROR "layering: ARCHITECTURE.md has no table \"Layering\"")
endif()
foreach(target IN LISTS ROWS)
  foreach(kind PUBLIC PRIVATE)
    foreach(used IN LISTS ROW_${target}_${kind}_TARGETS)
      if(NOT used IN_LIST ROWS AND NOT used IN_LIST PENDING)
        list(APPEND failures "ARCHITECTURE.md: ${target} links ${used}, which has no row")
      endif()
    endforeach()
  endforeach()
endforeach()

# The row owning a file of the tree (the most specific entry), or empty.
function(owner_of path out)
  set(best "")
  set(best_score -1)
  string(REGEX REPLACE "\\.(h|cpp|c)$" "" stem "${path}")
  foreach(target IN LISTS ROWS)
    foreach(entry IN LISTS ROW_${target}_FILES)
      string(LENGTH "${entry}" score)
      if(entry MATCHES "/$")
        string(SUBSTRING "${path}" 0 ${score} head)
        if(NOT head STREQUAL entry)
          continue()
        endif()
      elseif(path STREQUAL entry OR stem STREQUAL entry)
        math(EXPR score "${score} + 10000")
      else()
        continue()
      endif()
      if(score GREATER best_score)
        set(best ${target})
        set(best_score ${score})
      endif()
    endforeach()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# What a file of `target` may include, through the row's entries of the given kinds (PUBLIC for a header;
# PUBLIC and PRIVATE for a source): the targets whose files it may include, and single files.
function(reach target kinds out_targets out_files)
  set(targets ${target})
  set(files)
  set(queue)
  foreach(kind IN LISTS kinds)
    list(APPEND queue ${ROW_${target}_${kind}_TARGETS})
    list(APPEND files ${ROW_${target}_${kind}_FILES})
  endforeach()
  while(queue)
    list(POP_FRONT queue used)
    if(used IN_LIST targets)
      continue()
    endif()
    list(APPEND targets ${used})
    list(APPEND queue ${ROW_${used}_PUBLIC_TARGETS})
    list(APPEND files ${ROW_${used}_PUBLIC_FILES})
  endwhile()
  set(headers)
  foreach(file IN LISTS files)
    string(REGEX REPLACE "\\.(cpp|c)$" ".h" header "${file}")
    list(APPEND headers ${header})
  endforeach()
  set(${out_targets} ${targets} PARENT_SCOPE)
  set(${out_files} ${headers} PARENT_SCOPE)
endfunction()

# The refused includes of one file of `target` with the given text; `kind` is header or source.
function(refused_includes target kind text out)
  if(kind STREQUAL "header")
    reach(${target} PUBLIC targets files)
  else()
    reach(${target} "PUBLIC;PRIVATE" targets files)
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
    if(path IN_LIST files)
      continue()
    endif()
    owner_of("${path}" owner)
    if(NOT owner)
      list(APPEND refused "${path} (a file of no target)")
    elseif(NOT owner IN_LIST targets)
      list(APPEND refused "${path} (${owner})")
    endif()
  endforeach()
  set(${out} "${refused}" PARENT_SCOPE)
endfunction()

# What a row allows, for the messages.
function(row_text target out)
  set(text)
  foreach(kind PUBLIC PRIVATE)
    set(named ${ROW_${target}_${kind}_TARGETS} ${ROW_${target}_${kind}_FILES})
    list(JOIN named ", " named)
    list(APPEND text "${kind} [${named}]")
  endforeach()
  list(JOIN text " " text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# --- The rules, on cases they must refuse and cases they must let through ----------------------------------
set(cases
  "folio_settings_model|source|settings/files/print_settings.h|refused"
  "folio_settings_model|source|platform/files.h|refused"
  "folio_settings_files|header|settings/json/json_reader.h|refused"
  "folio_settings_files|source|settings/json/json_reader.h|allowed"
  "folio_settings_catalog|source|../files/print_settings.h|refused"
  "folio_settings_json|source|helper/job_record.h|refused"
  "folio_settings_model|header|server/registration.h|refused"
  "folio_platform|source|settings/model/settings_set.h|refused"
  "folio_settings_search|source|settings/model/settings_set.h|allowed"
  "folio_settings_search|source|settings/json/json_check.h|refused"
  "folio_settings_json|header|picojson.h|allowed"
  "folio_base|header|platform/text.h|refused"
  "folio_settings_json|source|base/expected.h|allowed"
  "folio_helper|source|tools/settings_tool.h|refused"
  "folio_helper|source|tools/native_host/host_methods.h|refused"
  "folio_helper|source|helper/job_record.h|allowed"
  "folio_job_record|header|helper/addon_helper_object.h|refused"
  "folio_server_host|source|helper/addon_helper_object.h|allowed"
  "folio_server_host|header|tools/native_host/message_session.h|refused"
  "folioprint-settings|source|helper/addon_helper_object.h|refused"
  "folioprint-settings|source|tools/settings_tool.h|allowed"
  "folioprint-settings|source|tools/native_host/request_reader.h|refused"
  "driver-sim|source|helper/job_record.h|allowed"
  "driver-sim|source|helper/server_lock.h|refused"
  "folioprint-host|source|helper/addon_helper_object.h|allowed"
  "folio_native_messaging|source|helper/dialog_owner.h|refused"
  "folio_native_messaging|source|tools/settings_tool.h|refused"
  "folio_registry_wxs|source|server/registration_table.h|allowed"
  "folio_registry_wxs|source|server/registration.h|refused"
  "settings_json_bench|source|tests/settings/filled_settings.h|allowed"
  "settings_json_bench|source|tests/settings/record_helpers.h|refused"
  "settings_json_bench|source|tests/platform/test_folder.h|refused"
  "com-bench|source|tests/server/server_process.h|refused"
  "json_reader_fuzz|source|tests/settings/filled_settings.h|allowed"
  "json_reader_fuzz|source|tests/settings/record_helpers.h|refused"
  "json_reader_fuzz|source|tools/native_host/request_reader.h|refused"
  "native_message_fuzz|source|tools/native_host/request_reader.h|allowed"
  "folio_fuzz_support|header|helper/job_record.h|refused")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 target)
  list(GET parts 1 kind)
  list(GET parts 2 path)
  list(GET parts 3 expected)
  if(NOT target IN_LIST ROWS)
    list(APPEND failures "the check itself: no row for ${target}, which a case of the rules needs")
    continue()
  endif()
  refused_includes(${target} ${kind} "#include \"${path}\"\n" refused)
  if((expected STREQUAL "refused" AND NOT refused) OR (expected STREQUAL "allowed" AND refused))
    list(APPEND failures "the check itself: a ${kind} of ${target} including ${path} should be ${expected}")
  endif()
endforeach()

# --- Every header and source of the checked folders ------------------------------------------------------
set(checked 0)
foreach(root IN LISTS checked_roots)
  file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/${root}/*.h" "${ROOT}/${root}/*.cpp" "${ROOT}/${root}/*.c")
  foreach(file IN LISTS files)
    owner_of("${file}" owner)
    if(NOT owner)
      list(APPEND failures "${file}: no row of ARCHITECTURE.md's table \"Layering\" owns it")
      continue()
    endif()
    if(file MATCHES "\\.h$")
      set(kind header)
    else()
      set(kind source)
    endif()
    file(READ "${ROOT}/${file}" text)
    refused_includes(${owner} ${kind} "${text}" refused)
    if(refused)
      row_text(${owner} allowed)
    endif()
    foreach(path IN LISTS refused)
      list(APPEND failures "${file} includes ${path}, which a ${kind} of ${owner} may not use (its row: ${allowed})")
    endforeach()
    math(EXPR checked "${checked} + 1")
  endforeach()
endforeach()

# --- The targets this configuration defines --------------------------------------------------------------
# A delay-loaded import library made by folio_delay_import stands for the library it loads.
function(as_row name out)
  string(REGEX REPLACE "_delayed$" "" base "${name}")
  if(base IN_LIST ROWS OR base IN_LIST PENDING)
    set(${out} ${base} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

set(linked_rows 0)
foreach(target IN LISTS LAYER_TARGETS)
  set(folder "${LAYER_${target}_DIR}")
  string(REGEX REPLACE "/.*" "" root "${folder}")
  string(REGEX MATCH "_delayed(_library)?$" import "${target}")
  if(NOT target IN_LIST ROWS)
    if(root IN_LIST checked_roots AND NOT LAYER_${target}_TYPE STREQUAL "UTILITY" AND NOT import
       AND NOT target IN_LIST PENDING)
      list(APPEND failures "${folder}/ defines ${target}, which has no row in ARCHITECTURE.md's table \"Layering\"")
    endif()
    continue()
  endif()
  if(ROW_${target}_WINDOWS AND NOT LAYER_WIN32)
    list(APPEND failures "ARCHITECTURE.md marks ${target} Windows-only; this build defines it")
  endif()

  # Its links, as rows: PUBLIC what its users link too, PRIVATE the rest.
  set(linked_PUBLIC)
  set(linked_PRIVATE)
  foreach(name IN LISTS LAYER_${target}_INTERFACE)
    as_row("${name}" row)
    if(row)
      list(APPEND linked_PUBLIC ${row})
    endif()
  endforeach()
  foreach(name IN LISTS LAYER_${target}_LINKS)
    as_row("${name}" row)
    if(row AND NOT row IN_LIST linked_PUBLIC)
      list(APPEND linked_PRIVATE ${row})
    endif()
  endforeach()
  foreach(kind PUBLIC PRIVATE)
    set(stated ${ROW_${target}_${kind}_TARGETS})
    if(NOT LAYER_WIN32 AND ROW_${target}_${kind}_WINDOWS)
      list(REMOVE_ITEM stated ${ROW_${target}_${kind}_WINDOWS})
    endif()
    if(PENDING)
      list(REMOVE_ITEM stated ${PENDING})  # a library still to come is linked by nothing yet
    endif()
    list(REMOVE_DUPLICATES linked_${kind})
    list(SORT linked_${kind})
    list(SORT stated)
    if(NOT "${linked_${kind}}" STREQUAL "${stated}")
      list(JOIN linked_${kind} ", " linked)
      list(JOIN stated ", " stated)
      list(APPEND failures
           "${folder}/CMakeLists.txt links ${target} ${kind} [${linked}], where ARCHITECTURE.md's row says [${stated}]")
    endif()
  endforeach()

  # Its sources: its own files, or another folder's stated in its row.
  set(compiled_in ${ROW_${target}_PUBLIC_FILES} ${ROW_${target}_PRIVATE_FILES})
  list(FILTER compiled_in INCLUDE REGEX "\\.(cpp|c)$")
  foreach(source IN LISTS LAYER_${target}_SOURCES)
    owner_of("${source}" owner)
    list(REMOVE_ITEM compiled_in "${source}")
    if(source IN_LIST ROW_${target}_PUBLIC_FILES OR source IN_LIST ROW_${target}_PRIVATE_FILES
       OR owner STREQUAL target)
      continue()
    endif()
    if(owner)
      list(APPEND failures "${source} is compiled into ${target}, but ARCHITECTURE.md gives it to ${owner}")
    else()
      list(APPEND failures "${source} is compiled into ${target}, which ARCHITECTURE.md's row does not name")
    endif()
  endforeach()
  if(compiled_in AND NOT LAYER_${target}_TYPE STREQUAL "UTILITY")
    list(JOIN compiled_in ", " compiled_in)
    list(APPEND failures "ARCHITECTURE.md says ${target} compiles ${compiled_in}; the build does not")
  endif()
  math(EXPR linked_rows "${linked_rows} + 1")
endforeach()

# A row names a target some CMakeLists.txt of the tree defines.
set(lists "${ROOT}/CMakeLists.txt")
foreach(root IN LISTS checked_roots)
  file(GLOB_RECURSE more "${ROOT}/${root}/CMakeLists.txt")
  list(APPEND lists ${more})
endforeach()
file(GLOB more "${ROOT}/cmake/*.cmake")
list(APPEND lists ${more})
set(definitions "")
foreach(list_file IN LISTS lists)
  file(READ "${list_file}" text)
  string(APPEND definitions "${text}\n")
endforeach()
foreach(target IN LISTS ROWS)
  string(REGEX MATCH "[ (\t\n]${target}[ )\t\n]" found "${definitions}")
  if(NOT found)
    list(APPEND failures "ARCHITECTURE.md has a row for ${target}, which no CMakeLists.txt defines")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n  " shown)
  message(FATAL_ERROR "layering:\n  ${shown}")
endif()
list(LENGTH ROWS rows)
set(waiting "")
if(PENDING)
  list(JOIN PENDING ", " waiting)
  set(waiting "; waiting for their folder's CMakeLists.txt: ${waiting}")
endif()
message(STATUS "layering: ${checked} files include only what their rows allow; ${linked_rows} of ${rows} rows' "
               "targets link as stated${waiting}")
