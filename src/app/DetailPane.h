#pragma once
#include <memory>

namespace tessary {

// A pane of the detail area that shows one object of type T (a client, an invoice or a profile).
// The pane's library registers it under its scene; the detail area hands it its object before
// placing it.
template <class T> class DetailPane {
public:
    virtual ~DetailPane() = default;
    virtual std::shared_ptr<T> detailObject() const = 0;
    // Stores the object, then observes it and fills the pane (none empties it).
    virtual void setDetailObject(const std::shared_ptr<T>& object) = 0;
};

} // namespace tessary
