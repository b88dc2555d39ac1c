/* ++ and -- on complex objects step the real part by 1; the prefix forms give the new value,
   the postfix forms the old one; the operand's address is computed once */
#ifdef __GNUC__
#include <complex.h>
#define IU _Complex_I
#else
#define IU __I__
#endif

int main(void) {
    float _Complex f = 1.5f + 2.0f * IU;
    double _Complex d = -1.0 + IU;
    long double _Complex l = 0.25L - IU;
    if (++f != 2.5f + 2.0f * IU || f != 2.5f + 2.0f * IU)
        return 1;
    if (f-- != 2.5f + 2.0f * IU || f != 1.5f + 2.0f * IU)
        return 2;
    if (d++ != -1.0 + IU || --d != -1.0 + IU || d != -1.0 + IU)
        return 3;
    l++;
    --l;
    --l;
    if (l != -0.75L - IU)
        return 4;
    double _Complex a[3] = {0, IU, 2};
    double _Complex *p = a;
    ++*p++;
    (*p++)--;
    if (p != a + 2 || a[0] != 1 || a[1] != -1.0 + IU || a[2] != 2)
        return 5;
    double _Complex sum = 0;
    for (double _Complex z = 0; (double)z < 3; z++)
        sum += z * IU;
    if (sum != 3.0 * IU)
        return 6;
    return 0;
}
