#include "plot/gl_context.h"

#include <GL/gl.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "plot/memory_room.h"
#include "plot/renderer_need.h"
#include "run/messages.h"

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

// Why no image can be drawn, for the warnings of the images not written.
constexpr const char* kNoContext = "no off-screen GL context (OSMesaCreateContextExt failed)";
constexpr const char* kNoBuffer = "the image buffer could not be made";
constexpr const char* kNotBound = "the image buffer could not be bound (OSMesaMakeCurrent failed)";

// Whether ulimit -v or ulimit -d sets a limit.
bool memory_limited() {
  for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    rlimit limit{};
    if (::getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) return true;
  }
  return false;
}

// Why the renderer is not started: what it needs, and with what the user
// set that it needs more. Without a memory limit only its threads' stacks
// (ulimit -s) can be too large to be had.
std::string too_little_memory(std::uint64_t need, int threads, bool shader_cache) {
  std::string with;
  if (threads > 0) with += strprintf(" with LP_NUM_THREADS=%d", threads);
  if (shader_cache) with += threads > 0 ? " and the shader cache" : " with the shader cache";
  const char* under =
      memory_limited() ? "under the limits of ulimit -v and ulimit -d" : "for its threads with stacks of ulimit -s";
  // Rounded up to whole MiB without passing the largest need round to 0.
  return strprintf("too little memory for the renderer %s (%llu MiB needed%s)", under,
                   static_cast<unsigned long long>(need / kMiB + (need % kMiB != 0 ? 1 : 0)), with.c_str());
}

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
// sanitizer builds these are not zelk's leaks (tools/lsan.supp lists them),
// and the list of suppressed ones stays off standard error, which the tests
// read.
extern "C" const char* __lsan_default_suppressions() {
  return
#include "plot/lsan_suppressions.inc"
      ;
}
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

GlContext::GlContext() {
  // The renderer would start a thread per processor, each with address space
  // of its own, and fail under a memory limit; the program is single-threaded
  // and so is its drawing, unless the user chose otherwise.
  setenv("LP_NUM_THREADS", "0", 0);
  // Mesa would keep a shader cache in the user's home: a run writes only
  // into its working directory.
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
  const int threads = renderer_threads(std::getenv("LP_NUM_THREADS"), processors_available());
  const bool shader_cache = shader_cache_on(std::getenv("MESA_SHADER_CACHE_DISABLE"));
  // A thread's own malloc arena reserves 64 MiB of address space, whether a
  // limit leaves room for it or not: where only some fitted, the renderer
  // failed at limits far above its need. Sharing the program's arena, a
  // thread of the renderer needs its stack.
  mallopt(M_ARENA_MAX, 1);
  const std::uint64_t thread_space = default_thread_space();
  if (const std::uint64_t need = renderer_need(threads, shader_cache, thread_space);
      !memory_room_for(need, threads > 0 ? thread_space : 0)) {
    failure_ = too_little_memory(need, threads, shader_cache);
    return;
  }
  spare_ = OSMesaCreateContextExt(OSMESA_RGBA, 16, 0, 0, nullptr);
  if (spare_ == nullptr) {
    std::fputs("OSMesaCreateContextExt failed!\n", stderr);
    failure_ = kNoContext;
  }
  valid_ = spare_ != nullptr;
}

GlContext::~GlContext() {
  if (spare_ != nullptr) OSMesaDestroyContext(spare_);
  for (const Surface& surface : surfaces_) OSMesaDestroyContext(surface.context);
}

bool GlContext::set_image_size(int width, int height) {
  if (!valid_) return false;
  GLint max_width = 0;
  GLint max_height = 0;
  OSMesaGetIntegerv(OSMESA_MAX_WIDTH, &max_width);
  OSMesaGetIntegerv(OSMESA_MAX_HEIGHT, &max_height);
  width = limited(width, max_width, "width");
  height = limited(height, max_height, "height");
  if (width <= 0 || height <= 0) {
    std::fputs("Realloc image buffer failed!\n", stderr);
    failure_ = kNoBuffer;
    return false;
  }
  Surface* surface = nullptr;
  for (Surface& candidate : surfaces_) {
    if (candidate.width == width && candidate.height == height) surface = &candidate;
  }
  if (surface != nullptr) {
    // Cleared in place: the buffer stays where the context expects it.
    std::fill(surface->color_buffer.begin(), surface->color_buffer.end(), 0);
  } else {
    OSMesaContext context =
        spare_ != nullptr ? std::exchange(spare_, nullptr) : OSMesaCreateContextExt(OSMESA_RGBA, 16, 0, 0, nullptr);
    if (context == nullptr) {
      std::fputs("OSMesaCreateContextExt failed!\n", stderr);
      failure_ = kNoContext;
      return false;
    }
    // Moving a Surface keeps its buffer's storage, so earlier bindings stay valid.
    surfaces_.push_back(
        {context, std::vector<unsigned char>(static_cast<std::size_t>(width) * height * 4, 0), width, height});
    surface = &surfaces_.back();
  }
  if (!OSMesaMakeCurrent(surface->context, surface->color_buffer.data(), GL_UNSIGNED_BYTE, width, height)) {
    std::fputs("OSMesaMakeCurrent failed!\n", stderr);
    failure_ = kNotBound;
    return false;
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
