// The program version, as the banner, the results file and the report pages
// print it. project() in the top CMakeLists.txt carries the same number.
#pragma once

inline constexpr const char* kZelkVersion = "3.61";
