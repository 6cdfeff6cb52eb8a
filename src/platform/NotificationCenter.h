#pragma once
#include "Notification.h"
#include <QObject>
#include <QString>
#include <any>
#include <cstdint>
#include <functional>
#include <memory>

namespace tessary {

// Synchronous broadcasts by name. Observers run in the order they were added. Used off the main
// thread it stops the program.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    // Keeps an observer registered for as long as it lives.
    class Observation {
    public:
        Observation() = default;
        Observation(Observation&& other) noexcept;
        Observation& operator=(Observation&& other) noexcept;
        Observation(const Observation&) = delete;
        Observation& operator=(const Observation&) = delete;
        ~Observation();

        // Removes the observer now; it is not called again, even by a post in progress.
        void invalidate();
        bool isValid() const;

    private:
        friend class NotificationCenter;
        struct Registry;
        Observation(std::weak_ptr<Registry> registry, QString name, std::uint64_t id);

        std::weak_ptr<Registry> m_registry;
        QString m_name;
        std::uint64_t m_id = 0;
    };

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    static NotificationCenter& defaultCenter();

    // objectFilter: only posts with that sender reach fn (null: every post of the name).
    // context: once destroyed, fn is never called again (null: lives as long as the token).
    [[nodiscard]] Observation observe(const QString& name, const void* objectFilter, const QObject* context,
                                      Handler fn);
    // Calls the observers registered before this call, before returning.
    void post(const QString& name, std::any object = {}, const void* sender = nullptr);

private:
    std::shared_ptr<Observation::Registry> m_registry;
};

} // namespace tessary
