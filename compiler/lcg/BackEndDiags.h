// The back end's own numbered messages, apart from the front end's: one table of formats per
// language, English unless a locale name selects the Russian one (whose texts are in code page
// 1251, as the console it was written for shows them).

#pragma once

namespace QOR::LCG {

class BackEndDiags {
public:
    // The highest message id of the tables.
    static constexpr int lastId = 2003;

    // Selects the table named exactly by the locale ("en_US.850", "ru_RU.1251") and answers true;
    // any other text selects English and answers false.
    bool set_encoding(const char *locale);
    // The current table's format of a message id of 0 or more; null above the last id.
    const char *get_format(int id) const;
    // The name of the current table.
    const char *get_name() const;

private:
    int table_ = 0;
};

} // namespace QOR::LCG
