# The release's Linux show: built on this Debian machine for any desktop Linux of the last few
# years. The library and libxmp come static from LINUX_PREFIX, where tools/build_release_linux.sh
# builds them from Debian's pristine tarballs; the C++ library is linked in, so what the program
# still loads is the C library (with GCC's unwinder beside it), X11's client libraries and ALSA's.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(SHOW_STATIC_LINUX ON)
# The unwinder stays GCC's shared libgcc_s.so.1: the static one finds a program's unwind tables
# through _dl_find_object, new in the C library 2.35, while every system's own libgcc_s matches
# its C library (which depends on it: it is on every Linux there is). --gc-sections leaves out
# the parts of the C++ library the show never calls; one of them, std::random_device, would ask
# for arc4random, new in 2.36.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libstdc++ -Wl,--gc-sections")
