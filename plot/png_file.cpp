// libpng reports errors by longjmp: this file is the only place that calls
// setjmp, and write_png_file holds no object with a destructor, so a jump
// skips nothing that needs cleaning up.
#include "plot/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>

#include "process/output_files.h"

namespace {

// Ends a failed write: closes and removes the partial file. errno keeps the
// cause of the failure.
int discard_file(const OpenOutput& output, const char* path) {
  const int error = errno;
  discard_output_file(output.id);
  std::fprintf(stderr, "Can't write file %s !\n", path);
  errno = error;
  return kPngWriteFailed;
}

}  // namespace

int write_png_file(const char* path, int width, int height, const unsigned char* rgb) {
  // The libpng records first: when they cannot be made no file is created.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return kPngNoWriteStruct;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return kPngNoInfoStruct;
  }
  // Opened like every output file: not through a link, and removed if the
  // run ends with an error while it is open.
  const OpenOutput output = open_output_file(path);
  if (output.file == nullptr) {
    const int error = errno;
    std::fprintf(stderr, "Can't open file %s !\n", path);
    png_destroy_write_struct(&png, &info);
    errno = error;
    return kPngCannotOpen;
  }

  if (setjmp(png_jmpbuf(png))) {
    // A failed write of the file, or 0 when libpng failed on its own.
    const int error = errno;
    png_destroy_write_struct(&png, &info);
    errno = error;
    return discard_file(output, path);
  }
  errno = 0;
  png_init_io(png, output.file);
  png_set_compression_level(png, 9);
  // The charts are areas of one colour: unfiltered rows deflate smaller
  // than adaptively filtered ones, and the filter search is saved.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_set_packing(png);
  const png_size_t row_bytes = static_cast<png_size_t>(width) * 3;
  for (int row = height - 1; row >= 0; --row) png_write_row(png, rgb + row * row_bytes);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);

  // A full disk may show only when the buffered rest is written; a failed
  // close has removed the file.
  if (!close_output_file(output.id)) {
    const int error = errno;
    std::fprintf(stderr, "Can't write file %s !\n", path);
    errno = error;
    return kPngWriteFailed;
  }
  return kPngWritten;
}
