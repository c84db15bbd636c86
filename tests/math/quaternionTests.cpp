// Quaternion rotations, products and the single-division inverse.
#include "math/cQuaternion.h"
#include "math/constants.h"

#include <gtest/gtest.h>

#include <cmath>

using qvr::cMatrix4f;
using qvr::cQuaternion;
using qvr::cVec3f;
using qvr::kPi;

namespace {

constexpr float kEps = 1e-6f;

void expectQuat(const cQuaternion& q, float w, float x, float y, float z, float eps = kEps)
{
    EXPECT_NEAR(q.w, w, eps);
    EXPECT_NEAR(q.x, x, eps);
    EXPECT_NEAR(q.y, y, eps);
    EXPECT_NEAR(q.z, z, eps);
}

} // namespace

TEST(Quaternion, AxisAngleNormalizesTheAxisAndRotatesVectors)
{
    cQuaternion q;
    // The axis (0, 2, 0) has length 2, so the expected y of 1, which is sin of half of pi, holds
    // only once the axis is normalized; w is the cosine of half the angle.
    q.setAxisAngle(kPi, cVec3f(0, 2, 0));
    expectQuat(q, std::cos(kPi / 2), 0, 1, 0);

    // A half turn about y sends (1, 0, 0) to (-1, 0, 0).
    const cVec3f r = q.rotateVector(cVec3f(1, 0, 0));
    EXPECT_NEAR(r.x, -1, kEps);
    EXPECT_NEAR(r.y, 0, kEps);
    EXPECT_NEAR(r.z, 0, kEps);

    // A quarter turn about z takes x to y.
    q.setAxisAngle(kPi / 2, cVec3f(0, 0, 1));
    const cVec3f s = q.rotateVector(cVec3f(1, 0, 0));
    EXPECT_NEAR(s.x, 0, kEps);
    EXPECT_NEAR(s.y, 1, kEps);
}

TEST(Quaternion, ProductIsHamiltonsAndNotCommutative)
{
    cQuaternion a, b;
    a.setAxisAngle(kPi / 2, cVec3f(1, 0, 0));
    b.setAxisAngle(kPi / 2, cVec3f(0, 1, 0));
    // Both orders of two quarter turns, about x and then y; the two results differ only in the
    // sign of z.
    const cQuaternion ab = a.multiply(b);
    const cQuaternion ba = b.multiply(a);
    expectQuat(ab, 0.5f, 0.5f, 0.5f, 0.5f);
    expectQuat(ba, 0.5f, 0.5f, 0.5f, -0.5f);

    // i * j = k for the basis quaternions.
    expectQuat(cQuaternion(0, 1, 0, 0).multiply(cQuaternion(0, 0, 1, 0)), 0, 0, 0, 1);

    cQuaternion c = a;
    // rotate multiplies in place with its argument on the right, so it matches a.multiply(b).
    c.rotate(b);
    expectQuat(c, ab.w, ab.x, ab.y, ab.z);
    cQuaternion d = a;
    // The axis of length 3 is normalized as well, giving the same product as b.
    d.rotateAxisAngle(kPi / 2, cVec3f(0, 3, 0));
    expectQuat(d, ab.w, ab.x, ab.y, ab.z);
}

TEST(Quaternion, InvertDividesByTheLengthOnce)
{
    const cQuaternion q(2, 0, 0, 0);
    EXPECT_FLOAT_EQ(q.length(), 2);
    // The conjugate halved, not the true inverse (which would be divided by 4).
    expectQuat(q.inverted(), 1, 0, 0, 0);

    // (1, 1, 1, 1) has length 2, so its conjugate divided once by 2 has components of 0.5 and
    // -0.5.
    cQuaternion p(1, 1, 1, 1);
    p.invert();
    expectQuat(p, 0.5f, -0.5f, -0.5f, -0.5f);

    cQuaternion c(1, 2, 3, 4);
    c.conjugate();
    expectQuat(c, 1, -2, -3, -4);
    // conjugated returns a new quaternion and leaves c as it is; conjugating c a second time gives
    // back (1, 2, 3, 4).
    expectQuat(c.conjugated(), 1, 2, 3, 4);
}

TEST(Quaternion, ToMatrixMatchesRotateVector)
{
    const cMatrix4f identity = cQuaternion(1, 0, 0, 0).toMatrix();
    // i % 5 == 0 picks indices 0, 5, 10 and 15, the diagonal of the 4 x 4 matrix.
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(identity.value[i], (i % 5 == 0) ? 1.0f : 0.0f) << "element " << i;
    }

    cQuaternion q;
    q.setAxisAngle(0.7f, cVec3f(1, 2, -0.5f));
    const cMatrix4f m = q.toMatrix();
    const cVec3f v(0.3f, -1.2f, 2.5f);
    const cVec3f expected = q.rotateVector(v);
    // A w of 1 lets the translation column take part; a pure rotation has no translation, so w
    // stays 1.
    const qvr::cVec4f got = m.transform(qvr::cVec4f(v.x, v.y, v.z, 1));
    EXPECT_NEAR(got.x, expected.x, 1e-5f);
    EXPECT_NEAR(got.y, expected.y, 1e-5f);
    EXPECT_NEAR(got.z, expected.z, 1e-5f);
    EXPECT_FLOAT_EQ(got.w, 1);
    // Column-major: the row-0, column-1 element sits at value[4].
    EXPECT_FLOAT_EQ(m.value[4], 2 * (q.x * q.y - q.w * q.z));
}
