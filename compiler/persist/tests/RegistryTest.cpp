// The class registry: subclass lists, deep sets, late registration, and the counted allocation
// of persistent objects with its limit.

#include "compiler/persist/OFile.h"
#include "compiler/persist/OFileErr.h"
#include "compiler/persist/tests/Classes.h"

#include <gtest/gtest.h>
#include <sstream>

namespace OFILE::test {
namespace {

// Two bases and a class derived from both; with Node and Other, class 1 has more than three
// direct subclasses.
const OMeta left(3, OPersist::New, 1);
const OMeta right(5, OPersist::New, 1);
const OMeta both(7, OPersist::New, 3, 5);

TEST(Registry, DeepSetsFollowEveryBase) {
    OMeta::initialize();
    // Class 9, derived from 7, joins the registry for the rest of the process once the late
    // registration test has run.
    auto with9 = [](OClassSet set) {
        if (OMeta::meta(9) != nullptr)
            set.insert(9);
        return set;
    };
    EXPECT_EQ(OMeta::meta(3)->classes(true), with9({3, 7}));
    EXPECT_EQ(OMeta::meta(5)->classes(true), with9({5, 7}));
    EXPECT_EQ(OMeta::meta(7)->classes(false), (OClassSet{7}));
    EXPECT_EQ(OMeta::meta(20)->classes(true), (OClassSet{20, 21}));
    EXPECT_EQ(OMeta::meta(1)->classes(true), with9({1, 3, 5, 7, 20, 21, 22}));
    for (int32_t id : {1, 3, 5, 7, 20, 21, 22})
        EXPECT_TRUE(OMeta::meta(id)->isA(1)) << id;
    EXPECT_TRUE(OMeta::meta(7)->isA(5));
    EXPECT_FALSE(OMeta::meta(3)->isA(5));
    EXPECT_EQ(OMeta::meta(40), nullptr);
    EXPECT_EQ(OMeta::meta(0), nullptr);
    EXPECT_EQ(OMeta::meta(81), nullptr);
}

TEST(Registry, AClassRegisteredLateJoinsAtOnce) {
    OMeta::initialize();
    static const OMeta late(9, OPersist::New, 7);
    EXPECT_EQ(OMeta::meta(9), &late);
    EXPECT_EQ(OMeta::meta(3)->classes(true), (OClassSet{3, 7, 9}));
    EXPECT_TRUE(OMeta::meta(1)->classes(true).count(9));
}

TEST(Registry, ClassIdsOutsideTheRangeAreRefused) {
    EXPECT_THROW(OMeta(0, OPersist::New), OFileErr);
    EXPECT_THROW(OMeta(81, OPersist::New), OFileErr);
}

TEST(Persist, PrintShowsClassIdAndMarks) {
    OPersist object;
    object.setId(7);
    object.oSetInFile(true);
    std::ostringstream out;
    object.oPrint(out);
    EXPECT_EQ(out.str(), "\nClass: OFILE::OPersist(1), id=7 flags=101\n");
}

TEST(Persist, TheObjectLimitRefusesInsteadOfReturningNull) {
    int32_t savedThreshold = OFile::_objectThreshold;
    OFile::NewHandler savedHandler = OFile::set_new_handler(nullptr);
    OFile::_objectThreshold = OFile::_objectCacheCount;
    int32_t before = OFile::_objectCacheCount;
    EXPECT_THROW(new Node("x", 1), OFileThresholdErr);
    EXPECT_EQ(OFile::_objectCacheCount, before);
    // The library's own handler purges every file first, then gives up with its message.
    OFile::set_new_handler(&OFile::new_handler);
    try {
        new Node("x", 1);
        ADD_FAILURE() << "allocated past the limit";
    } catch (const OFileThresholdErr &error) {
        EXPECT_EQ(std::string(error.why()).rfind("Object threshold exceeded", 0), 0u);
    }
    OFile::_objectThreshold = savedThreshold;
    OFile::set_new_handler(savedHandler);
    std::unique_ptr<Node> node(new Node("x", 1));
    EXPECT_EQ(OFile::_objectCacheCount, before + 1);
}

} // namespace
} // namespace OFILE::test
