// CRTP counters: a base template with a static count per derived class counts the live objects
// of each class separately, through construction, copying and destruction.
template <class T> struct Counted {
    static int alive;
    static int made;
    Counted() { ++alive, ++made; }
    Counted(const Counted &) { ++alive, ++made; }
    ~Counted() { --alive; }
};
template <class T> int Counted<T>::alive = 0;
template <class T> int Counted<T>::made = 0;

struct Apple : Counted<Apple> {
    int weight;
};
struct Pear : Counted<Pear> {};

static int weigh(Apple a) { return Counted<Apple>::alive; }

int main() {
    {
        Apple a, b;
        Pear p;
        if (Apple::alive != 2 || Pear::alive != 1)
            return 1;
        if (weigh(a) != 3)
            return 2;
        if (Apple::alive != 2 || Apple::made != 3)
            return 3;
        Pear more[4];
        if (Pear::alive != 5)
            return 4;
    }
    if (Apple::alive != 0 || Pear::alive != 0)
        return 5;
    if (Apple::made != 3 || Pear::made != 5)
        return 6;
    return 0;
}
