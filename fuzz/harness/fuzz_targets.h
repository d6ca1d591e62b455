// The fuzz targets: one entry per parser, each taking one input as libFuzzer
// hands it over. The regression test feeds the saved findings through the
// same entries.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

using Entry = int (*)(const std::uint8_t* data, std::size_t size);

// The control file; after kAnswersSeparator, the answers on standard input.
// The data files curves/test1.dat, curves/test2.dat and curves/sim.dat exist.
int control_file_input(const std::uint8_t* data, std::size_t size);
// "zelk.cfg" of the installation.
int zelk_cfg_input(const std::uint8_t* data, std::size_t size);
// "output_units.txt" of the installation, with the unit factors computed.
int output_units_input(const std::uint8_t* data, std::size_t size);
// "name_mapping.txt" of the working directory.
int name_mapping_input(const std::uint8_t* data, std::size_t size);
// Named files (split_files); the first is read with read_curve_file. One
// entry for every curve layout: the targets differ in seeds and dictionaries.
int curve_file_input(const std::uint8_t* data, std::size_t size);
// An encrypted parameter file named by PARAM_FILE. First byte even: the file
// as it is; odd: a password line and the payload, enciphered here.
int param_file_input(const std::uint8_t* data, std::size_t size);
// zelk_encrypt. First byte 0 (mod 3): -d on the file as it is; 1: a password
// line and a payload made into a results file here, which -d must open and
// give back; 2: -e on the bytes, whose file must give them back.
int encrypt_tool_input(const std::uint8_t* data, std::size_t size);

// A byte choosing the count of data files and the ISO9790 mode, a page
// template, then after each "\n==zelk-fuzz-text==\n" one text of the
// run (main page name, DES_MOD, DES_GLO, FONT_SMALL, FONT_LARGE, loadcase
// name, description, curve title, signal name, corridor file), filled as
// every kind of page; escaped texts must read back unchanged.
int template_fill_input(const std::uint8_t* data, std::size_t size);

struct Target {
  const char* name;  // of the folders under fuzz/corpus, fuzz/dict, fuzz/regressions
  Entry entry;
};

inline constexpr Target kTargets[] = {
    {"control_file", control_file_input},
    {"zelk_cfg", zelk_cfg_input},
    {"output_units", output_units_input},
    {"name_mapping", name_mapping_input},
    {"curve_column_table", curve_file_input},
    {"curve_xydata", curve_file_input},
    {"curve_iso_mme", curve_file_input},
    {"curve_curveplot", curve_file_input},
    {"curve_pamview", curve_file_input},
    {"curve_diadem", curve_file_input},
    {"param_file", param_file_input},
    {"encrypt_tool", encrypt_tool_input},
    {"template_fill", template_fill_input},
};

}  // namespace fuzz
