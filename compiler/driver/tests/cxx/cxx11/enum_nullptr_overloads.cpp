// Overloading with enumerations, nullptr and explicit conversions: an enumeration promotes to
// int (not to long, not to double, not to a narrower type), an enumeration of its own beats
// the promotion, a template takes an enumeration as its own type while an int prefers the
// non-template, nullptr prefers its own overload over a pointer's and converts to no integer,
// and an explicit operator bool serves conditions and casts but no bool parameter.
typedef decltype(nullptr) nullptr_t;

enum Colour { Red, Green, Blue };
enum Other { Up = 7 };

static int pick(int) { return 1; }
static int pick(long) { return 2; }
static int pick(double) { return 4; }
static int pick(Other) { return 5; }

static int byte(unsigned char) { return 1; }
static int byte(int) { return 2; }

static int point(int *) { return 1; }
static int point(nullptr_t) { return 2; }
static int point(long) { return 3; }

static int pointer(const char *) { return 1; }
static int pointer(bool) { return 2; }

template <class T> int kind(T) { return 10; }
static int kind(int) { return 11; }

struct Flag {
    bool on;
    explicit operator bool() const { return on; }
};
static int test(bool) { return 1; }
static int test(...) { return 2; }

int main() {
    Colour c = Green;
    if (pick(c) != 1 || pick(Blue) != 1 || pick(Up) != 5 || pick(2L) != 2 || pick(1.0f) != 4)
        return 1;
    if (byte(Red) != 2 || byte(static_cast<unsigned char>(Up)) != 1)
        return 2;
    int x = 0;
    if (point(&x) != 1 || point(nullptr) != 2 || point(0L) != 3)
        return 3;
    // nullptr becomes a null pointer, and only a null pointer, before it becomes bool.
    if (pointer(nullptr) != 1 || pointer("s") != 1 || pointer(true) != 2)
        return 4;
    if (kind(Red) != 10 || kind(Up) != 10 || kind(3) != 11 || kind('a') != 10)
        return 5;
    Flag f = {true}, g = {false};
    if (!f || g || test(f) != 2 || test(static_cast<bool>(f)) != 1)
        return 6;
    bool both = f && !g;
    return both ? 0 : 7;
}
