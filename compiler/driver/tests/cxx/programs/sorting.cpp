// A sorting benchmark in miniature: insertion sort, heap sort and a merge sort written as
// function templates over the element type and a comparator (functors, a function pointer and a
// lambda), each run on the same pseudo-random data and checked for order, stability and for
// keeping the multiset of keys (by a checksum and a count sort as oracle).
struct Reading {
    int key;
    int seq; // input position, to check stability
};

template <typename T, typename Less> void insertionSort(T *a, int n, Less less) {
    for (int i = 1; i < n; ++i) {
        T v = a[i];
        int j = i;
        for (; j > 0 && less(v, a[j - 1]); --j)
            a[j] = a[j - 1];
        a[j] = v;
    }
}

template <typename T, typename Less> void siftDown(T *a, int root, int n, Less less) {
    for (;;) {
        int child = 2 * root + 1;
        if (child >= n)
            return;
        if (child + 1 < n && less(a[child], a[child + 1]))
            ++child;
        if (!less(a[root], a[child]))
            return;
        T t = a[root];
        a[root] = a[child], a[child] = t;
        root = child;
    }
}

template <typename T, typename Less> void heapSort(T *a, int n, Less less) {
    for (int i = n / 2 - 1; i >= 0; --i)
        siftDown(a, i, n, less);
    for (int end = n - 1; end > 0; --end) {
        T t = a[0];
        a[0] = a[end], a[end] = t;
        siftDown(a, 0, end, less);
    }
}

template <typename T, typename Less> void mergeSort(T *a, T *tmp, int n, Less less) {
    if (n < 2)
        return;
    int h = n / 2;
    mergeSort(a, tmp, h, less);
    mergeSort(a + h, tmp, n - h, less);
    int i = 0, j = h, k = 0;
    while (i < h && j < n)
        tmp[k++] = less(a[j], a[i]) ? a[j++] : a[i++];
    while (i < h)
        tmp[k++] = a[i++];
    while (j < n)
        tmp[k++] = a[j++];
    for (k = 0; k < n; ++k)
        a[k] = tmp[k];
}

struct ByKey {
    bool operator()(const Reading &x, const Reading &y) const { return x.key < y.key; }
};
struct Descending {
    bool operator()(int x, int y) const { return y < x; }
};
static bool byMagnitude(const int &x, const int &y) { return (x < 0 ? -x : x) < (y < 0 ? -y : y); }

const int N = 300;
static Reading data[N], work[N], tmp[N];
static int ints[N], copy[N];

template <typename T, typename Less> bool ordered(const T *a, int n, Less less) {
    for (int i = 1; i < n; ++i)
        if (less(a[i], a[i - 1]))
            return false;
    return true;
}

int main() {
    unsigned s = 4242;
    int counts[64] = {0};
    for (int i = 0; i < N; ++i) {
        s = s * 1664525u + 1013904223u;
        data[i].key = static_cast<int>(s >> 26); // 0..63, many duplicates
        data[i].seq = i;
        ++counts[data[i].key];
        ints[i] = static_cast<int>(s >> 20) - 2048;
    }
    for (int algo = 0; algo < 2; ++algo) {
        for (int i = 0; i < N; ++i)
            work[i] = data[i];
        if (algo == 0)
            insertionSort(work, N, ByKey());
        else
            mergeSort(work, tmp, N, ByKey());
        // Stable, and each key appears as often as the count sort says, in order.
        int at = 0;
        for (int key = 0; key < 64; ++key)
            for (int c = 0; c < counts[key]; ++c, ++at)
                if (work[at].key != key || (c > 0 && work[at].seq < work[at - 1].seq))
                    return 1 + algo;
    }
    for (int i = 0; i < N; ++i)
        copy[i] = ints[i];
    heapSort(copy, N, Descending());
    if (!ordered(copy, N, Descending()))
        return 3;
    long long sumA = 0, sumB = 0;
    for (int i = 0; i < N; ++i)
        sumA += ints[i] * 7 + (ints[i] & 15), sumB += copy[i] * 7 + (copy[i] & 15);
    if (sumA != sumB)
        return 4;
    heapSort(copy, N, byMagnitude);
    if (!ordered(copy, N, byMagnitude))
        return 5;
    int small[8] = {5, -1, 3, 3, -9, 0, 7, 2};
    insertionSort(small, 8, [](int x, int y) { return x > y; });
    const int want[8] = {7, 5, 3, 3, 2, 0, -1, -9};
    for (int i = 0; i < 8; ++i)
        if (small[i] != want[i])
            return 6;
    return 0;
}
