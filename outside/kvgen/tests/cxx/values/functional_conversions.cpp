// The functional notation T(x) of a basic type, a typedef name and an enumeration converts as the
// cast (T)x does, and T() of a basic type is its zero. A typedef of a pointer, reference or
// pointer to member converts the same way, its T() is a null value, and the statement T(x); with
// such a typedef declares x.
enum Colour { red, green, blue };
typedef unsigned short Half;
typedef Colour Hue;
typedef int Whole;
typedef int *Pointer;
typedef int &Reference;
struct Pair {
    int first, second;
};
typedef int Pair::*Field;

char zeroCharacter = char();

int fromDouble(double d) { return int(d) + char(d * 2); }

int main() {
    double d = 3.75;
    int big = 321;
    if (int(d) != 3 || long(-d) != -3 || unsigned(d) != 3u || fromDouble(d) != 10)
        return 1;
    if (char(big) != 65 || Half(70000 + big) != 4785 || bool(big) != true)
        return 2;
    if (double(big) / 2 != 160.5 || float(big) / 4 != 80.25f)
        return 3;
    if (Colour(big - 319) != blue || Hue(1) != green || Colour(d - 1.5) != blue)
        return 4;
    char local = char();
    if (int() != 0 || double() != 0.0 || char() != 0 || zeroCharacter != 0 || local != 0)
        return 5;
    if (bool() || wchar_t() != 0 || bool(big) + bool() != 1)
        return 10;
    if (Whole() != 0 || Pointer() != 0 || Field() != 0 || Whole(d) != 3)
        return 6;
    Pointer p = Pointer(&big);
    if (*p != 321 || Pointer(0) != 0 || !(Pointer(0) == 0))
        return 7;
    Reference r = Reference(big);
    r = 5;
    Pair pair = {1, 2};
    if (big != 5 || pair.*Field(&Pair::second) != 2)
        return 8;
    {
        Pointer(declared);
        declared = &pair.first;
        if (*declared != 1)
            return 9;
    }
    return 0;
}
