// ISO-MME tests: a test file that names its channels, one channel file per
// channel, and for later editions a CHANNEL directory of channel lists.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "curve_input/line_reader.h"
#include "run/model.h"

// Reads the test file from the reader's position: one curve per channel
// that can be read.
std::vector<Curve> read_iso_test_file(LineReader& file, const std::string& path);
// Reads the channels that the list files of the CHANNEL directory beside the
// test file name; a missing directory ends the run.
std::vector<Curve> read_iso_channels(const std::string& test_path, const std::string& test_reference);
// Fills the unit and points of a curve from an open channel file.
void read_iso_channel(LineReader& file, Curve& curve);
// The text behind the last ':' of a channel-file header line whose start,
// in upper case, is `key` (given in upper case); none otherwise.
std::optional<std::string_view> iso_header_value(std::string_view line, std::string_view key);
