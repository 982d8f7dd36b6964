// A small module player: libxmp renders the tune and its samples reach the library's digital
// sound through an audio stream refilled from the player's own timer callback.
#pragma once

#include <xmp.h>

#include <vector>

// Datafile type of the pack's module object.
constexpr int kDatXm = ('X' << 24) | ('M' << 16) | (' ' << 8) | ' ';
constexpr int kModuleRate = 44100;

// A playable module: the bytes of the XM file and libxmp's context holding it.
struct Module {
    std::vector<unsigned char> bytes;
    xmp_context context = nullptr;
};

// Registers the pack's module type with the datafile loader; returns 0, negative on failure.
int install_mod(int channels);
bool mod_installed();
// Starts the module from its beginning; it plays once when `loop` is false.
void play_mod(Module *module, bool loop);
// Stops the music and releases the stream and the timer callback.
void remove_mod();

// Loads an XM file's bytes as a playable module (nullptr when libxmp refuses them).
Module *load_module(const void *bytes, long size);
void destroy_module(Module *module);
