#pragma once
// Desktop stand-in for the vendor's EGL helper: an OpenGL ES 1.1 context and surface of
// 1024 x 600 pixels, either on an SDL window (X11) or, headless, on a pbuffer of Mesa's
// surfaceless platform.

#include <EGL/egl.h>

#include "PlatformStandIn/screen/screen.h"

extern EGLDisplay egl_disp;
extern EGLSurface egl_surf;

// 0 on success, with the context current and the swap interval set.
int bbutil_init_egl(screen_context_t context);
// Presents the frame (and captures it to PNG when asked for by the stand-in's controls).
void bbutil_swap(void);
// Releases everything; nothing happens when it is already released.
void bbutil_terminate(void);
