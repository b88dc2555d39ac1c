// Class templates with static members (defined through the template, and declared only),
// members of their instances, an explicit specialisation with static members and functions of
// its own, and a member class of an instance.
template <class T> struct Pool {
    static int created;
    static T last;
    static int neverDefined;
    struct Slot {
        T item;
        int index;
    };
    Slot slot;

    explicit Pool(T v) {
        slot.item = v;
        slot.index = created++;
        last = v;
    }
    T twice() const { return slot.item + slot.item; }
};

template <class T> int Pool<T>::created = 0;
template <class T> T Pool<T>::last;

template <> struct Pool<char> {
    static int created;
    static const int limit = 2;
    char item;
    explicit Pool(char c) : item(c) { ++created; }
    int twice() const { return item * 2 + limit; }
};

int Pool<char>::created = 10;

int main() {
    Pool<int> a(3), b(4);
    Pool<long> l(7L);
    Pool<char> c('a');
    if (Pool<int>::created != 2 || Pool<long>::created != 1)
        return 1;
    if (Pool<int>::last != 4 || Pool<long>::last != 7L)
        return 2;
    if (a.twice() + b.twice() != 14 || l.twice() != 14L)
        return 3;
    if (Pool<char>::created != 11 || c.twice() != 'a' * 2 + 2)
        return 4;
    return b.slot.index == 1 ? 0 : 5;
}
