// The entry of the test programs without a display. They run the same wherever they are started
// (a desktop session, an Xvfb shared with the display tests, a bare console): the display
// variables are removed before any test, so the fatal-error path's message box and SDL's video
// never find a server and nothing waits for a click. Children started by death tests inherit this.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
