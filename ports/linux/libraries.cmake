# The two libraries of the release's Linux show, static in LINUX_PREFIX (tools/build_release_linux.sh
# builds them there), described under the names the everyday build gets from pkg-config, as the
# Windows build does: the folders' own lists stay the same. Found in LINUX_PREFIX alone, never in
# Debian's shared packages that the everyday build links.
find_path(ALLEGRO_INCLUDE_DIR allegro.h PATHS ${LINUX_PREFIX}/include NO_DEFAULT_PATH REQUIRED)
find_library(ALLEGRO_LIBRARY liballeg.a PATHS ${LINUX_PREFIX}/lib NO_DEFAULT_PATH REQUIRED)
find_path(XMP_INCLUDE_DIR xmp.h PATHS ${LINUX_PREFIX}/include NO_DEFAULT_PATH REQUIRED)
find_library(XMP_LIBRARY libxmp.a PATHS ${LINUX_PREFIX}/lib NO_DEFAULT_PATH REQUIRED)
find_package(Threads REQUIRED)
find_package(X11 REQUIRED)

# What the static library needs of the system at run time: X11 with its shared-memory extension
# and cursors (the library's X port), ALSA (its sound driver), threads, dlopen and the maths
# library. Nothing else: tools/build_release_linux.sh leaves out the drivers that would need more.
add_library(PkgConfig::ALLEGRO INTERFACE IMPORTED)
target_include_directories(PkgConfig::ALLEGRO INTERFACE ${ALLEGRO_INCLUDE_DIR})
target_link_libraries(PkgConfig::ALLEGRO INTERFACE ${ALLEGRO_LIBRARY} ${X11_Xcursor_LIB}
  ${X11_Xext_LIB} ${X11_X11_LIB} asound Threads::Threads ${CMAKE_DL_LIBS} m)

add_library(PkgConfig::XMP INTERFACE IMPORTED)
target_include_directories(PkgConfig::XMP INTERFACE ${XMP_INCLUDE_DIR})
target_link_libraries(PkgConfig::XMP INTERFACE ${XMP_LIBRARY} m)

add_library(PkgConfig::ALSA INTERFACE IMPORTED)
target_link_libraries(PkgConfig::ALSA INTERFACE asound)
