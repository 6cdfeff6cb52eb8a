#pragma once
#include "platform/Clock.h"
#include "platform/Date.h"
#include "platform/db/Database.h"
#include <algorithm>
#include <memory>

namespace tessary {

// What profiles, clients, jobs, sections, job items and timing items share: deleting one in
// the application puts it in the trash, from which an undo brings it back at its old index.
class Trashable {
public:
    virtual ~Trashable() = default;

    virtual OptionalDate trashedDate() const = 0;
    virtual void setTrashedDate(OptionalDate date) = 0;
    virtual int64_t trashedIndex() const = 0;
    virtual void setTrashedIndex(int64_t index) = 0;
    virtual void moveToTrash() = 0;
    // False when the object has no live owner to return to.
    virtual bool restoreFromTrash() = 0;
    // Deletes the object for good with everything it owns.
    virtual void deleteFromDatabase(db::Database& database) = 0;

    bool isTrashed() const { return trashedDate().has_value(); }

protected:
    // Takes the object out of the list that holds it, remembering where it stood.
    template <class T> void leaveList(db::List<T> holder, const T& self)
    {
        const int index = holder.indexOf(&self);
        if (index >= 0) {
            setTrashedIndex(index);
            holder.removeAt(index);
        }
        setTrashedDate(Clock::now());
    }

    // Puts the object back at its old index, or at the end of a list that has become shorter.
    template <class T> void returnToList(db::List<T> holder, const std::shared_ptr<T>& self)
    {
        const int64_t index = std::clamp<int64_t>(trashedIndex(), 0, holder.count());
        setTrashedIndex(index);
        holder.insert(static_cast<int>(index), self);
        setTrashedDate(std::nullopt);
    }
};

// The stored trash fields of a persisted class whose field constants name trashedDate and
// trashedIndex.
template <class Derived> class TrashableObject : public Trashable {
public:
    OptionalDate trashedDate() const override { return derived().getOptionalDate(Derived::F::trashedDate); }
    void setTrashedDate(OptionalDate date) override { derived().setOptionalDate(Derived::F::trashedDate, date); }
    int64_t trashedIndex() const override { return derived().getInt(Derived::F::trashedIndex); }
    void setTrashedIndex(int64_t index) override { derived().setInt(Derived::F::trashedIndex, index); }

private:
    const Derived& derived() const { return static_cast<const Derived&>(*this); }
    Derived& derived() { return static_cast<Derived&>(*this); }
};

// The lookup rule of the trashable classes: a trashed object is not found by id.
template <class T> std::shared_ptr<T> unlessTrashed(std::shared_ptr<T> object)
{
    return object && !object->isTrashed() ? object : nullptr;
}

} // namespace tessary
