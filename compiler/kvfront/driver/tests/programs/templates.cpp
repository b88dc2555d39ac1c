/* Class templates with type and constant parameters, an instance inside another instance, a base
   named by a template-id, a nested class and an enumeration sized by the parameter, members
   defined outside the class template, a constructor with an initialiser list, function templates
   deduced from values, pointers and class instances, explicit arguments, a default argument,
   dependent qualified names, case labels that depend on a parameter, an explicit
   specialisation, a member function never used whose body the instance could not have, a
   constant whose type is a type parameter deduced through a class instance, the size of an
   instance named only by sizeof, and a virtual function of an instance overridden in an instance
   of a class template derived from it. */
template <class T, int N> struct Buffer {
    T items[N];
    int used;
    void put(T v) { items[used++] = v; }
    int size() const { return N; }
};

template <class T> struct Pair {
    T first;
    Buffer<T, 2> spare;
};

template <class T> struct Cell {
    T value;
    Cell(T v) : value(v) {}
};

template <class T> struct Box : Cell<T> {
    enum { Words = sizeof(T) };
    struct Tag {
        T mark;
    };
    Tag tag;
    Box(T v) : Cell<T>(v) {}
    T twice();
};

template <class T> T Box<T>::twice() { return this->value * 2; }

struct Traits {
    typedef long Wide;
    enum { Base = 3 };
};

template <class T> typename T::Wide widenBy(T) {
    typename T::Wide w = T::Base;
    return w;
}

template <class T> T larger(T a, T b) { return a > b ? a : b; }

template <class T> T twice(T *p) { return *p * 2; }

template <class T, int N> T head(Buffer<T, N> &b) { return b.items[0] + N; }

template <int N> int count() { return N; }

template <int N> int pick(int x) {
    switch (x) {
    case N:
        return 1;
    case N + 1:
        return 2;
    }
    return 0;
}

template <class T, class R = long> R widen(T v) {
    R r = v;
    return r;
}

template <class T> struct Holder {
    T held;
    int unused() { return held.missing; }
    T get() const { return held; }
};

template <class T, T V> struct Tagged { T value; };

template <class T, T V> T tagOf(Tagged<T, V> &) { return V; }

template <class T> struct Sized { T words[3]; };

template <class T> struct Shape {
    T side;
    virtual T area() const { return side * side; }
};

template <class T> struct Square : Shape<T> {
    T area() const { return this->side * 4; }
};

template <class T> int kind(T) { return 1; }
template <> int kind<char>(char) { return 2; }

Buffer<int, 4> numbers;
Holder<int> holder;
Tagged<int, 7> tagged;
Pair<long> pair;

int main() {
    numbers.used = 0;
    numbers.put(5);
    pair.first = 3;
    int k = 4;
    long wide = widen(7);
    Traits traits;
    Box<int> box(6);
    box.tag.mark = 1;
    int result = larger(2, 9) + larger('a', 'c') - 'c' + twice(&k) + head(numbers) + count<3>();
    result += (int)wide + kind(1) + kind('x') + (int)pair.first + pick<4>(5);
    result += box.twice() + box.tag.mark + (int)widenBy(traits) + (Box<int>::Words > 0 ? 1 : 0);
    Square<int> square;
    square.side = 2;
    Shape<int> *shape = &square;
    result += shape->area();
    holder.held = 2;
    result += holder.get() + tagOf(tagged) + (sizeof(Sized<char>) == 3 * sizeof(char) ? 1 : 0);
    return result == 9 + 8 + 9 + 3 + 7 + 1 + 2 + 3 + 2 + 12 + 1 + 3 + 1 + 2 + 7 + 1 + 8 ? 0 : 1;
}
