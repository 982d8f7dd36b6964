# The show for the browser, built with Emscripten (tools/build_web.sh configures it): the
# library's platform-neutral core from Debian's pristine tarball with our browser platform,
# libxmp from its tarball, and the show's own code with the page's variants of its platform files.
cmake_minimum_required(VERSION 3.25)
project(invitation_web LANGUAGES C CXX)

set(ALLEGRO_SRC "" CACHE PATH "The library's unpacked and patched source tree")
set(XMP_SRC "" CACHE PATH "libxmp's unpacked source tree")
set(SHOW_PACK_FILE "" CACHE FILEPATH "The pack appended to a stand-in executable")
if(NOT EXISTS ${ALLEGRO_SRC}/cmake/FileList.cmake OR NOT EXISTS ${XMP_SRC}/include/xmp.h
   OR NOT EXISTS ${SHOW_PACK_FILE})
  message(FATAL_ERROR "ALLEGRO_SRC, XMP_SRC and SHOW_PACK_FILE must be given")
endif()
get_filename_component(ROOT ${CMAKE_CURRENT_SOURCE_DIR}/../.. ABSOLUTE)
set(WEB ${CMAKE_CURRENT_SOURCE_DIR})

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_C_FLAGS_RELEASE "-O3")
set(CMAKE_CXX_FLAGS_RELEASE "-O3")
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release)
endif()
# The vector code of the drawers becomes WebAssembly's 128-bit SIMD.
option(WEB_SIMD "Compile with -msimd128" ON)
if(WEB_SIMD)
  add_compile_options(-msimd128)
endif()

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

# --- The show ------------------------------------------------------------------------------------
# Its layers as the Linux build has them, with the page's own console: a page has no terminal.
set(show_sources)
foreach(dir geometry raster render effects)
  file(GLOB s ${ROOT}/${dir}/*.cpp)
  list(APPEND show_sources ${s})
endforeach()
foreach(f startup pack pack_check clock modplayer)
  list(APPEND show_sources ${ROOT}/platform/${f}.cpp)
endforeach()
# The show's own folder whole, but for the Linux main: the page's is main_web.cpp.
file(GLOB s ${ROOT}/show/*.cpp)
list(FILTER s EXCLUDE REGEX "/main\\.cpp$")
list(APPEND show_sources ${s})
add_library(show_code STATIC ${show_sources} ${WEB}/console_web.cpp)
target_include_directories(show_code PUBLIC ${ROOT})
target_link_libraries(show_code PUBLIC alleg xmp)
# libxmp's header includes emscripten.h inside its extern "C" block; including it first keeps
# the C++ in it out of that block. libc++ here lacks std::bit_cast.
target_compile_options(show_code PUBLIC "SHELL:-include emscripten.h"
  "SHELL:-include ${WEB}/bit_cast.h" -fexceptions -Wall -Wextra)

set(web_link_options
  -fexceptions
  -sMODULARIZE=1 -sEXPORT_NAME=createInvitation -sENVIRONMENT=web,node
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB
  -sEXIT_RUNTIME=1
  --js-library ${WEB}/allegro/web.js)

# The page's program: sleeps through ASYNCIFY, the pack embedded as the stand-in executable that
# the library's "#" reads.
add_executable(invitation ${WEB}/main_web.cpp)
target_link_libraries(invitation PRIVATE show_code)
target_link_options(invitation PRIVATE ${web_link_options}
  -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536
  --embed-file ${SHOW_PACK_FILE}@/invitation)
set_target_properties(invitation PROPERTIES SUFFIX ".js"
  LINK_DEPENDS "${WEB}/allegro/web.js;${SHOW_PACK_FILE}")

# The benchmark: the whole show on the capture's nominal clock, no sleeping, so no ASYNCIFY.
add_executable(invitation_bench ${WEB}/bench_web.cpp ${ROOT}/capture/clock.cpp)
target_link_libraries(invitation_bench PRIVATE show_code)
target_link_options(invitation_bench PRIVATE -fexceptions -sENVIRONMENT=node
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB -sEXIT_RUNTIME=1
  --js-library ${WEB}/allegro/web.js --embed-file ${SHOW_PACK_FILE}@/invitation)
set_target_properties(invitation_bench PROPERTIES SUFFIX ".js")
