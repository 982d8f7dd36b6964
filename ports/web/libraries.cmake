# The two libraries of the browser build, compiled from the trees tools/build_web.sh unpacks
# (ALLEGRO_SRC, XMP_SRC): the library's platform-neutral core with our browser platform, and
# libxmp. They are described under the names the Linux build gets from pkg-config, so the folders'
# own lists stay the same on every system. Included by the top CMakeLists.txt under Emscripten.
set(ALLEGRO_SRC "" CACHE PATH "The library's unpacked and patched source tree")
set(XMP_SRC "" CACHE PATH "libxmp's unpacked source tree")
if(NOT EXISTS ${ALLEGRO_SRC}/cmake/FileList.cmake OR NOT EXISTS ${XMP_SRC}/include/xmp.h)
  message(FATAL_ERROR "ALLEGRO_SRC and XMP_SRC must be given")
endif()
set(WEB ${CMAKE_CURRENT_LIST_DIR})
enable_language(C)

set(CMAKE_C_FLAGS_RELEASE "-O3")
set(CMAKE_CXX_FLAGS_RELEASE "-O3")
# The vector code of the drawers becomes WebAssembly's 128-bit SIMD.
option(WEB_SIMD "Compile with -msimd128" ON)
if(WEB_SIMD)
  add_compile_options(-msimd128)
endif()
# memcpy and memset become WebAssembly's own memory.copy and memory.fill instead of calls out to
# JavaScript for large blocks: a blit copies its rows with memcpy.
add_compile_options(-mbulk-memory)
add_link_options(-mbulk-memory)
# The show leaves a scene on Escape by an exception, which Emscripten's C++ leaves out by default.
# Its libc++ lacks std::bit_cast.
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-fexceptions>"
  "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${WEB}/bit_cast.h>")
add_link_options(-fexceptions)

# --- The library: its own list of core and C-blitter files, and our platform ---------------------
include(${ALLEGRO_SRC}/cmake/FileList.cmake)
set(allegro_sources)
foreach(f ${ALLEGRO_SRC_FILES} ${ALLEGRO_SRC_C_FILES})
  list(APPEND allegro_sources ${ALLEGRO_SRC}/${f})
endforeach()
add_library(alleg STATIC ${allegro_sources}
  ${WEB}/allegro/wsystem.c ${WEB}/allegro/wtimer.c ${WEB}/allegro/wkey.c ${WEB}/allegro/wgfx.c
  ${WEB}/allegro/wsound.c)
target_compile_definitions(alleg PRIVATE ALLEGRO_SRC ALLEGRO_LIB_BUILD)
target_compile_options(alleg PRIVATE -w)
# Our platform's headers come first: they hold the alplatf.h the library's build would generate.
target_include_directories(alleg PUBLIC ${WEB}/allegro/include ${ALLEGRO_SRC}/include)
target_compile_options(alleg PRIVATE $<$<COMPILE_LANGUAGE:C>:-Wno-error>)
set_source_files_properties(${WEB}/allegro/wsystem.c ${WEB}/allegro/wtimer.c
  ${WEB}/allegro/wkey.c ${WEB}/allegro/wgfx.c ${WEB}/allegro/wsound.c
  PROPERTIES COMPILE_OPTIONS "-Wall;-Wextra")

# --- libxmp, as its own Makefiles list it ---------------------------------------------------------
# The objects named by the assignments VARS in the Makefile of libxmp's folder DIR.
function(xmp_objects dir out)
  file(READ ${XMP_SRC}/${dir}/Makefile text)
  string(REGEX REPLACE "\\\\\n" " " text "${text}")
  set(files)
  foreach(var ${ARGN})
    string(REGEX MATCH "\n${var}[ \t]*=[^\n]*" line "\n${text}")
    string(REGEX MATCHALL "[A-Za-z0-9_-]+\\.o" objects "${line}")
    foreach(o ${objects})
      string(REGEX REPLACE "\\.o$" ".c" c ${o})
      list(APPEND files ${XMP_SRC}/${dir}/${c})
    endforeach()
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()
xmp_objects(src core SRC_OBJS)
xmp_objects(src/loaders loaders LOADERS_OBJS LOADERS)
xmp_objects(src/loaders/prowizard prowizard PROWIZ_OBJS)
xmp_objects(src/depackers depackers DEPACKERS_OBJS)
set(xmp_sources ${core} ${loaders} ${prowizard} ${depackers})
list(LENGTH xmp_sources xmp_count)
if(xmp_count LESS 100)
  message(FATAL_ERROR "libxmp's Makefiles gave only ${xmp_count} sources")
endif()
add_library(xmp STATIC ${xmp_sources})
target_compile_definitions(xmp PRIVATE BUILDING_STATIC HAVE_ROUND HAVE_POWF HAVE_MKSTEMP
  HAVE_FNMATCH)
target_compile_options(xmp PRIVATE -w)
target_include_directories(xmp PUBLIC ${XMP_SRC}/include PRIVATE ${XMP_SRC}/src)

add_library(PkgConfig::ALLEGRO INTERFACE IMPORTED)
target_link_libraries(PkgConfig::ALLEGRO INTERFACE alleg)
add_library(PkgConfig::XMP INTERFACE IMPORTED)
target_link_libraries(PkgConfig::XMP INTERFACE xmp)
# libxmp's header includes emscripten.h inside its extern "C" block; including it first keeps
# the C++ in it out of that block.
target_compile_options(PkgConfig::XMP INTERFACE
  "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include emscripten.h>")
# The page plays through the browser's audio, not ALSA.
add_library(PkgConfig::ALSA INTERFACE IMPORTED)
