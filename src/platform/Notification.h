#pragma once
#include <QString>
#include <any>

namespace tessary {

// What a NotificationCenter hands to its observers.
struct Notification {
    QString name;
    std::any object;
    const void* sender = nullptr;

    // The object when it holds exactly a T, else null.
    template<class T>
    const T* objectAs() const
    {
        return std::any_cast<T>(&object);
    }
};

} // namespace tessary
