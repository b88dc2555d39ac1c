// A non-template function beside a template of the same name: an exact match prefers the
// non-template, a conversion-free match of the template beats a converting non-template, and
// "f<>" forces the template.
static int which;
template <class T> int f(T) { return 1; }
int f(int) { return 2; }
template <class T> int g(T *) { return 3; }
int g(void *) { return 4; }
template <class T> int h(T, T) { return 5; }
int h(long, long) { return 6; }

int main() {
    if (f(1) != 2)
        return 1;
    if (f('c') != 1)
        return 2;
    if (f<>(1) != 1)
        return 3;
    if (f(2.0) != 1)
        return 4;
    int i = 0;
    void *vp = &i;
    if (g(&i) != 3 || g(vp) != 4)
        return 5;
    if (h(1, 2) != 5)
        return 6;
    if (h(1, 2L) != 6)
        return 7;
    if (h<long>(1, 2) != 5)
        return 8;
    which = f(static_cast<short>(1));
    if (which != 1)
        return 9;
    return 0;
}
