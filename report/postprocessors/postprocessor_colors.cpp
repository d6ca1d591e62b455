/*
 * Gives test curves their post-processor colour text. The curve-colour list holds indexes into the
 * colour entries, and each entry may carry a post-processor colour.
 */
#include "report/postprocessors/postprocessor_colors.h"

#include "run/messages.h"

namespace {

// The postprocessor colour of curve-colour list entry `position`; null
// when the colour has none (a "color" line of zelk.cfg).
const std::string* postprocessor_color(const ColorConfig& colors, int position) {
  const int entry = colors.curve_colors[static_cast<std::size_t>(position)];
  // An index outside the entries counts as having no post-processor colour.
  if (entry < 0 || entry >= static_cast<int>(colors.entries.size())) return nullptr;
  const Text& pp_color = colors.entries[static_cast<std::size_t>(entry)].pp_color;
  return pp_color ? &*pp_color : nullptr;
}

}  // namespace

std::string test_color_text(const ColorConfig& colors, int test_index) {
  const int count = static_cast<int>(colors.curve_colors.size());
  // An empty list gives every test "1".
  if (count == 0) return "1";
  // For example, with 3 list entries, test index 4 maps to position 1. If that entry has no
  // post-processor colour, the text is "2".
  const int position = test_index % count;
  const std::string* pp_color = postprocessor_color(colors, position);
  return pp_color != nullptr ? *pp_color : std::to_string(position + 1);
}

void warn_about_positional_colors(const ColorConfig& colors) {
  for (std::size_t position = 0; position < colors.curve_colors.size(); ++position) {
    if (postprocessor_color(colors, static_cast<int>(position)) != nullptr) continue;
    print_message(
        "Warning: the curve colours of zelk.cfg have no post-processor colour (CURVE_COLORS); the post-processor "
        "files name each by its position in the curve-colour list\n");
    // The first colour without one triggers the warning and ends the loop, so the warning appears
    // at most once per call.
    return;
  }
}
