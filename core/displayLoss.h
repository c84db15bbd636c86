// A display connection that breaks under the running program (the X server ended or was
// restarted): the program ends through the fatal path at once, and nothing on the way out talks
// to the dead connection again.
#pragma once

namespace qvr {

//! Makes a broken connection to the X server end the run with a named fatal error instead of
//! Xlib's own exit (after which SDL's exit handler would wait on the dead connection for ever).
//! Does nothing where the window system is not X.
void watchDisplayConnection();
//! Whether the connection to the display was lost: closing the window, message boxes and SDL's
//! shutdown are then skipped.
bool displayLost();
//! What the fatal error says when the connection to display breaks.
const char* displayLostMessage();

} // namespace qvr
