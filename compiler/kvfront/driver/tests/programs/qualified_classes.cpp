/* Classes declared in a namespace or a class and defined later through their qualified names:
   the definition completes the declared class, so what named it before sees its members. */

namespace shapes {
typedef int length;
struct Square;
int area(Square *s);
struct Holder {
    struct Item;
    Item *item;
};
} // namespace shapes

struct shapes::Square {
    length side;
    int perimeter() { return 4 * side; }
};

struct shapes::Holder::Item {
    int count;
};

int shapes::area(Square *s) { return s->side * s->side; }

int main() {
    shapes::Square square;
    square.side = 3;
    shapes::Holder::Item item;
    item.count = 2;
    shapes::Holder holder;
    holder.item = &item;
    if (shapes::area(&square) != 9 || square.perimeter() != 12)
        return 1;
    return holder.item->count == 2 ? 0 : 2;
}
