// Texts from the run's input as they enter an HTML page.
#pragma once

#include <string>
#include <string_view>

#include "run/model.h"

// The text with '&', '<', '>' and '"' written as character references; every
// other byte, those from 128 up included, stays as it is.
std::string html_escape(std::string_view text);
// The same for a text that may be absent: an absent text is empty.
std::string html_text(const Text& text);
