// Helpers for tests that drive real windows on the test X server: shell commands and the answer
// to the program's fullscreen question.
#pragma once

#include <chrono>
#include <string>

namespace qvr::test {

//! Output of a shell command, trailing line ends removed.
std::string shell(const std::string& command);

//! Answers the fullscreen question with key ("Return" = Yes, "Escape" = No). The box is SDL's
//! dialog window named "Quorvane". Keys go to it only once it is mapped, again every half second
//! until it is gone; true when it went within timeout.
bool answerFullscreenQuestion(const char* key, std::chrono::seconds timeout = std::chrono::seconds(90));

//! What the last answerFullscreenQuestion saw, with times from its start: when the box appeared,
//! each key sent and what xdotool said, and on failure the whole window tree.
std::string questionReport();

} // namespace qvr::test
