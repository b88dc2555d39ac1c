// A small key-value store that applies batches of operations as transactions: each step records
// how to undo itself in a guard object on the stack, a step that fails throws an error class,
// and the guards of the steps already done roll them back, newest first, while the exception
// passes; a batch that completes commits, and its guards then undo nothing. Errors carry the
// failing step's number, and a failed batch leaves the store exactly as it was.
struct StoreError {
    int step;
    explicit StoreError(int s) : step(s) {}
    virtual ~StoreError() {}
    virtual int kind() const = 0;
};
struct Full : StoreError {
    explicit Full(int s) : StoreError(s) {}
    int kind() const { return 1; }
};
struct Missing : StoreError {
    int key;
    Missing(int s, int k) : StoreError(s), key(k) {}
    int kind() const { return 2; }
};

template <typename T, int N> class Table {
public:
    Table() : count_(0) {}
    int find(int key) const {
        for (int i = 0; i < count_; ++i)
            if (keys_[i] == key)
                return i;
        return -1;
    }
    bool add(int key, const T &value) {
        if (count_ == N)
            return false;
        keys_[count_] = key;
        values_[count_++] = value;
        return true;
    }
    void removeAt(int i) {
        for (--count_; i < count_; ++i)
            keys_[i] = keys_[i + 1], values_[i] = values_[i + 1];
    }
    T &at(int i) { return values_[i]; }
    int size() const { return count_; }

private:
    int keys_[N];
    T values_[N];
    int count_;
};

typedef Table<int, 4> Store;
static int undone;

// Undoes one step unless the batch commits: a removed key comes back, an added one goes, a
// changed value gets its old value again.
class Undo {
public:
    Undo(Store &s, int key, bool existed, int old)
        : s_(s), key_(key), existed_(existed), old_(old), done_(false) {}
    ~Undo() {
        if (done_)
            return;
        ++undone;
        int i = s_.find(key_);
        if (!existed_)
            s_.removeAt(i);
        else if (i < 0)
            s_.add(key_, old_);
        else
            s_.at(i) = old_;
    }
    void commit() { done_ = true; }

private:
    Store &s_;
    int key_;
    bool existed_;
    int old_;
    bool done_;
};

struct Op {
    char what; // 's' set, 'd' delete, 'a' add to
    int key, value;
};

// Applies ops[from..n) recursively, one frame and one guard per step.
static void apply(Store &s, const Op *ops, int from, int n) {
    if (from == n)
        return;
    const Op &op = ops[from];
    int i = s.find(op.key);
    int old = i >= 0 ? s.at(i) : 0;
    if (op.what == 's') {
        if (i >= 0)
            s.at(i) = op.value;
        else if (!s.add(op.key, op.value))
            throw Full(from);
    } else if (i < 0) {
        throw Missing(from, op.key);
    } else if (op.what == 'd') {
        s.removeAt(i);
    } else {
        s.at(i) += op.value;
    }
    // The step is done: from here on a failure of a later step undoes it.
    Undo undo(s, op.key, i >= 0, old);
    apply(s, ops, from + 1, n);
    undo.commit();
}

// The batch's result: 0, or the error's kind * 10 + step.
static int batch(Store &s, const Op *ops, int n) {
    try {
        apply(s, ops, 0, n);
        return 0;
    } catch (const StoreError &e) {
        return e.kind() * 10 + e.step;
    }
}

// A checksum of the keys with their values, whatever their order.
static int total(Store &s) {
    int t = 0;
    for (int key = 0; key < 10; ++key)
        if (s.find(key) >= 0)
            t += s.at(s.find(key)) * (key + 1);
    return t;
}

int main() {
    Store s;
    const Op first[] = {{'s', 1, 10}, {'s', 2, 20}, {'s', 3, 30}};
    if (batch(s, first, 3) != 0 || s.size() != 3 || undone != 0)
        return 1;
    int before = total(s);
    // The fifth key does not fit: all four steps before it are undone.
    const Op overflow[] = {{'a', 1, 5}, {'d', 2, 0}, {'s', 4, 40}, {'s', 5, 50}, {'s', 6, 60}};
    if (batch(s, overflow, 5) != 14 || undone != 4 || total(s) != before || s.size() != 3)
        return 2;
    // A missing key in the middle: the delete and the change before it come back.
    undone = 0;
    const Op missing[] = {{'d', 3, 0}, {'a', 2, 2}, {'a', 9, 1}, {'s', 1, 0}};
    if (batch(s, missing, 4) != 22 || undone != 2 || total(s) != before)
        return 3;
    if (s.find(3) < 0 || s.at(s.find(2)) != 20)
        return 4;
    // A batch that completes keeps all its changes.
    undone = 0;
    const Op good[] = {{'d', 1, 0}, {'a', 2, 1}, {'s', 7, 70}};
    if (batch(s, good, 3) != 0 || undone != 0 || s.size() != 3 || s.find(1) >= 0)
        return 5;
    return s.at(s.find(2)) == 21 && s.at(s.find(7)) == 70 ? 0 : 6;
}
