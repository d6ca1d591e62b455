// The one off-screen GL context of the image phase (Mesa's OSMesa) and the
// colour buffer it draws into.
#pragma once

#include <GL/osmesa.h>

#include <string>
#include <vector>

class GlContext {
 public:
  // Creates the context (RGBA, 16 depth bits), which draws on the calling
  // thread: LP_NUM_THREADS is set to 0 for the process, and
  // MESA_SHADER_CACHE_DISABLE to true, unless the user set them. Stays
  // invalid where the memory limits (ulimit -v, ulimit -d) leave the
  // renderer less than it needs with the threads and the shader cache the
  // user chose (renderer_need) or its threads' stacks cannot be had at all
  // (memory_room_for), and when the context cannot be made (printing
  // "OSMesaCreateContextExt failed!\n").
  GlContext();
  ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  bool valid() const { return valid_; }

  // Makes the context current on a cleared buffer of this size (reduced to
  // the renderer's maximum) with the projection 0..1 both ways. False, with
  // a notice, when the buffer cannot be bound: nothing may then be drawn or
  // read back for this size.
  bool set_image_size(int width, int height);
  // Why the context could not be made or the last size not be bound.
  const std::string& failure() const { return failure_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // The drawn image as RGB bytes, rows bottom first (width x height x 3).
  void read_back_rgb(std::vector<unsigned char>& rgb) const;

 private:
  // Mesa keeps a framebuffer for every size one context is bound to, for as
  // long as the context lives: re-binding one context to the two image sizes
  // in turn grows by megabytes per image. So each size gets a context of its
  // own, bound to its own buffer.
  struct Surface {
    OSMesaContext context = nullptr;
    std::vector<unsigned char> color_buffer;  // RGBA, bound to the context
    int width = 0;
    int height = 0;
  };

  bool valid_ = false;
  std::string failure_;
  OSMesaContext spare_ = nullptr;  // made at start-up, taken by the first size
  std::vector<Surface> surfaces_;
  int width_ = 0;
  int height_ = 0;
};
