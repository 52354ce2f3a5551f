/*
 * Builds a grid mesh in three passes over a HandMemory sized beforehand: positions from the host's
 * samples, then normals from neighbouring positions, then two triangles per grid cell.
 * HandFunctionMesh and HandParametricSurfaceMesh are the entry points and differ in how positions
 * arise and in the template flags they pass on. The passes must keep this order, since the later
 * ones read the positions of the first. Heights and Torus supply the samples.
 */
#pragma once

// The floor the mesh builders are measured against: the same vertices,
// normals and indices, byte for byte, written by plain loops into memory
// allocated once by the caller. No index-width test per index, no helper
// objects; the definedness tests stay, since the builders' output depends on
// them.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "spaceplot/Mesh.h"

namespace QelGraphDrawer::Bench3D {

using Space::Float4;
using Space::SurfaceVertex;

// Needs at least one column and one row, and the same counts must be passed to the mesh functions,
// which do not check them. A 100 x 100 grid gets 10000 vertices and 6 * 99 * 99 = 58806 indices.
struct HandMemory {
    std::vector<SurfaceVertex> vertices;
    std::vector<std::uint32_t> wide;
    // Declared after `wide` because its initialiser reads the size of `wide`.
    std::vector<std::uint16_t> narrow;
    HandMemory(int columns, int rows)
        : vertices(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)),
          wide(6 * static_cast<std::size_t>(columns - 1) * static_cast<std::size_t>(rows - 1)),
          narrow(wide.size()) {}
    bool Wide() const { return vertices.size() > Space::kMaxNarrowVertices; }
    const void* Indices() const { return Wide() ? static_cast<const void*>(wide.data()) : narrow.data(); }
};

// With kAny a NaN in any coordinate makes the point undefined; without it only the height, y, is
// tested, as a function's other two coordinates come from the ranges.
template <bool kAny>
inline bool Undefined(const Float4& p) {
    if constexpr (kAny) {
        return std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z);
    } else {
        return std::isnan(p.y);
    }
}

// The normal is the cross product of the differences across the row and column neighbours. kFaceUp
// turns it so that y is not negative, which suits a height field but not a closed surface, whose
// underside faces down.
template <bool kAny, bool kFaceUp>
inline void HandNormals(SurfaceVertex* v, int columns, int rows) {
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const std::size_t p = static_cast<std::size_t>(r) * columns + c;
            if (Undefined<kAny>(v[p].position)) {
                v[p].normal = {0.0f, 1.0f, 0.0f, 1.0f};
                continue;
            }
            // A neighbour with a NaN height is replaced by the point itself, as is one beyond the
            // grid's edge, so the difference becomes one-sided. At c = 0, for example, it runs
            // from p to p + 1.
            auto pick = [&](std::size_t n) { return std::isnan(v[n].position.y) ? p : n; };
            const std::size_t lf = pick(c > 0 ? p - 1 : p);
            const std::size_t rt = pick(c + 1 < columns ? p + 1 : p);
            const std::size_t dn = pick(r > 0 ? p - columns : p);
            const std::size_t up = pick(r + 1 < rows ? p + columns : p);
            // With no usable neighbour on either side in one direction there is no tangent, so the
            // normal falls back to straight up.
            if (lf == rt || dn == up) {
                v[p].normal = {0.0f, 1.0f, 0.0f, 1.0f};
                continue;
            }
            // Differences are rounded to float before the products are taken in double; another
            // rounding could change the last bits, and the results are compared byte for byte.
            const double ax = static_cast<float>(v[up].position.x - v[dn].position.x);
            const double ay = static_cast<float>(v[up].position.y - v[dn].position.y);
            const double az = static_cast<float>(v[up].position.z - v[dn].position.z);
            const double bx = static_cast<float>(v[rt].position.x - v[lf].position.x);
            const double by = static_cast<float>(v[rt].position.y - v[lf].position.y);
            const double bz = static_cast<float>(v[rt].position.z - v[lf].position.z);
            double nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx, nw = 0.0;
            // Negating nw looks idle, but it turns 0.0 into -0.0, which has different bytes.
            if (kFaceUp && ny < 0.0) nx = -nx, ny = -ny, nz = -nz, nw = -nw;
            const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
            // A zero length gives a zero scale instead of a division by zero, and a NaN length
            // passes through as NaN.
            const double s = length > 0.0 ? 1.0 / length : length;
            v[p].normal = {static_cast<float>(nx * s), static_cast<float>(ny * s), static_cast<float>(nz * s),
                           static_cast<float>(nw * s)};
        }
    }
}

// Skipped cells leave no gap in the output, so the count returned can be below the array's
// capacity and what lies past it is stale.
template <bool kAny, class Index>
inline std::uint32_t HandCells(const SurfaceVertex* v, int columns, int rows, Index* out) {
    Index* o = out;
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c + 1 < columns; ++c) {
            // With 3 columns, the first cell has a = 0 and b = 3 and writes 0, 1, 3 and 1, 3, 4.
            const std::uint32_t a = static_cast<std::uint32_t>(r * columns + c), b = a + columns;
            if (Undefined<kAny>(v[a].position) || Undefined<kAny>(v[a + 1].position) ||
                Undefined<kAny>(v[b].position) || Undefined<kAny>(v[b + 1].position)) {
                continue;
            }
            o[0] = static_cast<Index>(a), o[1] = static_cast<Index>(a + 1), o[2] = static_cast<Index>(b);
            o[3] = static_cast<Index>(a + 1), o[4] = static_cast<Index>(b), o[5] = static_cast<Index>(b + 1);
            o += 6;
        }
    }
    return static_cast<std::uint32_t>(o - out);
}

template <bool kAny>
inline std::uint32_t HandIndices(HandMemory& m, int columns, int rows) {
    return m.Wide() ? HandCells<kAny>(m.vertices.data(), columns, rows, m.wide.data())
                    : HandCells<kAny>(m.vertices.data(), columns, rows, m.narrow.data());
}

// Returns the number of indices written.
inline std::uint32_t HandFunctionMesh(HandMemory& m, const double* values, int xCount, int yCount, double xMin,
                                      double xMax, double yMin, double yMax) {
    SurfaceVertex* v = m.vertices.data();
    for (int r = 0; r < yCount; ++r) {
        // Dividing by the count, not the count less one, leaves the last sample a step short of
        // the maximum: 100 samples over -10 to 10 end at 9.8.
        const float y = static_cast<float>((static_cast<double>(r) / yCount) * (yMax - yMin) + yMin);
        for (int c = 0; c < xCount; ++c) {
            const std::size_t i = static_cast<std::size_t>(r) * xCount + c;
            // The height goes into y and the grid's second coordinate into z.
            v[i].position = {static_cast<float>((static_cast<double>(c) / xCount) * (xMax - xMin) + xMin),
                             static_cast<float>(values[i]), y, 1.0f};
        }
    }
    HandNormals<false, true>(v, xCount, yCount);
    return HandIndices<false>(m, xCount, yCount);
}

inline std::uint32_t HandParametricSurfaceMesh(HandMemory& m, const double* points, int uCount, int vCount) {
    SurfaceVertex* v = m.vertices.data();
    // The loop runs over the memory's size, so `points` must hold three doubles for each of its
    // vertices.
    const std::size_t n = m.vertices.size();
    for (std::size_t i = 0; i < n; ++i) {
        v[i].position = {static_cast<float>(points[3 * i]), static_cast<float>(points[3 * i + 1]),
                         static_cast<float>(points[3 * i + 2]), 1.0f};
    }
    HandNormals<true, false>(v, uCount, vCount);
    return HandIndices<true>(m, uCount, vCount);
}

// The benchmark grids: a wavy height field and a torus.
inline std::vector<double> Heights(int n) {
    std::vector<double> values(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) values[static_cast<std::size_t>(r) * n + c] = std::sin(0.1 * c) * std::cos(0.1 * r);
    return values;
}

inline std::vector<double> Torus(int n) {
    std::vector<double> points(3 * static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            // Dividing by n - 1 makes the last row and column repeat the first ones and close the
            // torus; n must be at least 2.
            const double u = 6.283185307179586 * c / (n - 1), v = 6.283185307179586 * r / (n - 1);
            double* p = &points[3 * (static_cast<std::size_t>(r) * n + c)];
            p[0] = (4 + std::cos(v)) * std::cos(u), p[1] = std::sin(v), p[2] = (4 + std::cos(v)) * std::sin(u);
        }
    return points;
}

}  // namespace QelGraphDrawer::Bench3D
