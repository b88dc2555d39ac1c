/* static complex objects with initialisers: scalars of each precision, array elements,
   structure members, a real or integer initialiser and elements left to zero */
#ifdef __GNUC__
#include <complex.h>
#define IU _Complex_I
#else
#define IU __I__
#endif

struct pair {
    char tag;
    double _Complex v;
    float _Complex w;
};

static float _Complex f = 1.5f - 2.0f * IU;
double _Complex d = 3.0 + 0.25 * IU;
long double _Complex l = -4.0L * IU;
static double _Complex real = 7.5;
static float _Complex whole = 3;
static double _Complex table[4] = {1.0 + IU, 2.0 * IU, -1.0};
static struct pair p = {'x', 0.5 - 0.5 * IU, 9.0f + 8.0f * IU};

int main(void) {
    static double _Complex local = 2.0 - 6.0 * IU;
    int fails = 0;
    if (f != 1.5f - 2.0f * IU)
        fails |= 1;
    if (d != 3.0 + 0.25 * IU || l != -4.0L * IU)
        fails |= 2;
    if (real != 7.5 || whole != 3.0f)
        fails |= 4;
    if (table[0] != 1.0 + IU || table[1] != 2.0 * IU || table[2] != -1.0 || table[3] != 0)
        fails |= 8;
    if (p.tag != 'x' || p.v != 0.5 - 0.5 * IU || p.w != 9.0f + 8.0f * IU)
        fails |= 16;
    if (local != 2.0 - 6.0 * IU)
        fails |= 32;
    local *= IU;
    return fails * 2 + (local == 6.0 + 2.0 * IU);
}
