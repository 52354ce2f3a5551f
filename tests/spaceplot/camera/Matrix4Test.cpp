/*
 * Checks Matrix4 through its public operations: identity, product, in-place transpose and the
 * look-at view. Small whole numbers and FromRows give exact results that plain equality can
 * compare. The look-at cases involve rounding and signed zeros, so they go through ExpectBits and
 * compare the 32-bit pattern of each element. Matrices are written row by row, and a view's
 * translation is in the last row.
 */
#include <gtest/gtest.h>

#include <array>

#include "FloatBits.h"
#include "spaceplot/Matrix4.h"

namespace QelGraphDrawer::Space {
namespace {

using Testing::ExpectBits;

Matrix4 FromRows(const std::array<float, 16>& values) {
    Matrix4 result;
    for (int i = 0; i < 16; ++i) {
        result.m[i] = values[i];
    }
    return result;
}

TEST(Matrix4Test, IdentityHasOnesOnTheDiagonalOnly) {
    Matrix4 identity = Matrix4::Identity();
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(identity(r, c), r == c ? 1.0f : 0.0f) << r << "," << c;
            EXPECT_EQ(&identity(r, c), &identity.m[4 * r + c]) << "row by row storage";
        }
    }
}

TEST(Matrix4Test, MultiplyIsTheStandardProductSummedFromTheFirstTerm) {
    const Matrix4 a = FromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    const Matrix4 b = FromRows({0, 1, 0, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 0, 0, 3});
    // Row 0 is 1*(0, 1, 0, 0) + 2*(0, 0, 1, 0) + 3*(2, 0, 0, 0) + 4*(0, 0, 0, 3) = (6, 1, 2, 12).
    // With the factors swapped it would be (5, 6, 7, 8), so the argument order is checked too.
    const Matrix4 expected = FromRows({6, 1, 2, 12, 14, 5, 6, 24, 22, 9, 10, 36, 30, 13, 14, 48});
    const Matrix4 product = Matrix4::Multiply(a, b);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(product.m[i], expected.m[i]) << "element [" << i / 4 << "][" << i % 4 << "]";
    }

    // ((1e8 + 1) - 1e8) + 1 is 1 in float; any other order of the four terms
    // gives 0 or 2, so this pins the summation order k = 0..3.
    const Matrix4 cancelling = FromRows({1e8f, 1, -1e8f, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const Matrix4 ones = FromRows({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
    EXPECT_EQ(Matrix4::Multiply(cancelling, ones)(0, 0), 1.0f);
}

TEST(Matrix4Test, TransposeSwapsRowsAndColumnsInPlace) {
    Matrix4 matrix = FromRows({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    matrix.Transpose();
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Each value starts out as its own index 4 * r + c, so a moved element tells where it
            // came from: (0, 1) held 1 and must now hold 4.
            EXPECT_EQ(matrix(r, c), static_cast<float>(4 * c + r)) << r << "," << c;
        }
    }
}

// Expected bits come from an independent float-by-float evaluation of the
// same steps; the comments give the decimal values.
TEST(Matrix4Test, LookAtScalesByTheRoundedReciprocalOfTheLength) {
    // Dividing (1, 1, 3) by its length would give z.z = 0.90453398 instead of
    // 0.90453404; the w components must not be read.
    const Matrix4 view = Matrix4::LookAt({2, -1, 5, 7}, {1, 1, 3, 7}, {0, 1, 0, 7});
    // Rows (0.94868326, -0.09534626, 0.30151135, 0), (0, 0.9534626, 0.30151135, 0),
    // (-0.31622776, -0.28603876, 0.90453404, 0), (-0.31622767, 2.574349, -4.8241816, 1).
    ExpectBits(view, {0x3F72DCE8, 0xBDC344E6, 0x3E9A5FB2, 0x00000000,  //
                      0x00000000, 0x3F741620, 0x3E9A5FB2, 0x00000000,  //
                      0xBEA1E89B, 0xBE9273AC, 0x3F678F8B, 0x00000000,  //
                      0xBEA1E898, 0x4024C222, 0xC09A5FB2, 0x3F800000});
}

TEST(Matrix4Test, LookAtKeepsZeroLengthAxesZero) {
    struct Row {
        const char* name;
        Float4 eye, direction;
        Testing::Bits16 expected;
    };
    // The translation is a negated dot product, so a zero axis gives -0, which is 0x80000000 and
    // differs from +0 only in the bits. In the second row z is (0, 1, 0) and the eye's y is -5,
    // hence 5 (0x40A00000).
    const Row rows[] = {
        {"zero direction",
         {1, 2, 3, 0},
         {0, 0, 0, 0},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80000000, 0x80000000, 0x80000000, 0x3F800000}},
        {"direction along up",
         {0, -5, 0, 0},
         {0, 5, 0, 0},
         {0, 0, 0, 0, 0, 0, 0x3F800000, 0, 0, 0, 0, 0, 0x80000000, 0x80000000, 0x40A00000, 0x3F800000}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ExpectBits(Matrix4::LookAt(row.eye, row.direction, {0, 1, 0, 0}), row.expected);
    }
}

}  // namespace
}  // namespace QelGraphDrawer::Space
