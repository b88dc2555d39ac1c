/* complex float, double and long double passed to and returned from functions: by value (the
   callee's changes stay its own), through function pointers, through ..., results used at once
   in arithmetic, as arguments and as return values and in initialisers of elements and members
   (the ones not written are 0), nested calls and recursion; compound literals, commas, members
   of returned structures and conditional operators as arguments */
#ifdef __GNUC__
#include <complex.h>
#define IU _Complex_I
#else
#define IU __I__
#endif
#include <stdarg.h>

static double _Complex twice(double _Complex z) { return z + z; }

static float _Complex conj_f(float _Complex z) { return z - 2 * (z - (float)z); }

static long double _Complex scaled(long double _Complex z, int k) {
    z *= k;
    return z;
}

/* The parameter is the callee's copy: changing it leaves the argument alone. */
static double spoil(double _Complex z) {
    z = 0;
    return z == 0;
}

/* z to the power n by halving. */
static double _Complex power(double _Complex z, int n) {
    if (n == 0)
        return 1;
    double _Complex h = power(z, n / 2);
    return n % 2 ? h * h * z : h * h;
}

static double _Complex mix(int tag, double _Complex a, float _Complex b, double x,
                           long double _Complex c) {
    return tag * a + b * x - c;
}

/* The sum of n complex doubles and then one complex float. */
static double _Complex sum(int n, ...) {
    va_list ap;
    va_start(ap, n);
    double _Complex s = 0;
    for (int i = 0; i < n; i++)
        s += va_arg(ap, double _Complex);
    s += va_arg(ap, float _Complex);
    va_end(ap);
    return s;
}

static double _Complex add_to(double _Complex *p, double _Complex d) {
    *p += d;
    return *p;
}

struct pair {
    double _Complex a;
    float _Complex b;
};

static struct pair swap(struct pair p) {
    struct pair q = {p.b, p.a};
    return q;
}

static double _Complex part(struct pair p) { return p.a * p.b; }

int main(void) {
    int fails = 0; /* the number of the first check that fails */
    double _Complex a = 1.0 + 2.0 * IU;
    if (twice(a) != 2.0 + 4.0 * IU || twice(twice(a)) != 4.0 + 8.0 * IU)
        fails = fails ? fails : 1;
    if (conj_f(3.0f + 1.0f * IU) != 3.0f - 1.0f * IU)
        fails = fails ? fails : 2;
    long double _Complex l = scaled(1.5L - IU, 2);
    if (l != 3.0L - 2.0L * IU)
        fails = fails ? fails : 3;
    if (!spoil(a) || a != 1.0 + 2.0 * IU)
        fails = fails ? fails : 4;
    if (power(IU, 4) != 1 || power(1 + IU, 3) != -2.0 + 2.0 * IU)
        fails = fails ? fails : 5;
    if (twice(a) * power(a, 2) != (2.0 + 4.0 * IU) * (-3.0 + 4.0 * IU))
        fails = fails ? fails : 6;
    double _Complex (*fp)(double _Complex) = twice;
    double _Complex (*fs[2])(double _Complex, int) = {power, power};
    if (fp(IU) != 2.0 * IU || fs[1](fp(a), 2) != (2.0 + 4.0 * IU) * (2.0 + 4.0 * IU))
        fails = fails ? fails : 7;
    if (mix(2, a, 1.0f + IU, 0.5, 1.0L) != 1.5 + 4.5 * IU)
        fails = fails ? fails : 8;
    if (sum(2, a, twice(a), 0.5f * IU) != 3.0 + 6.5 * IU)
        fails = fails ? fails : 9;
    double _Complex acc = 0;
    add_to(&acc, 1);
    if (add_to(&acc, IU) != 1.0 + IU || acc != 1.0 + IU)
        fails = fails ? fails : 10;
    struct pair p = {a, 2.0f};
    struct pair q = swap(p);
    if (q.a != 2.0 || q.b != a || part(q) != 2.0 * a)
        fails = fails ? fails : 11;
    struct pair r = {twice(a)};
    double _Complex v[3] = {a, power(a, 2)};
    if (r.a != 2.0 * a || r.b != 0 || v[0] != a || v[1] != a * a || v[2] != 0)
        fails = fails ? fails : 12;
    double _Complex *pa = &a;
    if (twice((double _Complex){1.5}) != 3 || twice((v[2] = 1, v[2])) != 2 ||
        twice(swap(q).b) != 4 || twice(pa ? *pa : v[0]) != 2.0 * a ||
        (double _Complex){v[1]} != v[1])
        fails = fails ? fails : 13;
    double re = twice(a);
    if (re != 2.0 || (int)power(2.0, 3) != 8 || !power(IU, 2) || (twice(0) ? 1 : 0))
        fails = fails ? fails : 14;
    return fails;
}
