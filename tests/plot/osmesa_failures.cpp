// Preloaded into zelk by the image tests: makes Mesa's off-screen calls fail
// as ZELK_TEST_OSMESA_FAILURE says ("create": no context, "bind": no
// binding of a buffer); anything else passes them on to Mesa.
#include <GL/osmesa.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

namespace {

bool failing(const char* what) {
  const char* failure = std::getenv("ZELK_TEST_OSMESA_FAILURE");
  return failure != nullptr && std::strcmp(failure, what) == 0;
}

template <class F>
F next_symbol(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" OSMesaContext OSMesaCreateContextExt(GLenum format, GLint depth_bits, GLint stencil_bits, GLint accum_bits,
                                                OSMesaContext share) {
  if (failing("create")) return nullptr;
  using Create = OSMesaContext (*)(GLenum, GLint, GLint, GLint, OSMesaContext);
  return next_symbol<Create>("OSMesaCreateContextExt")(format, depth_bits, stencil_bits, accum_bits, share);
}

extern "C" GLboolean OSMesaMakeCurrent(OSMesaContext context, void* buffer, GLenum type, GLsizei width,
                                       GLsizei height) {
  if (failing("bind")) return GL_FALSE;
  using Bind = GLboolean (*)(OSMesaContext, void*, GLenum, GLsizei, GLsizei);
  return next_symbol<Bind>("OSMesaMakeCurrent")(context, buffer, type, width, height);
}
