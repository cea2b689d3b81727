// Matrices of the plug-in interface and the rounding every drawing call uses.
#include <cmath>

#include "graphics_fixtures.h"

namespace {

// Reads the struct through a pointer to xx as six doubles in a row, so the wanted values follow
// the argument order of jgraphics_matrix_init. The message uses i - 1 because i has already moved
// on.
void expect_matrix(const t_jmatrix &m, std::initializer_list<double> want)
{
    const double *got = &m.xx;
    int i = 0;
    for (double w : want)
        EXPECT_NEAR(got[i++], w, 1e-6) << "field " << i - 1;
}

} // namespace

TEST(Matrix, OperationsAppendAfterTheMatrix)
{
    t_jmatrix m;
    jgraphics_matrix_init(&m, 2, 0, 0, 2, 0, 0);
    // The offset is added after the scaling and stays 5; applied before it, it would become 10.
    jgraphics_matrix_translate(&m, 5, 5);
    expect_matrix(m, {2, 0, 0, 2, 5, 5});
    // Scaling also reaches the offsets: 5 * 3 = 15 and 5 * 4 = 20.
    jgraphics_matrix_scale(&m, 3, 4);
    expect_matrix(m, {6, 0, 0, 8, 15, 20});
    jgraphics_matrix_init_translate(&m, 1, 0);
    jgraphics_matrix_rotate(&m, juce::MathConstants<double>::halfPi);
    double x = 0, y = 0;
    jgraphics_matrix_transform_point(&m, &x, &y); // (1, 0) turned to (0, 1)
    EXPECT_NEAR(x, 0, 1e-6);
    EXPECT_NEAR(y, 1, 1e-6);
}

TEST(Matrix, InitialisersStoreAsGiven)
{
    t_jmatrix m;
    jgraphics_matrix_init_identity(&m);
    expect_matrix(m, {1, 0, 0, 1, 0, 0});
    jgraphics_matrix_init_scale(&m, 2, 3);
    expect_matrix(m, {2, 0, 0, 3, 0, 0});
    jgraphics_matrix_init_rotate(&m, 0.5);
    expect_matrix(m, {std::cos(0.5), std::sin(0.5), -std::sin(0.5), std::cos(0.5), 0, 0});
    EXPECT_EQ(m.xx, std::cos(0.5)); // doubles, not narrowed
}

TEST(Matrix, InvertAndMultiply)
{
    t_jmatrix m, inv, product;
    // Offsets of the inverse are -6 / 2 = -3 and -8 / 4 = -2.
    jgraphics_matrix_init(&m, 2, 0, 0, 4, 6, 8);
    inv = m;
    jgraphics_matrix_invert(&inv);
    expect_matrix(inv, {0.5, 0, 0, 0.25, -3, -2});
    jgraphics_matrix_multiply(&product, &m, &inv);
    expect_matrix(product, {1, 0, 0, 1, 0, 0});
    // The squared offsets are 6 * 2 + 6 = 18 and 8 * 4 + 8 = 40, which a result written too early
    // would spoil.
    jgraphics_matrix_multiply(&m, &m, &m); // the result may be an operand
    expect_matrix(m, {4, 0, 0, 16, 18, 40});

    // The determinant is 1 * 4 - 2 * 2 = 0, so no inverse exists and the matrix stays as it was.
    t_jmatrix singular = {1, 2, 2, 4, 3, 3};
    jgraphics_matrix_invert(&singular);
    expect_matrix(singular, {1, 2, 2, 4, 3, 3});
}

TEST(Round, HalvesRoundUpAndExtremesAreHeld)
{
    struct Case {
        double in;
        int out;
    } cases[] = {{2.5, 3}, {-2.5, -2}, {0.49, 0}, {-0.5, 0}, {1.4999999, 1}, {3.5, 4},
                 {NAN, 0}, {1e300, INT32_MAX}, {-1e300, INT32_MIN}, {INFINITY, INT32_MAX}};
    for (const auto &c : cases)
        EXPECT_EQ(jgraphics_round(c.in), c.out) << c.in;
}
