// An insertion sort as a function template taking a comparison function object, a plain function
// pointer and a lambda, sorting ints, structs by a key, and chars in reverse.
template <class T, class Less> void sort(T *first, T *last, Less less) {
    // Everything before i is already in order, and each pass inserts *i into that prefix. A single
    // element skips the loop.
    for (T *i = first + 1; i < last; ++i) {
        T v = *i;
        T *j = i;
        // The bound is tested first, so *(j - 1) never reads before the array. A strict less stops
        // at equal elements, which keeps their order.
        for (; j > first && less(v, *(j - 1)); --j)
            *j = *(j - 1);
        *j = v;
    }
}
template <class T> bool sorted(const T *first, const T *last) {
    // Only a smaller right neighbour fails, so the two 2s in nums pass.
    for (; first + 1 < last; ++first)
        if (first[1] < first[0])
            return false;
    return true;
}

struct Ascending {
    template <class T> bool operator()(const T &a, const T &b) const { return a < b; }
};
struct Person {
    int age;
    char initial;
};
static bool byAge(const Person &a, const Person &b) { return a.age < b.age; }

int main() {
    int nums[8] = {5, 3, 9, 1, 7, 2, 8, 2};
    sort(nums, nums + 8, Ascending());
    if (!sorted(nums, nums + 8) || nums[0] != 1 || nums[7] != 9)
        return 1;
    Person people[4] = {{40, 'a'}, {20, 'b'}, {30, 'c'}, {10, 'd'}};
    sort(people, people + 4, byAge);
    if (people[0].initial != 'd' || people[3].initial != 'a')
        return 2;
    char letters[5] = {'b', 'e', 'a', 'd', 'c'};
    sort(letters, letters + 5, [](char a, char b) { return a > b; });
    if (letters[0] != 'e' || letters[4] != 'a')
        return 3;
    int limit = 5;
    int mixed[6] = {6, 1, 5, 2, 7, 3};
    // Values under the captured limit come first, then ties on that test go by value: 1, 2, 3, 5,
    // 6, 7.
    sort(mixed, mixed + 6,
         [limit](int a, int b) { return (a < limit) != (b < limit) ? a < limit : a < b; });
    if (mixed[0] != 1 || mixed[2] != 3 || mixed[3] != 5 || mixed[5] != 7)
        return 4;
    return 0;
}
