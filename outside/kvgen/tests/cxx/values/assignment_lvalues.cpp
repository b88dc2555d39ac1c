// An assignment (plain or compound), a prefix increment or decrement and a comma list ending in
// an lvalue are lvalues naming their object: they can be assigned (again), bound to a reference,
// passed to a reference parameter and have their address taken. A target with side effects of
// its own is evaluated once.
struct Pair {
    int a, b;
};
struct Counted {
    int v, assigned;
    Counted &operator=(const Counted &o) {
        v = o.v;
        ++assigned;
        return *this;
    }
};

void bump(int &x) { ++x; }

int main() {
    int a = 1, b = 2, c = 3;
    (a = b) = c;
    if (a != 3 || b != 2)
        return 1;
    int &r = (a = b);
    r = 9;
    if (a != 9)
        return 2;
    int *p = &(b = 4);
    *p = 5;
    if (b != 5 || p != &b)
        return 3;
    (a += 2) *= 3;
    if (a != 33)
        return 4;
    bump(a = 7);
    bump(a -= 2);
    if (a != 7)
        return 5;
    int arr[4] = {0, 0, 0, 0};
    int *q = arr;
    (*q++ = 5) = 6;
    if (q != arr + 1 || arr[0] != 6 || arr[1] != 0)
        return 6;
    int i = 1;
    (arr[i++] = 1) += 7;
    if (i != 2 || arr[1] != 8 || arr[2] != 0)
        return 7;
    int &s = (arr[i++] = 3);
    if (i != 3 || &s != &arr[2] || s != 3)
        return 8;
    Pair x = {1, 2}, y = {3, 4}, z = {5, 6};
    (x = y) = z;
    if (x.a != 5 || x.b != 6 || y.a != 3)
        return 9;
    Counted m = {1, 0}, n = {2, 0}, o = {3, 0};
    (m = n) = o;
    if (m.v != 3 || m.assigned != 2)
        return 10;
    Pair &t = (x = y);
    if (&t != &x || t.a != 3)
        return 11;
    int &u = ++a;
    u = 20;
    (--a) += 4;
    ++(++a);
    if (a != 25 || &++a != &a)
        return 12;
    i = 1;
    int &v = ++arr[i++];
    if (&v != &arr[1] || i != 2 || arr[1] != 9)
        return 13;
    int &w = (a = 3, b);
    int *e = &(i++, arr[i]);
    if (&w != &b || e != &arr[3] || i != 3)
        return 14;
    (a, b) = 5;
    (a = 7, b) += 2;
    q = arr;
    (i++, *q++) = 11;
    if (a != 7 || b != 7 || arr[0] != 11 || q != arr + 1 || i != 4)
        return 15;
    return 0;
}
