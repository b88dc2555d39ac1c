// Static data members and static member functions: one copy shared by every object, defined
// outside the class, reached through the class and through objects, counting live objects, and
// a static constant used as an array bound.
class Tracker {
    static int live_;
    static int created_;
    int id;

public:
    static const int limit = 4;
    static int table[limit];
    Tracker() : id(++created_) { ++live_; }
    Tracker(const Tracker &) : id(++created_) { ++live_; }
    ~Tracker() { --live_; }
    static int live() { return live_; }
    static int created() { return created_; }
    int number() const { return id; }
    static Tracker *makeArray(int n) { return new Tracker[n]; }
};

int Tracker::live_ = 0;
int Tracker::created_;
int Tracker::table[Tracker::limit] = {1, 2, 3, 4};

struct Config {
    static const char *name;
    static double scale;
    static int twice(int v) { return v * 2; }
};
const char *Config::name = "cfg";
double Config::scale = 1.5;

int main() {
    if (Tracker::live() != 0 || Tracker::created() != 0)
        return 1;
    {
        Tracker a, b;
        Tracker c(a);
        if (Tracker::live() != 3 || c.number() != 3 || a.live() != 3)
            return 2;
    }
    if (Tracker::live() != 0 || Tracker::created() != 3)
        return 3;
    Tracker *many = Tracker::makeArray(3);
    if (Tracker::live() != 3 || many[2].number() != 6)
        return 4;
    delete[] many;
    if (Tracker::live() != 0)
        return 5;
    int sum = 0;
    for (int i = 0; i < Tracker::limit; ++i)
        sum += Tracker::table[i];
    if (sum != 10 || sizeof(Tracker::table) / sizeof(Tracker::table[0]) != 4)
        return 6;
    Config c;
    if (c.name[0] != 'c' || Config::scale * 2 != 3.0 || c.twice(4) != Config::twice(4))
        return 7;
    return 0;
}
