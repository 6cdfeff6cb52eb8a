#include "NotificationCenter.h"
#include "Fatal.h"
#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QThread>
#include <algorithm>
#include <vector>

namespace tessary {

namespace {

void assertMainThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    if (application && QThread::currentThread() != application->thread())
        TESSARY_FATAL(QStringLiteral("The notification center is used off the main thread"));
}

} // namespace

struct NotificationCenter::Observation::Registry {
    struct Observer {
        std::uint64_t id = 0;
        const void* objectFilter = nullptr;
        QPointer<const QObject> context;
        bool hasContext = false;
        Handler fn;
        bool removed = false;
    };

    QHash<QString, std::vector<std::shared_ptr<Observer>>> observers;
    std::uint64_t lastId = 0;

    void remove(const QString& name, std::uint64_t id)
    {
        const auto found = observers.find(name);
        if (found == observers.end())
            return;
        auto& list = found.value();
        const auto entry = std::find_if(list.begin(), list.end(), [id](const auto& observer) { return observer->id == id; });
        if (entry == list.end())
            return;
        // A post in progress holds its own list of the observers; the mark keeps it from calling this one.
        (*entry)->removed = true;
        list.erase(entry);
        if (list.empty())
            observers.erase(found);
    }

    bool contains(const QString& name, std::uint64_t id) const
    {
        const auto found = observers.constFind(name);
        return found != observers.cend()
               && std::any_of(found->cbegin(), found->cend(), [id](const auto& observer) { return observer->id == id; });
    }
};

NotificationCenter::Observation::Observation(std::weak_ptr<Registry> registry, QString name, std::uint64_t id)
    : m_registry(std::move(registry)), m_name(std::move(name)), m_id(id)
{
}

NotificationCenter::Observation::Observation(Observation&& other) noexcept
    : m_registry(std::move(other.m_registry)), m_name(std::move(other.m_name)), m_id(other.m_id)
{
    other.m_registry.reset();
}

NotificationCenter::Observation& NotificationCenter::Observation::operator=(Observation&& other) noexcept
{
    if (this != &other) {
        invalidate();
        m_registry = std::move(other.m_registry);
        m_name = std::move(other.m_name);
        m_id = other.m_id;
        other.m_registry.reset();
    }
    return *this;
}

NotificationCenter::Observation::~Observation()
{
    invalidate();
}

void NotificationCenter::Observation::invalidate()
{
    if (const auto registry = m_registry.lock()) {
        assertMainThread();
        registry->remove(m_name, m_id);
    }
    m_registry.reset();
}

bool NotificationCenter::Observation::isValid() const
{
    const auto registry = m_registry.lock();
    return registry && registry->contains(m_name, m_id);
}

NotificationCenter::NotificationCenter() : m_registry(std::make_shared<Observation::Registry>()) {}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::Observation NotificationCenter::observe(const QString& name, const void* objectFilter,
                                                            const QObject* context, Handler fn)
{
    assertMainThread();
    auto observer = std::make_shared<Observation::Registry::Observer>();
    observer->id = ++m_registry->lastId;
    observer->objectFilter = objectFilter;
    observer->context = context;
    observer->hasContext = context != nullptr;
    observer->fn = std::move(fn);
    m_registry->observers[name].push_back(observer);
    return Observation(m_registry, name, observer->id);
}

void NotificationCenter::post(const QString& name, std::any object, const void* sender)
{
    assertMainThread();
    const auto found = m_registry->observers.constFind(name);
    if (found == m_registry->observers.cend())
        return;
    // A copy: observers added during the post are not called by it, removed ones are skipped.
    const std::vector<std::shared_ptr<Observation::Registry::Observer>> observers = found.value();
    const Notification notification{name, std::move(object), sender};
    for (const auto& observer : observers) {
        if (observer->removed || (observer->objectFilter && observer->objectFilter != sender)
            || (observer->hasContext && !observer->context))
            continue;
        observer->fn(notification);
    }
}

} // namespace tessary
