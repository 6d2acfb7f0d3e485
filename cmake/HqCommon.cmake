# Compiler settings shared by every target of the project.

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-Wall -Wextra -Wshadow)
  if(HQ_WERROR)
    add_compile_options(-Werror)
  endif()
endif()

if(WIN32)
  # Windows deliverables ship alone: no mingw runtime DLL may be needed beside them.
  add_link_options(-static -static-libgcc -static-libstdc++)
  add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
endif()

# hq_sources(VAR DIR): the C++ sources of one folder, re-globbed when files are added.
function(hq_sources var dir)
  file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(${var} ${found} PARENT_SCOPE)
endfunction()

# Header-only libraries from Debian serve the native and the Windows build alike. The cross build
# must not see the rest of /usr/include, so each gets a folder of its own holding just a link to it.
function(hq_header_library name header_dir)
  set(dir ${CMAKE_BINARY_DIR}/hq-headers/${name})
  get_filename_component(leaf ${header_dir} NAME)
  if(NOT EXISTS ${dir}/${leaf})
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK ${header_dir} ${dir}/${leaf} SYMBOLIC)
  endif()
  add_library(${name} INTERFACE)
  target_include_directories(${name} SYSTEM INTERFACE ${dir})
endfunction()
