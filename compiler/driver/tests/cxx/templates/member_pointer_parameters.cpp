// Pointers to members as template arguments: a data member pointer chooses the field an
// accessor reads and a generic sum adds, and a member function pointer chooses the method a
// wrapper calls.
struct Item {
    int weight;
    int price;
    int total() const { return weight * price; }
    int half() const { return price / 2; }
};

template <int Item::*M> int get(const Item &i) { return i.*M; }
template <int Item::*M> int sum(const Item *items, int n) {
    int s = 0;
    for (int i = 0; i < n; ++i)
        s += items[i].*M;
    return s;
}
template <int (Item::*F)() const> int callOn(const Item &i) { return (i.*F)(); }

template <class C, class T> T read(const C &c, T C::*m) { return c.*m; }

int main() {
    Item items[3] = {{1, 10}, {2, 20}, {3, 30}};
    if (get<&Item::weight>(items[1]) != 2 || get<&Item::price>(items[1]) != 20)
        return 1;
    if (sum<&Item::weight>(items, 3) != 6 || sum<&Item::price>(items, 3) != 60)
        return 2;
    if (callOn<&Item::total>(items[2]) != 90 || callOn<&Item::half>(items[2]) != 15)
        return 3;
    if (read(items[0], &Item::price) != 10)
        return 4;
    return 0;
}
