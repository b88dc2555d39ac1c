// The feature tables: which language features each dialect and compatibility level switches on.

#include "compiler/driver/FrontEnd.h"

#include <iterator>

namespace QOR::FEC {

namespace {

constexpr int32_t ansiC[] = {1,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                             18, 19, 20, 21, 23, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34,
                             35, 36, 37, 38, 39, 40, 42, 44, 45, 47, 90, 93, 133};
constexpr int32_t ansiCOwn[] = {0, 22, 46, 48};
constexpr int32_t pnC[] = {24, 52, 53, 54, 55, 56, 57, 84};
constexpr int32_t msC[] = {0,  2,  3,  7,  8,  9,  13, 25, 30, 43, 49, 52, 53, 54, 55, 56, 57,
                           58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74,
                           75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89};
constexpr int32_t ansiC99[] = {41,  52,  53,  56,  58,  59,  87,  89,  140, 141, 145,
                               146, 147, 148, 149, 150, 151, 152, 153, 154, 155};
// 38: the classes std::type_info and std::bad_typeid exist, which typeid and the run-time type
// records of polymorphic classes need.
constexpr int32_t ansiCpp[] = {38, 49, 50};
constexpr int32_t pnCpp[] = {49, 50, 52, 53, 54, 55, 56, 57};
constexpr int32_t msCpp[] = {0,   2,   6,   7,   8,   9,   27,  43,  49,  50,  52,  53,  54,  55,
                             56,  57,  58,  59,  60,  62,  63,  64,  65,  66,  67,  68,  69,  70,
                             71,  72,  73,  74,  75,  76,  78,  79,  81,  84,  85,  86,  88,  94,
                             95,  96,  97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108,
                             109, 110, 111, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123,
                             124, 125, 126, 127, 128, 129, 131, 132, 133};
constexpr int32_t gnuCpp[] = {53, 58, 59, 71, 84, 94, 96, 99, 102, 103, 126, 141, 159, 160};
constexpr int32_t gnuC[] = {41,  43,  52,  56,  58,  59,  82,  84,  87,  89,  140, 141, 142,
                            143, 144, 145, 146, 147, 156, 157, 158, 159, 160, 161, 162};

template <size_t N> constexpr FeatureList list(const int32_t (&features)[N]) {
    return {features, static_cast<int32_t>(N)};
}

} // namespace

const FeatureList ANSI_C_Features = list(ansiC);
const FeatureList ANSI_C_Own_Features = list(ansiCOwn);
const FeatureList PN_C_Features = list(pnC);
const FeatureList MS_C_Features = list(msC);
const FeatureList ANSI_C99_Features = list(ansiC99);
const FeatureList ANSI_CPP_Features = list(ansiCpp);
const FeatureList PN_CPP_Features = list(pnCpp);
const FeatureList MS_CPP_Features = list(msCpp);
const FeatureList GNU_CPP_Features = list(gnuCpp);
const FeatureList GNU_C_Features = list(gnuC);

void FrontEnd::setFeatures(const Options *options) {
    // Rows: C, C99, C++; columns: strict, the maker's dialect, permissive.
    static const FeatureList *const table[3][3][3] = {
        {{&ANSI_C_Features, &ANSI_C_Own_Features, nullptr},
         {&ANSI_C_Features, &ANSI_C_Own_Features, &PN_C_Features},
         {&ANSI_C_Features, &MS_C_Features, nullptr}},
        {{&ANSI_C_Features, &ANSI_C99_Features, nullptr},
         {&ANSI_C_Features, &ANSI_C99_Features, &PN_C_Features},
         {&ANSI_C_Features, &ANSI_C99_Features, &MS_C_Features}},
        {{&ANSI_CPP_Features, nullptr, nullptr},
         {&ANSI_CPP_Features, &PN_CPP_Features, nullptr},
         {&ANSI_CPP_Features, &MS_CPP_Features, nullptr}},
    };
    if (dial >= 1 && dial <= 3 && compat >= 1 && compat <= 3) {
        for (const FeatureList *features : table[dial - 1][compat - 1])
            if (features != nullptr)
                addFeatures(features->features, features->count);
    }
    if (options->GNUExtensions()) {
        const FeatureList &gnu = dial == 3 ? GNU_CPP_Features : GNU_C_Features;
        addFeatures(gnu.features, gnu.count);
    }
}

} // namespace QOR::FEC
