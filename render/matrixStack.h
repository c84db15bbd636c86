// The renderer's own matrix stacks (projection, modelview), which it hands to every program as
// values. The arithmetic is a fixed-function GL's own, in single precision and in its order, so
// that a matrix made here is the matrix such a driver would have made, to the bit: the show's
// pictures were made with those.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace qvr {

class cMatrixStack {
public:
    using cMatrix = std::array<float, 16>;  // column-major

    //! One identity matrix.
    cMatrixStack();

    const cMatrix& top() const { return mStack.back(); }
    //! A copy of the top on top.
    void push();
    //! Back to the matrix below; the last one stays (false then).
    bool pop();
    size_t depth() const { return mStack.size(); }

    void loadIdentity();
    void load(const float m[16]);
    //! top = top * m.
    void multiply(const float m[16]);
    //! top = top * translation(x, y, z).
    void translate(float x, float y, float z);
    //! top = top * scaling(x, y, z).
    void scale(float x, float y, float z);
    //! a * b with the same arithmetic, without a stack.
    static cMatrix product(const cMatrix& a, const cMatrix& b);
    //! top = top * the parallel projection of the box (as glOrtho).
    void ortho(float left, float right, float bottom, float top, float nearVal, float farVal);

private:
    std::vector<cMatrix> mStack;
};

} // namespace qvr
