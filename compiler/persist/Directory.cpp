// Class maps and free-space allocation of the object file.

#include "compiler/persist/Directory.h"

#include <iterator>

namespace OFILE {

const ClassList ClassLists::_empty;

ClassList &ClassLists::classListCr(int32_t classId) {
    std::unique_ptr<ClassList> &list = lists_[classId - 1];
    if (!list)
        list = std::make_unique<ClassList>();
    return *list;
}

const ClassList &ClassLists::classList(int32_t classId) const {
    ClassList *list = get(classId);
    return list ? *list : _empty;
}

ClassList *ClassLists::get(int32_t classId) const {
    return classId >= 1 && classId <= count ? lists_[classId - 1].get() : nullptr;
}

uint32_t FreeList::getSpace(uint32_t n) {
    if (!n)
        return 0;
    for (auto it = regions_.begin(); it != regions_.end(); ++it) {
        if (it->second < n)
            continue;
        uint32_t offset = it->first;
        uint32_t rest = it->second - n;
        regions_.erase(it);
        if (rest)
            regions_.emplace(offset + n, rest);
        return offset;
    }
    uint32_t offset = length_;
    length_ += n;
    return offset;
}

void FreeList::freeSpace(uint32_t offset, uint32_t length) {
    if (!length)
        return;
    auto it = regions_.emplace(offset, length).first;
    if (it != regions_.begin()) {
        auto before = std::prev(it);
        if (before->first + before->second == offset) {
            before->second += it->second;
            regions_.erase(it);
            it = before;
        }
    }
    auto after = std::next(it);
    if (after != regions_.end() && it->first + it->second == after->first) {
        it->second += after->second;
        regions_.erase(after);
    }
    auto last = std::prev(regions_.end());
    if (last->first + last->second == length_) {
        length_ = last->first;
        regions_.erase(last);
    }
}

} // namespace OFILE
