// Materials shared by the pictures: chrome and a cheap deterministic noise.
#include "pictures.h"

float hash01(int x, int y) {
    unsigned h = unsigned(x) * 2246822519u ^ unsigned(y) * 3266489917u;
    h ^= h >> 15;
    h *= 668265263u;
    h ^= h >> 13;
    return float(h & 0xFFFFFF) / float(0xFFFFFF);
}

// Chrome reflects a bright sky in its upper half and a dark ground lit by the sunset below a
// sharp horizon line.
Rgb chrome(float u) {
    struct Stop {
        float at;
        Rgb c;
    };
    const Stop stops[] = {
        {0.00f, rgb255(60, 80, 190)},   {0.30f, rgb255(180, 205, 255)},
        {0.50f, rgb255(255, 255, 255)}, {0.52f, rgb255(40, 16, 56)},
        {0.68f, rgb255(150, 40, 120)},  {0.86f, rgb255(255, 140, 60)},
        {1.00f, rgb255(255, 236, 170)},
    };
    u = clamp01(u);
    for (int i = 1; i < 7; ++i) {
        if (u <= stops[i].at) {
            float t = (u - stops[i - 1].at) / (stops[i].at - stops[i - 1].at);
            return mix(stops[i - 1].c, stops[i].c, t);
        }
    }
    return stops[6].c;
}
