// The reason the system gave for a failure, as a message ends with it after
// the file's name: " (No space left on device)". Every program of the tree
// words its file errors so.
#pragma once

#include <string>

// " (<strerror(error)>)"; empty for 0, a failure without a reason.
std::string error_reason(int error);
