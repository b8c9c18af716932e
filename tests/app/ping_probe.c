/* How quickly a program's main thread answers, seen from outside: sends the window manager's ping
   (_NET_WM_PING) to one of its toplevel windows every INTERVAL_MS milliseconds for SECONDS seconds, and
   times each answer. The toolkit answers a ping on the main thread, by sending it back to the root window,
   so a ping waits as long as the main thread is busy.

     ping_probe WINDOW INTERVAL_MS SECONDS

   Waits up to 10 s more for late answers, then prints "sent N answered N worst_ms N median_ms N" (the
   worst and the median among the answered). */

#include <X11/Xlib.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

/* How long answers are awaited after the last ping. */
#define LATE_ANSWERS_MS 10000
#define MAX_PINGS 100000

static double now_ms(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

static int x_error(Display* display, XErrorEvent* error) {
  char text[256];
  XGetErrorText(display, error->error_code, text, sizeof text);
  fprintf(stderr, "ping_probe: X error: %s\n", text);
  exit(1);
}

static int by_value(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: ping_probe WINDOW INTERVAL_MS SECONDS\n");
    return 2;
  }
  const Window window = strtoul(argv[1], NULL, 0);
  const int interval_ms = atoi(argv[2]);
  const int pings = interval_ms > 0 ? atoi(argv[3]) * 1000 / interval_ms : 0;
  if (window == 0 || pings < 1 || pings > MAX_PINGS) {
    fprintf(stderr, "ping_probe: a window, an interval above 0 and at most %d pings\n", MAX_PINGS);
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "ping_probe: cannot open the display\n");
    return 1;
  }
  XSetErrorHandler(x_error);
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(display, "_NET_WM_PING", False);

  static double sent_at[MAX_PINGS], took[MAX_PINGS];
  int sent = 0, answered = 0;
  const double start = now_ms();
  double last_sent = start;
  for (;;) {
    const double now = now_ms();
    if (sent < pings && now >= start + (double)sent * interval_ms) {
      /* The ping's timestamp carries its number; an answer is the same message, back on the root window. */
      XEvent event = {0};
      event.xclient.type = ClientMessage;
      event.xclient.window = window;
      event.xclient.message_type = protocols;
      event.xclient.format = 32;
      event.xclient.data.l[0] = (long)ping;
      event.xclient.data.l[1] = sent + 1;
      event.xclient.data.l[2] = (long)window;
      XSendEvent(display, window, False, NoEventMask, &event);
      XFlush(display);
      sent_at[sent] = last_sent = now;
      took[sent++] = -1;
    }
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      const long number = event.xclient.data.l[1];
      if (event.type != ClientMessage || event.xclient.message_type != protocols ||
          event.xclient.data.l[0] != (long)ping || event.xclient.data.l[2] != (long)window || number < 1 ||
          number > sent || took[number - 1] >= 0)
        continue;
      took[number - 1] = now_ms() - sent_at[number - 1];
      ++answered;
    }
    const double after = now_ms();
    if (sent == pings && (answered == sent || after >= last_sent + LATE_ANSWERS_MS)) break;
    const double next = sent < pings ? start + (double)sent * interval_ms : last_sent + LATE_ANSWERS_MS;
    struct pollfd connection = {ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, next > after ? (int)(next - after) + 1 : 0);
  }

  static double answers[MAX_PINGS];
  int n = 0;
  for (int i = 0; i < sent; ++i)
    if (took[i] >= 0) answers[n++] = took[i];
  qsort(answers, n, sizeof answers[0], by_value);
  printf("sent %d answered %d worst_ms %.0f median_ms %.0f\n", sent, answered, n ? answers[n - 1] : -1.0,
         n ? answers[n / 2] : -1.0);
  XCloseDisplay(display);
  return 0;
}
