/* complex objects reached through pointers, array elements and structure members, copied
   with their structures, tested in conditions and chosen by the conditional operator */
#ifdef __GNUC__
#include <complex.h>
#define IU _Complex_I
#else
#define IU __I__
#endif

struct cell {
    int tag;
    float _Complex v;
};

static void scale(double _Complex *p, int n) {
    for (int i = 0; i < n; i++)
        p[i] *= 1 + IU;
}

int main(void) {
    int fails = 0;
    double _Complex arr[3];
    for (int i = 0; i < 3; i++)
        arr[i] = i + i * 2 * IU;
    double _Complex *p = &arr[1];
    p[1] -= *p;
    if (arr[2] != 1.0 + 2.0 * IU)
        fails |= 1;
    scale(arr, 3);
    if (arr[1] != -1.0 + 3.0 * IU || arr[0])
        fails |= 2;
    struct cell c;
    c.tag = 1;
    c.v = (2.0f - 3.0f * IU) * (2.0f - 3.0f * IU);
    struct cell e = c;
    if (e.v != -5.0f - 12.0f * IU || !(e.v == c.v))
        fails |= 4;
    int n = 0;
    for (double _Complex w = 4 * IU; w != 0; w -= IU)
        n++;
    while (!(arr[0] != 0) && n < 10)
        n += 2;
    double _Complex q = n > 3 ? arr[1] : 2.0f * IU;
    if (q != -1.0 + 3.0 * IU || (n < 3 ? q : 0) != 0)
        fails |= 8;
    return fails * 16 + n;
}
