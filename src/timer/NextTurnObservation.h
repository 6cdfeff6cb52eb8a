#pragma once
#include "platform/MainQueue.h"
#include "platform/db/Notifications.h"
#include <QPointer>
#include <memory>
#include <optional>

namespace tessary {

// Replaces the owner's observation of a live object on the next turn of the main queue, so that
// several calls in one turn leave only the last one's; nothing happens once the owner is gone.
template <class Owner, class T>
void observeOnNextTurn(Owner* owner, std::optional<db::NotificationToken> Owner::*token, std::shared_ptr<T> object,
                       void (Owner::*handler)(const db::ObjectChange&))
{
    QPointer<Owner> self(owner);
    MainQueue::async(
        [self, token, object, handler] {
            if (!self)
                return;
            ((*self).*token).reset();
            if (object && !object->isInvalidated())
                (*self).*token = object->observe([self, handler](const db::ObjectChange& change) {
                    if (self)
                        ((*self).*handler)(change);
                });
        },
        owner);
}

} // namespace tessary
