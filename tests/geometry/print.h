// Readable failure messages for geometry records.
#pragma once

#include "geometry/geometry.h"

#include <ostream>

// Googletest uses these overloads when a failed comparison prints a geometry record; a point shows
// its position, then its texture coordinates and colour.
inline void PrintTo(const MeshPoint &p, std::ostream *os) {
    *os << "(" << p.x << ", " << p.y << ", " << p.z << " | u " << p.u << ", v " << p.v
        << ", colour " << p.colour << ")";
}

inline void PrintTo(const CloudPoint &p, std::ostream *os) {
    *os << "(" << p.x << ", " << p.y << ", " << p.z << ")";
}

// The mode is printed as an integer, followed by every corner.
inline void PrintTo(const MeshQuad &q, std::ostream *os) {
    *os << "quad mode " << static_cast<int>(q.mode) << " corners";
    for (const MeshPoint &p : q.corners) {
        *os << " ";
        PrintTo(p, os);
    }
}

inline void PrintTo(const MeshSprite &s, std::ostream *os) {
    *os << "sprite mode " << static_cast<int>(s.mode) << " opacity " << s.opacity << " at ";
    PrintTo(s.point, os);
}
