/* Reports every change of the owner of the CLIPBOARD selection, a line each, in the order the X server
   sees them: "owner" (a program took the clipboard), "cleared" (its owner gave it up), "owner gone" (its
   owner's window or connection ended while it held it). A program that empties the clipboard before it
   ends leaves "cleared" as the last line; one that ends while holding its text leaves "owner gone". */

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <stdio.h>

int main(void) {
  Display* display = XOpenDisplay(NULL);
  int event_base = 0;
  int error_base = 0;
  if (display == NULL || !XFixesQueryExtension(display, &event_base, &error_base)) return 1;
  XFixesSelectSelectionInput(display, DefaultRootWindow(display), XInternAtom(display, "CLIPBOARD", False),
                             XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                 XFixesSelectionClientCloseNotifyMask);
  XSync(display, False);
  printf("watching\n");
  fflush(stdout);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != event_base + XFixesSelectionNotify) continue;
    const XFixesSelectionNotifyEvent* change = (const XFixesSelectionNotifyEvent*)&event;
    if (change->subtype == XFixesSetSelectionOwnerNotify)
      printf("%s\n", change->owner != None ? "owner" : "cleared");
    else
      printf("owner gone\n");
    fflush(stdout);
  }
}
