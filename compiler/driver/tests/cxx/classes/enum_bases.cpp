// Enumerations with a fixed underlying type and scoped enumerations: the base sets the size and
// the range of the values, a scoped enumeration converts to its base only by a cast, and an
// enumeration of unsigned char base wraps what it is cast from.
enum Big : long long { small = 1, large = 0x100000000LL };
enum Small : unsigned char { none, some = 200 };
enum class Colour : char { red, green = 5, blue };
enum struct Shade { light, dark };

struct Pixel {
    Colour colour;
    Shade shade;
    Small level;
};

int weight(Big b) { return b == large ? 2 : 1; }

int main() {
    if (sizeof(Big) != sizeof(long long) || large != 0x100000000LL)
        return 1;
    if (sizeof(Small) != 1 || some != 200)
        return 2;
    if (sizeof(Colour) != sizeof(char) || sizeof(Shade) != sizeof(int))
        return 3;
    Pixel p;
    p.colour = static_cast<Colour>(6);
    p.shade = static_cast<Shade>(1);
    p.level = static_cast<Small>(300 - 256);
    if (static_cast<int>(p.colour) != 6 || static_cast<int>(p.shade) != 1 || p.level != 44)
        return 4;
    if (weight(large) + weight(small) != 3)
        return 5;
    long long wide = large;
    return wide >> 32 == 1 ? 0 : 6;
}
