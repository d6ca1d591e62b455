#include "report/short_number.h"

#include <cmath>
#include <cstring>

#include "run/messages.h"

std::string format_value8(double x) {
  const double size = std::fabs(x);
  std::string text;
  if ((size >= 1e-20 && size < 0.001) || size >= 1e6) {
    // Fewer significant digits where the text would not fit: never cut it.
    for (int digits = 3; digits >= 1; --digits) {
      text = strprintf("%8.*g", digits, x);
      if (text.size() <= 8) break;
    }
    return text;
  }
  for (int decimals = 3; decimals >= 0; --decimals) {
    text = strprintf("%8.*f", decimals, x);
    if (text.size() <= 8) break;
  }
  // Only zeros after the decimal point are trimmed.
  if (text.find('.') != std::string::npos) {
    while (text.size() > 1 && text[text.size() - 1] == '0' && text[text.size() - 2] == '0') text.pop_back();
  }
  return text;
}

int format_value8(char* buffer, double x) {
  const std::string text = format_value8(x);
  std::memset(buffer, 0, kValue8BufferSize);
  std::memcpy(buffer, text.data(), text.size());
  return static_cast<int>(text.size());
}
