// A typedef whose type is written with decltype names that type, int included, in a namespace,
// a class and a function alike.
template <class A, class B> struct Same { static const bool value = false; };
template <class A> struct Same<A, A> { static const bool value = true; };

int counter = 2;
typedef decltype(1) Int;
typedef decltype(counter) Counter;
typedef decltype(counter + 1L) Long;
typedef const decltype(1) ConstInt;

struct Box {
    typedef decltype(1) Value;
    Value v;
};

int main() {
    typedef decltype(counter * 2) Local;
    static_assert(Same<Int, int>::value, "Int");
    static_assert(Same<Counter, int>::value, "Counter");
    static_assert(Same<Long, long>::value, "Long");
    static_assert(Same<ConstInt, const int>::value, "ConstInt");
    static_assert(Same<Box::Value, int>::value, "Box::Value");
    static_assert(Same<Local, int>::value, "Local");
    Int i = 3;
    Local l = i * counter;
    Box b = {l};
    return b.v == 6 ? 0 : 1;
}
