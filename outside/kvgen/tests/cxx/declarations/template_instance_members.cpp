// Members of the nested class of a class template, defined inside the nested class and outside
// the template, for two instances made inside a function: each instance's member functions are
// its own; a nested class derived from another nested class. A static data member of each
// instance and of a plain class counts in conditions.
template <class T> struct Ring {
    struct Slot {
        T value;
        bool used;
        void clear();
        void put(T v) {
            value = v;
            used = true;
        }
    };
    struct Marked : Slot {
        int mark;
        Marked() : mark(7) { this->clear(); }
    };
    Slot slots[2];
    Marked marked;
    static int rings;
    Ring() { ++rings; }
};
template <class T> int Ring<T>::rings = 0;
template <class T> void Ring<T>::Slot::clear() { used = false; }

struct Plain {
    static int count;
};
int Plain::count = 0;

int main() {
    Ring<int> r;
    Ring<char> c1, c2;
    r.slots[1].put(300);
    c1.slots[0].put('q');
    r.slots[1].clear();
    if (r.slots[1].used || r.slots[1].value != 300 || !c1.slots[0].used)
        return 1;
    c1.slots[0].clear();
    if (c1.slots[0].used || c1.slots[0].value != 'q')
        return 2;
    if (Ring<char>::rings != 2 || Ring<int>::rings != 1)
        return 3;
    if (r.marked.mark != 7 || r.marked.used || c2.marked.used)
        return 5;
    c2.marked.put('z');
    if (!c2.marked.used || c2.marked.value != 'z' || c2.marked.mark != 7)
        return 6;
    Plain::count = 2;
    if (Plain::count != 2 || !(Plain::count == 2))
        return 4;
    return 0;
}
