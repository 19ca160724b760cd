/* bare_window WIDTH HEIGHT [POLL_MS [draw]]: the least an X program can do to show a window
 * of WIDTH x HEIGHT pixels and wake up every POLL_MS milliseconds (default 2000), until it is
 * killed; with "draw", each wake-up also changes a small rectangle of the window (one request
 * written to the server), as a program must that shows new readings. bench/measure.sh
 * measures it beside the demo as the machine's floor: plain Xlib, no toolkit, no fonts. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s WIDTH HEIGHT [POLL_MS]\n", argv[0]);
        return 2;
    }
    const int width = atoi(argv[1]);
    const int height = atoi(argv[2]);
    const long pollMs = argc > 3 ? atol(argv[3]) : 2000;
    const int draw = argc > 4 && strcmp(argv[4], "draw") == 0;
    if (width <= 0 || height <= 0 || pollMs <= 0) {
        fprintf(stderr, "bare_window: bad size or period\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "bare_window: no X display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(
        display, RootWindow(display, screen), 0, 0, (unsigned)width, (unsigned)height, 0,
        BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window, "floor");
    XSelectInput(display, window, ExposureMask);
    XMapWindow(display, window);
    XFlush(display);

    const GC gc = DefaultGC(display, screen);
    const int fd = ConnectionNumber(display);
    unsigned long ticks = 0;
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
        }
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        struct timeval wait = {pollMs / 1000, (pollMs % 1000) * 1000};
        if (select(fd + 1, &readable, NULL, NULL, &wait) == 0 && draw) {
            XSetForeground(display, gc,
                           ++ticks % 2 ? BlackPixel(display, screen) : WhitePixel(display, screen));
            XFillRectangle(display, window, gc, 8, 8, 40, 12);
            XFlush(display);
        }
    }
}
