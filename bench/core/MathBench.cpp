/*
 * Times single Matrix4 operations on fixed input from Sample, built outside the timed loops so its
 * cost is not counted.
 */
#include <benchmark/benchmark.h>

#include "core/Matrix4.h"

namespace {

Matrix4 Sample() {
    Vector3 axis{0.3f, 1.0f, 0.2f};
    Matrix4 m = Matrix4::Translate(Matrix4::Identity(), {1, 2, 3});
    m = Matrix4::Rotate(m, 0.4f, axis);
    // A zero factor here would hand BM_Matrix4Inverse a singular matrix.
    return Matrix4::Scale(m, {2, 2, 2});
}

void BM_Matrix4Multiply(benchmark::State& state) {
    Matrix4 a = Sample(), b = Sample();
    for (auto _ : state) {
        // Makes the compiler assume the operand may have changed, so the product can't be
        // precomputed or hoisted out of the loop.
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        Matrix4 r = Matrix4::Multiply(a, b);
        // Counts as a use of the result; otherwise the calculation could be removed as dead code.
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_Matrix4Multiply);

void BM_Matrix4Inverse(benchmark::State& state) {
    Matrix4 a = Sample();
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        Matrix4 r = Matrix4::Inverse(a);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_Matrix4Inverse);

void BM_Matrix4RotateEuler(benchmark::State& state) {
    Matrix4 a = Sample();
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        Matrix4 r = Matrix4::RotateEulerDegrees(a, {10, 20, 30});
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_Matrix4RotateEuler);

} // namespace
