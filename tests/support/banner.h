// The line zelk starts its standard error and every results file with.
#pragma once

#include <string>

namespace test_support {

inline const std::string kBanner = "*** Zelk 3.61 ***\n";

}  // namespace test_support
