#pragma once
// The time stamp of a focus request. Kept apart because the X11 headers define names (Status, Window)
// that clash with the program's own.

#include <gtk/gtk.h>

namespace vltr::shell {

// The X server's current time for a window on X11, so that the window manager honours the request;
// GDK_CURRENT_TIME elsewhere.
guint32 focus_time(GtkWidget* widget);

}  // namespace vltr::shell
