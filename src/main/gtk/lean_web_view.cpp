#include "main/gtk/lean_web_view.h"

#include <gtk/gtk.h>

#include <array>
#include <cstdlib>
#include <vector>

namespace vltr::shell {
namespace {

struct LeanVariable {
  const char* name;
  const char* value;
};

// GDK_GL=disable: gtk_init skips its OpenGL probe (most of its time), and the web process draws without
// OpenGL as well. WEBKIT_DISABLE_DMABUF_RENDERER: no OpenGL context in this process either.
constexpr std::array kLeanVariables{
    LeanVariable{"GDK_GL", "disable"},
    LeanVariable{"WEBKIT_DISABLE_DMABUF_RENDERER", "1"},
};

// The names this process set itself; written once before GTK starts, read on the main thread afterwards.
std::vector<const char*>& set_here() {
  static std::vector<const char*> names;
  return names;
}

}  // namespace

void set_lean_environment() {
  for (const auto& variable : kLeanVariables) {
    if (std::getenv(variable.name)) continue;
    if (setenv(variable.name, variable.value, 0) == 0) set_here().push_back(variable.name);
  }
}

void set_lean_settings(WebKitSettings* settings) {
  if (std::getenv("WEBKIT_FORCE_COMPOSITING_MODE")) return;
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

std::vector<std::string> lean_environment_set_here() {
  return {set_here().begin(), set_here().end()};
}

GAppLaunchContext* launch_context_without_lean_environment() {
  GdkDisplay* display = gdk_display_get_default();
  GAppLaunchContext* context =
      display ? G_APP_LAUNCH_CONTEXT(gdk_display_get_app_launch_context(display)) : g_app_launch_context_new();
  for (const char* name : set_here()) g_app_launch_context_unsetenv(context, name);
  return context;
}

}  // namespace vltr::shell
