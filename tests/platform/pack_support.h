// Reads the pack appended to the built show the way the library does, without a display.
#pragma once

#include <allegro.h>

#include <string>
#include <vector>

std::vector<unsigned char> read_file(const std::string &path);
// The appended datafile, written to a file of its own; "" when the executable has no trailer.
std::string extract_pack(const std::string &executable);
