// The C++ program of kvdbg's class-template session: a member of a class template that throws
// once its stack is full, the exception caught in main.
template <class T> struct Stack {
    T items[4];
    int count;

    void push(T value) {
        if (count == 4)
            throw count;
        T stored = value * 2;
        items[count++] = stored;
    }
};

int main() {
    Stack<int> s;
    s.count = 0;
    int caught = 0;
    for (int i = 0; i < 6; ++i) {
        try {
            s.push(i + 10);
        } catch (int full) {
            caught += full;
        }
    }
    return caught + s.items[1];
}
