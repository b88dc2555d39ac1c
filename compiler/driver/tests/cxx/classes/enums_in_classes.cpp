// Enumerations in classes: an enumeration member used as a type, its
// enumerators named through the class and through objects, an enumerator as an
// array bound and a default argument, overloads on the enumeration type, and a
// second enumeration with chosen values.
class Light {
public:
    enum Colour { Red, Amber, Green, Count };
    enum Mode { Off = 1, Blink = 4, On = 8 };
    Light(Colour c = Red) : colour(c), mode(On) {}
    Colour next() {
        colour = static_cast<Colour>((colour + 1) % Count);
        return colour;
    }
    Colour colour;
    Mode mode;
    int durations[Count];
};

static int describe(Light::Colour) { return 1; }
static int describe(int) { return 2; }
static int describe(Light::Mode) { return 3; }

int main() {
    Light l;
    if (l.colour != Light::Red || l.next() != Light::Amber || l.next() != l.Green)
        return 1;
    if (l.next() != Light::Red)
        return 2;
    if (sizeof(l.durations) / sizeof(l.durations[0]) != 3)
        return 3;
    if (describe(l.colour) != 1 || describe(Light::Count + 0) != 2 || describe(l.mode) != 3)
        return 4;
    if (l.mode != 8 || l.mode == Light::Off || l.mode + l.Blink != 12)
        return 5;
    l.mode = Light::Mode(Light::Blink | Light::Off);
    if (static_cast<unsigned>(l.mode) != 5u)
        return 6;
    Light g(Light::Green);
    if (g.colour != 2)
        return 7;
    return 0;
}
