// Lambdas in overload resolution: a captureless lambda converts to a function pointer, which
// picks the overload whose pointer type matches its signature; a lambda with captures converts
// to no pointer, so a template taking it by value wins; and a lambda called with arguments
// that pick among overloads inside its body.
typedef int (*IntFn)(int);
typedef double (*RealFn)(double);

static int run(IntFn f) { return f(3); }
static int run(RealFn f) { return int(f(1.5) * 10); }

template <class F> int call(F f) { return f(4) + 100; }
static int call(IntFn f) { return f(4); }

static int twice(int v) { return 2 * v; }
static double twice(double v) { return 2 * v; }

int main() {
    if (run([](int v) { return v + 1; }) != 4)
        return 1;
    if (run([](double v) { return v * 2; }) != 30)
        return 2;
    // The template takes the closure itself, an exact match, over the conversion to a pointer.
    if (call([](int v) { return v * v; }) != 116)
        return 3;
    int k = 5;
    if (call([k](int v) { return v + k; }) != 109)
        return 4;
    IntFn f = [](int v) { return -v; };
    if (call(f) != -4)
        return 5;
    if ([](int i, double d) { return twice(i) + int(twice(d)); }(2, 1.5) != 7)
        return 6;
    return 0;
}
