// Typedef names of structures and class instances used as qualifiers: static members called
// and read through them, pointers to members declared and formed through them, and a typedef
// of a structure as a base class; static member functions defined inside their class called
// by their qualified names.
struct Counter {
    int value;
    int get() { return value; }
    static int twice(int x) { return 2 * x; }
    static int total;
};
int Counter::total = 5;
typedef Counter Alias;

template <class T> struct Holder {
    T item;
    T get() { return item; }
    static T scale(T x) { return x + 1; }
    static int count;
};
template <class T> int Holder<T>::count = 7;
typedef Holder<int> IntHolder;

struct Derived : Alias {
    int extra;
};

int main() {
    Counter c;
    c.value = 3;
    int (Alias::*pm)() = &Alias::get;
    int Alias::*pd = &Alias::value;
    IntHolder h;
    h.item = 4;
    int (IntHolder::*hm)() = &IntHolder::get;
    Derived d;
    d.value = 1;
    d.extra = 2;
    int result = (c.*pm)() + c.*pd + Alias::twice(2) + Counter::twice(1) + Alias::total;
    result += (h.*hm)() + IntHolder::scale(1) + Holder<int>::scale(2) + IntHolder::count;
    result += Holder<long>::count + d.get() + d.extra;
    return result == 3 + 3 + 4 + 2 + 5 + 4 + 2 + 3 + 7 + 7 + 1 + 2 ? 0 : 1;
}
