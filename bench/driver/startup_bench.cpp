// SPDX-License-Identifier: GPL-3.0-or-later
// startup-bench: starts two programs in turn under the X server in DISPLAY and
// prints how long each takes from exec to its window's MapNotify and to its
// first drawing (X Damage), and how much memory it holds once drawn. With a
// press geometry it also presses a button of the first program through XTEST
// (real device events, not sent events) and times the results' drawing; with
// --callgrind it counts the instructions each program runs up to its first
// backing-store flush under Valgrind's callgrind.
//
// It prints figures only: it exits non-zero when a program fails to start or
// to draw, never because of a figure.

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <dirent.h>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <poll.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

// ---------------------------------------------------------------- utilities

double now()
{
    // CLOCK_MONOTONIC is the same clock in the child and the parent, so the time a child takes
    // before its exec can be subtracted from times read here.
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6; // milliseconds
}

// Exits with status 2 through std::exit, which does not unwind the stack: destructors of the
// callers' local objects do not run. A caller with a program still running has to end it before
// coming here.
[[noreturn]] void die(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::fputs("startup-bench: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
    std::exit(2);
}

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    // Edges count as half-open, so rectangles that only touch do not meet: with x 0, w 10 against
    // x 10, the test 10 < 0 + 10 fails. A rectangle of no width can still meet one that spans its
    // x.
    bool intersects(const Rect& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
    int cx() const { return x + w / 2; }
    int cy() const { return y + h / 2; }
};

// The figures stay NaN when there are no samples; fmt turns NaN into "-", so an empty series
// prints as dashes and not as zeros.
struct Stats {
    double median = NAN, q1 = NAN, q3 = NAN, min = NAN, max = NAN;
    std::size_t n = 0;
};

// Interpolates linearly between the two nearest ranks. Of {1, 2, 3, 4} at q 0.25 the position is
// 0.75, so i is 0, f is 0.75 and the result is 1 * 0.25 + 2 * 0.75 = 1.75. The input must be
// sorted and not empty: size() - 1 would wrap round at size 0.
double quantile(const std::vector<double>& sorted, double q)
{
    const double pos = q * static_cast<double>(sorted.size() - 1);
    const std::size_t i = static_cast<std::size_t>(pos);
    const double f = pos - static_cast<double>(i);
    // At q 1, or with one sample, there is no right-hand neighbour and the last element itself is
    // returned.
    return i + 1 < sorted.size() ? sorted[i] * (1 - f) + sorted[i + 1] * f : sorted[i];
}

// Takes the vector by value because it sorts it; the caller's samples keep the order of the
// rounds. The empty case must return before the first quantile call.
Stats stats(std::vector<double> v)
{
    Stats s;
    s.n = v.size();
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    s.median = quantile(v, 0.5);
    s.q1 = quantile(v, 0.25);
    s.q3 = quantile(v, 0.75);
    s.min = v.front();
    s.max = v.back();
    return s;
}

// ---------------------------------------------------------------- options

struct Program {
    std::string name;
    std::string path;
};

struct Options {
    Program subject, reference;
    int rounds = 20;
    int warmup = 1;
    int callgrindRuns = 3;
    int warmPresses = 2;
    double settleMs = 300;
    std::string geometryFile;
    std::string workDir = "/tmp/startup-bench";
    std::string valgrind = "valgrind";
    std::string flushFunction = "QBackingStore::flush*";
    bool mapDump = true; // also dump at the map, to count the instructions before it
};

// Splits at the first '=', so a path may hold more of them: "a=/x=y" gives the name "a" and the
// path "/x=y". An empty path gets through here and is refused at the end of parseOptions.
Program parseProgram(const char* arg)
{
    const char* eq = std::strchr(arg, '=');
    if (!eq)
        die("expected NAME=PATH, got %s", arg);
    return {std::string(arg, eq), std::string(eq + 1)};
}

void usage()
{
    std::puts("usage: startup-bench --subject NAME=PATH --reference NAME=PATH [options]\n"
              "  --rounds N          counted rounds (default 20; at least 10 advised)\n"
              "  --warmup N          warm-up rounds, not counted (default 1)\n"
              "  --callgrind N       callgrind runs of each program (default 3; 0: none)\n"
              "  --press-geometry F  lines 'button|edit|result X Y W H NAME' in window pixels:\n"
              "                      press the subject's button and time its results' drawing\n"
              "  --warm-presses N    presses after the first in each round (default 2)\n"
              "  --settle MS         quiet time that ends a burst of drawing (default 300)\n"
              "  --work DIR          logs, raw samples and callgrind files (default /tmp/startup-bench)\n"
              "  --valgrind PATH     the valgrind launcher (default valgrind)\n"
              "  --single-dump       one callgrind dump, at the first drawing, and none at the map\n"
              "                      (one file to annotate; no instructions-to-map figure)");
}

Options parseOptions(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves i on past the value it returns, so the loop does not read that value as an option.
        // It must be called once for each option that takes a value.
        auto next = [&]() -> const char* {
            if (i + 1 >= argc)
                die("%s needs a value", a.c_str());
            return argv[++i];
        };
        if (a == "--subject")
            o.subject = parseProgram(next());
        else if (a == "--reference")
            o.reference = parseProgram(next());
        else if (a == "--rounds")
            o.rounds = std::atoi(next());
        else if (a == "--warmup")
            o.warmup = std::atoi(next());
        else if (a == "--callgrind")
            o.callgrindRuns = std::atoi(next());
        else if (a == "--press-geometry")
            o.geometryFile = next();
        else if (a == "--warm-presses")
            o.warmPresses = std::atoi(next());
        else if (a == "--settle")
            o.settleMs = std::atof(next());
        else if (a == "--work")
            o.workDir = next();
        else if (a == "--valgrind")
            o.valgrind = next();
        else if (a == "--single-dump")
            o.mapDump = false;
        else if (a == "-h" || a == "--help") {
            usage();
            std::exit(0);
        } else
            die("unknown option %s (try --help)", a.c_str());
    }
    if (o.subject.path.empty() || o.reference.path.empty())
        die("both --subject and --reference are needed (try --help)");
    if (o.rounds < 1)
        die("--rounds must be at least 1");
    return o;
}

// Rectangles in the window's own pixels, as Presser expects; toRoot turns them into screen
// positions just before the pointer moves.
struct PressGeometry {
    Rect button, edit;
    std::vector<Rect> results;
    std::string buttonName;
    // A width of 0 marks a rectangle that was not read, since Rect starts as zeros.
    bool valid() const { return button.w > 0 && edit.w > 0 && !results.empty(); }
};

PressGeometry readGeometry(const std::string& file)
{
    PressGeometry g;
    std::ifstream in(file);
    if (!in)
        die("cannot read %s", file.c_str());
    std::string kind, name;
    Rect r;
    // Reads six fields separated by white space, whatever the line breaks, and stops at the first
    // group that does not fit. A name is therefore required on each entry and cannot hold spaces.
    // Unknown kinds are skipped, a second button or edit replaces the first, and results add up.
    while (in >> kind >> r.x >> r.y >> r.w >> r.h >> name) {
        if (kind == "button") {
            g.button = r;
            g.buttonName = name;
        } else if (kind == "edit")
            g.edit = r;
        else if (kind == "result")
            g.results.push_back(r);
    }
    if (!g.valid())
        die("%s names no button, edit and result rectangles", file.c_str());
    return g;
}

// ---------------------------------------------------------------- the X side

class X {
public:
    X()
    {
        int screenNumber = 0;
        c = xcb_connect(nullptr, &screenNumber);
        // xcb_connect reports failure through the connection's error state and not by a null
        // pointer.
        if (xcb_connection_has_error(c))
            die("cannot connect to the X server in DISPLAY");
        // The screen number from DISPLAY is an index into the setup's list of roots, which can
        // only be walked step by step.
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
        for (int i = 0; i < screenNumber; ++i)
            xcb_screen_next(&it);
        root = it.data->root;

        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c, &xcb_damage_id);
        if (!damage || !damage->present)
            die("the X server has no DAMAGE extension");
        // The server assigns extension event codes when it loads them, so the code to compare with
        // is the extension's base plus the offset of the notify event.
        damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
        // The DAMAGE protocol wants the version negotiated before its other requests. The answer
        // is not needed, but it is malloc'ed and so freed. The extension data above belongs to the
        // connection and must not be freed.
        free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
        const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(c, &xcb_test_id);
        hasXtest = xtest && xtest->present;

        // With this mask on the root, the server reports the creation and mapping of the root's
        // direct children. startAndWatch finds new windows through these events alone.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
        pidAtom = atom("_NET_WM_PID");
        loadKeymap();
        xcb_flush(c);
    }
    ~X() { xcb_disconnect(c); }

    // Interns the name, creating the atom if no client has done so yet; XCB_ATOM_NONE when the
    // request fails. It waits for the server's answer.
    xcb_atom_t atom(const char* name)
    {
        auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name),
                                        nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(r);
        return a;
    }

    // Asks for one 32-bit unit of the property. A window without it, or with another format, gives
    // no value, and the caller then does not take it for the started program's window.
    std::optional<uint32_t> windowPid(xcb_window_t w)
    {
        auto* r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        std::optional<uint32_t> pid;
        if (r && r->format == 32 && xcb_get_property_value_length(r) >= 4)
            pid = *static_cast<uint32_t*>(xcb_get_property_value(r));
        free(r);
        return pid;
    }

    // Size and position relative to the parent; a rectangle of zeros if the window has gone by the
    // time the server answers.
    Rect geometry(xcb_window_t w)
    {
        Rect g;
        if (auto* r = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr)) {
            g = {r->x, r->y, r->width, r->height};
            free(r);
        }
        return g;
    }

    // Translates a point of the window into root coordinates, which fake needs. If the server
    // refuses, the point comes back unchanged.
    std::pair<int, int> toRoot(xcb_window_t w, int x, int y)
    {
        auto* r = xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, w, root, static_cast<int16_t>(x), static_cast<int16_t>(y)), nullptr);
        std::pair<int, int> p{x, y};
        if (r) {
            p = {r->dst_x, r->dst_y};
            free(r);
        }
        return p;
    }

    // Raw pixel bytes in the server's own layout, good for comparing two shots of the same area
    // and not for reading colours. An empty vector means the request failed; two failed shots
    // compare equal, so press does not count them as a change.
    std::vector<uint8_t> image(xcb_window_t w, const Rect& r)
    {
        auto* reply = xcb_get_image_reply(c,
                                          xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, static_cast<int16_t>(r.x),
                                                        static_cast<int16_t>(r.y), static_cast<uint16_t>(r.w),
                                                        static_cast<uint16_t>(r.h), ~0u),
                                          nullptr);
        std::vector<uint8_t> bytes;
        if (reply) {
            const uint8_t* data = xcb_get_image_data(reply);
            bytes.assign(data, data + xcb_get_image_data_length(reply));
            free(reply);
        }
        return bytes;
    }

    // Real device input through XTEST; root coordinates.
    void fake(uint8_t type, uint8_t detail, int x = 0, int y = 0)
    {
        // In this request the time is a delay, and XCB_CURRENT_TIME (0) means at once. The flush
        // that follows sends the event right away, which matters because press starts its clock
        // just before this call.
        xcb_test_fake_input(c, type, detail, XCB_CURRENT_TIME, root, static_cast<int16_t>(x), static_cast<int16_t>(y),
                            0);
        xcb_flush(c);
    }

    // 0 stands for a keysym that the keymap does not hold; real X keycodes begin at 8.
    uint8_t keycode(uint32_t keysym) const
    {
        const auto it = keycodes.find(keysym);
        return it == keycodes.end() ? 0 : it->second;
    }

    // Runs handler on each event until it returns true or the deadline (ms,
    // CLOCK_MONOTONIC) passes; between events also calls idle, which may end
    // the wait too. Returns whether the handler ended it.
    bool wait(double deadline, const std::function<bool(xcb_generic_event_t*, double)>& handler,
              const std::function<bool()>& idle = {})
    {
        for (;;) {
            // Takes everything already queued before it looks at idle or the deadline, so a late
            // check cannot hide events that have arrived. The handler gets the time at which the
            // event was read here, and must not keep the pointer, which is freed right after.
            // Errors of unchecked requests, such as a damage request on a window that has gone,
            // come through here too, with response_type 0, which the handlers match to nothing.
            while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
                const double t = now();
                const bool done = handler(e, t);
                free(e);
                if (done)
                    return true;
            }
            // xcb_poll_for_event returns null both for an empty queue and for a broken connection,
            // so the two are told apart here.
            if (xcb_connection_has_error(c))
                die("lost the X connection");
            if (idle && idle())
                return false;
            const double left = deadline - now();
            if (left <= 0)
                return false;
            pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
            // Sleeps at most 21 ms, so that idle gets its turn even when no event comes. The added
            // 1 makes up for the cut to whole milliseconds: with 0.4 ms left the timeout is 1 and
            // not 0, which would spin.
            poll(&p, 1, static_cast<int>(std::min(left, 20.0)) + 1);
        }
    }

    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    uint8_t damageEvent = 0;
    bool hasXtest = false;

private:
    // Builds the reverse of the server's table, from keysym to keycode. The reply is a flat array
    // with keysyms_per_keycode entries for each key, starting at min_keycode. Without a reply the
    // map stays empty and keycode answers 0.
    void loadKeymap()
    {
        const xcb_setup_t* setup = xcb_get_setup(c);
        const int first = setup->min_keycode;
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto* r = xcb_get_keyboard_mapping_reply(
            c, xcb_get_keyboard_mapping(c, static_cast<uint8_t>(first), static_cast<uint8_t>(count)), nullptr);
        if (!r)
            return;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r);
        for (int k = 0; k < count; ++k)
            for (int j = 0; j < r->keysyms_per_keycode; ++j) {
                const uint32_t sym = syms[k * r->keysyms_per_keycode + j];
                // Empty slots hold 0 and are skipped. When several keys or levels carry the same
                // keysym, the lowest keycode wins.
                if (sym && !keycodes.count(sym))
                    keycodes[sym] = static_cast<uint8_t>(first + k);
            }
        free(r);
    }

    xcb_atom_t pidAtom = 0;
    std::map<uint32_t, uint8_t> keycodes;
};

// ---------------------------------------------------------------- one start

std::vector<std::string> childEnvironment(const Options& o)
{
    // The same small environment for every program: the private display and
    // bus, a private home and runtime folder, the xcb platform.
    std::vector<std::string> env;
    // The list replaces the environment instead of adding to it, so other variables of the calling
    // shell do not reach the programs. Those unset here stay unset.
    for (const char* name : {"DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "PATH", "LANG", "LC_ALL"})
        if (const char* v = std::getenv(name))
            env.push_back(std::string(name) + "=" + v);
    if (!std::getenv("LANG") && !std::getenv("LC_ALL"))
        env.push_back("LANG=C.UTF-8");
    // main creates these folders once and does not empty them between starts, so what a program
    // writes to its home is there in later rounds.
    env.push_back("HOME=" + o.workDir + "/home");
    env.push_back("XDG_RUNTIME_DIR=" + o.workDir + "/runtime");
    env.push_back("QT_QPA_PLATFORM=xcb");
    return env;
}

// A started process and what is known of its end. The struct can be copied freely, but a single
// copy should do the polling: a process can be reaped once, and the other copies would not learn
// of it.
struct Child {
    pid_t pid = -1;
    double t0 = 0; // CLOCK_MONOTONIC ms, taken in the child just before exec
    int status = 0;
    bool exited = false;

    // Looks for the end without blocking. Once the process has been reaped, exited stops further
    // waitpid calls on a pid that the system may already have given to another process.
    bool poll()
    {
        if (!exited && waitpid(pid, &status, WNOHANG) == pid)
            exited = true;
        return exited;
    }
    // Asks with SIGTERM and polls for about 2 s (200 times 10 ms), then uses SIGKILL, which cannot
    // be ignored, so the blocking waitpid after it returns. Does nothing for a child that was not
    // started or has already ended.
    void end()
    {
        if (pid <= 0 || poll())
            return;
        kill(pid, SIGTERM);
        for (int i = 0; i < 200 && !poll(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!exited) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            exited = true;
        }
    }
};

// Forks and execs argv with exactly env as its environment, and both output streams in log. The
// child sends its own start time through a pipe, so the figures leave out the cost of the fork and
// of opening the log.
Child spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& log)
{
    int fds[2];
    // O_CLOEXEC closes both ends at the exec, so the measured program does not inherit them.
    if (pipe2(fds, O_CLOEXEC) != 0)
        die("pipe: %s", std::strerror(errno));
    Child child;
    child.pid = fork();
    if (child.pid < 0)
        die("fork: %s", std::strerror(errno));
    if (child.pid == 0) {
        // The arrays point into the strings of argv and env, which stay alive in the child until
        // the exec replaces it. execvpe needs a null pointer at the end of both.
        std::vector<char*> av, ev;
        for (const auto& a : argv)
            av.push_back(const_cast<char*>(a.c_str()));
        av.push_back(nullptr);
        for (const auto& e : env)
            ev.push_back(const_cast<char*>(e.c_str()));
        ev.push_back(nullptr);
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            // Descriptors made by dup2 do not carry close-on-exec, so 1 and 2 survive into the
            // program.
            dup2(out, 1);
            dup2(out, 2);
            close(out);
        }
        const int null = open("/dev/null", O_RDONLY);
        if (null >= 0) {
            dup2(null, 0);
            close(null);
        }
        // Taken as late as possible: between this line and the exec there is just the write of
        // eight bytes, which an empty pipe takes without blocking.
        const double t0 = now();
        if (write(fds[1], &t0, sizeof t0) != sizeof t0)
            _exit(126);
        execvpe(av[0], av.data(), ev.data()); // PATH lookup for the valgrind launcher
        // Reached when the exec fails. stderr already goes to the log, so the reason ends up
        // there. _exit skips the exit handlers and stdio buffers copied from the parent, which
        // would otherwise write pending output twice. The parent sees an ordinary exit with the
        // raw status 127 * 256 = 32512.
        std::fprintf(stderr, "exec %s: %s\n", av[0], std::strerror(errno));
        _exit(127);
    }
    // The parent's copy of the write end must go first: if the child ends without writing, read
    // then returns 0 and die is called, instead of blocking for ever.
    close(fds[1]);
    if (read(fds[0], &child.t0, sizeof child.t0) != sizeof child.t0)
        die("the child of %s did not start", argv[0].c_str());
    close(fds[0]);
    return child;
}

struct Memory {
    double rss = NAN, anon = NAN, file = NAN, shmem = NAN; // MiB
};

// Picks four lines of /proc/PID/status, which gives sizes in KiB: "VmRSS: 51200 kB" becomes 50
// MiB. A field that is missing, or a process that has gone, leaves NaN. It has to be called while
// the program still runs.
Memory readMemory(pid_t pid)
{
    Memory m;
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    double kib;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        // Lines whose second word is no number, such as the name and the state, are passed over
        // here.
        if (!(s >> key >> kib))
            continue;
        if (key == "VmRSS:")
            m.rss = kib / 1024;
        else if (key == "RssAnon:")
            m.anon = kib / 1024;
        else if (key == "RssFile:")
            m.file = kib / 1024;
        else if (key == "RssShmem:")
            m.shmem = kib / 1024;
    }
    return m;
}

// CPU time of all the process's threads so far (ms), from the scheduler's
// own nanosecond accounting, and its page faults.
struct Cpu {
    double ms = NAN;
    double minorFaults = NAN;
};

// Adds up the first schedstat figure, the nanoseconds spent on a CPU, of each thread listed at
// this moment. A thread that ends between the listing and the read adds nothing. If the task
// folder cannot be opened, ms stays NaN.
Cpu readCpu(pid_t pid)
{
    Cpu c;
    const std::string dir = "/proc/" + std::to_string(pid);
    if (DIR* tasks = opendir((dir + "/task").c_str())) {
        double ns = 0;
        while (dirent* e = readdir(tasks)) {
            if (e->d_name[0] == '.')
                continue;
            std::ifstream in(dir + "/task/" + e->d_name + "/schedstat");
            double run = 0;
            if (in >> run)
                ns += run;
        }
        closedir(tasks);
        c.ms = ns / 1e6;
    }
    std::ifstream stat(dir + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The second field of stat is the command name in brackets, which may itself hold spaces and
    // brackets. Counting fields is reliable only after the last ')', and + 2 steps over it and the
    // space behind it.
    const std::size_t paren = all.rfind(')');
    if (paren != std::string::npos) {
        std::istringstream rest(all.substr(paren + 2));
        std::string field;
        // state ppid pgrp session tty_nr tpgid flags minflt
        for (int i = 0; i < 8 && rest >> field; ++i)
            if (i == 7)
                c.minorFaults = std::atof(field.c_str());
    }
    return c;
}

// What one start of one program showed.
struct Start {
    Child child;
    xcb_window_t window = 0;
    xcb_damage_damage_t damage = 0;
    Rect geometry;
    double mapMs = NAN;    // exec -> MapNotify of its top-level
    double damageMs = NAN; // exec -> first DamageNotify on it
    double drawnMs = NAN;  // exec -> last DamageNotify of the first burst of drawing
    int damageEvents = 0;  // in that burst
    Cpu cpuAtDamage;       // CPU time and faults of the process at its first DamageNotify
    std::string failure;
};

// Starts argv and follows it until its window is drawn and the drawing has
// been quiet for settle ms.
Start startAndWatch(X& x, const std::vector<std::string>& argv, const std::vector<std::string>& env,
                    const std::string& log, double timeoutMs, double settleMs)
{
    Start s;
    std::set<xcb_window_t> created;
    std::map<xcb_window_t, xcb_damage_damage_t> damages;
    s.child = spawn(argv, env, log);
    const pid_t pid = s.child.pid;
    // The time allowed counts from the exec, like the figures themselves.
    const double deadline = s.child.t0 + timeoutMs;
    double lastDamage = NAN;

    auto onEvent = [&](xcb_generic_event_t* e, double t) -> bool {
        // The top bit marks events sent by a client and is masked off before comparing.
        const uint8_t type = e->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            auto* ev = reinterpret_cast<xcb_create_notify_event_t*>(e);
            // Menus, tooltips and the like set override_redirect and are not taken for the
            // program's window.
            if (ev->parent == x.root && !ev->override_redirect) {
                // Watch every new top-level from its creation, so that no
                // drawing can come before the watch.
                created.insert(ev->window);
                const xcb_damage_damage_t d = xcb_generate_id(x.c);
                // Raw rectangles give an event for each drawing operation. The other report levels
                // hold back further events until the damage has been subtracted, which is not done
                // here, so the end of a burst would go unseen.
                xcb_damage_create(x.c, d, ev->window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
                damages[ev->window] = d;
                // Polling for events does not send queued requests, so without the flush the watch
                // would not yet exist when the program draws.
                xcb_flush(x.c);
            }
        } else if (type == XCB_MAP_NOTIFY) {
            auto* ev = reinterpret_cast<xcb_map_notify_event_t*>(e);
            // The first mapped top-level whose _NET_WM_PID is the started pid becomes the window,
            // and later ones are ignored. This holds under Valgrind too, since its launcher execs
            // and keeps the pid. The round trips in this branch do not lengthen mapMs, as t was
            // taken before the handler ran.
            if (!s.window && created.count(ev->window) && !ev->override_redirect) {
                const auto owner = x.windowPid(ev->window);
                if (owner && static_cast<pid_t>(*owner) == pid) {
                    s.window = ev->window;
                    s.damage = damages[ev->window];
                    s.mapMs = t - s.child.t0;
                    s.geometry = x.geometry(ev->window);
                }
            }
        } else if (type == x.damageEvent) {
            auto* ev = reinterpret_cast<xcb_damage_notify_event_t*>(e);
            if (s.window && ev->drawable == s.window) {
                // Done once, at the first drawing. The CPU figures are read straight away because
                // they go on growing while the program runs.
                if (std::isnan(s.damageMs)) {
                    s.damageMs = t - s.child.t0;
                    s.cpuAtDamage = readCpu(pid);
                }
                lastDamage = t;
                ++s.damageEvents;
            }
        }
        return false;
    };
    // The quiet time starts to count at the first drawing; until then the deadline or the
    // program's exit ends the wait. With drawing at 120, 135 and 150 ms and a settle of 300, the
    // watch ends at about 450 ms and drawnMs is 150, so the quiet time is not part of the figure.
    auto idle = [&]() -> bool {
        if (s.child.poll())
            return true;
        return !std::isnan(lastDamage) && now() - lastDamage >= settleMs;
    };
    x.wait(deadline, onEvent, idle);
    if (!std::isnan(lastDamage))
        s.drawnMs = lastDamage - s.child.t0;
    // Drops the watches on the other top-levels, so that later damage events come from the chosen
    // window. Its own watch stays for the presses.
    for (const auto& [w, d] : damages)
        if (w != s.window)
            xcb_damage_destroy(x.c, d);
    xcb_flush(x.c);

    // Tested in the order in which a start can go wrong, with an exit first: a program that has
    // gone counts as failed whatever it had shown. The status is the raw one of waitpid, so exit
    // code 1 reads as 256.
    if (s.child.exited)
        s.failure = "exited before its window was drawn (status " + std::to_string(s.child.status) + ")";
    else if (!s.window)
        s.failure = "no window mapped within the time allowed";
    else if (std::isnan(s.damageMs))
        s.failure = "its window mapped but was not drawn within the time allowed";
    return s;
}

// Must follow each startAndWatch, failed ones included, or the program keeps running into the next
// measurement. The wait also drains late events of this program; any that come later name windows
// that the next start has not recorded, and are ignored there.
void finish(X& x, Start& s)
{
    if (s.window && s.damage) {
        xcb_damage_destroy(x.c, s.damage);
        xcb_flush(x.c);
    }
    s.child.end();
    // Let the server take down the window before the next start.
    x.wait(now() + 30, [](xcb_generic_event_t*, double) { return false; });
}

// ---------------------------------------------------------------- pressing

struct Press {
    double ms = NAN; // release of the button -> last drawing on a result field in the burst it causes
    int changedFields = 0;
    std::string failure;
};

// Works on a window between its startAndWatch and its finish, since it needs the live damage
// watch. It keeps references, so the X, Start and PressGeometry objects must outlive it.
class Presser {
public:
    Presser(X& x, Start& s, const PressGeometry& g, double settleMs)
        : m_x(x)
        , m_s(s)
        , m_g(g)
        , m_settle(settleMs)
    {
    }

    // Moves the pointer onto (x, y) of the window and clicks there.
    void click(const Rect& r)
    {
        move(r);
        m_x.fake(XCB_BUTTON_PRESS, 1);
        // Letting the pressed look finish before the release keeps the two bursts of drawing
        // apart.
        quiet();
        m_x.fake(XCB_BUTTON_RELEASE, 1);
        quiet();
    }

    void key(uint32_t keysym)
    {
        const uint8_t code = m_x.keycode(keysym);
        m_x.fake(XCB_KEY_PRESS, code);
        m_x.fake(XCB_KEY_RELEASE, code);
        quiet();
    }

    // Times one press. Shots of the result fields come first, then the pointer moves and the
    // button goes down; what that draws is waited out before the clock starts. The clock runs from
    // the release to the last drawing that meets a result field, and new shots then show whether
    // the fields really changed.
    Press press()
    {
        Press p;
        std::vector<std::vector<uint8_t>> before;
        for (const Rect& r : m_g.results)
            before.push_back(m_x.image(m_s.window, r));
        move(m_g.button);
        m_x.fake(XCB_BUTTON_PRESS, 1);
        quiet();

        const double t1 = now();
        m_x.fake(XCB_BUTTON_RELEASE, 1);
        double last = NAN;
        auto onEvent = [&](xcb_generic_event_t* e, double t) -> bool {
            if ((e->response_type & 0x7f) != m_x.damageEvent)
                return false;
            auto* ev = reinterpret_cast<xcb_damage_notify_event_t*>(e);
            if (ev->drawable != m_s.window)
                return false;
            const Rect area{ev->area.x, ev->area.y, ev->area.width, ev->area.height};
            // Keeps overwriting last, so it ends as the time of the latest drawing on a result
            // field. Drawing elsewhere in the window leaves it alone.
            for (const Rect& r : m_g.results)
                if (r.intersects(area))
                    last = t;
            return false;
        };
        // The burst ends when nothing has been drawn for a while; the caret
        // blinks no sooner than every 500 ms.
        double lastAny = t1;
        // Any drawing puts off the end of the burst, but just the drawing on result fields reaches
        // the figure.
        auto any = [&](xcb_generic_event_t* e, double t) {
            if ((e->response_type & 0x7f) == m_x.damageEvent)
                lastAny = t;
            return onEvent(e, t);
        };
        // The settle time is capped at 150 ms, below the caret's blink: the default 300 gives 150,
        // and a settle of 100 stays 100. The whole wait ends 2 s after the release at the latest.
        m_x.wait(t1 + 2000, any, [&] { return now() - lastAny >= std::min(m_settle, 150.0); });
        if (std::isnan(last)) {
            p.failure = "no result field was drawn after the press";
            return p;
        }
        // Computed before the shots below, so their round trips do not count.
        p.ms = last - t1;
        for (std::size_t i = 0; i < m_g.results.size(); ++i)
            if (m_x.image(m_s.window, m_g.results[i]) != before[i])
                ++p.changedFields;
        // A repaint with the same pixels would give a time that says nothing about new results, so
        // it is reported as a failure.
        if (p.changedFields == 0)
            p.failure = "the result fields look the same after the press";
        return p;
    }

private:
    void move(const Rect& r)
    {
        const auto [rx, ry] = m_x.toRoot(m_s.window, r.cx(), r.cy());
        // For motion, detail 0 means absolute coordinates. The pause after it lets a hover look
        // finish before the button goes down.
        m_x.fake(XCB_MOTION_NOTIFY, 0, rx, ry);
        quiet();
    }

    // Waits until the window has drawn nothing for a while (hover, press looks).
    void quiet()
    {
        // Ends after 80 ms without drawing, and 1 s after the call at the latest, so a window that
        // draws without end cannot hold it up. The limit is worked out once, before last starts to
        // move.
        double last = now();
        m_x.wait(
            last + 1000,
            [&](xcb_generic_event_t* e, double t) {
                if ((e->response_type & 0x7f) == m_x.damageEvent)
                    last = t;
                return false;
            },
            [&] { return now() - last >= 80; });
    }

    X& m_x;
    Start& m_s;
    const PressGeometry& m_g;
    double m_settle;
};

// ---------------------------------------------------------------- callgrind

struct CallgrindRun {
    double toMap = NAN;  // instructions from exec to the top-level's xcb_map_window call
    double toDraw = NAN; // instructions from exec to the end of the first backing-store flush
    std::string failure;
    std::string file;
};

bool exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// One callgrind dump. complete tells a finished file from one that is missing or still being
// written.
struct Dump {
    bool complete = false;
    double total = 0;
    std::string trigger;
};

// Reads the cause and the instruction total of a dump. The "totals:" line stands at the end of the
// file, so its presence marks the dump as complete. A missing file gives an incomplete Dump and no
// error, which lets runCallgrind simply try again.
Dump readDump(const std::string& file)
{
    Dump d;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("desc: Trigger:", 0) == 0)
            d.trigger = line.substr(14);
        else if (line.rfind("totals:", 0) == 0) {
            d.total = std::atof(line.c_str() + 7);
            d.complete = true;
        }
    }
    return d;
}

CallgrindRun runCallgrind(X& x, const Options& o, const Program& p, int run, const std::vector<std::string>& env)
{
    CallgrindRun r;
    const std::string out = o.workDir + "/callgrind/" + p.name + "." + std::to_string(run) + ".out";
    // Removes dumps of an earlier benchmark in the same folder, up to the first gap in the
    // numbers. They are complete files, so the loop below would otherwise take them for this
    // run's.
    for (int i = 1; exists(out + "." + std::to_string(i)); ++i)
        std::remove((out + "." + std::to_string(i)).c_str());
    // Valgrind writes a numbered dump each time a trigger fires: before the
    // call that maps the window, and after each return from the flush of a
    // backing store to the screen. The counts start at the first instruction,
    // the dynamic loader's, and add up over the dumps.
    std::vector<std::string> argv = {o.valgrind, "--tool=callgrind", "--callgrind-out-file=" + out};
    if (o.mapDump)
        argv.push_back("--dump-before=xcb_map_window");
    for (const char* a : {"--dump-instr=no", "--trace-children=no"})
        argv.push_back(a);
    argv.push_back("--dump-after=" + o.flushFunction);
    argv.push_back(p.path);
    // Allows 300 s where a plain start gets 30, because programs run many times slower under
    // Valgrind.
    Start s = startAndWatch(x, argv, env, o.workDir + "/logs/" + p.name + "-callgrind-" + std::to_string(run) + ".log",
                            300000, o.settleMs);
    if (!s.failure.empty()) {
        r.failure = s.failure;
        finish(x, s);
        return r;
    }
    const double deadline = now() + 120000;
    double sum = 0;
    // Reads the dumps strictly in order and moves on to the next when one is complete, waiting 50
    // ms between tries. The program is still running meanwhile. The loop ends at the first flush
    // dump or after 120 s.
    for (int i = 1; std::isnan(r.toDraw) && now() < deadline;) {
        const std::string file = out + "." + std::to_string(i);
        const Dump d = readDump(file);
        if (!d.complete) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        // Added before the triggers are looked at, so that a dump's own instructions count. If
        // dump 1 holds 500 million at the map and dump 2 holds 300 million at the flush, toMap is
        // 500 million and toDraw 800 million.
        sum += d.total;
        if (std::isnan(r.toMap) && d.trigger.find("xcb_map_window") != std::string::npos)
            r.toMap = sum;
        // Looks for the word "flush" and not for o.flushFunction, so a new pattern in that option
        // has to contain this word or no run will finish.
        if (d.trigger.find("flush") != std::string::npos) {
            r.toDraw = sum;
            r.file = file;
        }
        ++i;
    }
    finish(x, s);
    if (std::isnan(r.toDraw))
        r.failure = "no callgrind dump after the first flush under " + out + ".*";
    return r;
}

// ---------------------------------------------------------------- report

struct Samples {
    std::vector<double> map, damage, drawn, cpu, faults, rss, anon, file, shmem, pressCold, pressWarm, instructions,
        instructionsToMap;
};

std::string fmt(double v, int decimals)
{
    if (std::isnan(v))
        return "-";
    char b[64];
    std::snprintf(b, sizeof b, "%.*f", decimals, v);
    return b;
}

// Pads to a width in characters (the labels hold multi-byte UTF-8).
std::string pad(const std::string& text, std::size_t width, bool right = false)
{
    std::size_t chars = 0;
    // Counts the bytes that do not continue a UTF-8 character. The arrow in the labels is e2 86
    // 92: e2 counts, 86 and 92 do not, so it takes one column, where printf's own width would
    // count three.
    for (unsigned char ch : text)
        chars += (ch & 0xc0) != 0x80;
    // The test comes first because the sizes are unsigned and the subtraction would wrap for a
    // text wider than its column. Such a text is not cut.
    const std::string fill(chars < width ? width - chars : 0, ' ');
    return right ? fill + text : text + fill;
}

std::string spread(const Stats& s, int decimals)
{
    return fmt(s.q1, decimals) + "-" + fmt(s.q3, decimals) + " (" + fmt(s.min, decimals) + "-" + fmt(s.max, decimals)
           + ")";
}

// Column widths shared by header and row; they have to match for the table to line up.
constexpr std::size_t kWhat = 30, kMedian = 9, kSpread = 24;

void header(const char* a, const char* b)
{
    std::printf("  %s %s  %s %s  %s %s\n", pad("", kWhat).c_str(), pad(a, kMedian, true).c_str(),
                pad("IQR (min-max)", kSpread).c_str(), pad(b, kMedian, true).c_str(),
                pad("IQR (min-max)", kSpread).c_str(), pad("ratio", 6, true).c_str());
}

// Prints one line of the table. Without b it has a single program's columns and no ratio. The
// ratio is the subject's median over the reference's, so below 1 the subject needs less.
void row(const char* what, const std::vector<double>& a, const std::vector<double>* b, int decimals, bool ratioTarget)
{
    const Stats sa = stats(a);
    std::string line = "  " + pad(what, kWhat) + " " + pad(fmt(sa.median, decimals), kMedian, true) + "  "
                       + pad(spread(sa, decimals), kSpread);
    if (b) {
        const Stats sb = stats(*b);
        const double ratio = sa.median / sb.median;
        line += " " + pad(fmt(sb.median, decimals), kMedian, true) + "  " + pad(spread(sb, decimals), kSpread) + " "
                + pad(fmt(ratio, 3), 6, true);
        // Judged on the unrounded ratio: 1.1004 prints as 1.100 and still says "over 1.10".
        // Without samples the ratio is NaN and gets no verdict.
        if (ratioTarget && !std::isnan(ratio))
            line += ratio <= 1.10 ? "  within 1.10" : "  over 1.10";
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    std::printf("%s\n", line.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    const Options o = parseOptions(argc, argv);
    // mkdir makes one level at a time, so the work folder itself, the empty suffix, has to come
    // first. The result is not looked at because the folders usually exist from an earlier
    // benchmark.
    for (const char* sub : {"", "/home", "/runtime", "/logs", "/callgrind"}) {
        const std::string d = o.workDir + sub;
        mkdir(d.c_str(), 0700);
    }
    // mkdir leaves the mode of an existing folder alone, and XDG_RUNTIME_DIR has to be open to its
    // owner only.
    chmod((o.workDir + "/runtime").c_str(), 0700);
    std::optional<PressGeometry> geometry;
    if (!o.geometryFile.empty())
        geometry = readGeometry(o.geometryFile);

    X x;
    if (geometry && !x.hasXtest)
        die("the X server has no XTEST extension, so no press can be timed");
    // The pointer waits in a corner, away from every window, so that no start
    // draws a hover look.
    const auto parkPointer = [&] {
        if (x.hasXtest)
            x.fake(XCB_MOTION_NOTIFY, 0, 10000, 10000); // clamped to the screen's corner
    };
    parkPointer();
    const std::vector<std::string> env = childEnvironment(o);
    // Index 0 is the subject and 1 the reference, here and in samples, windowSize and cg.
    const Program* programs[2] = {&o.subject, &o.reference};
    Samples samples[2];
    std::ofstream csv(o.workDir + "/samples.csv");
    csv << "round,program,map_ms,first_damage_ms,drawn_ms,damage_events,cpu_ms,minor_faults,rss_mib,rss_anon_mib,rss_file_mib,"
           "rss_shmem_mib,press_ms,press_kind\n";

    std::fprintf(stderr, "startup-bench: %d warm-up and %d counted rounds of %s and %s\n", o.warmup, o.rounds,
                 o.subject.name.c_str(), o.reference.name.c_str());
    Rect windowSize[2];
    // Warm-up rounds have negative numbers. With one warm-up, round -1 is odd and starts with the
    // reference, round 0 starts with the subject and round 1 with the reference again.
    for (int round = -o.warmup; round < o.rounds; ++round) {
        const bool counted = round >= 0;
        // Interleaved, and the order alternates so neither always goes first.
        const int order[2] = {(round & 1) ? 1 : 0, (round & 1) ? 0 : 1};
        for (int k : order) {
            const Program& p = *programs[k];
            const std::string log = o.workDir + "/logs/" + p.name + "-" + std::to_string(round) + ".log";
            Start s = startAndWatch(x, {p.path}, env, log, 30000, o.settleMs);
            if (!s.failure.empty()) {
                // Ends the program before die, which would leave it running.
                finish(x, s);
                die("%s %s; see %s", p.name.c_str(), s.failure.c_str(), log.c_str());
            }
            // Read before any press, so that the memory stands for a drawn window that nobody has
            // used. finish ends the process further down, after which there is nothing to read.
            const Memory m = readMemory(s.child.pid);
            // Overwritten in each round; the report shows the sizes of the last one.
            windowSize[k] = s.geometry;
            std::vector<std::pair<double, const char*>> presses;
            if (k == 0 && geometry) {
                Presser presser(x, s, *geometry, o.settleMs);
                Press first = presser.press();
                if (!first.failure.empty())
                    die("%s: %s", p.name.c_str(), first.failure.c_str());
                presses.emplace_back(first.ms, "first");
                for (int i = 0; i < o.warmPresses; ++i) {
                    // Edit the first input (its Change resets the results),
                    // then press again.
                    presser.click(geometry->edit);
                    // Typing a 1 and deleting it in turn makes each edit change the input, and the
                    // field does not grow over many presses. The numbers are X keysyms.
                    presser.key(i % 2 == 0 ? 0x31 /* 1 */ : 0xff08 /* BackSpace */);
                    Press again = presser.press();
                    if (!again.failure.empty())
                        die("%s: press %d: %s", p.name.c_str(), i + 2, again.failure.c_str());
                    presses.emplace_back(again.ms, "later");
                }
                // The presses left the pointer over the button, where the next window could draw a
                // hover look.
                parkPointer();
            }
            finish(x, s);
            // Warm-up rounds do the same work, presses included, and are dropped just before the
            // samples are stored.
            if (!counted)
                continue;
            Samples& S = samples[k];
            S.map.push_back(s.mapMs);
            S.damage.push_back(s.damageMs);
            S.drawn.push_back(s.drawnMs);
            S.cpu.push_back(s.cpuAtDamage.ms);
            S.faults.push_back(s.cpuAtDamage.minorFaults);
            S.rss.push_back(m.rss);
            S.anon.push_back(m.anon);
            S.file.push_back(m.file);
            S.shmem.push_back(m.shmem);
            for (const auto& [ms, kind] : presses)
                (std::strcmp(kind, "first") == 0 ? S.pressCold : S.pressWarm).push_back(ms);
            char line[512];
            std::snprintf(line, sizeof line, "%d,%s,%.3f,%.3f,%.3f,%d,%.3f,%.0f,%.2f,%.2f,%.2f,%.2f", round,
                          p.name.c_str(), s.mapMs, s.damageMs, s.drawnMs, s.damageEvents, s.cpuAtDamage.ms,
                          s.cpuAtDamage.minorFaults, m.rss, m.anon, m.file, m.shmem);
            // The twelve values fill the first columns of the header, and the two commas leave
            // press_ms and press_kind empty. Press rows do the reverse and leave the measurements
            // empty, so a reader can tell the rows apart by press_kind.
            csv << line << ",,\n";
            for (const auto& [ms, kind] : presses)
                csv << round << "," << p.name << ",,,,,,,,,,," << fmt(ms, 3) << "," << kind << "\n";
        }
        std::fprintf(stderr, "  round %d%s done\n", round + 1, counted ? "" : " (warm-up)");
    }

    // Runs after the timed rounds, so the load of Valgrind does not fall on them. The order need
    // not alternate here, since instructions are counted and not time.
    std::vector<CallgrindRun> cg[2];
    for (int run = 0; run < o.callgrindRuns; ++run)
        for (int k : {0, 1}) {
            std::fprintf(stderr, "  callgrind run %d of %s\n", run + 1, programs[k]->name.c_str());
            CallgrindRun r = runCallgrind(x, o, *programs[k], run, env);
            if (!r.failure.empty())
                die("callgrind, %s: %s", programs[k]->name.c_str(), r.failure.c_str());
            cg[k].push_back(r);
            samples[k].instructions.push_back(r.toDraw / 1e6);
            // With --single-dump there is no dump at the map; toMap is then NaN, stays NaN here
            // and shows as "-" in the table.
            samples[k].instructionsToMap.push_back(r.toMap / 1e6);
        }

    const char* a = o.subject.name.c_str();
    const char* b = o.reference.name.c_str();
    std::printf("\nStart-up, %d counted rounds after %d warm-up, interleaved; median, IQR (min-max)\n", o.rounds,
                o.warmup);
    std::printf("  windows: %s %dx%d, %s %dx%d\n\n", a, windowSize[0].w, windowSize[0].h, b, windowSize[1].w,
                windowSize[1].h);
    header(a, b);
    // The last argument asks for the verdict against 1.10. Time to map, VmRSS and instructions to
    // first drawing get one; the other rows are there to explain them.
    row("exec → MapNotify (ms)", samples[0].map, &samples[1].map, 1, true);
    row("exec → first Damage (ms)", samples[0].damage, &samples[1].damage, 1, false);
    row("exec → drawing settles (ms)", samples[0].drawn, &samples[1].drawn, 1, false);
    row("CPU to first Damage (ms)", samples[0].cpu, &samples[1].cpu, 1, false);
    row("minor faults to first Damage", samples[0].faults, &samples[1].faults, 0, false);
    row("VmRSS after drawing (MiB)", samples[0].rss, &samples[1].rss, 1, true);
    row("  RssAnon (MiB)", samples[0].anon, &samples[1].anon, 1, false);
    row("  RssFile (MiB)", samples[0].file, &samples[1].file, 1, false);
    row("  RssShmem (MiB)", samples[0].shmem, &samples[1].shmem, 1, false);
    if (o.callgrindRuns > 0) {
        std::printf("\nInstructions under callgrind (millions), %d runs each: exec to the window's xcb_map_window,\n"
                    "and exec to the end of its first %s (the first drawing)\n",
                    o.callgrindRuns, o.flushFunction.c_str());
        header(a, b);
        row("instructions to map", samples[0].instructionsToMap, &samples[1].instructionsToMap, 2, false);
        row("instructions to first drawing", samples[0].instructions, &samples[1].instructions, 2, true);
        // Lists the full count of each run under the table, to show how far the runs agree, and
        // the last run's dump file, the one to annotate.
        for (int k : {0, 1}) {
            std::printf("    %s, to first drawing:", programs[k]->name.c_str());
            for (const CallgrindRun& r : cg[k])
                std::printf(" %s", fmt(r.toDraw, 0).c_str());
            std::printf("\n      (%s)\n", cg[k].empty() ? "" : cg[k].back().file.c_str());
        }
    }
    if (geometry) {
        std::printf("\nButton press → results drawn, %s, through XTEST input (ms): release of %s to the last\n"
                    "drawing on its result fields\n",
                    a, geometry->buttonName.c_str());
        // The null pointer leaves out the reference's columns, as that program is not pressed.
        row("first press after start", samples[0].pressCold, nullptr, 2, false);
        row("later presses", samples[0].pressWarm, nullptr, 2, false);
    }
    std::printf("\nRaw samples: %s/samples.csv\n", o.workDir.c_str());
    return 0;
}
