// Explicit instantiation definitions of a class template and of function templates: the
// instantiated members exist and behave as implicitly instantiated ones do, including a
// member defined out of class.
template <class T> struct Stack4 {
    T items[4];
    int top;
    Stack4() : top(0) {}
    void push(T v) { items[top++] = v; }
    T pop();
};
template <class T> T Stack4<T>::pop() { return items[--top]; }

template struct Stack4<int>;
template struct Stack4<char>;

template <class T> T cube(T v) { return v * v * v; }
template int cube<int>(int);
template long cube(long);

int main() {
    Stack4<int> s;
    s.push(1);
    s.push(2);
    if (s.pop() != 2 || s.pop() != 1 || s.top != 0)
        return 1;
    Stack4<char> c;
    c.push('z');
    if (c.pop() != 'z')
        return 2;
    if (cube(3) != 27 || cube(2L) != 8L)
        return 3;
    Stack4<short> implicit;
    implicit.push(5);
    if (implicit.pop() != 5)
        return 4;
    return 0;
}
