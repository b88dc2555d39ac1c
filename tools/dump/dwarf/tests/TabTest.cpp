// The reader's table template.

#include "tools/dump/dwarf/DwarfTab.h"
#include "tools/dump/dwarf/tests/Fixture.h"

#include <gtest/gtest.h>

using dwarftest::message;

namespace {

class Tab;
struct Item {
    explicit Item(int value) : value(value) {}
    int value;
    Item *next = nullptr;
    Tab *owner = nullptr;
};
class Tab : public Dwarf_Tab<Item, Tab> {
public:
    explicit Tab(uint32_t n) : Dwarf_Tab(n) {}
};

Item *list(int n) {
    Item *head = nullptr;
    for (int i = n; i > 0; --i) {
        auto *item = new Item(i);
        item->next = head;
        head = item;
    }
    return head;
}

void free_list(Item *head) {
    while (head) {
        Item *next = head->next;
        delete head;
        head = next;
    }
}

TEST(DwarfTab, WalksInListOrder) {
    Tab tab(3);
    tab.convert_list(list(3));
    int expected = 1;
    for (Item *item = tab.getnext(nullptr); item; item = tab.getnext(item))
        EXPECT_EQ(item->value, expected++);
    EXPECT_EQ(expected, 4);
    EXPECT_EQ(tab[2]->value, 3);
    EXPECT_EQ(tab[0]->owner, &tab);
}

TEST(DwarfTab, EmptyTableAndBadIndex) {
    Tab tab(0);
    tab.convert_list(nullptr);
    EXPECT_EQ(tab.getnext(nullptr), nullptr);
    try {
        tab[0];
        FAIL();
    } catch (const Dwarf_Error_Tab_Range &error) {
        EXPECT_EQ(message(error), "Dwarf error - bad index in table Dwarf_Tab");
    }
}

TEST(DwarfTab, ItemOfAnotherTableIsRefused) {
    Tab one(1), two(1);
    one.convert_list(list(1));
    two.convert_list(list(1));
    try {
        two.getnext(one[0]);
        FAIL();
    } catch (const Dwarf_Error_Tab_Match &error) {
        EXPECT_EQ(message(error), "Dwarf error - element not match table");
    }
}

TEST(DwarfTab, ListOfWrongLengthStaysWithTheCaller) {
    struct Case {
        uint32_t count;
        int length;
        const char *text;
    };
    for (const Case &c : {Case{3, 2, "bad short list in Dwarf_Tab::convert_list"},
                          Case{1, 2, "bad long list in Dwarf_Tab::convert_list"},
                          Case{0, 1, "bad long list in Dwarf_Tab::convert_list"}}) {
        Item *head = list(c.length);
        {
            Tab tab(c.count);
            try {
                tab.convert_list(head);
                FAIL();
            } catch (const Dwarf_Error_Internal &error) {
                EXPECT_EQ(message(error), c.text); // no prefix
            }
        }
        free_list(head); // the table took none of it
    }
}

} // namespace
