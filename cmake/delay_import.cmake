# Delay-loaded imports (mingw-w64, Windows builds): a target linked with an import library made here loads the
# DLL on the first call into it rather than when the program starts, so the server's start pays only for what
# start needs. dlltool writes the import library from a module-definition file (the functions called); the
# loader helper comes from mingw-w64's libdelayimp. A function missing from the file fails to link.
#   folio_delay_import(<target> <DLL name> <.def file> [DEPENDS <target that writes the .def>])
function(folio_delay_import target dll def)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  set(library ${CMAKE_CURRENT_BINARY_DIR}/lib${target}.a)
  add_custom_command(OUTPUT ${library}
    COMMAND ${CMAKE_DLLTOOL} --input-def ${def} --dllname ${dll} --output-delaylib ${library}
    DEPENDS ${def} ${ARG_DEPENDS}
    COMMENT "Delay-load import library for ${dll}" VERBATIM)
  add_custom_target(${target}_library DEPENDS ${library})
  add_library(${target} INTERFACE)
  add_dependencies(${target} ${target}_library)
  target_link_libraries(${target} INTERFACE ${library} delayimp)
endfunction()
