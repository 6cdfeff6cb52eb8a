#pragma once
#include <QObject>
#include <QPointer>

namespace tessary {

// A delegate held so that an opener destroyed while a picker is up is never called: when the
// delegate is also a QObject, get() answers null once that object is gone.
template <typename Interface>
class GuardedDelegate {
public:
    GuardedDelegate() = default;
    GuardedDelegate(Interface* delegate) { *this = delegate; }

    GuardedDelegate& operator=(Interface* delegate)
    {
        m_delegate = delegate;
        m_object = dynamic_cast<QObject*>(delegate);
        m_guarded = m_object != nullptr;
        return *this;
    }

    Interface* get() const
    {
        if (m_guarded && !m_object)
            return nullptr;
        return m_delegate;
    }

private:
    Interface* m_delegate = nullptr;
    QPointer<QObject> m_object;
    bool m_guarded = false;
};

} // namespace tessary
