// PNG files of the images: 8-bit RGB, not interlaced, zlib level 9.
#pragma once

// Results of write_png_file; callers may ignore them, the notices are printed.
inline constexpr int kPngWritten = 0;
inline constexpr int kPngCannotOpen = 14000;     // "Can't open file %s !"
inline constexpr int kPngNoWriteStruct = 14010;  // libpng gave no write context
inline constexpr int kPngNoInfoStruct = 14020;   // libpng gave no image-information record
inline constexpr int kPngWriteFailed = 14030;    // libpng or the file failed while writing

// Writes `rgb` (width x height pixels, 3 bytes each, tightly packed rows,
// bottom row first, as glReadPixels gives them) to `path` with the top row
// first. On any failure no file is left under `path`, and errno tells why
// the file could not be opened or written (0 when libpng failed on its own).
int write_png_file(const char* path, int width, int height, const unsigned char* rgb);
