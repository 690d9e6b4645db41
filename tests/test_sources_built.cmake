# Every .cpp and .c under tests/ is named as a source in the CMakeLists.txt of its nearest folder that has one:
# a test file that no target compiles never runs, and nothing else would notice.
# Usage: cmake -DTESTS_DIR=<tests folder> -P test_sources_built.cmake
cmake_minimum_required(VERSION 3.25)

file(GLOB_RECURSE sources RELATIVE "${TESTS_DIR}" "${TESTS_DIR}/*.cpp" "${TESTS_DIR}/*.c")
set(unbuilt)
foreach(source IN LISTS sources)
  # The nearest folder with its own CMakeLists.txt owns the file.
  get_filename_component(folder "${TESTS_DIR}/${source}" DIRECTORY)
  while(NOT EXISTS "${folder}/CMakeLists.txt")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
  file(RELATIVE_PATH named "${folder}" "${TESTS_DIR}/${source}")
  # Its words outside comments: a source is a word of its own in a target's source list.
  file(STRINGS "${folder}/CMakeLists.txt" lines)
  set(words)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(REGEX REPLACE "[ \t()\"]+" ";" line "${line}")
    list(APPEND words ${line})
  endforeach()
  if(NOT named IN_LIST words)
    list(APPEND unbuilt "tests/${source}")
  endif()
endforeach()
if(unbuilt)
  list(JOIN unbuilt "\n  " shown)
  message(FATAL_ERROR "test sources that no target compiles:\n  ${shown}")
endif()
list(LENGTH sources count)
message(STATUS "${count} test sources, each in a target")
