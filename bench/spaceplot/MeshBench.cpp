// Time to turn the host's samples into a mesh, per refresh, for the three
// kinds at the default 100 x 100 grid and at 255 x 255.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "spaceplot/Mesh.h"

namespace {

using namespace QelGraphDrawer::Space;

std::vector<double> Heights(int n) {
    std::vector<double> values(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) values[static_cast<std::size_t>(r * n + c)] = std::sin(0.1 * c) * std::cos(0.1 * r);
    return values;
}

std::vector<double> Torus(int n) {
    std::vector<double> points(3 * static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const double u = 6.283185307179586 * c / (n - 1), v = 6.283185307179586 * r / (n - 1);
            double* p = &points[3 * static_cast<std::size_t>(r * n + c)];
            p[0] = (4 + std::cos(v)) * std::cos(u), p[1] = std::sin(v), p[2] = (4 + std::cos(v)) * std::sin(u);
        }
    return points;
}

void FunctionMesh(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto values = Heights(n);
    for (auto _ : state) {
        auto mesh = MakeFunctionMesh(values.data(), n, n, -10, 10, -10, 10);
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * n * n);
}

void ParametricSurfaceMesh(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto points = Torus(n);
    for (auto _ : state) {
        auto mesh = MakeParametricSurfaceMesh(points.data(), n, n);
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * n * n);
}

void CurveMesh(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0)) * static_cast<int>(state.range(0));
    const auto points = Torus(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto mesh = MakeCurveMesh(points.data(), n);
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(FunctionMesh)->Arg(100)->Arg(255);
BENCHMARK(ParametricSurfaceMesh)->Arg(100)->Arg(255);
BENCHMARK(CurveMesh)->Arg(100)->Arg(255);

}  // namespace

BENCHMARK_MAIN();
