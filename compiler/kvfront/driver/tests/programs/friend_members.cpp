/* Member functions and destructors of one class declared friends of another: their bodies reach
   the other class's private members. */

class Account;

struct Auditor {
    int seen;
    int read(const Account &account);
    ~Auditor();
};

int closed = 0;

class Account {
    int balance;
    static int last;
    friend int Auditor::read(const Account &);
    friend Auditor::~Auditor();

public:
    Account(int amount) : balance(amount) {}
};

int Account::last = 0;

int Auditor::read(const Account &account) {
    seen = account.balance;
    return seen;
}

Auditor::~Auditor() {
    Account::last = seen;
    ++closed;
}

int main() {
    {
        Auditor auditor;
        Account account(5);
        if (auditor.read(account) != 5)
            return 1;
    }
    return closed == 1 ? 0 : 2;
}
