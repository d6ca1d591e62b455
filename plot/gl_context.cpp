#include "plot/gl_context.h"

#include <GL/gl.h>

#include <cstdio>

namespace {

// The renderer's limit for a size, or `requested` when it gives none.
int limited(int requested, GLint maximum, const char* what) {
  if (maximum > 0 && requested > maximum) {
    std::fprintf(stderr, "Error: Requested %s (%d) exeeds max. %s (%d), set to max.\n", what, requested, what, maximum);
    return maximum;
  }
  return requested;
}

}  // namespace

#ifdef __SANITIZE_ADDRESS__
// Mesa keeps a few of its off-screen records until the process ends; in
// sanitizer builds these are not zelk's leaks, and the list of suppressed
// ones stays off standard error, which the tests read.
extern "C" const char* __lsan_default_suppressions() { return "leak:libOSMesa\nleak:libgallium\nleak:libLLVM\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

GlContext::GlContext() {
  context_ = OSMesaCreateContextExt(OSMESA_RGBA, 16, 0, 0, nullptr);
  if (context_ == nullptr) std::fputs("OSMesaCreateContextExt failed!\n", stderr);
}

GlContext::~GlContext() {
  if (context_ != nullptr) OSMesaDestroyContext(context_);
}

bool GlContext::set_image_size(int width, int height) {
  if (context_ == nullptr) return false;
  GLint max_width = 0;
  GLint max_height = 0;
  OSMesaGetIntegerv(OSMESA_MAX_WIDTH, &max_width);
  OSMesaGetIntegerv(OSMESA_MAX_HEIGHT, &max_height);
  width = limited(width, max_width, "width");
  height = limited(height, max_height, "height");
  if (width <= 0 || height <= 0) {
    std::fputs("Realloc image buffer failed!\n", stderr);
    return false;
  }
  // The buffer is cleared in place when it has room (the images alternate
  // between two sizes); a larger one is bound before the old one is
  // released. Either way the context never draws into freed memory, not
  // even after a failed binding.
  const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
  if (bytes <= color_buffer_.capacity()) {
    color_buffer_.assign(bytes, 0);
    if (!OSMesaMakeCurrent(context_, color_buffer_.data(), GL_UNSIGNED_BYTE, width, height)) {
      std::fputs("OSMesaMakeCurrent failed!\n", stderr);
      return false;
    }
  } else {
    std::vector<unsigned char> buffer(bytes, 0);
    if (!OSMesaMakeCurrent(context_, buffer.data(), GL_UNSIGNED_BYTE, width, height)) {
      std::fputs("OSMesaMakeCurrent failed!\n", stderr);
      return false;
    }
    color_buffer_.swap(buffer);
  }
  width_ = width;
  height_ = height;
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0.0, 1.0, 0.0, 1.0, -1.0, 1.0);
  return true;
}

void GlContext::read_back_rgb(std::vector<unsigned char>& rgb) const {
  rgb.resize(static_cast<std::size_t>(width_) * height_ * 3);
  glReadBuffer(GL_FRONT);
  glPixelTransferf(GL_RED_SCALE, 1.0f);
  glPixelTransferf(GL_GREEN_SCALE, 1.0f);
  glPixelTransferf(GL_BLUE_SCALE, 1.0f);
  glPixelTransferf(GL_ALPHA_SCALE, 1.0f);
  glFlush();
  glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
}
