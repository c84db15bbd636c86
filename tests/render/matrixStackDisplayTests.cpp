// The renderer's matrix stacks against a fixed-function GL's: the same operations give the same
// matrices to the bit, so handing the driver the renderer's matrices moves no pixel.
#include "render/matrixStack.h"
#include "tests/support/glTestContext.h"

#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace qvr;

namespace {

// Compares the raw bytes of 16 floats, so a difference in the last bit, or 0 against -0, counts as
// a mismatch, which a float comparison would let through.
bool sameBits(const float* a, const float* b)
{
    return std::memcmp(a, b, 16 * sizeof(float)) == 0;
}

} // namespace

TEST(MatrixStack, EveryOperationGivesTheDriversMatrixToTheBit)
{
    // A real GL context is needed, because the driver computes the reference matrices.
    qvr::test::cGlTestContext context;
    ASSERT_TRUE(context.ok()) << context.error();
    // A fixed seed, so every run replays the same 2400 operations.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-300.0f, 300.0f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_int_distribution<int> operation(0, 5);
    cMatrixStack stack;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    int32_t checked = 0;
    for (int32_t round = 0; round < 200; ++round) {
        // Both sides restart from identity each round, so a mismatch comes from at most 12 steps.
        glLoadIdentity();
        stack.loadIdentity();
        for (int32_t step = 0; step < 12; ++step) {
            float m[16];
            for (float& v : m) {
                // Every third step scales entries by up to ±300, so large products are also
                // compared; other steps keep them within [-1, 1].
                v = unit(random) * (step % 3 == 0 ? value(random) : 1.0f);
            }
            const float x = value(random), y = value(random), z = value(random);
            switch (operation(random)) {
            case 0:
                glLoadMatrixf(m);
                stack.load(m);
                break;
            case 1:
                glMultMatrixf(m);
                stack.multiply(m);
                break;
            case 2:
                glTranslatef(x, y, z);
                stack.translate(x, y, z);
                break;
            case 3:
                // Scale factors stay within ±3.
                glScalef(x * 0.01f, y * 0.01f, z * 0.01f);
                stack.scale(x * 0.01f, y * 0.01f, z * 0.01f);
                break;
            case 4:
                glOrtho(0.0, 800.0, 0.0, 600.0, -1.0, 1.0);
                stack.ortho(0.0f, 800.0f, 0.0f, 600.0f, -1.0f, 1.0f);
                break;
            // Push, translate and pop must give back the pushed matrix exactly on both sides.
            default:
                glPushMatrix();
                stack.push();
                glTranslatef(x, y, z);
                stack.translate(x, y, z);
                glPopMatrix();
                stack.pop();
                break;
            }
            float driver[16];
            glGetFloatv(GL_MODELVIEW_MATRIX, driver);
            // Stops at the first mismatch and names its round and step.
            ASSERT_TRUE(sameBits(driver, stack.top().data())) << "round " << round << ", step " << step;
            ++checked;
        }
    }
    // 200 rounds of 12 steps.
    EXPECT_EQ(checked, 2400);

    // The 2D mode's projection, made as the driver makes gluOrtho2D's.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0.0, 800.0, 0.0, 600.0);
    stack.loadIdentity();
    // gluOrtho2D is an orthographic projection with near -1 and far 1, so ortho with those bounds
    // must give the driver's matrix.
    stack.ortho(0.0f, 800.0f, 0.0f, 600.0f, -1.0f, 1.0f);
    float driver[16];
    glGetFloatv(GL_PROJECTION_MATRIX, driver);
    EXPECT_TRUE(sameBits(driver, stack.top().data()));
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

TEST(MatrixStack, PopKeepsTheLastMatrix)
{
    cMatrixStack stack;
    stack.translate(1.0f, 2.0f, 3.0f);
    stack.push();
    // The depth counts the bottom matrix as well, so one push gives 2.
    EXPECT_EQ(stack.depth(), 2u);
    stack.scale(2.0f, 2.0f, 2.0f);
    EXPECT_EQ(stack.top()[0], 2.0f);
    EXPECT_TRUE(stack.pop());
    // After the pop the scale is gone, and index 13 of the column-major matrix holds the y
    // translation of 2.
    EXPECT_EQ(stack.top()[0], 1.0f);
    EXPECT_EQ(stack.top()[13], 2.0f);
    // Popping the last matrix fails and leaves it in place.
    EXPECT_FALSE(stack.pop());
    EXPECT_EQ(stack.depth(), 1u);
    EXPECT_EQ(stack.top()[14], 3.0f);
}
