# How the folders are built as layers; used by the main build and the fuzz build.

# The project root, whichever project includes this.
get_filename_component(SHOW_ROOT ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)

# show_flags(target): warnings and, in a sanitizer build, the sanitizers, on one target.
function(show_flags target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(SHOW_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
      -fno-sanitize-recover=undefined)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
endfunction()

# show_layer(target folder): a folder's library. Headers are included as "folder/header.h" from an
# include root that holds this folder alone, passed on to whoever links the library: a folder
# reaches exactly the folders it links, so an include against the direction of use fails to build.
function(show_layer target folder)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${SHOW_ROOT}/${folder} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
  show_flags(${target})
endfunction()
