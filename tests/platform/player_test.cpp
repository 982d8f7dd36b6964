#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

TEST(Player, PackModuleIsPlayableAndSoundsOnce) {
    std::string error;
    DATAFILE *pack = load_pack(SHOW_EXECUTABLE, error);
    ASSERT_NE(pack, nullptr) << error;
    ASSERT_EQ(pack[kPackZz].type, kDatXm);
    auto *module = static_cast<Module *>(pack[kPackZz].dat);
    ASSERT_NE(module->context, nullptr);

    xmp_module_info info;
    xmp_get_module_info(module->context, &info);
    EXPECT_EQ(info.mod->chn, kTuneChannels);

    // The first two seconds, rendered the way the player renders them.
    ASSERT_EQ(xmp_start_player(module->context, kModuleRate, 0), 0);
    std::vector<int16_t> samples(kModuleRate * 2 * 2);
    ASSERT_EQ(xmp_play_buffer(module->context, samples.data(),
                              static_cast<int>(samples.size() * sizeof(int16_t)), 1),
              0);
    int peak = 0;
    for (int16_t s : samples)
        peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 1000);
    xmp_end_player(module->context);
    unload_datafile(pack);
}

TEST(Player, ModuleLibxmpRefusesLoadsAsUnplayableNotAsAFailedPack) {
    ASSERT_EQ(install_mod(kTuneChannels), 0);
    // The library frees memory twice when an object loader fails: the pack must still load.
    DATAFILE *pack = load_datafile(SHOW_BAD_MODULE_PACK);
    ASSERT_NE(pack, nullptr);
    ASSERT_EQ(pack[0].type, kDatXm);
    auto *module = static_cast<Module *>(pack[0].dat);
    EXPECT_EQ(module->context, nullptr);
    play_mod(module, false); // nothing to play, nothing to crash
    remove_mod();
    unload_datafile(pack);

    const char garbage[] = "not a module";
    EXPECT_EQ(load_module(garbage, sizeof garbage), nullptr);
}

} // namespace
