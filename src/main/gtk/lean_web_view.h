#pragma once
// The web view set up lean. Most of a start and most of the memory are the toolkit's own, and three
// settings leave out the parts of it that a page of forms and text has no use for: GTK's OpenGL probe,
// WebKit's DMA-BUF renderer (which starts OpenGL in this process) and the web process drawing with OpenGL.
// The page looks the same without them: it is drawn on the CPU. A user who set one of the variables
// involved keeps what they set.

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <string>
#include <vector>

namespace vltr::shell {

// Before gtk_init, on the only thread there is: GDK_GL=disable and WEBKIT_DISABLE_DMABUF_RENDERER=1, each
// only where the user has not set that variable.
void set_lean_environment();

// The web view's hardware acceleration policy NEVER, unless the user asked WebKit for compositing with
// WEBKIT_FORCE_COMPOSITING_MODE.
void set_lean_settings(WebKitSettings* settings);

// The names of the variables set_lean_environment set (those the user had not set).
std::vector<std::string> lean_environment_set_here();

// A launch context for the programs started on the user's behalf (the browser), in which the variables
// that set_lean_environment set are removed again: they are this program's choices, not the user's.
// The caller unrefs it.
GAppLaunchContext* launch_context_without_lean_environment();

}  // namespace vltr::shell
