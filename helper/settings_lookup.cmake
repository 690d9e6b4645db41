# Settings folders, name resolution and the settings search: portable, part of the settings library (the
# settings object resolves names through them), with the product directory of each platform beneath.
target_sources(folio_settings PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/product_dir.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_display_name.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_folders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_search.cpp)
if(WIN32)
  # The product directory lives in the registry there.
  target_sources(folio_settings PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/product_dir_win32.cpp
    ${CMAKE_CURRENT_LIST_DIR}/registry_store.cpp)
  target_link_libraries(folio_settings PUBLIC advapi32)
else()
  target_sources(folio_settings PRIVATE ${CMAKE_CURRENT_LIST_DIR}/product_dir_posix.cpp)
endif()
