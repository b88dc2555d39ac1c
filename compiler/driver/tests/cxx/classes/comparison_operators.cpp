// Comparison operators as members and as friends, used in a sort written by hand and in a
// search; a comparison through a base reference reaches the base's operator.
struct Version {
    int major, minor;
    Version(int a = 0, int b = 0) : major(a), minor(b) {}
    bool operator<(const Version &o) const {
        return major < o.major || (major == o.major && minor < o.minor);
    }
    bool operator==(const Version &o) const { return major == o.major && minor == o.minor; }
    friend bool operator!=(const Version &a, const Version &b) { return !(a == b); }
    friend bool operator>(const Version &a, const Version &b) { return b < a; }
    friend bool operator<=(const Version &a, const Version &b) { return !(b < a); }
    friend bool operator>=(const Version &a, const Version &b) { return !(a < b); }
};

struct Release : Version {
    const char *name;
    Release(int a, int b, const char *n) : Version(a, b), name(n) {}
};

template <class T> void sort(T *items, int n) {
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && items[j] < items[j - 1]; --j) {
            T t = items[j];
            items[j] = items[j - 1];
            items[j - 1] = t;
        }
}

template <class T> int find(const T *items, int n, const T &wanted) {
    for (int i = 0; i < n; ++i)
        if (items[i] == wanted)
            return i;
    return -1;
}

int main() {
    Version v[] = {Version(2, 1), Version(1, 9), Version(2, 0), Version(1, 10), Version(0, 5)};
    sort(v, 5);
    for (int i = 1; i < 5; ++i)
        if (!(v[i - 1] <= v[i]) || v[i - 1] >= v[i])
            return 1;
    if (v[0] != Version(0, 5) || !(v[4] == Version(2, 1)))
        return 2;
    if (find(v, 5, Version(1, 10)) != 2 || find(v, 5, Version(3, 0)) != -1)
        return 3;
    Release r(1, 10, "ten"), s(1, 9, "nine");
    const Version &rv = r;
    if (!(rv > s) || rv != v[2] || s == rv)
        return 4;
    // An int converts to a Version on either side of a friend, but only on the right of a member.
    if (!(Version(1, 0) == 1) || !(3 > v[3]) || !(v[0] < 1))
        return 5;
    return 0;
}
