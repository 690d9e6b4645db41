# Interfaces compiled with widl (mingw-w64-tools), with Wine's .idl files (libwine-dev) and its stdole2.tlb
# (libwine) for importlib.
find_program(FOLIO_WIDL NAMES x86_64-w64-mingw32-widl widl REQUIRED)
find_path(FOLIO_WINE_IDL_DIR oaidl.idl PATHS /usr/include/wine/wine/windows /usr/include/wine/windows
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_path(FOLIO_WINE_STDOLE_DIR stdole2.tlb
          PATHS /usr/lib/x86_64-linux-gnu/wine/x86_64-windows /usr/lib/wine/x86_64-windows
                /usr/lib64/wine/x86_64-windows
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# folio_add_idl(LIBRARY IDL): compiles IDL (a path, relative to the calling CMakeLists.txt's folder) into NAME.h, NAME_i.c,
# NAME.tlb (for 64-bit callers) and NAME_win32.tlb (for 32-bit callers) in <binary dir>/idl, makes LIBRARY
# (the header and the GUIDs) and writes NAME_tlb.rc, a resource script holding the two type libraries as
# TYPELIB 1 and TYPELIB 2. A process's type-library marshaller reads only the build of its own width, so a
# server that 32-bit and 64-bit clients call carries both. Sets LIBRARY_TLB (both files) and LIBRARY_TLB_RC.
function(folio_add_idl library idl)
  get_filename_component(name ${idl} NAME_WE)
  get_filename_component(source ${idl} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/idl)
  file(MAKE_DIRECTORY ${out})
  add_custom_command(
    OUTPUT ${out}/${name}.h ${out}/${name}_i.c ${out}/${name}.tlb ${out}/${name}_win32.tlb
    COMMAND ${FOLIO_WIDL} -m64 -I${FOLIO_WINE_IDL_DIR} -L${FOLIO_WINE_STDOLE_DIR}
            -h -H ${out}/${name}.h -u -U ${out}/${name}_i.c -t -T ${out}/${name}.tlb ${source}
    COMMAND ${FOLIO_WIDL} -m32 -I${FOLIO_WINE_IDL_DIR} -L${FOLIO_WINE_STDOLE_DIR}
            -t -T ${out}/${name}_win32.tlb ${source}
    DEPENDS ${source}
    COMMENT "widl ${idl}"
    VERBATIM)
  file(WRITE ${out}/${name}_tlb.rc.in
       "1 TYPELIB \"${out}/${name}.tlb\"\n2 TYPELIB \"${out}/${name}_win32.tlb\"\n")
  configure_file(${out}/${name}_tlb.rc.in ${out}/${name}_tlb.rc COPYONLY)

  add_library(${library} STATIC ${out}/${name}_i.c ${out}/${name}.h ${out}/${name}.tlb ${out}/${name}_win32.tlb)
  target_include_directories(${library} PUBLIC ${out})
  target_link_libraries(${library} PUBLIC ole32 oleaut32 uuid)
  set(${library}_TLB ${out}/${name}.tlb ${out}/${name}_win32.tlb PARENT_SCOPE)
  set(${library}_TLB_RC ${out}/${name}_tlb.rc PARENT_SCOPE)
endfunction()
