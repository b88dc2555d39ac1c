// An intrusive doubly linked list: the links live in a base class of the elements, the list is a
// template over the element type with a nested iterator class (++, --, *, ->, ==), and elements
// unlink themselves in their destructors.
struct ListHook {
    ListHook *prev, *next;
    ListHook() : prev(this), next(this) {}
    ~ListHook() { unlink(); }
    bool linked() const { return next != this; }
    void unlink() {
        prev->next = next;
        next->prev = prev;
        prev = next = this;
    }
    void insertBefore(ListHook *pos) {
        unlink();
        prev = pos->prev, next = pos;
        pos->prev->next = this;
        pos->prev = this;
    }
};

template <typename T> class IntrusiveList {
public:
    class iterator {
    public:
        explicit iterator(ListHook *h) : h_(h) {}
        T &operator*() const { return *static_cast<T *>(h_); }
        T *operator->() const { return static_cast<T *>(h_); }
        iterator &operator++() {
            h_ = h_->next;
            return *this;
        }
        iterator &operator--() {
            h_ = h_->prev;
            return *this;
        }
        bool operator==(const iterator &o) const { return h_ == o.h_; }
        bool operator!=(const iterator &o) const { return h_ != o.h_; }
        ListHook *hook() const { return h_; }

    private:
        ListHook *h_;
    };

    iterator begin() { return iterator(root_.next); }
    iterator end() { return iterator(&root_); }
    bool empty() const { return !root_.linked(); }
    void push_back(T &t) { t.insertBefore(&root_); }
    void push_front(T &t) { t.insertBefore(root_.next); }
    void insert(iterator pos, T &t) { t.insertBefore(pos.hook()); }
    int size() {
        int n = 0;
        for (iterator i = begin(); i != end(); ++i)
            ++n;
        return n;
    }

private:
    ListHook root_;
};

struct Job : ListHook {
    int id, priority;
    Job(int i, int p) : id(i), priority(p) {}
};

// Inserts keeping the list sorted by priority, stable for equal ones.
static void insertSorted(IntrusiveList<Job> &l, Job &j) {
    IntrusiveList<Job>::iterator it = l.begin();
    while (it != l.end() && it->priority <= j.priority)
        ++it;
    l.insert(it, j);
}

static int order(IntrusiveList<Job> &l) {
    int code = 0;
    for (IntrusiveList<Job>::iterator it = l.begin(); it != l.end(); ++it)
        code = code * 10 + (*it).id;
    return code;
}

int main() {
    IntrusiveList<Job> l;
    if (!l.empty())
        return 1;
    Job a(1, 5), b(2, 1), c(3, 5), d(4, 3);
    insertSorted(l, a);
    insertSorted(l, b);
    insertSorted(l, c);
    insertSorted(l, d);
    if (order(l) != 2413 || l.size() != 4)
        return 2;
    // Backwards from the end.
    IntrusiveList<Job>::iterator it = l.end();
    --it;
    if (it->id != 3 || (--it)->id != 1)
        return 3;
    // Moving an element re-links it; unlinking removes it.
    l.push_front(c);
    if (order(l) != 3241)
        return 4;
    d.unlink();
    if (order(l) != 321 || d.linked())
        return 5;
    {
        Job e(5, 0);
        l.push_back(e);
        if (order(l) != 3215)
            return 6;
    } // e's destructor takes it out
    if (order(l) != 321)
        return 7;
    l.push_back(d);
    int sum = 0;
    for (IntrusiveList<Job>::iterator i = l.begin(); i != l.end(); ++i)
        sum += i->priority;
    return sum == 14 ? 0 : 8;
}
