// A map over a sorted array: a class template over key, value and capacity with binary-search
// lookup, insertion that keeps the order, erase, operator[] that inserts a default, lower_bound
// and a range count; checked against a linear scan of an unsorted record of the same operations.
template <typename K, typename V, int Cap> class SortedMap {
public:
    struct Entry {
        K key;
        V value;
    };
    SortedMap() : n_(0) {}
    int size() const { return n_; }
    const Entry &at(int i) const { return e_[i]; }

    // The first position whose key is not less than k.
    int lowerBound(const K &k) const {
        int lo = 0, hi = n_;
        while (lo < hi) {
            int mid = lo + (hi - lo) / 2;
            if (e_[mid].key < k)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }
    V *find(const K &k) {
        int i = lowerBound(k);
        return i < n_ && !(k < e_[i].key) ? &e_[i].value : 0;
    }
    bool insert(const K &k, const V &v) {
        int i = lowerBound(k);
        if (i < n_ && !(k < e_[i].key)) {
            e_[i].value = v;
            return true;
        }
        if (n_ == Cap)
            return false;
        for (int j = n_; j > i; --j)
            e_[j] = e_[j - 1];
        e_[i].key = k, e_[i].value = v;
        ++n_;
        return true;
    }
    bool erase(const K &k) {
        int i = lowerBound(k);
        if (i == n_ || k < e_[i].key)
            return false;
        for (int j = i; j + 1 < n_; ++j)
            e_[j] = e_[j + 1];
        --n_;
        return true;
    }
    V &operator[](const K &k) {
        if (V *v = find(k))
            return *v;
        insert(k, V());
        return *find(k);
    }
    // Keys in [lo, hi).
    int countRange(const K &lo, const K &hi) const { return lowerBound(hi) - lowerBound(lo); }

private:
    Entry e_[Cap];
    int n_;
};

// A key type with its own ordering: (channel, id) pairs.
struct Tag {
    int channel, id;
    bool operator<(const Tag &o) const {
        return channel != o.channel ? channel < o.channel : id < o.id;
    }
};

int main() {
    SortedMap<int, int, 128> m;
    int keys[128], vals[128], live[128];
    int count = 0;
    unsigned s = 8;
    for (int op = 0; op < 400; ++op) {
        s = s * 1103515245u + 12345u;
        int k = static_cast<int>(s >> 16) % 150, v = op;
        int found = -1;
        for (int i = 0; i < count; ++i)
            if (live[i] && keys[i] == k)
                found = i;
        if ((s >> 8) % 4 == 0) { // erase
            bool erased = m.erase(k);
            if (erased != (found >= 0))
                return 1;
            if (found >= 0)
                live[found] = 0;
        } else if (found >= 0 || count < 128) {
            if (!m.insert(k, v))
                return 2;
            if (found >= 0)
                vals[found] = v;
            else
                keys[count] = k, vals[count] = v, live[count] = 1, ++count;
        }
        // Compact the record when it fills.
        if (count == 128) {
            int w = 0;
            for (int i = 0; i < 128; ++i)
                if (live[i])
                    keys[w] = keys[i], vals[w] = vals[i], live[w] = 1, ++w;
            count = w;
        }
    }
    int liveCount = 0;
    for (int i = 0; i < count; ++i)
        if (live[i]) {
            ++liveCount;
            int *v = m.find(keys[i]);
            if (v == 0 || *v != vals[i])
                return 3;
        }
    if (liveCount != m.size())
        return 4;
    for (int i = 1; i < m.size(); ++i)
        if (!(m.at(i - 1).key < m.at(i).key))
            return 5;
    int inRange = 0;
    for (int i = 0; i < count; ++i)
        inRange += live[i] && keys[i] >= 40 && keys[i] < 90;
    if (m.countRange(40, 90) != inRange)
        return 6;

    SortedMap<Tag, const char *, 8> names;
    Tag a = {2, 7}, b = {1, 9}, c = {2, 1};
    names[a] = "a";
    names[b] = "b";
    names[c] = "c";
    if (names.size() != 3 || names.at(0).value[0] != 'b' || names.at(1).value[0] != 'c')
        return 7;
    Tag missing = {3, 0};
    if (names.find(missing) != 0 || names[missing] != 0 || names.size() != 4)
        return 8;
    return 0;
}
