// Arrays of a class template's own type, named without arguments, in the bodies of its members
// defined inside and outside the class: their size is known in each instance.
template <class T> struct Cell {
    T value;
    int inside() {
        Cell pair[2];
        pair[0].value = value;
        pair[1].value = T(2);
        return int(sizeof pair / sizeof pair[0]) * 10 + int(pair[0].value + pair[1].value);
    }
    static int outside();
};

template <class T> int Cell<T>::outside() {
    Cell three[3];
    for (int i = 0; i < 3; ++i)
        three[i].value = T(i + 1);
    return int(sizeof three / sizeof(Cell<T>)) * 10 + int(three[2].value);
}

int main() {
    Cell<int> c;
    c.value = 5;
    Cell<char> d;
    d.value = 1;
    if (c.inside() != 27 || d.inside() != 23)
        return 1;
    if (Cell<short>::outside() != 33 || Cell<long>::outside() != 33)
        return 2;
    return 0;
}
