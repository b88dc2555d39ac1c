// Exceptions and templates: a class template thrown in several instances, each caught by its
// own handler, a function template that throws its argument, and a template handler type.
template <class T> struct Failure {
    T value;
    Failure(T v) : value(v) {}
};

template <class T> void raise(T v) { throw Failure<T>(v); }

template <class T> T guarded(T v, T fallback) {
    try {
        if (v < T(0))
            raise(v);
        return v;
    } catch (Failure<T> &f) {
        return fallback - f.value;
    }
}

template <class T> struct Stack {
    T items[4];
    int count;
    Stack() : count(0) {}
    void push(T v) {
        if (count == 4)
            throw Failure<int>(count);
        items[count++] = v;
    }
};

int main() {
    int r = 0;
    try {
        raise(3L);
    } catch (Failure<int> &) {
        r = 1;
    } catch (Failure<long> &f) {
        r = static_cast<int>(f.value) * 10;
    }
    if (r != 30)
        return 1;
    if (guarded(5, 0) != 5 || guarded(-4, 1) != 5)
        return 2;
    if (guarded(-1.5, 1.0) != 2.5)
        return 3;
    Stack<char> s;
    int pushed = 0;
    try {
        for (int i = 0; i < 10; ++i) {
            s.push(static_cast<char>('a' + i));
            ++pushed;
        }
    } catch (Failure<int> &f) {
        r = f.value;
    }
    return pushed == 4 && r == 4 && s.items[3] == 'd' ? 0 : 4;
}
