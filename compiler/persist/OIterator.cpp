// Walking the objects of a class and its subclasses: class by class in ascending id and, within
// a class, by ascending object id, loading each object when it is asked for. Stepping moves on
// whether or not a load succeeds, so a walk that catches load errors passes a damaged record.

#include "compiler/persist/OFile.h"

namespace OFILE {

OIterator::OIterator(OFile *file, int32_t classId, bool deep) : file_(file) {
    if (const OMeta *meta = OMeta::meta(classId))
        classes_.assign(meta->classes(deep).begin(), meta->classes(deep).end());
    reset();
}

// Moves from the current class on to the first class whose map has an entry left.
void OIterator::settle() {
    while (!atEnd()) {
        ClassList *list = file_->classLists().get(classes_[class_]);
        if (list && entry_ != list->end())
            return;
        if (++class_ == classes_.size())
            return;
        if (ClassList *next = file_->classLists().get(classes_[class_]))
            entry_ = next->begin();
    }
}

void OIterator::reset() {
    class_ = 0;
    if (!atEnd())
        if (ClassList *list = file_->classLists().get(classes_[class_]))
            entry_ = list->begin();
    settle();
}

OPersist *OIterator::operator*() {
    return atEnd() ? nullptr : file_->getObject(entry_->second, classes_[class_]);
}

OPersist *OIterator::operator++(int) {
    if (atEnd())
        return nullptr;
    // Move on before loading, so that a record whose load throws is passed all the same.
    OEnt &current = entry_->second;
    int32_t classId = classes_[class_];
    ++entry_;
    settle();
    return file_->getObject(current, classId);
}

OPersist *OIterator::operator++() {
    if (atEnd())
        return nullptr;
    ++entry_;
    settle();
    return **this;
}

OPersist *OIterator::object(int32_t id) {
    int32_t found = 0;
    OEnt *entry = file_->classLists().find(id, classes_, &found);
    return entry ? file_->getObject(*entry, found) : nullptr;
}

OPersist *OIterator::begin() {
    for (int32_t classId : classes_) {
        ClassList *list = file_->classLists().get(classId);
        if (list && !list->empty())
            return file_->getObject(list->begin()->second, classId);
    }
    return nullptr;
}

} // namespace OFILE
