// Matrix stacks with a fixed-function GL's arithmetic.
#include "render/matrixStack.h"

#include <algorithm>

namespace qvr {

namespace {

// Column-major, as are all matrices here; a[4 * c + r] is row r of column c.
const cMatrixStack::cMatrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// product = a * b, row by row, each element summed left to right.
void multiplyInto(float* product, const float* a, const float* b)
{
    // For column-major a, a[i], a[4+i], a[8+i], a[12+i] is row i. Each product element sums its
    // four terms from k = 0 to 3. product must not overlap a, which is why multiply() copies the
    // top first.
    for (int i = 0; i < 4; ++i) {
        const float ai0 = a[i], ai1 = a[4 + i], ai2 = a[8 + i], ai3 = a[12 + i];
        product[i] = ai0 * b[0] + ai1 * b[1] + ai2 * b[2] + ai3 * b[3];
        product[4 + i] = ai0 * b[4] + ai1 * b[5] + ai2 * b[6] + ai3 * b[7];
        product[8 + i] = ai0 * b[8] + ai1 * b[9] + ai2 * b[10] + ai3 * b[11];
        product[12 + i] = ai0 * b[12] + ai1 * b[13] + ai2 * b[14] + ai3 * b[15];
    }
}

} // namespace

cMatrixStack::cMatrixStack() : mStack{kIdentity} {}

void cMatrixStack::push()
{
    mStack.push_back(mStack.back());
}

bool cMatrixStack::pop()
{
    // The bottom matrix is never removed, so top() always has a matrix to return.
    if (mStack.size() < 2) {
        return false;
    }
    mStack.pop_back();
    return true;
}

void cMatrixStack::loadIdentity()
{
    mStack.back() = kIdentity;
}

void cMatrixStack::load(const float m[16])
{
    std::copy(m, m + 16, mStack.back().begin());
}

void cMatrixStack::multiply(const float m[16])
{
    // A copy, because multiplyInto writes the top while still reading its old values.
    const cMatrix a = mStack.back();
    multiplyInto(mStack.back().data(), a.data(), m);
}

cMatrixStack::cMatrix cMatrixStack::product(const cMatrix& a, const cMatrix& b)
{
    cMatrix out;
    multiplyInto(out.data(), a.data(), b.data());
    return out;
}

void cMatrixStack::translate(float x, float y, float z)
{
    float* m = mStack.back().data();
    // Multiplying by a translation changes only column 3: each new m[12 + r] is row r dotted with
    // (x, y, z, 1), summed in that order.
    m[12] = m[0] * x + m[4] * y + m[8] * z + m[12];
    m[13] = m[1] * x + m[5] * y + m[9] * z + m[13];
    m[14] = m[2] * x + m[6] * y + m[10] * z + m[14];
    m[15] = m[3] * x + m[7] * y + m[11] * z + m[15];
}

void cMatrixStack::scale(float x, float y, float z)
{
    float* m = mStack.back().data();
    for (int r = 0; r < 4; ++r) {
        // Scaling multiplies columns 0 to 2 by x, y and z; column 3 stays.
        m[r] *= x;
        m[4 + r] *= y;
        m[8 + r] *= z;
    }
}

void cMatrixStack::ortho(float left, float right, float bottom, float top, float nearVal, float farVal)
{
    cMatrix m = {};
    // For ortho(0, 800, 0, 600, -1, 1): m[0] = 0.0025, m[12] = -1, m[5] = 1/300, m[13] = -1, m[10]
    // = -1 and m[14] = 0.
    m[0] = 2.0f / (right - left);
    m[12] = -(right + left) / (right - left);
    m[5] = 2.0f / (top - bottom);
    m[13] = -(top + bottom) / (top - bottom);
    m[10] = -2.0f / (farVal - nearVal);
    m[14] = -(farVal + nearVal) / (farVal - nearVal);
    m[15] = 1.0f;
    multiply(m.data());
}

} // namespace qvr
