// Explicit specialisation of function templates: a specialisation for one type replaces the
// generic body, is chosen by deduction and by explicit arguments, and a member function template
// of a class is specialised outside it.
template <class T> int describe(T) { return 1; }
template <> int describe<char>(char) { return 2; }
template <> int describe(const char *) { return 3; }

template <class T> T identity(T v) { return v; }
template <> double identity<double>(double v) { return v + 0.5; }

struct Printer {
    template <class T> int width(T) const { return static_cast<int>(sizeof(T)); }
};
template <> int Printer::width<bool>(bool) const { return 99; }

int main() {
    if (describe(1) != 1 || describe('c') != 2 || describe("text") != 3)
        return 1;
    if (describe<char>(65) != 2 || describe<long>('c') != 1)
        return 2;
    if (identity(2) != 2 || identity(1.0) != 1.5)
        return 3;
    Printer p;
    if (p.width(1) != static_cast<int>(sizeof(int)) || p.width(true) != 99)
        return 4;
    return 0;
}
