# The two libraries of the Windows build, cross-built into CMAKE_PREFIX_PATH by
# tools/build_windows.sh. Neither leaves a pkg-config file that describes a static Windows link,
# so they are described here, under the names the Linux build gets from pkg-config: the folders'
# own lists stay the same on both systems.
find_path(ALLEGRO_INCLUDE_DIR allegro.h REQUIRED)
find_library(ALLEGRO_LIBRARY alleg REQUIRED)
find_path(XMP_INCLUDE_DIR xmp.h REQUIRED)
find_library(XMP_LIBRARY xmp REQUIRED)

add_library(PkgConfig::ALLEGRO INTERFACE IMPORTED)
target_include_directories(PkgConfig::ALLEGRO INTERFACE ${ALLEGRO_INCLUDE_DIR})
# ALLEGRO_STATICLINK: the library is linked in, not imported from a DLL. ALLEGRO_USE_CONSOLE: a
# console program with a plain main(), whose console carries the messages and the final key waits.
target_compile_definitions(PkgConfig::ALLEGRO INTERFACE ALLEGRO_STATICLINK ALLEGRO_USE_CONSOLE)
# The library's Windows port draws through DirectDraw, reads keys through DirectInput and plays
# through DirectSound (or WaveOut); the rest are the system's own DLLs.
target_link_libraries(PkgConfig::ALLEGRO INTERFACE ${ALLEGRO_LIBRARY} kernel32 user32 gdi32
  comdlg32 ole32 dinput ddraw dxguid winmm dsound)

add_library(PkgConfig::XMP INTERFACE IMPORTED)
target_include_directories(PkgConfig::XMP INTERFACE ${XMP_INCLUDE_DIR})
# Without it xmp.h declares every function as imported from libxmp's DLL.
target_compile_definitions(PkgConfig::XMP INTERFACE BUILDING_STATIC)
target_link_libraries(PkgConfig::XMP INTERFACE ${XMP_LIBRARY})

# ALSA is Linux's sound layer; on Windows the library reaches DirectSound itself.
add_library(PkgConfig::ALSA INTERFACE IMPORTED)
