# The plug-in module quillet.hq: the module object, the registration of the two GoZ servers and
# the one export.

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

# The module's own code, shared by the library and by tests that link its classes directly.
add_library(quillet_module_objects OBJECT ${CMAKE_CURRENT_LIST_DIR}/this_module.cpp)
target_link_libraries(quillet_module_objects PUBLIC quillet_loader quillet_saver hq_object)
if(NOT WIN32)
  target_compile_options(quillet_module_objects PRIVATE -fvisibility=hidden
                                                        -fvisibility-inlines-hidden)
endif()

add_library(quillet MODULE $<TARGET_OBJECTS:quillet_module_objects>)
target_link_libraries(quillet PRIVATE quillet_loader quillet_saver hq_object)
# The same file name in both builds: an ELF shared object natively, a DLL from mingw.
set_target_properties(quillet PROPERTIES PREFIX "" OUTPUT_NAME quillet SUFFIX ".hq")
hq_module_export_list(quillet ${CMAKE_CURRENT_LIST_DIR}/this_module.def
                      ${CMAKE_CURRENT_LIST_DIR}/this_module.map)
