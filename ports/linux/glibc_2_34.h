/* Forced into every file of the libraries that the release's Linux show links in
   (tools/build_release_linux.sh), so that the program asks for no C library symbol newer than
   2.34. Debian 12's C library (2.36) gives a few functions a new version, which the linker binds
   by default: the program would then refuse to start on an older system. Each such function
   the libraries call is bound here to its older version, which every C library since keeps. */
#ifndef SHOW_GLIBC_2_34_H
#define SHOW_GLIBC_2_34_H
/* 2.35 changed how hypot reports errors (the library's fixhypot); the result is the same. */
__asm__(".symver hypot,hypot@GLIBC_2.2.5");
#endif
