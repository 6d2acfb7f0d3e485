# The plug-in module quillet.hq: the module object, the registration of the two GoZ servers and
# the one export. The library is built once the loader and the saver components exist; the
# check runs after every fragment of this folder has declared its targets.
set(HQ_QUILLET_MODULE_DIR ${CMAKE_CURRENT_LIST_DIR})

function(hq_quillet_module)
  if(NOT TARGET quillet_loader OR NOT TARGET quillet_saver)
    message(STATUS "quillet.hq is not built: the GoZ loader or saver component is missing")
    return()
  endif()
  set(dir ${HQ_QUILLET_MODULE_DIR})

  # The module's own code, shared by the library and by tests that link its classes directly.
  add_library(quillet_module_objects OBJECT ${dir}/this_module.cpp)
  target_link_libraries(quillet_module_objects PUBLIC quillet_loader quillet_saver hq_object)
  if(NOT WIN32)
    target_compile_options(quillet_module_objects PRIVATE -fvisibility=hidden
                                                          -fvisibility-inlines-hidden)
  endif()

  add_library(quillet MODULE $<TARGET_OBJECTS:quillet_module_objects>)
  target_link_libraries(quillet PRIVATE quillet_loader quillet_saver hq_object)
  # The same file name in both builds: an ELF shared object natively, a DLL from mingw.
  set_target_properties(quillet PROPERTIES PREFIX "" OUTPUT_NAME quillet SUFFIX ".hq")
  hq_module_export_list(quillet ${dir}/this_module.def ${dir}/this_module.map)
endfunction()

# Limits the exports of a module library to the names of its export list: the .def file for a
# DLL, the linker version script natively (where everything else becomes local).
function(hq_module_export_list target def_file version_script)
  if(WIN32)
    target_sources(${target} PRIVATE ${def_file})
  else()
    target_link_options(${target} PRIVATE -Wl,--version-script=${version_script})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${version_script})
  endif()
endfunction()

cmake_language(DEFER CALL hq_quillet_module)
