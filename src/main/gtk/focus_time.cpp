/*
 * Asks the X server for a focus time stamp; an unrealised widget gets GDK_CURRENT_TIME.
 */
#include "main/gtk/focus_time.h"

#include <gdk/gdkx.h>

namespace vltr::shell {

guint32 focus_time(GtkWidget* widget) {
  GdkWindow* window = gtk_widget_get_window(widget);
  if (window && GDK_IS_X11_WINDOW(window)) return gdk_x11_get_server_time(window);
  return GDK_CURRENT_TIME;
}

}  // namespace vltr::shell
