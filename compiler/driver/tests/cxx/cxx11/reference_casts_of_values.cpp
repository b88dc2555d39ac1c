// Casts of values to references, which bind the cast to a temporary holding the value
// converted to the referred type: the cast's value is read back from that temporary.
struct S {
    int v;
};
int g(const long long &a) { return (int)a; }
int h(const int &a) { return a; }
int k(int &&a) { return a; }
double d(const double &x) { return x; }
int main() {
    if ((int)static_cast<const long long &>(7) != 7)
        return 1;
    if (static_cast<const int &>(7) - 7 != 0)
        return 2;
    if (static_cast<int &&>(8) != 8)
        return 3;
    int x = 3;
    if (static_cast<const long long &>(x) != 3)
        return 4;
    if ((int)(const long long &)9 != 9)
        return 5;
    if (g(static_cast<const long long &>(5)) != 5 || g(6) != 6 || g(x) != 3)
        return 6;
    if (h(static_cast<const int &>(7)) != 7 || h(2) != 2)
        return 7;
    if (k(static_cast<int &&>(4)) != 4 || k(5) != 5)
        return 8;
    if (d(static_cast<const double &>(1.5)) != 1.5 || static_cast<const double &>(2) != 2.0)
        return 9;
    if (static_cast<const long long &>(x + 1) + 1 != 5)
        return 10;
    if (static_cast<const S &>(S()).v != 0)
        return 11;
    char c = 'a';
    if (static_cast<const int &>(c) != 'a')
        return 12;
    return 0;
}
