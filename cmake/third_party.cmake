# Debian packages only: GoogleTest from its source package (built per target and sanitizer setting),
# utfcpp and picojson as headers.
find_path(UTFCPP_INCLUDE_DIR utf8/checked.h PATHS /usr/include/utf8cpp NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_path(PICOJSON_INCLUDE_DIR picojson.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# Copy the two header-only libraries' include dirs into targets without exposing all of /usr/include
# to the cross compiler.
set(FOLIO_THIRD_PARTY_INCLUDE ${CMAKE_BINARY_DIR}/third_party/include)
file(MAKE_DIRECTORY ${FOLIO_THIRD_PARTY_INCLUDE})
file(COPY ${UTFCPP_INCLUDE_DIR}/utf8.h ${UTFCPP_INCLUDE_DIR}/utf8 DESTINATION ${FOLIO_THIRD_PARTY_INCLUDE})
file(COPY ${PICOJSON_INCLUDE_DIR}/picojson.h DESTINATION ${FOLIO_THIRD_PARTY_INCLUDE})
add_library(folio_third_party INTERFACE)
target_include_directories(folio_third_party SYSTEM INTERFACE ${FOLIO_THIRD_PARTY_INCLUDE})

if(FOLIO_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()
