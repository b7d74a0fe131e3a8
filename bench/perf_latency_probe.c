/* perf_latency_probe.c: sends pointer input to an X server and times how soon a screen area changes.
 *
 *   perf_latency_probe < steps.txt > latencies.txt
 *
 * Each line of standard input is one step:
 *   move X Y [watch X Y W H]     the pointer to root position X, Y
 *   down B [watch X Y W H]       button B pressed
 *   up B [watch X Y W H]         button B released
 *   key NAME                     a key stroke (an X key name: F10, Return, a ...)
 *   sleep MS                     a pause
 *   spawn PROGRAM [ARG...]       starts a program (found on PATH), notes the time, prints
 *                                "spawned PID"
 *   lit X Y W H                  waits until the area shows a pixel that is not black, then
 *                                until it has stayed the same for 300 ms; prints the times
 *                                from the last spawn to the first lit read and to the last
 *                                change, in microseconds ("timeout" after 10 s)
 * A step with "watch" first reads the area (root coordinates), sends its event and notes the
 * time, then reads the area again and again until any pixel differs, and prints the time from
 * the event to the first read that showed the change, in microseconds ("timeout" after 1 s).
 * Before each watched step the probe waits a random 30 to 130 ms, so the events fall at every
 * phase of the program's frames, and the program is waiting for input, as a player finds it.
 * The reads are what the X server holds, which is what the window shows: the figure is the
 * whole way from the event to the pixels, an upper bound of the program's own part.
 * Build: cc -O2 perf_latency_probe.c -lX11 -l:libXtst.so.6
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

/* From the XTest extension (its header is not always installed; the library is, with xdotool). */
extern int XTestFakeMotionEvent(Display *display, int screen, int x, int y, unsigned long delay);
extern int XTestFakeButtonEvent(Display *display, unsigned int button, Bool is_press, unsigned long delay);
extern int XTestFakeKeyEvent(Display *display, unsigned int keycode, Bool is_press, unsigned long delay);

static double now_us(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

static void pause_ms(int ms) {
    struct timespec t = {ms / 1000, (long)(ms % 1000) * 1000000L};
    nanosleep(&t, NULL);
}

static XImage *grab(Display *d, Window root, int x, int y, int w, int h) {
    return XGetImage(d, root, x, y, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
}

static int same(const XImage *a, const XImage *b) {
    return a->bytes_per_line == b->bytes_per_line && a->height == b->height &&
           memcmp(a->data, b->data, (size_t)a->bytes_per_line * (size_t)a->height) == 0;
}

static int lit(const XImage *a) {
    for (int y = 0; y < a->height; ++y)
        for (int x = 0; x < a->width; ++x)
            if (XGetPixel((XImage *)a, x, y) != 0) return 1;
    return 0;
}

/* The "lit" step: see the comment at the top. */
static void watch_lit(Display *d, Window root, double spawned, int x, int y, int w, int h) {
    XImage *last = NULL;
    double first = -1, changed = 0;
    for (;;) {
        XImage *now = grab(d, root, x, y, w, h);
        const double t = now_us();
        if (now == NULL) continue; /* not there yet */
        if (first < 0 && lit(now)) first = changed = t;
        if (first >= 0 && last != NULL && !same(last, now)) changed = t;
        if (last != NULL) XDestroyImage(last);
        last = now;
        if (first >= 0 && t - changed > 300e3) break;
        if (t - spawned > 10e6) {
            printf("timeout\n");
            XDestroyImage(last);
            return;
        }
    }
    XDestroyImage(last);
    printf("%.0f %.0f\n", first - spawned, changed - spawned);
}

int main(void) {
    Display *d = XOpenDisplay(NULL);
    if (d == NULL) {
        fprintf(stderr, "perf_latency_probe: no X display\n");
        return 2;
    }
    Window root = DefaultRootWindow(d);
    double spawned = now_us();
    srand(12345);
    char line[256];
    while (fgets(line, sizeof line, stdin) != NULL) {
        char verb[16] = "";
        int a = 0, b = 0, wx = 0, wy = 0, ww = 0, wh = 0;
        char watch[16] = "";
        int n = sscanf(line, "%15s", verb);
        if (n != 1 || verb[0] == '#') continue;
        if (strcmp(verb, "sleep") == 0) {
            if (sscanf(line, "%*s %d", &a) == 1) pause_ms(a);
            continue;
        }
        if (strcmp(verb, "key") == 0) {
            char name[32] = "";
            KeyCode code = 0;
            if (sscanf(line, "%*s %31s", name) == 1) code = XKeysymToKeycode(d, XStringToKeysym(name));
            if (code == 0) {
                fprintf(stderr, "perf_latency_probe: unknown key: %s", line);
                return 2;
            }
            XTestFakeKeyEvent(d, code, True, CurrentTime);
            XFlush(d);
            pause_ms(40);
            XTestFakeKeyEvent(d, code, False, CurrentTime);
            XFlush(d);
            continue;
        }
        if (strcmp(verb, "spawn") == 0) {
            char *argv[32];
            int argc = 0;
            for (char *word = strtok(line + strlen("spawn"), " \t\n"); word != NULL && argc < 31;
                 word = strtok(NULL, " \t\n"))
                argv[argc++] = word;
            argv[argc] = NULL;
            if (argc == 0) continue;
            spawned = now_us();
            const pid_t child = fork();
            if (child == 0) {
                execvp(argv[0], argv);
                _exit(127);
            }
            printf("spawned %ld\n", (long)child);
            fflush(stdout);
            continue;
        }
        if (strcmp(verb, "lit") == 0) {
            if (sscanf(line, "%*s %d %d %d %d", &wx, &wy, &ww, &wh) != 4) {
                fprintf(stderr, "perf_latency_probe: lit needs X Y W H\n");
                return 2;
            }
            watch_lit(d, root, spawned, wx, wy, ww, wh);
            fflush(stdout);
            continue;
        }
        int watched = 0;
        if (strcmp(verb, "move") == 0) {
            n = sscanf(line, "%*s %d %d %15s %d %d %d %d", &a, &b, watch, &wx, &wy, &ww, &wh);
            watched = n == 7;
        } else if (strcmp(verb, "down") == 0 || strcmp(verb, "up") == 0) {
            n = sscanf(line, "%*s %d %15s %d %d %d %d", &a, watch, &wx, &wy, &ww, &wh);
            watched = n == 6;
        } else {
            fprintf(stderr, "perf_latency_probe: unknown step: %s", line);
            return 2;
        }
        XImage *before = NULL;
        if (watched) {
            pause_ms(30 + rand() % 100);
            before = grab(d, root, wx, wy, ww, wh);
            if (before == NULL) {
                fprintf(stderr, "perf_latency_probe: cannot read the area of: %s", line);
                return 2;
            }
        }
        if (verb[0] == 'm')
            XTestFakeMotionEvent(d, -1, a, b, CurrentTime);
        else
            XTestFakeButtonEvent(d, (unsigned)a, verb[0] == 'd', CurrentTime);
        XFlush(d);
        const double sent = now_us();
        if (!watched) continue;
        for (;;) {
            XImage *after = grab(d, root, wx, wy, ww, wh);
            const double t = now_us();
            const int changed = after != NULL && !same(before, after);
            if (after != NULL) XDestroyImage(after);
            if (changed) {
                printf("%.0f\n", t - sent);
                break;
            }
            if (t - sent > 1e6) {
                printf("timeout\n");
                break;
            }
        }
        fflush(stdout);
        XDestroyImage(before);
    }
    XCloseDisplay(d);
    return 0;
}
