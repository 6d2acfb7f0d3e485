# The Windows package: a ZIP of the deliverables from the mingw build, with a short read-me.
#   cmake --preset mingw && cmake --build --preset mingw -j && cpack --config build/mingw/CPackConfig.cmake
# gives build/mingw/quillet-<version>-win64.zip holding quillet-<version>-win64/ with quillet.hq,
# Traskel.exe, hqhost.exe and README.txt. Included from the root; the targets are looked up once
# the whole tree has declared them.
set(HQ_PACKAGE_README ${CMAKE_BINARY_DIR}/package/README.txt)

function(hq_windows_package)
  # The package holds Windows programs only; a native build makes none.
  if(NOT WIN32)
    return()
  endif()

  file(WRITE ${HQ_PACKAGE_README} "\
quillet ${PROJECT_VERSION} for Windows x86-64

quillet.hq   The plug-in module for Tesk: a GoZ scene loader and a GoZ scene saver, both named
             \"io_GoZ\" (user name \"Go ZBrush\", files \"*.GoZ\"). Put it where Tesk looks for
             plug-ins.
Traskel.exe  The program that ZBrush starts when you send objects to Tesk: it finds the running
             Tesk (or starts the one named in ZBrush's GoZ settings for Tesk) and asks it to
             run \"Traskel.py\". It has no window of its own.
hqhost.exe   A stand-in Tesk on the command line, for looking at GoZ files without Tesk. It loads
             quillet.hq from its own folder as Tesk does:
               hqhost info                          the module's servers and their tags
               hqhost load bust.GoZ --json out.json load a GoZ file; print the scene it makes
               hqhost save scene.obj bust.GoZ       build a scene from an OBJ (or a JSON scene
                                                    file) and save it as a GoZ file
               hqhost convert bust.GoZ bust.obj     GoZ to OBJ (+MTL) and back
               hqhost inspect bust.GoZ              every block of a file, and its problems
             Every command has --help. Exit status 0 on success, 1 on failure, 2 for a wrong
             command line.

None of the three needs any other file or runtime library.
")

  # A module library is installed as a LIBRARY artifact on every platform.
  install(TARGETS quillet LIBRARY DESTINATION . RUNTIME DESTINATION .)
  install(TARGETS Traskel hqhost RUNTIME DESTINATION .)
  install(FILES ${HQ_PACKAGE_README} DESTINATION .)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME quillet)
  set(CPACK_PACKAGE_VENDOR "quillet")
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_FILE_NAME quillet-${PROJECT_VERSION}-win64)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "GoZ loader and saver for Tesk, and its bridge from ZBrush")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
  include(CPack)
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL hq_windows_package)
