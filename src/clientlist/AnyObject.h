#pragma once
#include "platform/db/Object.h"
#include <QString>

namespace tessary {

// The object of any sidebar-visible class with this primary key in the default database, with
// the answer its own class's lookup gives: none for an empty id, a deleted object, a trashed
// one, and an object of a class that is not looked up by id.
db::ObjectPtr anyObjectWithID(const QString& id);

} // namespace tessary
