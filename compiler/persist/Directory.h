// The object file's directory in memory: one ordered map of entries per class id, and the
// ordered list of free regions, kept merged.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

namespace OFILE {

class OPersist;

// One directory entry: the object when loaded, and its record's place.
struct OEnt {
    OPersist *object = nullptr;
    uint32_t offset = 0;
    int32_t length = 0;
    int32_t id = 0;
};

// Entries of one class by ascending object id.
using ClassList = std::map<int32_t, OEnt>;

class ClassLists {
public:
    static constexpr int32_t count = 80;

    // The class's map, made on its first use; the id must lie in 1 to count.
    ClassList &classListCr(int32_t classId);
    // The class's map, or the shared empty map for a class without entries.
    const ClassList &classList(int32_t classId) const;
    // The class's map when it has one, else null (also for ids outside 1 to count).
    ClassList *get(int32_t classId) const;
    // The entry with this id in the first class of the set whose map holds it.
    template <class Classes> OEnt *find(int32_t id, const Classes &classes, int32_t *found) const {
        for (int32_t classId : classes) {
            ClassList *list = get(classId);
            if (!list)
                continue;
            auto it = list->find(id);
            if (it != list->end()) {
                if (found)
                    *found = classId;
                return &it->second;
            }
        }
        return nullptr;
    }

    // The entry with this id in any class.
    OEnt *findAny(int32_t id, int32_t *found) const {
        for (int32_t classId = 1; classId <= count; ++classId) {
            ClassList *list = get(classId);
            auto it = list ? list->find(id) : ClassList::iterator{};
            if (list && it != list->end()) {
                if (found)
                    *found = classId;
                return &it->second;
            }
        }
        return nullptr;
    }

    static const ClassList _empty;

private:
    std::unique_ptr<ClassList> lists_[count];
};

// Free regions by ascending offset; neighbours are always merged, and a region that reaches the
// logical end of the file shortens the file instead.
class FreeList {
public:
    explicit FreeList(uint32_t &logicalLength) : length_(logicalLength) {}

    // The offset of n bytes: the first region that fits, else the end of the file. 0 for n = 0.
    uint32_t getSpace(uint32_t n);
    void freeSpace(uint32_t offset, uint32_t length);
    // Enters a region read from a file, as it is.
    void add(uint32_t offset, uint32_t length) { regions_[offset] = length; }
    void clear() { regions_.clear(); }
    const std::map<uint32_t, uint32_t> &regions() const { return regions_; }
    size_t count() const { return regions_.size(); }

private:
    std::map<uint32_t, uint32_t> regions_;
    uint32_t &length_;
};

} // namespace OFILE
